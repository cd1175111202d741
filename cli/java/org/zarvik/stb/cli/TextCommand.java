package org.zarvik.stb.cli;

import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.Set;
import org.zarvik.stb.api.font.Font;
import org.zarvik.stb.api.font.GlyphBitmap;
import org.zarvik.stb.api.font.VerticalMetrics;

/**
 * {@code text FONT SIZE "TEXT" OUT.png}: one line of text, dark on white, laid out with the font's
 * vertical metrics, advance widths and kerning, each glyph rendered at its subpixel position.
 * {@code text --easy ...} draws with stb_easy_font's segment font instead ({@link EasyTextCommand}).
 */
final class TextCommand implements Command {
    static final Usage USAGE = new Usage("text", "FONT SIZE \"TEXT\" OUT.png",
            "a line of text with the font's metrics, kerning and glyph bitmaps (SIZE in pixels, up to "
                    + (int) Font.MAX_PIXEL_SIZE + ")");

    private final EasyTextCommand easy = new EasyTextCommand();

    @Override
    public List<Usage> usages() {
        return List.of(USAGE, EasyTextCommand.USAGE);
    }

    @Override
    public int run(String[] args) throws Exception {
        if (Arrays.asList(args).contains("--easy")) {
            return easy.run(args);
        }
        List<String> positional = Arguments.parse(USAGE, args, Set.of(), Set.of()).positional(4,
                "FONT SIZE \"TEXT\" OUT.png");
        float size = Arguments.number(USAGE, "SIZE", positional.get(1), 0, Font.MAX_PIXEL_SIZE);
        Path out = OutputFile.checked(USAGE, positional.get(3), OutputFile.PNG);
        try (Font font = InputFile.font(positional.get(0))) {
            System.out.println(render(font, size, positional.get(2), out));
        }
        return 0;
    }

    /**
     * Renders the line into a picture as tall as the font's ascent to descent and as wide as the
     * advances; returns a line saying what was written.
     */
    static String render(Font font, float size, String text, Path out) throws Failure {
        float scale = font.scaleForPixelHeight(size);
        VerticalMetrics v = font.verticalMetrics();
        int baseline = Math.round(v.ascent() * scale);
        int height = Math.max(1, (int) Math.ceil((v.ascent() - v.descent()) * scale));
        int[] codepoints = text.codePoints().toArray();
        int[] glyphs = new int[codepoints.length];
        for (int i = 0; i < codepoints.length; i++) {
            glyphs[i] = font.glyphIndex(codepoints[i]);
        }

        // Pen positions: advances plus kerning, in pixels.
        float[] pen = new float[codepoints.length + 1];
        for (int i = 0; i < codepoints.length; i++) {
            float step = font.glyphHMetrics(glyphs[i]).advanceWidth() * scale;
            if (i + 1 < codepoints.length) {
                step += scale * font.kernAdvance(glyphs[i], glyphs[i + 1]);
            }
            pen[i + 1] = pen[i] + step;
        }
        int width = Math.max(1, (int) Math.ceil(pen[codepoints.length]));
        int[] ink = new int[width * height];
        for (int i = 0; i < codepoints.length; i++) {
            int whole = (int) Math.floor(pen[i]);
            try (GlyphBitmap bitmap = font.glyphBitmap(glyphs[i], scale, scale, pen[i] - whole, 0f)) {
                int w = bitmap.width(), h = bitmap.height();
                byte[] coverage = bitmap.toArray(); // empty for a space or a glyph without outline
                for (int row = 0; row < h; row++) {
                    for (int col = 0; col < w; col++) {
                        int px = whole + bitmap.xOffset() + col, py = baseline + bitmap.yOffset() + row;
                        if (px >= 0 && px < width && py >= 0 && py < height) {
                            ink[py * width + px] = Math.max(ink[py * width + px], coverage[row * w + col] & 0xFF);
                        }
                    }
                }
            }
        }
        byte[] grey = new byte[ink.length];
        for (int i = 0; i < ink.length; i++) {
            grey[i] = (byte) (255 - ink[i]);
        }
        OutputFile.writePng(grey, width, height, 1, out);
        return String.format("%d character(s) at %.1f px: %d x %d, baseline %d -> %s", codepoints.length, size,
                width, height, baseline, out);
    }

    @Override
    public void demo(Path out) throws Exception {
        easy.demo(out);
        if (!FontFile.demoFontInstalled()) {
            return;
        }
        try (Font font = InputFile.font(FontFile.DEMO_FONT.toString())) {
            System.out.println(render(font, 40f, "AVATAR Tойота «zarvik» 1½ € fjord", out.resolve("text.png")));
            System.out.println(render(font, 13f, "Small text: the quick brown fox jumps over the lazy dog.",
                    out.resolve("text-small.png")));
        }
    }
}

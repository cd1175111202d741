package org.zarvik.stb.cli;

import java.nio.file.Path;
import java.util.List;
import java.util.Set;
import org.zarvik.stb.api.font.Font;
import org.zarvik.stb.api.font.GlyphBitmap;

/**
 * {@code glyph FONT CHAR SIZE OUT.png}: one glyph's coverage bitmap (dark on white) and its signed
 * distance field side by side, the bitmap placed where the field has the glyph.
 */
final class GlyphCommand implements Command {
    static final int PADDING = 6;
    static final int GAP = 4;

    static final Usage USAGE = new Usage("glyph", "FONT CHAR SIZE OUT.png",
            "a glyph's bitmap and its distance field side by side (CHAR a character or U+XXXX, SIZE a pixel height)");

    @Override
    public List<Usage> usages() {
        return List.of(USAGE);
    }

    @Override
    public int run(String[] args) throws UsageError, Failure {
        List<String> positional = Arguments.parse(USAGE, args, Set.of(), Set.of()).positional(4,
                "FONT CHAR SIZE OUT.png");
        int codepoint = FontFile.codePoint(USAGE, positional.get(1));
        float size = Arguments.number(USAGE, "SIZE", positional.get(2), 0, Font.MAX_PIXEL_SIZE);
        Path out = OutputFile.checked(USAGE, positional.get(3), OutputFile.PNG);
        try (Font font = InputFile.font(positional.get(0))) {
            System.out.println(render(font, codepoint, size, out));
        }
        return 0;
    }

    /** Renders and writes the picture; returns a line saying what was written. */
    static String render(Font font, int codepoint, float size, Path out) throws Failure {
        float scale = font.scaleForPixelHeight(size);
        int glyph = font.glyphIndex(codepoint);
        try (GlyphBitmap bitmap = font.glyphBitmap(glyph, scale, scale);
                GlyphBitmap field = font.glyphDistanceField(glyph, scale, PADDING, 128, 128f / PADDING)) {
            if (bitmap.width() == 0 || bitmap.height() == 0 || field.width() == 0) {
                throw new Failure(String.format("U+%04X (glyph %d): no outline to render", codepoint, glyph));
            }
            int bw = bitmap.width(), bh = bitmap.height(), fw = field.width(), fh = field.height();
            byte[] coverage = bitmap.toArray(), distances = field.toArray();
            int width = 2 * fw + GAP;
            byte[] image = new byte[width * fh];
            for (int row = 0; row < fh; row++) {
                for (int col = 0; col < width; col++) {
                    image[row * width + col] = (byte) (col >= fw && col < fw + GAP ? 128 : 255);
                }
            }
            // The field's box is the bitmap's grown by the padding.
            int left = bitmap.xOffset() - field.xOffset(), top = bitmap.yOffset() - field.yOffset();
            for (int row = 0; row < bh; row++) {
                for (int col = 0; col < bw; col++) {
                    image[(top + row) * width + left + col] = (byte) (255 - (coverage[row * bw + col] & 0xFF));
                }
            }
            for (int row = 0; row < fh; row++) {
                System.arraycopy(distances, row * fw, image, row * width + fw + GAP, fw);
            }
            OutputFile.writePng(image, width, fh, 1, out);
            return String.format("U+%04X (glyph %d) at %.1f px: bitmap %d x %d at %d,%d; distance field %d x %d; "
                    + "advance %.2f px -> %s", codepoint, glyph, size, bw, bh, bitmap.xOffset(), bitmap.yOffset(),
                    fw, fh, font.glyphHMetrics(glyph).advanceWidth() * scale, out);
        }
    }

    @Override
    public void demo(Path out) throws Exception {
        if (!FontFile.demoFontInstalled()) {
            return;
        }
        try (Font font = InputFile.font(FontFile.DEMO_FONT.toString())) {
            System.out.println(render(font, 'g', 96f, out.resolve("glyph-g.png")));
            System.out.println(render(font, '&', 48f, out.resolve("glyph-ampersand.png")));
            try {
                render(font, ' ', 48f, out.resolve("glyph-space.png"));
            } catch (Failure e) {
                System.out.println(e.getMessage());
            }
        }
    }
}

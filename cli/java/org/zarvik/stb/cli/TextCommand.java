package org.zarvik.stb.cli;

import java.awt.image.BufferedImage;
import java.nio.file.Path;
import java.nio.file.Paths;
import javax.imageio.ImageIO;
import org.zarvik.stb.STBTruetype;

/**
 * {@code text FONT SIZE "TEXT" OUT.png}: one line of text, dark on white, laid out with the font's
 * vertical metrics, advance widths and kerning, each glyph rendered at its subpixel position.
 * {@code text --easy ...} draws with stb_easy_font's segment font instead ({@link EasyTextCommand}).
 */
final class TextCommand implements Command {
    private final EasyTextCommand easy = new EasyTextCommand();

    @Override
    public String name() {
        return "text";
    }

    @Override
    public String usage() {
        return "FONT SIZE \"TEXT\" OUT.png  a line of text with metrics, kerning and glyph bitmaps\n"
                + "       zarvik-stb text " + easy.usage();
    }

    @Override
    public int run(String[] args) throws Exception {
        if (args.length > 0 && args[0].equals("--easy")) {
            return easy.run(args);
        }
        if (args.length != 4) {
            System.err.println("usage: text FONT SIZE \"TEXT\" OUT.png");
            return 2;
        }
        return FontFile.reportingFailures(() -> {
            render(Paths.get(args[0]), Float.parseFloat(args[1]), args[2], Paths.get(args[3]));
            return 0;
        });
    }

    /** Renders the line into a picture as tall as the font's ascent to descent and as wide as the advances. */
    static BufferedImage render(Path fontFile, float size, String text, Path out) throws Exception {
        try (FontFile font = FontFile.open(fontFile)) {
            float scale = STBTruetype.nstbtt_ScaleForPixelHeight(font.info, size);
            int[] ascent = {0}, descent = {0}, gap = {0};
            STBTruetype.nstbtt_GetFontVMetrics(font.info, ascent, descent, gap);
            int baseline = Math.round(ascent[0] * scale);
            int height = Math.max(1, (int) Math.ceil((ascent[0] - descent[0]) * scale));
            int[] codepoints = text.codePoints().toArray();

            // Pen positions: advances plus kerning, in pixels.
            float[] pen = new float[codepoints.length + 1];
            int[] advance = {0}, bearing = {0};
            for (int i = 0; i < codepoints.length; i++) {
                STBTruetype.nstbtt_GetCodepointHMetrics(font.info, codepoints[i], advance, bearing);
                float step = advance[0] * scale;
                if (i + 1 < codepoints.length) {
                    step += scale * STBTruetype.nstbtt_GetCodepointKernAdvance(font.info, codepoints[i],
                            codepoints[i + 1]);
                }
                pen[i + 1] = pen[i] + step;
            }
            int width = Math.max(1, (int) Math.ceil(pen[codepoints.length]));
            int[] ink = new int[width * height];
            int[] w = {0}, h = {0}, x = {0}, y = {0};
            for (int i = 0; i < codepoints.length; i++) {
                int whole = (int) Math.floor(pen[i]);
                long bitmap = STBTruetype.nstbtt_GetCodepointBitmapSubpixel(font.info, scale, scale, pen[i] - whole,
                        0f, codepoints[i], w, h, x, y);
                if (bitmap == 0) {
                    continue; // a space or a glyph without outline
                }
                byte[] coverage = FontFile.takeBitmap(bitmap, w[0], h[0]);
                for (int row = 0; row < h[0]; row++) {
                    for (int col = 0; col < w[0]; col++) {
                        int px = whole + x[0] + col, py = baseline + y[0] + row;
                        if (px >= 0 && px < width && py >= 0 && py < height) {
                            ink[py * width + px] = Math.max(ink[py * width + px], coverage[row * w[0] + col] & 0xFF);
                        }
                    }
                }
            }
            BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_BYTE_GRAY);
            for (int i = 0; i < ink.length; i++) {
                image.getRaster().setSample(i % width, i / width, 0, 255 - ink[i]);
            }
            ImageIO.write(image, "png", out.toFile());
            System.out.printf("%d character(s) at %.1f px: %d x %d, baseline %d -> %s%n", codepoints.length, size,
                    width, height, baseline, out);
            return image;
        }
    }

    @Override
    public void demo(Path out) throws Exception {
        easy.demo(out);
        if (!FontFile.demoFontInstalled()) {
            return;
        }
        render(FontFile.DEMO_FONT, 40f, "AVATAR Tойота «zarvik» 1½ € fjord", out.resolve("text.png"));
        render(FontFile.DEMO_FONT, 13f, "Small text: the quick brown fox jumps over the lazy dog.",
                out.resolve("text-small.png"));
    }
}

package org.zarvik.stb.cli;

import java.awt.image.BufferedImage;
import java.nio.file.Path;
import java.nio.file.Paths;
import javax.imageio.ImageIO;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBTruetype;

/**
 * {@code glyph FONT CHAR SIZE OUT.png}: one glyph's coverage bitmap (dark on white) and its signed
 * distance field side by side, the bitmap placed where the field has the glyph.
 */
final class GlyphCommand implements Command {
    static final int PADDING = 6;
    static final int GAP = 4;

    @Override
    public String name() {
        return "glyph";
    }

    @Override
    public String usage() {
        return "FONT CHAR SIZE OUT.png  a glyph's bitmap and its distance field side by side";
    }

    @Override
    public int run(String[] args) throws Exception {
        if (args.length != 4) {
            System.err.println("usage: glyph FONT CHAR SIZE OUT.png");
            return 2;
        }
        return FontFile.reportingFailures(() -> render(Paths.get(args[0]), FontFile.codePoint(args[1]),
                Float.parseFloat(args[2]), Paths.get(args[3])) ? 0 : 1);
    }

    /** Renders and writes the picture; false when the glyph has no outline. */
    static boolean render(Path fontFile, int codepoint, float size, Path out) throws Exception {
        try (FontFile font = FontFile.open(fontFile)) {
            float scale = STBTruetype.nstbtt_ScaleForPixelHeight(font.info, size);
            int glyph = STBTruetype.nstbtt_FindGlyphIndex(font.info, codepoint);
            int[] w = {0}, h = {0}, x = {0}, y = {0};
            long bitmap = STBTruetype.nstbtt_GetGlyphBitmap(font.info, scale, scale, glyph, w, h, x, y);
            if (bitmap == 0) {
                System.out.printf("U+%04X (glyph %d): no outline to render%n", codepoint, glyph);
                return false;
            }
            byte[] coverage = FontFile.takeBitmap(bitmap, w[0], h[0]);
            int bw = w[0], bh = h[0], bx = x[0], by = y[0];

            long field = STBTruetype.nstbtt_GetGlyphSDF(font.info, scale, glyph, PADDING, (byte) 128,
                    128f / PADDING, w, h, x, y);
            byte[] distances = NativeMemory.getBytes(field, w[0] * h[0]);
            STBTruetype.nstbtt_FreeSDF(field, 0);
            int fw = w[0], fh = h[0];

            BufferedImage image = new BufferedImage(2 * fw + GAP, fh, BufferedImage.TYPE_BYTE_GRAY);
            for (int row = 0; row < fh; row++) {
                for (int col = 0; col < 2 * fw + GAP; col++) {
                    image.getRaster().setSample(col, row, 0, col >= fw && col < fw + GAP ? 128 : 255);
                }
            }
            // The field's box is the bitmap's grown by the padding.
            int left = bx - x[0], top = by - y[0];
            for (int row = 0; row < bh; row++) {
                for (int col = 0; col < bw; col++) {
                    image.getRaster().setSample(left + col, top + row, 0, 255 - (coverage[row * bw + col] & 0xFF));
                }
            }
            for (int row = 0; row < fh; row++) {
                for (int col = 0; col < fw; col++) {
                    image.getRaster().setSample(fw + GAP + col, row, 0, distances[row * fw + col] & 0xFF);
                }
            }
            ImageIO.write(image, "png", out.toFile());
            int[] advance = {0}, bearing = {0};
            STBTruetype.nstbtt_GetGlyphHMetrics(font.info, glyph, advance, bearing);
            System.out.printf("U+%04X (glyph %d) at %.1f px: bitmap %d x %d at %d,%d; distance field %d x %d; "
                    + "advance %.2f px -> %s%n", codepoint, glyph, size, bw, bh, bx, by, fw, fh, advance[0] * scale,
                    out);
            return true;
        }
    }

    @Override
    public void demo(Path out) throws Exception {
        if (!FontFile.demoFontInstalled()) {
            return;
        }
        render(FontFile.DEMO_FONT, 'g', 96f, out.resolve("glyph-g.png"));
        render(FontFile.DEMO_FONT, '&', 48f, out.resolve("glyph-ampersand.png"));
        render(FontFile.DEMO_FONT, ' ', 48f, out.resolve("glyph-space.png"));
    }
}

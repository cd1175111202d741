package org.zarvik.stb.cli;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.Paths;
import javax.imageio.ImageIO;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBTruetype;
import org.zarvik.stb.host.Layouts.StbttAlignedQuad;
import org.zarvik.stb.host.Layouts.StbttPackContext;
import org.zarvik.stb.host.Layouts.StbttPackRange;
import org.zarvik.stb.host.Layouts.StbttPackedchar;

/**
 * {@code atlas FONT SIZE OUT.png}: packs printable ASCII and Latin-1 into a font atlas with 2 × 2
 * oversampling, and writes the atlas with a line of sample text below it, drawn from the atlas
 * with packed quads.
 */
final class AtlasCommand implements Command {
    static final String SAMPLE = "Zwölf Boxkämpfer jagen Eva quer über den Sylter Deich: ça coûte ½ £, ±3°!";

    /** Printable ASCII, then printable Latin-1. */
    static final int[][] RANGES = {{0x20, 0x7e - 0x20 + 1}, {0xa0, 0xff - 0xa0 + 1}};

    static final int OVERSAMPLING = 2, PADDING = 1;

    @Override
    public String name() {
        return "atlas";
    }

    @Override
    public String usage() {
        return "FONT SIZE OUT.png  packs ASCII and Latin-1 at SIZE pixels into an atlas, with sample text";
    }

    @Override
    public int run(String[] args) throws IOException {
        if (args.length != 3) {
            System.err.println("usage: atlas FONT SIZE OUT.png");
            return 2;
        }
        float size;
        try {
            size = Float.parseFloat(args[1]);
        } catch (NumberFormatException e) {
            size = Float.NaN;
        }
        if (!(size > 0 && size <= 500)) {
            System.err.println("atlas: SIZE must be a pixel height above 0 and at most 500, not " + args[1]);
            return 2;
        }
        Path file = Paths.get(args[0]);
        FontFile font = open(file);
        if (font == null) {
            return 1;
        }
        try (font) {
            return write(font, file.getFileName().toString(), size, Paths.get(args[2])) ? 0 : 1;
        } catch (IOException e) {
            System.err.println("atlas: cannot write " + args[2] + ": " + e);
            return 1;
        }
    }

    /** The font of a file, or null after saying on standard error why it cannot be used. */
    static FontFile open(Path file) {
        try {
            return FontFile.open(file);
        } catch (IOException e) {
            String why = e instanceof NoSuchFileException ? "no such file" : String.valueOf(e.getMessage());
            System.err.println("atlas: " + (why.startsWith(file.toString()) ? why : file + ": " + why));
            return null;
        }
    }

    /** An atlas bitmap, its size, and the packed-character records of every range, in range order. */
    record Atlas(int width, int height, byte[] pixels, long chardata) {}

    /** Packs and writes; reports what it did on standard output, or why not on standard error. */
    static boolean write(FontFile font, String name, float size, Path out) throws IOException {
        int chars = RANGES[0][1] + RANGES[1][1];
        long chardata = NativeMemory.calloc((long) StbttPackedchar.SIZEOF * chars);
        try {
            Atlas atlas = pack(font.data, size, chardata);
            if (atlas == null) {
                System.err.println("atlas: the characters do not fit into an atlas of 4096 × 4096");
                return false;
            }
            BufferedImage image = render(atlas, font.info, size);
            Path parent = out.toAbsolutePath().getParent();
            if (parent != null) {
                Files.createDirectories(parent);
            }
            try (OutputStream stream = Files.newOutputStream(out)) {
                ImageIO.write(image, "png", stream);
            }
            System.out.println(out + ": " + chars + " characters of " + name + " at " + size + " px, atlas "
                    + atlas.width + " x " + atlas.height + ", sample text below it");
            return true;
        } finally {
            NativeMemory.free(chardata);
        }
    }

    /** Packs both ranges into the smallest square atlas from 128 up that holds them all, or null. */
    static Atlas pack(long data, float size, long chardata) {
        long spc = NativeMemory.calloc(StbttPackContext.SIZEOF);
        long ranges = NativeMemory.calloc((long) StbttPackRange.SIZEOF * RANGES.length);
        try {
            long next = chardata;
            for (int r = 0; r < RANGES.length; r++) {
                long range = ranges + (long) StbttPackRange.SIZEOF * r;
                NativeMemory.putFloat(range + StbttPackRange.FONT_SIZE, size);
                NativeMemory.putInt(range + StbttPackRange.FIRST_UNICODE_CODEPOINT_IN_RANGE, RANGES[r][0]);
                NativeMemory.putAddress(range + StbttPackRange.ARRAY_OF_UNICODE_CODEPOINTS, 0);
                NativeMemory.putInt(range + StbttPackRange.NUM_CHARS, RANGES[r][1]);
                NativeMemory.putAddress(range + StbttPackRange.CHARDATA_FOR_RANGE, next);
                next += (long) StbttPackedchar.SIZEOF * RANGES[r][1];
            }
            for (int side = 128; side <= 4096; side *= 2) {
                long pixels = NativeMemory.calloc((long) side * side);
                try {
                    if (STBTruetype.nstbtt_PackBegin(spc, pixels, side, side, 0, PADDING, 0) == 0) {
                        return null;
                    }
                    STBTruetype.nstbtt_PackSetOversampling(spc, OVERSAMPLING, OVERSAMPLING);
                    int packed = STBTruetype.nstbtt_PackFontRanges(spc, data, 0, ranges, RANGES.length);
                    STBTruetype.nstbtt_PackEnd(spc);
                    if (packed == 1) {
                        return new Atlas(side, side, NativeMemory.getBytes(pixels, side * side), chardata);
                    }
                } finally {
                    NativeMemory.free(pixels);
                }
            }
            return null;
        } finally {
            NativeMemory.free(ranges);
            NativeMemory.free(spc);
        }
    }

    /** Index of a character in the packed records, or -1 if no range holds it. */
    static int indexOf(int codepoint) {
        int base = 0;
        for (int[] range : RANGES) {
            if (codepoint >= range[0] && codepoint < range[0] + range[1]) {
                return base + codepoint - range[0];
            }
            base += range[1];
        }
        return -1;
    }

    /** The atlas (white on black) above a strip with the sample text (black on white). */
    static BufferedImage render(Atlas atlas, long info, float size) {
        float scale = STBTruetype.nstbtt_ScaleForPixelHeight(info, size);
        int[] ascent = new int[1], descent = new int[1], lineGap = new int[1];
        STBTruetype.nstbtt_GetFontVMetrics(info, ascent, descent, lineGap);
        int margin = Math.max(4, Math.round(size / 4));
        float baseline = margin + ascent[0] * scale;
        int lineHeight = (int) Math.ceil(2 * margin + (ascent[0] - descent[0]) * scale);

        // Lay the line out once to learn its width.
        long q = NativeMemory.calloc(StbttAlignedQuad.SIZEOF);
        try {
            float[] x = {margin}, y = {baseline};
            for (int codepoint : SAMPLE.codePoints().toArray()) {
                int index = indexOf(codepoint);
                if (index >= 0) {
                    STBTruetype.nstbtt_GetPackedQuad(atlas.chardata, atlas.width, atlas.height, index, x, y, q, 0);
                }
            }
            int width = Math.max(atlas.width, (int) Math.ceil(x[0]) + margin);
            int height = atlas.height + lineHeight;
            float[] coverage = new float[width * lineHeight];

            x[0] = margin;
            for (int codepoint : SAMPLE.codePoints().toArray()) {
                int index = indexOf(codepoint);
                if (index < 0) {
                    continue;
                }
                STBTruetype.nstbtt_GetPackedQuad(atlas.chardata, atlas.width, atlas.height, index, x, y, q, 0);
                drawQuad(atlas, quad(q), coverage, width, lineHeight);
            }

            BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_BYTE_GRAY);
            for (int row = 0; row < atlas.height; row++) {
                for (int col = 0; col < atlas.width; col++) {
                    int v = atlas.pixels[row * atlas.width + col] & 0xff;
                    image.getRaster().setSample(col, row, 0, v);
                }
            }
            for (int row = 0; row < lineHeight; row++) {
                for (int col = 0; col < width; col++) {
                    float ink = Math.min(1f, coverage[row * width + col]);
                    image.getRaster().setSample(col, atlas.height + row, 0, Math.round(255 * (1 - ink)));
                }
            }
            return image;
        } finally {
            NativeMemory.free(q);
        }
    }

    /** x0, y0, x1, y1, s0, t0, s1, t1 of an {@code stbtt_aligned_quad}. */
    static float[] quad(long q) {
        int[] fields = {StbttAlignedQuad.X0, StbttAlignedQuad.Y0, StbttAlignedQuad.X1, StbttAlignedQuad.Y1,
            StbttAlignedQuad.S0, StbttAlignedQuad.T0, StbttAlignedQuad.S1, StbttAlignedQuad.T1};
        float[] values = new float[fields.length];
        for (int i = 0; i < fields.length; i++) {
            values[i] = NativeMemory.getFloat(q + fields[i]);
        }
        return values;
    }

    /**
     * Draws a quad the way a texturing rasteriser would: every pixel whose centre lies inside the
     * screen rectangle takes the atlas sampled bilinearly at the matching texture coordinate, and
     * the ink adds up with what is already there ("over" compositing of coverage).
     */
    static void drawQuad(Atlas atlas, float[] quad, float[] coverage, int width, int height) {
        float x0 = quad[0], y0 = quad[1], x1 = quad[2], y1 = quad[3];
        if (x1 <= x0 || y1 <= y0) {
            return;
        }
        for (int py = Math.max(0, (int) Math.floor(y0)); py < Math.min(height, (int) Math.ceil(y1)); py++) {
            float fy = (py + 0.5f - y0) / (y1 - y0);
            if (fy < 0 || fy >= 1) {
                continue;
            }
            float ty = (quad[5] + fy * (quad[7] - quad[5])) * atlas.height - 0.5f;
            for (int px = Math.max(0, (int) Math.floor(x0)); px < Math.min(width, (int) Math.ceil(x1)); px++) {
                float fx = (px + 0.5f - x0) / (x1 - x0);
                if (fx < 0 || fx >= 1) {
                    continue;
                }
                float tx = (quad[4] + fx * (quad[6] - quad[4])) * atlas.width - 0.5f;
                float a = sample(atlas, tx, ty);
                int i = py * width + px;
                coverage[i] = a + coverage[i] * (1 - a);
            }
        }
    }

    /** The atlas at a fractional pixel position, bilinearly interpolated, 0 to 1 (0 outside). */
    static float sample(Atlas atlas, float x, float y) {
        int ix = (int) Math.floor(x), iy = (int) Math.floor(y);
        float fx = x - ix, fy = y - iy;
        return ((1 - fx) * (1 - fy) * texel(atlas, ix, iy) + fx * (1 - fy) * texel(atlas, ix + 1, iy)
                + (1 - fx) * fy * texel(atlas, ix, iy + 1) + fx * fy * texel(atlas, ix + 1, iy + 1)) / 255f;
    }

    static int texel(Atlas atlas, int x, int y) {
        if (x < 0 || y < 0 || x >= atlas.width || y >= atlas.height) {
            return 0;
        }
        return atlas.pixels[y * atlas.width + x] & 0xff;
    }

    @Override
    public void demo(Path out) throws IOException {
        if (!Files.isReadable(FontFile.DEMO_FONT)) {
            System.out.println("atlas: " + FontFile.DEMO_FONT + " is not installed (fonts-dejavu-core); skipped");
            return;
        }
        try (FontFile font = FontFile.open(FontFile.DEMO_FONT)) {
            for (float size : new float[] {16f, 32f}) {
                write(font, FontFile.DEMO_FONT.getFileName().toString(), size,
                        out.resolve("atlas-" + Math.round(size) + "px.png"));
            }
        }
    }
}

package org.zarvik.stb.cli;

import java.nio.file.Path;
import java.util.List;
import java.util.Set;
import org.zarvik.stb.api.font.Font;
import org.zarvik.stb.api.font.PackedAtlas;
import org.zarvik.stb.api.font.Quad;
import org.zarvik.stb.api.font.VerticalMetrics;

/**
 * {@code atlas FONT SIZE OUT.png}: packs printable ASCII and Latin-1 into a font atlas with 2 × 2
 * oversampling, and writes the atlas with a line of sample text below it, drawn from the atlas
 * with packed quads.
 */
final class AtlasCommand implements Command {
    static final String SAMPLE = "Zwölf Boxkämpfer jagen Eva quer über den Sylter Deich: ça coûte ½ £, ±3°!";

    /** Printable ASCII, then printable Latin-1. */
    static final int[][] RANGES = {{0x20, 0x7e - 0x20 + 1}, {0xa0, 0xff - 0xa0 + 1}};

    static final int OVERSAMPLING = 2, PADDING = 1, MAX_SIDE = 4096;

    static final float MAX_SIZE = 500;

    static final Usage USAGE = new Usage("atlas", "FONT SIZE OUT.png",
            "packs ASCII and Latin-1 at SIZE pixels (up to 500) into an atlas, with sample text drawn from it");

    @Override
    public List<Usage> usages() {
        return List.of(USAGE);
    }

    @Override
    public int run(String[] args) throws UsageError, Failure {
        List<String> positional = Arguments.parse(USAGE, args, Set.of(), Set.of()).positional(3, "FONT SIZE OUT.png");
        float size = Arguments.number(USAGE, "SIZE", positional.get(1), 0, MAX_SIZE);
        Path out = OutputFile.checked(USAGE, positional.get(2), OutputFile.PNG);
        try (Font font = InputFile.font(positional.get(0))) {
            System.out.println(write(font, Path.of(positional.get(0)).getFileName().toString(), size, out));
        }
        return 0;
    }

    /** An atlas bitmap and its size. */
    record Atlas(int width, int height, byte[] pixels) {}

    /** Packs, draws and writes; returns a line saying what was written. */
    static String write(Font font, String name, float size, Path out) throws Failure {
        try (PackedAtlas packed = pack(font, size)) {
            if (packed == null) {
                throw new Failure(name + ": the characters do not fit into an atlas of " + MAX_SIDE + " x " + MAX_SIDE);
            }
            Atlas atlas = new Atlas(packed.width(), packed.height(), packed.toArray());
            int chars = RANGES[0][1] + RANGES[1][1];
            render(atlas, packed, font, size, out);
            return out + ": " + chars + " characters of " + name + " at " + size + " px, atlas " + atlas.width
                    + " x " + atlas.height + ", sample text below it";
        }
    }

    /** Packs both ranges into the smallest square atlas from 128 up that holds them all, or null. */
    static PackedAtlas pack(Font font, float size) {
        for (int side = 128; side <= MAX_SIDE; side *= 2) {
            PackedAtlas.Builder builder = PackedAtlas.builder(side, side).padding(PADDING)
                    .oversampling(OVERSAMPLING, OVERSAMPLING);
            for (int[] range : RANGES) {
                builder.add(font, size, range[0], range[1]);
            }
            PackedAtlas atlas = builder.build();
            if (atlas.allPacked()) {
                return atlas;
            }
            atlas.close();
        }
        return null;
    }

    /** The range and index of a character in the packed atlas, or null if no range holds it. */
    static int[] indexOf(int codepoint) {
        for (int r = 0; r < RANGES.length; r++) {
            if (codepoint >= RANGES[r][0] && codepoint < RANGES[r][0] + RANGES[r][1]) {
                return new int[] {r, codepoint - RANGES[r][0]};
            }
        }
        return null;
    }

    /** Writes the atlas (white on black) above a strip with the sample text (black on white). */
    static void render(Atlas atlas, PackedAtlas packed, Font font, float size, Path out) throws Failure {
        float scale = font.scaleForPixelHeight(size);
        VerticalMetrics v = font.verticalMetrics();
        int margin = Math.max(4, Math.round(size / 4));
        float baseline = margin + v.ascent() * scale;
        int lineHeight = (int) Math.ceil(2 * margin + (v.ascent() - v.descent()) * scale);

        // Lay the line out once to learn its width.
        float x = margin;
        for (int codepoint : SAMPLE.codePoints().toArray()) {
            int[] at = indexOf(codepoint);
            if (at != null) {
                x = packed.quad(at[0], at[1], x, baseline, false).nextX();
            }
        }
        int width = Math.max(atlas.width, (int) Math.ceil(x) + margin);
        int height = atlas.height + lineHeight;
        float[] coverage = new float[width * lineHeight];

        x = margin;
        for (int codepoint : SAMPLE.codePoints().toArray()) {
            int[] at = indexOf(codepoint);
            if (at == null) {
                continue;
            }
            Quad q = packed.quad(at[0], at[1], x, baseline, false);
            drawQuad(atlas, new float[] {q.x0(), q.y0(), q.x1(), q.y1(), q.s0(), q.t0(), q.s1(), q.t1()}, coverage,
                    width, lineHeight);
            x = q.nextX();
        }

        byte[] image = new byte[width * height];
        for (int row = 0; row < atlas.height; row++) {
            System.arraycopy(atlas.pixels, row * atlas.width, image, row * width, atlas.width);
        }
        for (int row = 0; row < lineHeight; row++) {
            for (int col = 0; col < width; col++) {
                float ink = Math.min(1f, coverage[row * width + col]);
                image[(atlas.height + row) * width + col] = (byte) Math.round(255 * (1 - ink));
            }
        }
        Path parent = out.toAbsolutePath().getParent();
        try {
            if (parent != null) {
                java.nio.file.Files.createDirectories(parent);
            }
        } catch (java.io.IOException e) {
            throw new Failure(out + ": cannot create its folder: " + InputFile.reason(e));
        }
        OutputFile.writePng(image, width, height, 1, out);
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
    public void demo(Path out) throws Exception {
        if (!FontFile.demoFontInstalled()) {
            return;
        }
        try (Font font = InputFile.font(FontFile.DEMO_FONT.toString())) {
            for (float size : new float[] {16f, 32f}) {
                System.out.println(write(font, FontFile.DEMO_FONT.getFileName().toString(), size,
                        out.resolve("atlas-" + Math.round(size) + "px.png")));
            }
        }
    }
}

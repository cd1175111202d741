package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.Arrays;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBTruetype;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.support.CountsAllocations;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;
import org.zarvik.stb.test.support.TestSupport;

/**
 * Coverage bitmaps of glyphs: allocated and caller-owned, shifted, prefiltered, and through the
 * rasteriser directly. The fixture glyphs have known areas: A is the square 100..900 x 0..800, V a
 * triangle of half that area, O the square less a 400 x 400 hole, o a ring of quadratic arcs whose
 * area is 10/3 (300^2 - 150^2) square units.
 */
class GlyphBitmapTest implements CountsAllocations {
    static final int SENTINEL = FontMetricsTest.SENTINEL;
    static final int A = 2, V = 3, O = 4, RING = 5, SPACE = 1;

    /** A glyph bitmap copied into Java: size, placement and rows of width bytes. */
    record Raster(int w, int h, int xoff, int yoff, byte[] pixels) {
        long coverage() {
            return TestSupport.unsignedSum(pixels);
        }

        @Override
        public boolean equals(Object other) {
            return other instanceof Raster r && w == r.w && h == r.h && xoff == r.xoff && yoff == r.yoff
                    && Arrays.equals(pixels, r.pixels);
        }

        @Override
        public int hashCode() {
            return Arrays.hashCode(pixels);
        }

        @Override
        public String toString() {
            return w + "x" + h + "@" + xoff + "," + yoff + " coverage " + coverage();
        }
    }

    static Raster take(long bitmap, int w, int h, int xoff, int yoff) {
        assertTrue(bitmap != 0, "a bitmap");
        byte[] pixels = NativeMemory.getBytes(bitmap, w * h);
        STBTruetype.nstbtt_FreeBitmap(bitmap, 0);
        return new Raster(w, h, xoff, yoff, pixels);
    }

    static Raster glyph(Fonts.Loaded font, float sx, float sy, int glyph) {
        int[] w = {0}, h = {0}, x = {0}, y = {0};
        long bitmap = STBTruetype.nstbtt_GetGlyphBitmap(font.info, sx, sy, glyph, w, h, x, y);
        return take(bitmap, w[0], h[0], x[0], y[0]);
    }

    static Raster shifted(Fonts.Loaded font, float s, float dx, float dy, int glyph) {
        int[] w = {0}, h = {0}, x = {0}, y = {0};
        long bitmap = STBTruetype.nstbtt_GetGlyphBitmapSubpixel(font.info, s, s, dx, dy, glyph, w, h, x, y);
        return take(bitmap, w[0], h[0], x[0], y[0]);
    }

    /** A caller bitmap of the given size inside guard bytes, rows zeroed. */
    static final class Canvas implements AutoCloseable {
        static final int GUARD = 64;
        static final byte GUARD_BYTE = (byte) 0xA5;
        final NativeBlock block;
        final int w, h, stride;
        final long pixels;

        Canvas(int w, int h, int stride) {
            this.w = w;
            this.h = h;
            this.stride = stride;
            block = new NativeBlock(2L * GUARD + (long) stride * h);
            pixels = block.address + GUARD;
            for (long i = 0; i < 2L * GUARD + (long) stride * h; i++) {
                NativeMemory.putByte(block.address + i, GUARD_BYTE);
            }
            for (int row = 0; row < h; row++) {
                for (int col = 0; col < w; col++) {
                    NativeMemory.putByte(pixels + (long) row * stride + col, (byte) 0);
                }
            }
        }

        /** The w x h region as rows of w bytes. */
        byte[] region() {
            byte[] out = new byte[w * h];
            for (int row = 0; row < h; row++) {
                System.arraycopy(NativeMemory.getBytes(pixels + (long) row * stride, w), 0, out, row * w, w);
            }
            return out;
        }

        /** Everything outside the region still holds the guard byte. */
        void assertUntouchedOutside() {
            for (long i = 0; i < 2L * GUARD + (long) stride * h; i++) {
                long offset = i - GUARD;
                boolean inside = offset >= 0 && offset < (long) stride * h && offset % stride < w;
                if (!inside) {
                    assertEquals(GUARD_BYTE, NativeMemory.getByte(block.address + i), "byte " + offset + " outside");
                }
            }
        }

        @Override
        public void close() {
            block.close();
        }
    }

    @Test
    void aPixelAlignedSquareIsFullyCovered() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("kern.ttf"))) {
            Raster square = glyph(font, 0.05f, 0.05f, A);
            assertEquals(new Raster(40, 40, 5, -40, square.pixels()), square);
            byte[] full = new byte[1600];
            Arrays.fill(full, (byte) 255);
            assertArrayEquals(full, square.pixels());

            Raster ring = glyph(font, 0.05f, 0.05f, O); // 40 x 40 with the 20 x 20 hole at rows and columns 10..29
            for (int row = 0; row < 40; row++) {
                for (int col = 0; col < 40; col++) {
                    boolean hole = row >= 10 && row < 30 && col >= 10 && col < 30;
                    assertEquals(hole ? 0 : 255, ring.pixels()[row * 40 + col] & 0xFF, "O at " + col + "," + row);
                }
            }
        }
    }

    @Test
    void coverageIsTheScaledAreaOfTheOutline() {
        // Straight edges are covered exactly; curves are flattened to 0.35 pixel, which cuts a little
        // area off the ring's outer edge and adds a little to its hole.
        Object[][] cases = { // font, glyph, area in square font units, relative tolerance
            {"kern.ttf", V, 320000.0, 0.01}, {"kern.ttf", RING, 225000.0, 0.04}, {"cff.otf", V, 320000.0, 0.01},
            {"cff.otf", RING, 225000.0, 0.04}, {"cff.otf", A, 640000.0, 0.0}};
        for (Object[] c : cases) {
            try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture((String) c[0]))) {
                for (float s : new float[] {0.05f, 0.1f, 0.23f}) {
                    double expected = (Double) c[2] * s * s * 255;
                    double got = glyph(font, s, s, (Integer) c[1]).coverage();
                    assertEquals(expected, got, expected * (Double) c[3] + 255, c[0] + " glyph " + c[1] + " at " + s);
                }
            }
        }
    }

    @Test
    void coverageGrowsWithTheSquareOfTheScale() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.DEJAVU_SANS)) {
            for (int codepoint : new int[] {'g', '&', 'W', 0x416}) {
                int glyph = STBTruetype.nstbtt_FindGlyphIndex(font.info, codepoint);
                double small = glyph(font, 0.02f, 0.02f, glyph).coverage();
                double large = glyph(font, 0.06f, 0.06f, glyph).coverage();
                assertEquals(9.0, large / small, 0.3, "coverage ratio of " + (char) codepoint);
            }
        }
    }

    @Test
    void trueTypeAndCffOutlinesOfTheSameSquareRenderAlike() {
        try (Fonts.Loaded ttf = new Fonts.Loaded(Fonts.fixture("kern.ttf"));
                Fonts.Loaded cff = new Fonts.Loaded(Fonts.fixture("cff.otf"))) {
            for (int glyph : new int[] {A, V, O}) {
                assertEquals(glyph(ttf, 0.037f, 0.041f, glyph), glyph(cff, 0.037f, 0.041f, glyph), "glyph " + glyph);
            }
        }
    }

    @Test
    void codePointAddressAndArrayFormsGiveTheSameBitmap() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.DEJAVU_SANS); NativeBlock out = new NativeBlock(16)) {
            int codepoint = '&';
            int glyph = STBTruetype.nstbtt_FindGlyphIndex(font.info, codepoint);
            float sx = 0.031f, sy = 0.027f, dx = 0.3f, dy = 0.6f;
            Raster plain = glyph(font, sx, sy, glyph);
            Raster sub = shifted(font, sx, dx, dy, glyph); // square scale below
            long a = out.address;

            long bitmap = STBTruetype.nstbtt_GetCodepointBitmap(font.info, sx, sy, codepoint, a, a + 4, a + 8, a + 12);
            assertEquals(plain, take(bitmap, NativeMemory.getInt(a), NativeMemory.getInt(a + 4),
                    NativeMemory.getInt(a + 8), NativeMemory.getInt(a + 12)));
            bitmap = STBTruetype.nstbtt_GetGlyphBitmap(font.info, sx, sy, glyph, a, a + 4, a + 8, a + 12);
            assertEquals(plain, take(bitmap, NativeMemory.getInt(a), NativeMemory.getInt(a + 4),
                    NativeMemory.getInt(a + 8), NativeMemory.getInt(a + 12)));
            int[] w = {0}, h = {0}, x = {0}, y = {0};
            bitmap = STBTruetype.nstbtt_GetCodepointBitmap(font.info, sx, sy, codepoint, w, h, x, y);
            assertEquals(plain, take(bitmap, w[0], h[0], x[0], y[0]));

            bitmap = STBTruetype.nstbtt_GetCodepointBitmapSubpixel(font.info, sx, sx, dx, dy, codepoint, w, h, x, y);
            assertEquals(sub, take(bitmap, w[0], h[0], x[0], y[0]));
            bitmap = STBTruetype.nstbtt_GetCodepointBitmapSubpixel(font.info, sx, sx, dx, dy, codepoint, a, a + 4,
                    a + 8, a + 12);
            assertEquals(sub, take(bitmap, NativeMemory.getInt(a), NativeMemory.getInt(a + 4),
                    NativeMemory.getInt(a + 8), NativeMemory.getInt(a + 12)));
            bitmap = STBTruetype.nstbtt_GetGlyphBitmapSubpixel(font.info, sx, sx, dx, dy, glyph, a, a + 4, a + 8,
                    a + 12);
            assertEquals(sub, take(bitmap, NativeMemory.getInt(a), NativeMemory.getInt(a + 4),
                    NativeMemory.getInt(a + 8), NativeMemory.getInt(a + 12)));

            // Offsets are optional: null arrays and 0 addresses still give the bitmap and its size.
            int[] w2 = {0}, h2 = {0};
            bitmap = STBTruetype.nstbtt_GetGlyphBitmap(font.info, sx, sy, glyph, w2, h2, null, null);
            assertEquals(plain, take(bitmap, w2[0], h2[0], plain.xoff(), plain.yoff()));
            bitmap = STBTruetype.nstbtt_GetCodepointBitmap(font.info, sx, sy, codepoint, w2, h2, null, null);
            assertEquals(plain, take(bitmap, w2[0], h2[0], plain.xoff(), plain.yoff()));
            bitmap = STBTruetype.nstbtt_GetGlyphBitmapSubpixel(font.info, sx, sx, dx, dy, glyph, w2, h2, null, null);
            assertEquals(sub, take(bitmap, w2[0], h2[0], sub.xoff(), sub.yoff()));
            bitmap = STBTruetype.nstbtt_GetCodepointBitmapSubpixel(font.info, sx, sx, dx, dy, codepoint, w2, h2, null,
                    null);
            assertEquals(sub, take(bitmap, w2[0], h2[0], sub.xoff(), sub.yoff()));
            bitmap = STBTruetype.nstbtt_GetGlyphBitmap(font.info, sx, sy, glyph, a, a + 4, 0, 0);
            assertEquals(plain, take(bitmap, NativeMemory.getInt(a), NativeMemory.getInt(a + 4), plain.xoff(),
                    plain.yoff()));
        }
    }

    @Test
    void bothScalesZeroGiveNothingAndWriteNothing() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("kern.ttf"));
                FontMetricsTest.Outputs out = new FontMetricsTest.Outputs(4)) {
            assertEquals(0, STBTruetype.nstbtt_GetGlyphBitmap(font.info, 0f, 0f, A, out.at(0, 15), out.at(1, 15),
                    out.at(2, 15), out.at(3, 15)));
            out.assertWritten(0);
            int[] w = {SENTINEL}, h = {SENTINEL}, x = {SENTINEL}, y = {SENTINEL};
            assertEquals(0, STBTruetype.nstbtt_GetCodepointBitmap(font.info, 0f, 0f, 'A', w, h, x, y));
            assertArrayEquals(new int[] {SENTINEL, SENTINEL, SENTINEL, SENTINEL}, new int[] {w[0], h[0], x[0], y[0]});
        }
    }

    @Test
    void oneZeroScaleTakesTheOther() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.DEJAVU_SANS)) {
            int glyph = STBTruetype.nstbtt_FindGlyphIndex(font.info, 'R');
            Raster both = glyph(font, 0.03f, 0.03f, glyph);
            assertEquals(both, glyph(font, 0f, 0.03f, glyph));
            assertEquals(both, glyph(font, 0.03f, 0f, glyph));
        }
    }

    @Test
    void anEmptyGlyphGivesNoBitmapAndAZeroSize() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("kern.ttf"));
                FontMetricsTest.Outputs out = new FontMetricsTest.Outputs(4)) {
            assertEquals(0, STBTruetype.nstbtt_GetGlyphBitmap(font.info, 0.05f, 0.05f, SPACE, out.at(0, 15),
                    out.at(1, 15), out.at(2, 15), out.at(3, 15)));
            out.assertWritten(15, 0, 0, 0, 0);
        }
    }

    @Test
    void aFailedAllocationWritesTheSizeAndReleasesTheOutline() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("kern.ttf"))) {
            CountingAllocators.failAllocation(2); // the outline is the first block, the bitmap the second
            int[] w = {SENTINEL}, h = {SENTINEL}, x = {SENTINEL}, y = {SENTINEL};
            assertEquals(0, STBTruetype.nstbtt_GetGlyphBitmap(font.info, 0.05f, 0.05f, A, w, h, x, y));
            assertArrayEquals(new int[] {40, 40, 5, -40}, new int[] {w[0], h[0], x[0], y[0]});
            assertEquals(2, CountingAllocators.calls(Allocators.MALLOC));
        }
    }

    @Test
    void aWholePixelShiftMovesTheBitmapByOnePixel() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.DEJAVU_SANS)) {
            for (int codepoint : new int[] {'g', '@'}) {
                int glyph = STBTruetype.nstbtt_FindGlyphIndex(font.info, codepoint);
                float s = 0.0291f;
                Raster base = shifted(font, s, 0.25f, 0.4f, glyph);
                Raster right = shifted(font, s, 1.25f, 0.4f, glyph);
                Raster down = shifted(font, s, 0.25f, 1.4f, glyph);
                for (Raster moved : new Raster[] {right, down}) {
                    assertEquals(base.w(), moved.w());
                    assertEquals(base.h(), moved.h());
                    for (int i = 0; i < base.pixels().length; i++) {
                        assertEquals(base.pixels()[i] & 0xFF, moved.pixels()[i] & 0xFF, 1.0, "pixel " + i);
                    }
                }
                assertEquals(base.xoff() + 1, right.xoff());
                assertEquals(base.yoff(), right.yoff());
                assertEquals(base.xoff(), down.xoff());
                assertEquals(base.yoff() + 1, down.yoff());
                assertFalse(Arrays.equals(base.pixels(), shifted(font, s, 0.75f, 0.4f, glyph).pixels()),
                        "a half-pixel shift changes the coverage");
            }
        }
    }

    @Test
    void makeRendersTheSameBitmapIntoTheCallersRegionOnly() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.DEJAVU_SANS)) {
            int codepoint = '&';
            int glyph = STBTruetype.nstbtt_FindGlyphIndex(font.info, codepoint);
            float sx = 0.034f, sy = 0.029f, dx = 0.45f, dy = 0.2f;
            Raster plain = glyph(font, sx, sy, glyph);
            Raster sub = shifted(font, sx, dx, dy, glyph);
            for (int extra : new int[] {0, 5}) {
                try (Canvas c = new Canvas(plain.w(), plain.h(), plain.w() + extra)) {
                    STBTruetype.nstbtt_MakeGlyphBitmap(font.info, c.pixels, c.w, c.h, c.stride, sx, sy, glyph);
                    assertArrayEquals(plain.pixels(), c.region(), "MakeGlyphBitmap stride " + c.stride);
                    c.assertUntouchedOutside();
                }
                try (Canvas c = new Canvas(plain.w(), plain.h(), plain.w() + extra)) {
                    STBTruetype.nstbtt_MakeCodepointBitmap(font.info, c.pixels, c.w, c.h, c.stride, sx, sy, codepoint);
                    assertArrayEquals(plain.pixels(), c.region(), "MakeCodepointBitmap stride " + c.stride);
                    c.assertUntouchedOutside();
                }
                try (Canvas c = new Canvas(sub.w(), sub.h(), sub.w() + extra)) {
                    STBTruetype.nstbtt_MakeGlyphBitmapSubpixel(font.info, c.pixels, c.w, c.h, c.stride, sx, sx, dx, dy,
                            glyph);
                    assertArrayEquals(sub.pixels(), c.region(), "MakeGlyphBitmapSubpixel stride " + c.stride);
                    c.assertUntouchedOutside();
                }
                try (Canvas c = new Canvas(sub.w(), sub.h(), sub.w() + extra)) {
                    STBTruetype.nstbtt_MakeCodepointBitmapSubpixel(font.info, c.pixels, c.w, c.h, c.stride, sx, sx, dx,
                            dy, codepoint);
                    assertArrayEquals(sub.pixels(), c.region(), "MakeCodepointBitmapSubpixel stride " + c.stride);
                    c.assertUntouchedOutside();
                }
            }
            // A smaller region clips the glyph to its top-left part.
            try (Canvas c = new Canvas(plain.w() / 2, plain.h() / 2, plain.w())) {
                STBTruetype.nstbtt_MakeGlyphBitmap(font.info, c.pixels, c.w, c.h, c.stride, sx, sy, glyph);
                c.assertUntouchedOutside();
                byte[] region = c.region();
                for (int row = 0; row < c.h; row++) {
                    for (int col = 0; col < c.w; col++) {
                        assertEquals(plain.pixels()[row * plain.w() + col], region[row * c.w + col]);
                    }
                }
            }
        }
    }

    /** stb's prefilter: a moving box average of width k along each row, then each column. */
    static byte[] boxFilter(byte[] raw, int w, int h, int kx, int ky) {
        int[] px = new int[w * h];
        for (int row = 0; row < h; row++) {
            for (int col = 0; col < w; col++) {
                int total = 0;
                for (int j = Math.max(0, col - kx + 1); j <= col; j++) {
                    total += raw[row * w + j] & 0xFF;
                }
                px[row * w + col] = total / kx;
            }
        }
        byte[] out = new byte[w * h];
        for (int col = 0; col < w; col++) {
            for (int row = 0; row < h; row++) {
                int total = 0;
                for (int j = Math.max(0, row - ky + 1); j <= row; j++) {
                    total += px[j * w + col];
                }
                out[row * w + col] = (byte) (total / ky);
            }
        }
        return out;
    }

    /** Renders through one of the four prefilter natives, checks the guards, returns region and sub_x, sub_y. */
    static Object[] prefiltered(Fonts.Loaded font, int form, int w, int h, float s, float dx, float dy, int kx,
            int ky, int glyph, int codepoint) {
        try (Canvas c = new Canvas(w, h, w); NativeBlock subs = new NativeBlock(8)) {
            float[] sub = {Float.NaN, Float.NaN};
            switch (form) {
                case 0 -> {
                    float[] sx = {7f}, sy = {7f};
                    STBTruetype.nstbtt_MakeGlyphBitmapSubpixelPrefilter(font.info, c.pixels, w, h, w, s, s, dx, dy, kx,
                            ky, sx, sy, glyph);
                    sub = new float[] {sx[0], sy[0]};
                }
                case 1 -> {
                    float[] sx = {7f}, sy = {7f};
                    STBTruetype.nstbtt_MakeCodepointBitmapSubpixelPrefilter(font.info, c.pixels, w, h, w, s, s, dx, dy,
                            kx, ky, sx, sy, codepoint);
                    sub = new float[] {sx[0], sy[0]};
                }
                case 2 -> {
                    STBTruetype.nstbtt_MakeGlyphBitmapSubpixelPrefilter(font.info, c.pixels, w, h, w, s, s, dx, dy, kx,
                            ky, subs.address, subs.address + 4, glyph);
                    sub = NativeMemory.getFloats(subs.address, 2);
                }
                default -> {
                    STBTruetype.nstbtt_MakeCodepointBitmapSubpixelPrefilter(font.info, c.pixels, w, h, w, s, s, dx, dy,
                            kx, ky, subs.address, subs.address + 4, codepoint);
                    sub = NativeMemory.getFloats(subs.address, 2);
                }
            }
            c.assertUntouchedOutside();
            return new Object[] {c.region(), sub};
        }
    }

    @Test
    void prefilterAveragesANarrowerRenderingAndReportsTheSubpixelOffset() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.DEJAVU_SANS)) {
            int codepoint = 'e';
            int glyph = STBTruetype.nstbtt_FindGlyphIndex(font.info, codepoint);
            float s = 0.03f;
            int[] box = new int[4];
            int[] ix0 = {0}, iy0 = {0}, ix1 = {0}, iy1 = {0};
            STBTruetype.nstbtt_GetGlyphBitmapBox(font.info, glyph, s, s, ix0, iy0, ix1, iy1);
            int w = ix1[0] - ix0[0] + 8, h = iy1[0] - iy0[0] + 8;
            for (int[] k : new int[][] {{1, 1}, {2, 1}, {1, 3}, {3, 2}, {8, 8}}) {
                byte[] raw;
                try (Canvas c = new Canvas(w - (k[0] - 1), h - (k[1] - 1), w)) {
                    STBTruetype.nstbtt_MakeGlyphBitmapSubpixel(font.info, c.pixels, c.w, c.h, c.stride, s, s, 0.1f,
                            0.2f, glyph);
                    byte[] narrow = c.region();
                    raw = new byte[w * h];
                    for (int row = 0; row < c.h; row++) {
                        System.arraycopy(narrow, row * c.w, raw, row * w, c.w);
                    }
                }
                byte[] expected = boxFilter(raw, w, h, k[0], k[1]);
                float[] expectedSub = {-(k[0] - 1) / (2f * k[0]), -(k[1] - 1) / (2f * k[1])};
                for (int form = 0; form < 4; form++) {
                    Object[] got = prefiltered(font, form, w, h, s, 0.1f, 0.2f, k[0], k[1], glyph, codepoint);
                    assertArrayEquals(expected, (byte[]) got[0], "oversample " + Arrays.toString(k) + " form " + form);
                    assertArrayEquals(expectedSub, (float[]) got[1], 1e-6f, "sub offsets " + Arrays.toString(k));
                }
            }
        }
    }

    @Test
    void prefilterOversamplingOutsideOneToEightActsAsTheNearestValidFactor() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.DEJAVU_SANS)) {
            int codepoint = 'M';
            int glyph = STBTruetype.nstbtt_FindGlyphIndex(font.info, codepoint);
            int w = 48, h = 44;
            int[][] cases = { // requested x, y; the factors they act as
                {20, 20, 8, 8}, {9, 1, 8, 1}, {1, 100, 1, 8}, {0, 0, 1, 1}, {-3, 2, 1, 2}, {Integer.MAX_VALUE,
                    Integer.MIN_VALUE, 8, 1}};
            for (int[] c : cases) {
                for (int form = 0; form < 4; form++) {
                    Object[] valid = prefiltered(font, form, w, h, 0.02f, 0f, 0f, c[2], c[3], glyph, codepoint);
                    Object[] got = prefiltered(font, form, w, h, 0.02f, 0f, 0f, c[0], c[1], glyph, codepoint);
                    assertArrayEquals((byte[]) valid[0], (byte[]) got[0], Arrays.toString(c) + " form " + form);
                    assertArrayEquals((float[]) valid[1], (float[]) got[1], Arrays.toString(c) + " form " + form);
                }
            }
        }
    }

    @Test
    void rasterizingAShapeOutlineMatchesTheGlyphBitmap() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.DEJAVU_SANS); NativeBlock pointer = new NativeBlock(8);
                NativeBlock descriptor = new NativeBlock(24)) {
            for (int codepoint : new int[] {'&', 'g', 0x416}) {
                int glyph = STBTruetype.nstbtt_FindGlyphIndex(font.info, codepoint);
                float sx = 0.04f, sy = 0.035f, dx = 0.3f, dy = 0.7f;
                int[] w = {0}, h = {0}, x = {0}, y = {0};
                Raster expected = take(STBTruetype.nstbtt_GetGlyphBitmapSubpixel(font.info, sx, sy, dx, dy, glyph, w,
                        h, x, y), w[0], h[0], x[0], y[0]);
                int count = STBTruetype.nstbtt_GetGlyphShape(font.info, glyph, pointer.address);
                long outline = NativeMemory.getAddress(pointer.address);
                try (Canvas c = new Canvas(expected.w(), expected.h(), expected.w() + 3)) {
                    NativeMemory.putInt(descriptor.address, c.w);
                    NativeMemory.putInt(descriptor.address + 4, c.h);
                    NativeMemory.putInt(descriptor.address + 8, c.stride);
                    NativeMemory.putAddress(descriptor.address + 16, c.pixels);
                    STBTruetype.nstbtt_Rasterize(descriptor.address, 0.35f, outline, count, sx, sy, dx, dy,
                            expected.xoff(), expected.yoff(), 1, 0);
                    assertArrayEquals(expected.pixels(), c.region(), "glyph of " + (char) codepoint);
                    c.assertUntouchedOutside();
                } finally {
                    STBTruetype.nstbtt_FreeShape(font.info, outline);
                }
            }
        }
    }

    @Test
    void bitmapsComeFromTheAllocatorTableAndFreeBitmapReturnsThem() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("kern.ttf"))) {
            int[] w = {0}, h = {0};
            long bitmap = STBTruetype.nstbtt_GetGlyphBitmap(font.info, 0.05f, 0.05f, RING, w, h, null, null);
            assertTrue(bitmap != 0);
            assertEquals(1, CountingAllocators.liveBlocks(), "only the bitmap stays allocated");
            long frees = CountingAllocators.calls(Allocators.FREE);
            STBTruetype.nstbtt_FreeBitmap(bitmap, 0);
            assertEquals(frees + 1, CountingAllocators.calls(Allocators.FREE));
            assertEquals(bitmap, CountingAllocators.lastFreed());
            assertEquals(0, CountingAllocators.calls(Allocators.CALLOC) + CountingAllocators.calls(Allocators.ALIGNED_ALLOC)
                    + CountingAllocators.calls(Allocators.ALIGNED_FREE));
        }
    }

    @Test
    void threadsMayRenderFromOneRecordAtOnce() throws Exception {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.DEJAVU_SANS)) {
            String text = "Zarvik&g@W";
            Raster[] expected = new Raster[text.length()];
            for (int i = 0; i < text.length(); i++) {
                expected[i] = glyph(font, 0.03f, 0.03f, STBTruetype.nstbtt_FindGlyphIndex(font.info, text.charAt(i)));
            }
            java.util.concurrent.ExecutorService pool = java.util.concurrent.Executors.newFixedThreadPool(4);
            try {
                java.util.List<java.util.concurrent.Future<Integer>> results = new java.util.ArrayList<>();
                for (int t = 0; t < 4; t++) {
                    results.add(pool.submit(() -> {
                        int mismatches = 0;
                        for (int round = 0; round < 25; round++) {
                            for (int i = 0; i < text.length(); i++) {
                                int glyph = STBTruetype.nstbtt_FindGlyphIndex(font.info, text.charAt(i));
                                mismatches += expected[i].equals(glyph(font, 0.03f, 0.03f, glyph)) ? 0 : 1;
                            }
                        }
                        return mismatches;
                    }));
                }
                for (java.util.concurrent.Future<Integer> result : results) {
                    assertEquals(0, result.get());
                }
            } finally {
                pool.shutdown();
            }
        }
    }
}

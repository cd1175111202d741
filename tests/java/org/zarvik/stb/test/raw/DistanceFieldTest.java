package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBTruetype;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.support.CountsAllocations;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;

/** Signed distance fields of glyphs, checked against distances computed here for the square glyph A. */
class DistanceFieldTest implements CountsAllocations {
    static final int SENTINEL = FontMetricsTest.SENTINEL;
    static final int A = 2, SPACE = 1;
    static final float SCALE = 0.05f; // A becomes the pixel square 5..45 x -40..0 (y down)
    static final int PADDING = 4;

    record Field(int w, int h, int xoff, int yoff, byte[] values) {}

    static Field take(long field, int w, int h, int xoff, int yoff) {
        assertTrue(field != 0, "a field");
        byte[] values = NativeMemory.getBytes(field, w * h);
        long frees = CountingAllocators.calls(Allocators.FREE);
        STBTruetype.nstbtt_FreeSDF(field, 0);
        assertEquals(frees + 1, CountingAllocators.calls(Allocators.FREE));
        assertEquals(field, CountingAllocators.lastFreed());
        return new Field(w, h, xoff, yoff, values);
    }

    static Field glyphField(Fonts.Loaded font, int glyph, byte onedge, float distScale) {
        int[] w = {0}, h = {0}, x = {0}, y = {0};
        long field = STBTruetype.nstbtt_GetGlyphSDF(font.info, SCALE, glyph, PADDING, onedge, distScale, w, h, x, y);
        return take(field, w[0], h[0], x[0], y[0]);
    }

    /** Signed distance from a point to the square 5..45 x -40..0, positive inside. */
    static double signedDistance(double px, double py) {
        double dx = Math.max(5 - px, px - 45), dy = Math.max(-40 - py, py - 0);
        if (dx <= 0 && dy <= 0) {
            return -Math.max(dx, dy);
        }
        return -Math.hypot(Math.max(dx, 0), Math.max(dy, 0));
    }

    @Test
    void theFieldOfTheSquareIsTheClampedScaledDistanceAtPixelCentres() {
        byte[] onedges = {(byte) 128, (byte) -128, (byte) -1, 100, 0, 37};
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("kern.ttf"))) {
            for (byte onedge : onedges) {
                for (float distScale : new float[] {32f, 10f, -20f}) {
                    Field f = glyphField(font, A, onedge, distScale);
                    assertEquals(48, f.w());
                    assertEquals(48, f.h());
                    assertEquals(5 - PADDING, f.xoff());
                    assertEquals(-40 - PADDING, f.yoff());
                    for (int row = 0; row < f.h(); row++) {
                        for (int col = 0; col < f.w(); col++) {
                            double d = signedDistance(f.xoff() + col + 0.5, f.yoff() + row + 0.5);
                            double value = Math.max(0, Math.min(255, (onedge & 0xFF) + distScale * d));
                            assertEquals(value, f.values()[row * f.w() + col] & 0xFF, 1.0,
                                    "onedge " + (onedge & 0xFF) + " scale " + distScale + " at " + col + "," + row);
                        }
                    }
                }
            }
        }
    }

    @Test
    void onedgeMinus128ActsAsTheUnsignedValue128() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("kern.ttf"))) {
            Field f = glyphField(font, A, (byte) -128, 32f);
            int middle = 24 * f.w(); // the row through the square's middle, y = -19.5
            assertEquals(80, f.values()[middle + 2] & 0xFF, 1.0, "1.5 pixels outside: 128 - 48");
            assertEquals(176, f.values()[middle + 5] & 0xFF, 1.0, "1.5 pixels inside: 128 + 48");
        }
    }

    @Test
    void codePointGlyphAddressAndArrayFormsAgree() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.DEJAVU_SANS); NativeBlock out = new NativeBlock(16)) {
            int codepoint = 'a';
            int glyph = STBTruetype.nstbtt_FindGlyphIndex(font.info, codepoint);
            long a = out.address;
            int[] w = {0}, h = {0}, x = {0}, y = {0};
            Field expected = take(STBTruetype.nstbtt_GetGlyphSDF(font.info, 0.02f, glyph, 3, (byte) 180, 36f, w, h, x,
                    y), w[0], h[0], x[0], y[0]);
            Field[] others = {
                take(STBTruetype.nstbtt_GetCodepointSDF(font.info, 0.02f, codepoint, 3, (byte) 180, 36f, w, h, x, y),
                    w[0], h[0], x[0], y[0]),
                take(STBTruetype.nstbtt_GetGlyphSDF(font.info, 0.02f, glyph, 3, (byte) 180, 36f, a, a + 4, a + 8,
                    a + 12), NativeMemory.getInt(a), NativeMemory.getInt(a + 4), NativeMemory.getInt(a + 8),
                    NativeMemory.getInt(a + 12)),
                take(STBTruetype.nstbtt_GetCodepointSDF(font.info, 0.02f, codepoint, 3, (byte) 180, 36f, a, a + 4,
                    a + 8, a + 12), NativeMemory.getInt(a), NativeMemory.getInt(a + 4), NativeMemory.getInt(a + 8),
                    NativeMemory.getInt(a + 12))};
            for (Field other : others) {
                assertEquals(expected.w(), other.w());
                assertEquals(expected.h(), other.h());
                assertEquals(expected.xoff(), other.xoff());
                assertEquals(expected.yoff(), other.yoff());
                assertArrayEquals(expected.values(), other.values());
            }
            // The field is the glyph box grown by the padding on every side.
            int[] ix0 = {0}, iy0 = {0}, ix1 = {0}, iy1 = {0};
            STBTruetype.nstbtt_GetGlyphBitmapBox(font.info, glyph, 0.02f, 0.02f, ix0, iy0, ix1, iy1);
            assertArrayEquals(new int[] {ix0[0] - 3, iy0[0] - 3, ix1[0] - ix0[0] + 6, iy1[0] - iy0[0] + 6},
                    new int[] {expected.xoff(), expected.yoff(), expected.w(), expected.h()});
        }
    }

    @Test
    void scaleZeroAndEmptyGlyphsGiveNoFieldAndWriteNothing() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("kern.ttf"))) {
            Object[][] cases = {{0f, A}, {SCALE, SPACE}};
            for (Object[] c : cases) {
                try (FontMetricsTest.Outputs out = new FontMetricsTest.Outputs(4)) {
                    assertEquals(0, STBTruetype.nstbtt_GetGlyphSDF(font.info, (Float) c[0], (Integer) c[1], PADDING,
                            (byte) 128, 32f, out.at(0, 15), out.at(1, 15), out.at(2, 15), out.at(3, 15)));
                    out.assertWritten(0);
                }
                int[] w = {SENTINEL}, h = {SENTINEL}, x = {SENTINEL}, y = {SENTINEL};
                int codepoint = (Integer) c[1] == A ? 'A' : ' ';
                assertEquals(0, STBTruetype.nstbtt_GetCodepointSDF(font.info, (Float) c[0], codepoint, PADDING,
                        (byte) 128, 32f, w, h, x, y));
                assertArrayEquals(new int[] {SENTINEL, SENTINEL, SENTINEL, SENTINEL},
                        new int[] {w[0], h[0], x[0], y[0]});
            }
            assertEquals(0, CountingAllocators.calls(Allocators.MALLOC), "nothing allocated");
        }
    }

    @Test
    void cffFieldsKnowOnlyStraightEdges() {
        // stb's distance field measures lines and quadratic curves; the cubic segments of CFF
        // outlines count neither for the distance nor for inside tests.
        try (Fonts.Loaded ttf = new Fonts.Loaded(Fonts.fixture("kern.ttf"));
                Fonts.Loaded cff = new Fonts.Loaded(Fonts.fixture("cff.otf"))) {
            for (int glyph : new int[] {A, 3, 4}) { // A, V, O: straight edges only
                Field expected = glyphField(ttf, glyph, (byte) 128, 32f);
                Field got = glyphField(cff, glyph, (byte) 128, 32f);
                assertEquals(expected.w(), got.w());
                for (int i = 0; i < expected.values().length; i++) {
                    assertEquals(expected.values()[i] & 0xFF, got.values()[i] & 0xFF, 1.0, "glyph " + glyph + " " + i);
                }
            }
            Field curved = glyphField(ttf, 5, (byte) 128, 32f);
            Field cubic = glyphField(cff, 5, (byte) 128, 32f);
            assertEquals(curved.w(), cubic.w());
            int middleOfRing = (curved.h() / 2) * curved.w() + PADDING + 2; // 2 pixels into the ring's left side
            assertTrue((curved.values()[middleOfRing] & 0xFF) > 128, "inside the quadratic ring");
            for (byte value : cubic.values()) {
                assertEquals(0, value, "the cubic ring has no edges for the field");
            }
        }
    }
}

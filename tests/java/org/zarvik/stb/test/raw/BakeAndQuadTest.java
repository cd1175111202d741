package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.STBTruetype.*;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.host.Layouts.StbttAlignedQuad;
import org.zarvik.stb.host.Layouts.StbttBakedchar;
import org.zarvik.stb.host.Layouts.StbttPackContext;
import org.zarvik.stb.host.Layouts.StbttPackedchar;
import org.zarvik.stb.test.support.CountsAllocations;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.PackSupport.CharBox;
import org.zarvik.stb.test.support.PackSupport;
import org.zarvik.stb.test.support.TestSupport;

/** Baking a run of characters into a bitmap, and the quads of baked and packed characters. */
class BakeAndQuadTest implements CountsAllocations {
    Fonts.Loaded sans;

    @BeforeEach
    void setUp() {
        sans = new Fonts.Loaded(Fonts.DEJAVU_SANS);
    }

    @AfterEach
    void tearDown() {
        sans.close();
    }

    static byte[] filled(int size, int value) {
        byte[] bytes = new byte[size];
        Arrays.fill(bytes, (byte) value);
        return bytes;
    }

    @Test
    void fontDataOfZeroBytesIsRefusedAndTheBitmapUntouched() {
        try (TestSupport.NativeBytes zeros = new TestSupport.NativeBytes(new byte[4096]);
                TestSupport.NativeBytes bitmap = new TestSupport.NativeBytes(filled(64 * 64, 0x5c));
                TestSupport.NativeBytes chardata = new TestSupport.NativeBytes(filled(10 * StbttBakedchar.SIZEOF, 0x21))) {
            assertEquals(-1, nstbtt_BakeFontBitmap(zeros.address, 0, 20f, bitmap.address, 64, 64, 'A', 10,
                    chardata.address));
            assertArrayEquals(filled(64 * 64, 0x5c), NativeMemory.getBytes(bitmap.address, 64 * 64));
            assertArrayEquals(filled(10 * StbttBakedchar.SIZEOF, 0x21), NativeMemory.getBytes(chardata.address,
                    10 * StbttBakedchar.SIZEOF));
        }
    }

    /**
     * Too low for the first character: 0, the bitmap cleared; low enough for some: minus the number
     * that fit, the records of the others unwritten.
     */
    @ParameterizedTest(name = "{0} × {1} rows")
    @CsvSource({"512, 8", "60, 30", "120, 30"})
    void bitmapsTooSmallReportHowManyFit(int pw, int ph) {
        int count = 26;
        try (TestSupport.NativeBytes bitmap = new TestSupport.NativeBytes(filled(pw * ph, 0x5c));
                TestSupport.NativeBytes chardata =
                        new TestSupport.NativeBytes(filled(count * StbttBakedchar.SIZEOF, 0x21))) {
            int result = nstbtt_BakeFontBitmap(sans.data, 0, 24f, bitmap.address, pw, ph, 'A', count, chardata.address);
            assertTrue(result <= 0 && result > -count, "result " + result);
            int fitted = -result;
            if (ph == 8) {
                assertEquals(0, fitted, "not even 'A' fits");
            } else {
                assertTrue(fitted > 0, "some fit");
            }
            List<CharBox> boxes = new ArrayList<>();
            for (int i = 0; i < fitted; i++) {
                boxes.add(CharBox.baked(chardata.address, i));
            }
            checkBaked(bitmap.address, pw, ph, 24f, 'A', boxes);
            byte[] untouched = filled(StbttBakedchar.SIZEOF * (count - fitted), 0x21);
            assertArrayEquals(untouched, NativeMemory.getBytes(chardata.address + (long) StbttBakedchar.SIZEOF * fitted,
                    untouched.length));
            // The next character would not have fit below the rows used.
            Alone next = renderAlone(24f, 'A' + fitted);
            int bottom = 1;
            for (CharBox b : boxes) {
                bottom = Math.max(bottom, b.y1() + 1);
            }
            assertTrue(bottom + next.height + 1 >= ph, "the next character would have fit");
        }
    }

    @Test
    void allFittingReportsTheFirstRowLeftUnused() {
        int pw = 256, ph = 256, first = 0x20, count = 95;
        try (TestSupport.NativeBytes bitmap = new TestSupport.NativeBytes(filled(pw * ph, 0x5c));
                TestSupport.NativeBytes chardata = new TestSupport.NativeBytes(new byte[count * StbttBakedchar.SIZEOF])) {
            int result = nstbtt_BakeFontBitmap(sans.data, 0, 20f, bitmap.address, pw, ph, first, count,
                    chardata.address);
            List<CharBox> boxes = new ArrayList<>();
            int bottom = 0;
            for (int i = 0; i < count; i++) {
                CharBox b = CharBox.baked(chardata.address, i);
                boxes.add(b);
                bottom = Math.max(bottom, b.y1() + 1);
            }
            assertTrue(result > 1, "result " + result);
            assertEquals(bottom, result, "one past the gap below the lowest character");
            checkBaked(bitmap.address, pw, ph, 20f, first, boxes);
            float scale = nstbtt_ScaleForPixelHeight(sans.info, 20f);
            for (int i = 0; i < count; i++) {
                int[] advance = new int[1], lsb = new int[1];
                nstbtt_GetCodepointHMetrics(sans.info, first + i, advance, lsb);
                assertEquals(scale * advance[0], boxes.get(i).xadvance(), 1e-4);
            }
        }
    }

    /** A character rendered on its own at the pixel height: its box size, offsets and pixels. */
    record Alone(int width, int height, float xoff, float yoff, byte[] pixels) {}

    Alone renderAlone(float pixelHeight, int codepoint) {
        float scale = nstbtt_ScaleForPixelHeight(sans.info, pixelHeight);
        int[] x0 = new int[1], y0 = new int[1], x1 = new int[1], y1 = new int[1];
        nstbtt_GetCodepointBitmapBox(sans.info, codepoint, scale, scale, x0, y0, x1, y1);
        int width = x1[0] - x0[0], height = y1[0] - y0[0];
        long out = NativeMemory.calloc(Math.max(1, width * height));
        try {
            nstbtt_MakeCodepointBitmap(sans.info, out, width, height, width, scale, scale, codepoint);
            return new Alone(width, height, x0[0], y0[0], NativeMemory.getBytes(out, width * height));
        } finally {
            NativeMemory.free(out);
        }
    }

    /**
     * Boxes inside the bitmap, with a free pixel to the right and below each, nothing drawn outside
     * them, and each box's pixels and offsets the same as the character rendered alone.
     */
    void checkBaked(long bitmap, int pw, int ph, float height, int first, List<CharBox> boxes) {
        boolean[] covered = new boolean[pw * ph];
        for (int i = 0; i < boxes.size(); i++) {
            CharBox b = boxes.get(i);
            assertTrue(b.x0() >= 1 && b.y0() >= 1 && b.x1() < pw && b.y1() < ph, "box " + i + " " + b);
            for (int j = 0; j < i; j++) {
                CharBox o = boxes.get(j);
                assertFalse(PackSupport.overlap(b.x0(), b.y0(), b.width() + 1, b.height() + 1, o.x0(), o.y0(),
                        o.width() + 1, o.height() + 1), b + " and its gap overlap " + o);
            }
            for (int y = b.y0(); y < b.y1(); y++) {
                for (int x = b.x0(); x < b.x1(); x++) {
                    covered[y * pw + x] = true;
                }
            }
            Alone alone = renderAlone(height, first + i);
            assertEquals(alone.width, b.width(), "character " + i);
            assertEquals(alone.height, b.height(), "character " + i);
            assertEquals(alone.xoff, b.xoff(), "character " + i);
            assertEquals(alone.yoff, b.yoff(), "character " + i);
            assertArrayEquals(alone.pixels, b.pixels(bitmap, pw), "pixels of character " + i);
        }
        byte[] all = NativeMemory.getBytes(bitmap, pw * ph);
        for (int p = 0; p < pw * ph; p++) {
            if (!covered[p]) {
                assertEquals(0, all[p], "pixel " + p % pw + "," + p / pw + " outside every box");
            }
        }
    }

    // ---- Quads ------------------------------------------------------------------

    static final int PW = 256, PH = 128;

    /** Two records; the quads are taken of the second. */
    static long bakedChars() {
        long chardata = NativeMemory.calloc(2L * StbttBakedchar.SIZEOF);
        putBoxes(chardata, StbttBakedchar.SIZEOF);
        long b = chardata + StbttBakedchar.SIZEOF;
        NativeMemory.putFloat(b + StbttBakedchar.XOFF, -1.25f);
        NativeMemory.putFloat(b + StbttBakedchar.YOFF, -15.5f);
        NativeMemory.putFloat(b + StbttBakedchar.XADVANCE, 12.75f);
        return chardata;
    }

    static long packedChars() {
        long chardata = NativeMemory.calloc(2L * StbttPackedchar.SIZEOF);
        putBoxes(chardata, StbttPackedchar.SIZEOF);
        long b = chardata + StbttPackedchar.SIZEOF;
        NativeMemory.putFloat(b + StbttPackedchar.XOFF, -1.25f);
        NativeMemory.putFloat(b + StbttPackedchar.YOFF, -15.5f);
        NativeMemory.putFloat(b + StbttPackedchar.XADVANCE, 12.75f);
        NativeMemory.putFloat(b + StbttPackedchar.XOFF2, 8.75f);
        NativeMemory.putFloat(b + StbttPackedchar.YOFF2, 9.5f);
        return chardata;
    }

    /** Record 0: a decoy box (1, 2)-(3, 4); record 1: the box (10, 20)-(30, 45). The fields lead both records. */
    static void putBoxes(long chardata, int size) {
        short[] decoy = {1, 2, 3, 4}, box = {10, 20, 30, 45};
        for (int k = 0; k < 4; k++) {
            NativeMemory.putShort(chardata + 2L * k, decoy[k]);
            NativeMemory.putShort(chardata + size + 2L * k, box[k]);
        }
    }

    static float[] quad(long q) {
        return new float[] {NativeMemory.getFloat(q + StbttAlignedQuad.X0), NativeMemory.getFloat(q + StbttAlignedQuad.Y0),
            NativeMemory.getFloat(q + StbttAlignedQuad.X1), NativeMemory.getFloat(q + StbttAlignedQuad.Y1), NativeMemory.getFloat(q + StbttAlignedQuad.S0),
            NativeMemory.getFloat(q + StbttAlignedQuad.T0), NativeMemory.getFloat(q + StbttAlignedQuad.S1), NativeMemory.getFloat(q + StbttAlignedQuad.T1)};
    }

    static final float S0 = 10 / 256f, T0 = 20 / 128f, S1 = 30 / 256f, T1 = 45 / 128f;

    /**
     * The box (10, 20)-(30, 45) with offsets (-1.25, -15.5) at the pen: rounded to whole pixels
     * (floor of position + offset + 0.5), 0.5 less without the OpenGL fill rule.
     */
    @ParameterizedTest(name = "pen ({0}, {1}), fill rule {2}, array form {3}")
    @CsvSource({"100.3, 50.6, 1, false, 99, 35", "100.3, 50.6, 0, false, 98.5, 34.5", "100.3, 50.6, 1, true, 99, 35",
        "100.3, 50.6, 0, true, 98.5, 34.5", "-3.7, 0.2, 1, false, -5, -15", "-3.7, 0.2, 0, true, -5.5, -15.5"})
    void bakedQuads(float xpos, float ypos, int fillRule, boolean arrays, float x0, float y0) {
        long chardata = bakedChars(), q = NativeMemory.calloc(StbttAlignedQuad.SIZEOF);
        try {
            float[] pen = quadOfCharOne(false, chardata, xpos, ypos, fillRule, arrays, q);
            assertArrayEquals(new float[] {x0, y0, x0 + 20, y0 + 25, S0, T0, S1, T1}, quad(q), 1e-5f);
            assertEquals(xpos + 12.75f, pen[0], 1e-5f, "x advances");
            assertEquals(ypos, pen[1], "y stays");
        } finally {
            NativeMemory.free(q);
            NativeMemory.free(chardata);
        }
    }

    /**
     * The box (10, 20)-(30, 45) with corner offsets (-1.25, -15.5) and (8.75, 9.5): at the pen
     * exactly, or from the rounded pen + offset when aligning to integers.
     */
    @ParameterizedTest(name = "pen ({0}, {1}), align {2}, array form {3}")
    @CsvSource({"100.3, 50.6, 0, false, 99.05, 35.1, 109.05, 60.1", "100.3, 50.6, 0, true, 99.05, 35.1, 109.05, 60.1",
        "100.3, 50.6, 1, false, 99, 35, 109, 60", "100.3, 50.6, 1, true, 99, 35, 109, 60",
        "-3.7, 0.2, 1, true, -5, -15, 5, 10", "-3.7, 0.2, 0, false, -4.95, -15.3, 5.05, 9.7"})
    void packedQuads(float xpos, float ypos, int align, boolean arrays, float x0, float y0, float x1, float y1) {
        long chardata = packedChars(), q = NativeMemory.calloc(StbttAlignedQuad.SIZEOF);
        try {
            float[] pen = quadOfCharOne(true, chardata, xpos, ypos, align, arrays, q);
            assertArrayEquals(new float[] {x0, y0, x1, y1, S0, T0, S1, T1}, quad(q), 1e-4f);
            assertEquals(xpos + 12.75f, pen[0], 1e-5f, "x advances");
            assertEquals(ypos, pen[1], "y stays");
        } finally {
            NativeMemory.free(q);
            NativeMemory.free(chardata);
        }
    }

    /**
     * Gets the quad of character 1 of packed or baked records into q, the pen at (xpos, ypos) passed
     * in arrays or in native memory; returns the pen afterwards.
     */
    static float[] quadOfCharOne(boolean packed, long chardata, float xpos, float ypos, int flag, boolean arrays,
            long q) {
        if (arrays) {
            float[] x = {xpos}, y = {ypos};
            if (packed) {
                nstbtt_GetPackedQuad(chardata, PW, PH, 1, x, y, q, flag);
            } else {
                nstbtt_GetBakedQuad(chardata, PW, PH, 1, x, y, q, flag);
            }
            return new float[] {x[0], y[0]};
        }
        long pen = NativeMemory.calloc(8);
        try {
            NativeMemory.putFloat(pen, xpos);
            NativeMemory.putFloat(pen + 4, ypos);
            if (packed) {
                nstbtt_GetPackedQuad(chardata, PW, PH, 1, pen, pen + 4, q, flag);
            } else {
                nstbtt_GetBakedQuad(chardata, PW, PH, 1, pen, pen + 4, q, flag);
            }
            return new float[] {NativeMemory.getFloat(pen), NativeMemory.getFloat(pen + 4)};
        } finally {
            NativeMemory.free(pen);
        }
    }

    /** A line of quads from a real packing: each starts where the previous advanced the pen to. */
    @Test
    void packedQuadsFollowTheAdvances() {
        long spc = NativeMemory.calloc(StbttPackContext.SIZEOF), pixels = NativeMemory.calloc(256 * 256);
        long chardata = NativeMemory.calloc(95L * StbttPackedchar.SIZEOF), q = NativeMemory.calloc(StbttAlignedQuad.SIZEOF);
        try {
            assertEquals(1, nstbtt_PackBegin(spc, pixels, 256, 256, 0, 1, 0));
            nstbtt_PackSetOversampling(spc, 2, 2);
            assertEquals(1, nstbtt_PackFontRange(spc, sans.data, 0, 18f, 32, 95, chardata));
            nstbtt_PackEnd(spc);
            float[] x = {5f}, y = {30f};
            String text = "Packed quads!";
            float expectedX = 5f;
            for (char c : text.toCharArray()) {
                CharBox b = CharBox.packed(chardata, c - 32);
                nstbtt_GetPackedQuad(chardata, 256, 256, c - 32, x, y, q, 0);
                float[] got = quad(q);
                assertEquals(expectedX + b.xoff(), got[0], 1e-4f);
                assertEquals(30f + b.yoff(), got[1], 1e-4f);
                assertEquals(expectedX + b.xoff2(), got[2], 1e-4f);
                assertEquals(b.x0() / 256f, got[4], 1e-6f);
                assertEquals(b.y1() / 256f, got[7], 1e-6f);
                expectedX += b.xadvance();
                assertEquals(expectedX, x[0], 1e-3f);
                assertEquals(30f, y[0]);
            }
        } finally {
            NativeMemory.free(q);
            NativeMemory.free(chardata);
            NativeMemory.free(pixels);
            NativeMemory.free(spc);
        }
    }
}

package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.STBTruetype.*;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.host.Layouts.StbttPackContext;
import org.zarvik.stb.host.Layouts.StbttPackRange;
import org.zarvik.stb.host.Layouts.StbttPackedchar;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.support.CountsAllocations;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.PackSupport.CharBox;
import org.zarvik.stb.test.support.PackSupport.Rects;
import org.zarvik.stb.test.support.PackSupport;
import org.zarvik.stb.test.support.TestSupport;

/**
 * Packing characters of one or two fonts into an atlas, in one call or in the three steps, and
 * checking the atlas against each character rendered on its own by the glyph bitmap natives.
 */
class FontPackTest implements CountsAllocations {
    static final int MISSING = 0x10fff0; // a plane-16 private-use code point DejaVu has no glyph for
    static final Path DEJAVU_SANS_MONO = Fonts.DEJAVU_DIR.resolve("DejaVuSansMono.ttf");

    /** An open pack context over a bitmap whose rows are wider than the atlas. */
    static final class Atlas implements AutoCloseable {
        final int pw, ph, stride, padding;
        final long pixels, spc;

        Atlas(int pw, int ph, int stride, int padding) {
            this.pw = pw;
            this.ph = ph;
            this.stride = stride;
            this.padding = padding;
            this.pixels = NativeMemory.calloc((long) (stride == 0 ? pw : stride) * ph);
            this.spc = NativeMemory.calloc(StbttPackContext.SIZEOF);
            assertEquals(1, nstbtt_PackBegin(spc, pixels, pw, ph, stride, padding, 0));
        }

        int rowBytes() {
            return stride == 0 ? pw : stride;
        }

        @Override
        public void close() {
            nstbtt_PackEnd(spc);
            NativeMemory.free(spc);
            NativeMemory.free(pixels);
        }
    }

    /** A character rendered on its own: its box size, offsets from the pen and pixels. */
    record Alone(int width, int height, float xoff, float yoff, byte[] pixels) {}

    /**
     * The character rendered by the glyph natives the way the packer renders it: its bitmap box at
     * the oversampled scale, widened by the oversampling less 1, drawn and prefiltered.
     */
    static Alone renderAlone(Fonts.Loaded font, float size, int codepoint, int h, int v) {
        float scale = scaleFor(font, size);
        int[] x0 = new int[1], y0 = new int[1], x1 = new int[1], y1 = new int[1];
        nstbtt_GetCodepointBitmapBox(font.info, codepoint, scale * h, scale * v, x0, y0, x1, y1);
        int width = x1[0] - x0[0] + h - 1, height = y1[0] - y0[0] + v - 1;
        long out = NativeMemory.calloc(Math.max(1, width * height));
        try {
            float[] subX = new float[1], subY = new float[1];
            nstbtt_MakeCodepointBitmapSubpixelPrefilter(font.info, out, width, height, width, scale * h, scale * v, 0,
                    0, h, v, subX, subY, codepoint);
            return new Alone(width, height, x0[0] / (float) h + subX[0], y0[0] / (float) v + subY[0],
                    NativeMemory.getBytes(out, width * height));
        } finally {
            NativeMemory.free(out);
        }
    }

    Fonts.Loaded sans, mono;

    @BeforeEach
    void setUp() {
        sans = new Fonts.Loaded(Fonts.DEJAVU_SANS);
        mono = new Fonts.Loaded(DEJAVU_SANS_MONO);
    }

    @AfterEach
    void tearDown() {
        sans.close();
        mono.close();
    }

    static float scaleFor(Fonts.Loaded font, float size) {
        return size > 0 ? nstbtt_ScaleForPixelHeight(font.info, size)
                : nstbtt_ScaleForMappingEmToPixels(font.info, -size);
    }

    /**
     * Checks packed characters against the atlas: boxes inside it and apart from one another, no
     * ink outside them, metrics from the font's advance widths, corner offsets that span the box
     * at the oversampling, and the pixels of each box equal to the character rendered alone.
     */
    static void checkAtlas(Atlas atlas, List<Packed> chars) {
        boolean[] covered = new boolean[atlas.pw * atlas.ph];
        List<CharBox> distinct = new ArrayList<>();
        for (Packed c : chars) {
            CharBox b = c.box;
            String what = "U+" + Integer.toHexString(c.codepoint);
            assertTrue(b.x0() <= b.x1() && b.y0() <= b.y1() && b.x1() <= atlas.pw && b.y1() <= atlas.ph,
                    what + " box " + b);
            assertTrue(b.x0() >= atlas.padding && b.y0() >= atlas.padding, what + " leaves the padding: " + b);
            int[] advance = new int[1], lsb = new int[1];
            nstbtt_GetCodepointHMetrics(c.font.info, c.codepoint, advance, lsb);
            assertEquals(scaleFor(c.font, c.size) * advance[0], b.xadvance(), 1e-4, what + " advance");
            assertEquals(b.width() / (float) c.h, b.xoff2() - b.xoff(), 1e-4, what + " width");
            assertEquals(b.height() / (float) c.v, b.yoff2() - b.yoff(), 1e-4, what + " height");
            Alone alone = renderAlone(c.font, c.size, c.codepoint, c.h, c.v);
            assertEquals(alone.width, b.width(), what);
            assertEquals(alone.height, b.height(), what);
            assertEquals(alone.xoff, b.xoff(), 1e-5, what);
            assertEquals(alone.yoff, b.yoff(), 1e-5, what);
            assertArrayEquals(alone.pixels, b.pixels(atlas.pixels, atlas.rowBytes()), what + " pixels");
            if (distinct.contains(b)) {
                continue; // a copy of another character's record (the missing glyph)
            }
            for (CharBox other : distinct) {
                assertFalse(PackSupport.overlap(b.x0(), b.y0(), b.width(), b.height(), other.x0(), other.y0(),
                        other.width(), other.height()), what + " " + b + " overlaps " + other);
            }
            distinct.add(b);
            for (int y = b.y0(); y < b.y1(); y++) {
                for (int x = b.x0(); x < b.x1(); x++) {
                    covered[y * atlas.pw + x] = true;
                }
            }
        }
        long inkOutside = 0;
        for (int y = 0; y < atlas.ph; y++) {
            byte[] row = NativeMemory.getBytes(atlas.pixels + (long) y * atlas.rowBytes(), atlas.rowBytes());
            for (int x = 0; x < atlas.rowBytes(); x++) {
                if (row[x] != 0 && (x >= atlas.pw || !covered[y * atlas.pw + x])) {
                    inkOutside++;
                }
            }
        }
        assertEquals(0, inkOutside, "pixels set outside every box");
    }

    /** One character as packed: its font, size, code point, oversampling and record. */
    record Packed(Fonts.Loaded font, float size, int codepoint, int h, int v, CharBox box) {}

    static List<Packed> read(Fonts.Loaded font, float size, int[] codepoints, int h, int v, long chardata) {
        List<Packed> out = new ArrayList<>();
        for (int i = 0; i < codepoints.length; i++) {
            out.add(new Packed(font, size, codepoints[i], h, v, CharBox.packed(chardata, i)));
        }
        return out;
    }

    static int[] run(int first, int count) {
        int[] codepoints = new int[count];
        for (int i = 0; i < count; i++) {
            codepoints[i] = first + i;
        }
        return codepoints;
    }

    @ParameterizedTest(name = "oversampling {0} × {1}, padding {2}")
    @CsvSource({"1, 1, 1", "2, 2, 1", "3, 1, 2", "1, 4, 0"})
    void oneCallPacksContiguousAndListedRanges(int h, int v, int padding) {
        int[] ascii = run(0x21, 94); // '!' to '~'
        int[] listed = {0xe9, 0x3a9, 0x20ac, 0x416};
        try (Atlas atlas = new Atlas(400, 300, 450, padding)) {
            long asciiData = NativeMemory.calloc((long) StbttPackedchar.SIZEOF * ascii.length);
            long listedData = NativeMemory.calloc((long) StbttPackedchar.SIZEOF * listed.length);
            long codepoints = NativeMemory.calloc(4L * listed.length);
            long ranges = NativeMemory.calloc(2L * StbttPackRange.SIZEOF);
            try {
                for (int i = 0; i < listed.length; i++) {
                    NativeMemory.putInt(codepoints + 4L * i, listed[i]);
                }
                PackSupport.putRange(ranges, 24f, ascii[0], 0, ascii.length, asciiData);
                PackSupport.putRange(ranges + StbttPackRange.SIZEOF, -20f, 0, codepoints, listed.length, listedData);
                nstbtt_PackSetOversampling(atlas.spc, h, v);
                assertEquals(1, nstbtt_PackFontRanges(atlas.spc, sans.data, 0, ranges, 2));
                for (int r = 0; r < 2; r++) {
                    long range = ranges + (long) StbttPackRange.SIZEOF * r;
                    assertEquals(h, NativeMemory.getByte(range + StbttPackRange.H_OVERSAMPLE));
                    assertEquals(v, NativeMemory.getByte(range + StbttPackRange.V_OVERSAMPLE));
                }
                assertEquals(h, NativeMemory.getInt(atlas.spc + StbttPackContext.H_OVERSAMPLE));
                List<Packed> chars = read(sans, 24f, ascii, h, v, asciiData);
                chars.addAll(read(sans, -20f, listed, h, v, listedData));
                for (Packed c : chars) {
                    assertTrue(TestSupport.unsignedSum(c.box.pixels(atlas.pixels, atlas.rowBytes())) > 0,
                            "ink for U+" + Integer.toHexString(c.codepoint));
                }
                checkAtlas(atlas, chars);
            } finally {
                NativeMemory.free(ranges);
                NativeMemory.free(codepoints);
                NativeMemory.free(listedData);
                NativeMemory.free(asciiData);
            }
        }
    }

    @Test
    void laterCallsPackBesideEarlierOnes() {
        try (Atlas atlas = new Atlas(256, 256, 0, 1)) {
            long upper = NativeMemory.calloc(26L * StbttPackedchar.SIZEOF);
            long digits = NativeMemory.calloc(10L * StbttPackedchar.SIZEOF);
            try {
                assertEquals(1, nstbtt_PackFontRange(atlas.spc, sans.data, 0, 20f, 'A', 26, upper));
                nstbtt_PackSetOversampling(atlas.spc, 2, 2);
                assertEquals(1, nstbtt_PackFontRange(atlas.spc, mono.data, 0, 16f, '0', 10, digits));
                List<Packed> chars = read(sans, 20f, run('A', 26), 1, 1, upper);
                chars.addAll(read(mono, 16f, run('0', 10), 2, 2, digits));
                checkAtlas(atlas, chars);
            } finally {
                NativeMemory.free(upper);
                NativeMemory.free(digits);
            }
        }
    }

    /**
     * Gather the ranges of two fonts with different oversampling into one rectangle array, pack it
     * once, and render each font's share into the atlas.
     */
    @Test
    void threeStepsPackTwoFontsIntoOneAtlas() {
        int[] letters = run('a', 26), digits = run('0', 10);
        int n = letters.length + digits.length;
        try (Atlas atlas = new Atlas(300, 200, 320, 1); Rects rects = new Rects(n)) {
            long sansData = NativeMemory.calloc((long) StbttPackedchar.SIZEOF * letters.length);
            long monoData = NativeMemory.calloc((long) StbttPackedchar.SIZEOF * digits.length);
            long sansRange = NativeMemory.calloc(StbttPackRange.SIZEOF), monoRange = NativeMemory.calloc(StbttPackRange.SIZEOF);
            try {
                PackSupport.putRange(sansRange, 22f, 'a', 0, letters.length, sansData);
                PackSupport.putRange(monoRange, -18f, '0', 0, digits.length, monoData);
                long monoRects = rects.at(letters.length);

                nstbtt_PackSetOversampling(atlas.spc, 2, 3);
                assertEquals(letters.length, nstbtt_PackFontRangesGatherRects(atlas.spc, sans.info, sansRange, 1,
                        rects.address));
                assertEquals(2, NativeMemory.getByte(sansRange + StbttPackRange.H_OVERSAMPLE));
                assertEquals(3, NativeMemory.getByte(sansRange + StbttPackRange.V_OVERSAMPLE));
                nstbtt_PackSetOversampling(atlas.spc, 1, 1);
                assertEquals(digits.length, nstbtt_PackFontRangesGatherRects(atlas.spc, mono.info, monoRange, 1,
                        monoRects));
                assertEquals(1, NativeMemory.getByte(monoRange + StbttPackRange.H_OVERSAMPLE));
                assertEquals(1, NativeMemory.getByte(monoRange + StbttPackRange.V_OVERSAMPLE));
                int[][] gathered = new int[n][];
                for (int i = 0; i < n; i++) {
                    gathered[i] = new int[] {rects.w(i), rects.h(i)};
                    assertTrue(rects.w(i) > 1 && rects.h(i) > 1, "rectangle " + i);
                }

                nstbtt_PackFontRangesPackRects(atlas.spc, rects.address, n);
                for (int i = 0; i < n; i++) {
                    assertEquals(1, rects.wasPacked(i), "rectangle " + i);
                    assertTrue(rects.x(i) + rects.w(i) <= atlas.pw - 1 && rects.y(i) + rects.h(i) <= atlas.ph - 1);
                }
                int[][] placed = new int[n][];
                for (int i = 0; i < n; i++) {
                    placed[i] = new int[] {rects.x(i), rects.y(i)};
                }

                assertEquals(1,
                        nstbtt_PackFontRangesRenderIntoRects(atlas.spc, sans.info, sansRange, 1, rects.address));
                assertEquals(1, nstbtt_PackFontRangesRenderIntoRects(atlas.spc, mono.info, monoRange, 1, monoRects));
                assertEquals(1, NativeMemory.getInt(atlas.spc + StbttPackContext.H_OVERSAMPLE), "restored after rendering");
                assertEquals(1, NativeMemory.getInt(atlas.spc + StbttPackContext.V_OVERSAMPLE));

                List<Packed> chars = read(sans, 22f, letters, 2, 3, sansData);
                chars.addAll(read(mono, -18f, digits, 1, 1, monoData));
                for (int i = 0; i < n; i++) {
                    CharBox b = chars.get(i).box;
                    // Each character sits in its placed rectangle, less the padding on the left and top.
                    assertEquals(placed[i][0] + 1, b.x0(), "character " + i);
                    assertEquals(placed[i][1] + 1, b.y0(), "character " + i);
                    assertEquals(gathered[i][0] - 1, b.width(), "character " + i);
                    assertEquals(gathered[i][1] - 1, b.height(), "character " + i);
                }
                checkAtlas(atlas, chars);
            } finally {
                NativeMemory.free(sansRange);
                NativeMemory.free(monoRange);
                NativeMemory.free(sansData);
                NativeMemory.free(monoData);
            }
        }
    }

    /**
     * A code point the font lacks, with skipping on: no rectangle, a zero box and the result 0,
     * the others still packed. With skipping off: the font's glyph 0, and a second lacking code
     * point gets a copy of the first one's record.
     */
    @ParameterizedTest(name = "skip missing {0}")
    @CsvSource({"1", "0"})
    void codePointsTheFontLacks(int skip) {
        assertEquals(0, nstbtt_FindGlyphIndex(sans.info, MISSING));
        assertEquals(0, nstbtt_FindGlyphIndex(sans.info, MISSING + 1));
        int[] listed = {'A', MISSING, 'B', MISSING + 1};
        try (Atlas atlas = new Atlas(128, 128, 0, 1)) {
            long chardata = NativeMemory.calloc((long) StbttPackedchar.SIZEOF * listed.length);
            long codepoints = NativeMemory.calloc(4L * listed.length);
            long range = NativeMemory.calloc(StbttPackRange.SIZEOF);
            try {
                for (int i = 0; i < listed.length; i++) {
                    NativeMemory.putInt(codepoints + 4L * i, listed[i]);
                }
                // Garbage in the boxes: packing in one call zeroes them first.
                for (int i = 0; i < listed.length * StbttPackedchar.SIZEOF; i++) {
                    NativeMemory.putByte(chardata + i, (byte) 0x33);
                }
                PackSupport.putRange(range, 24f, 0, codepoints, listed.length, chardata);
                nstbtt_PackSetSkipMissingCodepoints(atlas.spc, skip);
                assertEquals(skip == 0 ? 1 : 0, nstbtt_PackFontRanges(atlas.spc, sans.data, 0, range, 1));
                List<Packed> chars = read(sans, 24f, listed, 1, 1, chardata);
                if (skip != 0) {
                    assertTrue(chars.get(1).box.empty(), chars.get(1).box.toString());
                    assertTrue(chars.get(3).box.empty(), chars.get(3).box.toString());
                    checkAtlas(atlas, List.of(chars.get(0), chars.get(2)));
                } else {
                    CharBox notdef = chars.get(1).box;
                    assertFalse(notdef.empty());
                    assertTrue(TestSupport.unsignedSum(notdef.pixels(atlas.pixels, atlas.rowBytes())) > 0,
                            "glyph 0 has ink");
                    assertEquals(notdef, chars.get(3).box, "the second gets a copy of the first");
                    checkAtlas(atlas, chars);
                }
            } finally {
                NativeMemory.free(range);
                NativeMemory.free(codepoints);
                NativeMemory.free(chardata);
            }
        }
    }

    /**
     * Without padding or oversampling a glyph with no ink (the space) gathers a 0 × 0 rectangle, and
     * stb renders it like a lacking code point: the result is 0 when no glyph 0 was rendered before
     * it, and after one the space receives a copy of that glyph's record.
     */
    @Test
    void inklessGlyphsWithoutPaddingAreTakenForMissingOnes() {
        int[] listed = {' ', MISSING, ' '};
        try (Atlas atlas = new Atlas(64, 64, 0, 0)) {
            long chardata = NativeMemory.calloc((long) StbttPackedchar.SIZEOF * listed.length);
            long codepoints = NativeMemory.calloc(4L * listed.length);
            long range = NativeMemory.calloc(StbttPackRange.SIZEOF);
            try {
                for (int i = 0; i < listed.length; i++) {
                    NativeMemory.putInt(codepoints + 4L * i, listed[i]);
                }
                PackSupport.putRange(range, 20f, 0, codepoints, 1, chardata);
                assertEquals(0, nstbtt_PackFontRanges(atlas.spc, sans.data, 0, range, 1), "the space alone");
                assertTrue(CharBox.packed(chardata, 0).empty());
                PackSupport.putRange(range, 20f, 0, codepoints, listed.length, chardata);
                assertEquals(0, nstbtt_PackFontRanges(atlas.spc, sans.data, 0, range, 1), "space before glyph 0");
                CharBox notdef = CharBox.packed(chardata, 1);
                assertFalse(notdef.empty());
                assertTrue(CharBox.packed(chardata, 0).empty());
                assertEquals(notdef, CharBox.packed(chardata, 2), "the space after glyph 0 is a copy of it");
            } finally {
                NativeMemory.free(range);
                NativeMemory.free(codepoints);
                NativeMemory.free(chardata);
            }
        }
    }

    /** Without memory for the rectangles: 0, the boxes already zeroed, nothing drawn. */
    @Test
    void noMemoryForTheRectanglesReportsZero() {
        try (Atlas atlas = new Atlas(64, 64, 0, 1)) {
            long chardata = NativeMemory.calloc(5L * StbttPackedchar.SIZEOF);
            try {
                for (int i = 0; i < 5 * StbttPackedchar.SIZEOF; i++) {
                    NativeMemory.putByte(chardata + i, (byte) 0x44);
                }
                CountingAllocators.failAllocation(1);
                assertEquals(0, nstbtt_PackFontRange(atlas.spc, sans.data, 0, 16f, 'a', 5, chardata));
                for (int i = 0; i < 5; i++) {
                    CharBox b = CharBox.packed(chardata, i);
                    assertTrue(b.empty(), b.toString());
                    assertEquals(Float.intBitsToFloat(0x44444444), b.xadvance(), "only the box is zeroed");
                }
                assertEquals(0, TestSupport.unsignedSum(NativeMemory.getBytes(atlas.pixels, 64 * 64)));
            } finally {
                CountingAllocators.failAllocation(0);
                NativeMemory.free(chardata);
            }
        }
    }

    @Test
    void aFullAtlasReportsZeroAndKeepsTheBoxesOfWhatDidNotFit() {
        try (Atlas atlas = new Atlas(40, 40, 0, 1)) {
            long chardata = NativeMemory.calloc(26L * StbttPackedchar.SIZEOF);
            try {
                assertEquals(0, nstbtt_PackFontRange(atlas.spc, sans.data, 0, 24f, 'A', 26, chardata));
                List<Packed> chars = read(sans, 24f, run('A', 26), 1, 1, chardata);
                List<Packed> placed = new ArrayList<>();
                for (Packed c : chars) {
                    if (!c.box.empty()) {
                        placed.add(c);
                    }
                }
                assertTrue(placed.size() > 0 && placed.size() < 26, placed.size() + " placed");
                checkAtlas(atlas, placed);
            } finally {
                NativeMemory.free(chardata);
            }
        }
    }
}

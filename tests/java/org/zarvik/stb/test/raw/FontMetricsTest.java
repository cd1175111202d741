package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBTruetype;
import org.zarvik.stb.host.Layouts.StbttKerningentry;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;

/**
 * Metrics of the fixture fonts, whose numbers tests/fixtures/make_fonts.py fixes: 1000 units per
 * em, hhea 900 / -300 / 60, OS/2 typo 750 / -250 / 100, glyphs A, V and O in 100..900 x 0..800
 * with advance 1000, o in 200..800 x 100..700, space and .notdef without outline.
 */
class FontMetricsTest {
    static final int SENTINEL = 0x5A5A5A5A;

    /** A name string of a font as Java text, decoding UTF-16BE (Unicode and Windows platforms). */
    static String nameString(Fonts.Loaded font, int platform, int encoding, int language, int id) {
        try (NativeBlock length = new NativeBlock(4)) {
            long string = STBTruetype.nstbtt_GetFontNameString(font.info, length.address, platform, encoding,
                    language, id);
            assertTrue(string != 0, "name " + id + " present");
            int bytes = NativeMemory.getInt(length.address);
            assertTrue(string >= font.data && string + bytes <= font.data + font.bytes.length, "inside the font");
            return new String(NativeMemory.getBytes(string, bytes),
                    platform == 1 ? StandardCharsets.ISO_8859_1 : StandardCharsets.UTF_16BE);
        }
    }

    /** Three or four ints in native memory, each set to SENTINEL, addressed one by one or as 0. */
    static final class Outputs implements AutoCloseable {
        final NativeBlock block;
        final int count;

        Outputs(int count) {
            this.count = count;
            this.block = new NativeBlock(4L * (count + 2));
            for (int i = 0; i < count + 2; i++) {
                NativeMemory.putInt(block.address + 4L * i, SENTINEL);
            }
        }

        /** Address of output i (guards before the first and after the last), or 0 when masked out. */
        long at(int i, int mask) {
            return (mask & (1 << i)) != 0 ? block.address + 4L * (i + 1) : 0;
        }

        int get(int i) {
            return NativeMemory.getInt(block.address + 4L * (i + 1));
        }

        void assertGuards() {
            assertEquals(SENTINEL, NativeMemory.getInt(block.address), "guard before");
            assertEquals(SENTINEL, NativeMemory.getInt(block.address + 4L * (count + 1)), "guard after");
        }

        /** The outputs in the mask hold the expected values; the others and the guards are untouched. */
        void assertWritten(int mask, int... expected) {
            for (int i = 0; i < count; i++) {
                assertEquals((mask & (1 << i)) != 0 ? expected[i] : SENTINEL, get(i), "output " + i + " mask " + mask);
            }
            assertGuards();
        }

        @Override
        public void close() {
            block.close();
        }
    }

    interface Three {
        void call(long a, long b, long c);
    }

    /** Calls an address form with every subset of its three outputs present. */
    static void everySubsetOfThree(Three call, int... expected) {
        for (int mask = 0; mask < 8; mask++) {
            try (Outputs out = new Outputs(3)) {
                call.call(out.at(0, mask), out.at(1, mask), out.at(2, mask));
                out.assertWritten(mask, expected);
            }
        }
    }

    @Test
    void verticalMetricsComeFromHheaAndSkipMissingOutputs() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("kern.ttf"))) {
            everySubsetOfThree((a, d, l) -> STBTruetype.nstbtt_GetFontVMetrics(font.info, a, d, l), 900, -300, 60);

            int[] ascent = {SENTINEL}, descent = {SENTINEL}, gap = {SENTINEL};
            STBTruetype.nstbtt_GetFontVMetrics(font.info, (int[]) null, null, null);
            STBTruetype.nstbtt_GetFontVMetrics(font.info, null, descent, null);
            assertEquals(-300, descent[0]);
            STBTruetype.nstbtt_GetFontVMetrics(font.info, ascent, descent, gap);
            assertArrayEquals(new int[] {900, -300, 60}, new int[] {ascent[0], descent[0], gap[0]});
        }
    }

    @Test
    void typographicMetricsComeFromOs2OrReportItsAbsence() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("kern.ttf"))) {
            for (int mask = 0; mask < 8; mask++) {
                try (Outputs out = new Outputs(3)) {
                    assertEquals(1, STBTruetype.nstbtt_GetFontVMetricsOS2(font.info, out.at(0, mask), out.at(1, mask),
                            out.at(2, mask)));
                    out.assertWritten(mask, 750, -250, 100);
                }
            }
            int[] ascent = {SENTINEL}, gap = {SENTINEL};
            assertEquals(1, STBTruetype.nstbtt_GetFontVMetricsOS2(font.info, ascent, null, gap));
            assertArrayEquals(new int[] {750, 100}, new int[] {ascent[0], gap[0]});
        }
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("no-os2.ttf")); Outputs out = new Outputs(3)) {
            assertEquals(0, STBTruetype.nstbtt_GetFontVMetricsOS2(font.info, out.at(0, 7), out.at(1, 7), out.at(2, 7)));
            out.assertWritten(0);
            int[] ascent = {SENTINEL}, descent = {SENTINEL}, gap = {SENTINEL};
            assertEquals(0, STBTruetype.nstbtt_GetFontVMetricsOS2(font.info, ascent, descent, gap));
            assertArrayEquals(new int[] {SENTINEL, SENTINEL, SENTINEL}, new int[] {ascent[0], descent[0], gap[0]});
        }
    }

    @Test
    void fontBoundingBoxIsTheUnionOfTheGlyphs() {
        for (String file : new String[] {"kern.ttf", "cff.otf"}) {
            try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture(file)); Outputs out = new Outputs(4)) {
                STBTruetype.nstbtt_GetFontBoundingBox(font.info, out.at(0, 15), out.at(1, 15), out.at(2, 15),
                        out.at(3, 15));
                out.assertWritten(15, 100, 0, 900, 800);
                int[] x0 = {1}, y0 = {1}, x1 = {1}, y1 = {1};
                STBTruetype.nstbtt_GetFontBoundingBox(font.info, x0, y0, x1, y1);
                assertArrayEquals(new int[] {100, 0, 900, 800}, new int[] {x0[0], y0[0], x1[0], y1[0]}, file);
            }
        }
    }

    @Test
    void horizontalMetricsByCodePointAndByGlyph() {
        int[][] cases = { // code point, glyph index, advance, left side bearing
            {'A', 2, 1000, 100}, {'V', 3, 1000, 100}, {'o', 5, 1000, 200}, {' ', 1, 500, 0}};
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("kern.ttf"))) {
            for (int[] c : cases) {
                assertEquals(c[1], STBTruetype.nstbtt_FindGlyphIndex(font.info, c[0]));
                for (int mask = 0; mask < 4; mask++) {
                    try (Outputs out = new Outputs(2)) {
                        STBTruetype.nstbtt_GetCodepointHMetrics(font.info, c[0], out.at(0, mask), out.at(1, mask));
                        out.assertWritten(mask, c[2], c[3]);
                    }
                    try (Outputs out = new Outputs(2)) {
                        STBTruetype.nstbtt_GetGlyphHMetrics(font.info, c[1], out.at(0, mask), out.at(1, mask));
                        out.assertWritten(mask, c[2], c[3]);
                    }
                }
                int[] advance = {SENTINEL}, bearing = {SENTINEL};
                STBTruetype.nstbtt_GetCodepointHMetrics(font.info, c[0], advance, null);
                assertEquals(c[2], advance[0]);
                STBTruetype.nstbtt_GetGlyphHMetrics(font.info, c[1], null, bearing);
                assertEquals(c[3], bearing[0]);
                STBTruetype.nstbtt_GetGlyphHMetrics(font.info, c[1], (int[]) null, null);
            }
        }
    }

    @Test
    void scalesMapHeightsAndEmsToPixels() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("kern.ttf"))) {
            for (float pixels : new float[] {12f, 24f, 100f}) {
                assertEquals(pixels / 1200f, STBTruetype.nstbtt_ScaleForPixelHeight(font.info, pixels), 1e-7f);
                assertEquals(pixels / 1000f, STBTruetype.nstbtt_ScaleForMappingEmToPixels(font.info, pixels), 1e-7f);
            }
        }
    }

    @Test
    void scaledVerticalMetricsFollowTheSignOfTheSize() {
        byte[] kern = Fonts.read(Fonts.fixture("kern.ttf"));
        try (NativeBytes data = new NativeBytes(kern); NativeBlock block = new NativeBlock(20)) {
            NativeMemory.putInt(block.address, SENTINEL);
            NativeMemory.putInt(block.address + 16, SENTINEL);
            STBTruetype.nstbtt_GetScaledFontVMetrics(data.address, 0, 20f, block.address + 4, block.address + 8,
                    block.address + 12);
            float[] byHeight = NativeMemory.getFloats(block.address + 4, 3);
            assertArrayEquals(new float[] {15f, -5f, 1f}, byHeight, 1e-5f); // 20 / 1200 per unit
            assertEquals(SENTINEL, NativeMemory.getInt(block.address));
            assertEquals(SENTINEL, NativeMemory.getInt(block.address + 16));

            float[] ascent = new float[1], descent = new float[1], gap = new float[1];
            STBTruetype.nstbtt_GetScaledFontVMetrics(data.address, 0, -20f, ascent, descent, gap);
            assertArrayEquals(new float[] {18f, -6f, 1.2f}, new float[] {ascent[0], descent[0], gap[0]}, 1e-5f);
            assertEquals(1200f / 1000f, ascent[0] / byHeight[0], 1e-5f, "ratio of em scale to height scale");
        }
        byte[] ttc = Fonts.read(Fonts.fixture("collection.ttc"));
        try (NativeBytes data = new NativeBytes(ttc)) {
            float[] ascent = new float[1], descent = new float[1], gap = new float[1];
            STBTruetype.nstbtt_GetScaledFontVMetrics(data.address, 2, 12f, ascent, descent, gap);
            assertArrayEquals(new float[] {9f, -3f, 0.6f}, new float[] {ascent[0], descent[0], gap[0]}, 1e-5f);
        }
    }

    static final int A = 2, V = 3, O = 4;

    @Test
    void kerningUsesGposWhenPresentAndTheLegacyTableOtherwise() {
        Object[][] cases = { // font, first, second, expected
            {"kern.ttf", 'A', 'V', -120}, {"kern.ttf", 'V', 'A', -110}, {"kern.ttf", 'O', 'V', -30},
            {"kern.ttf", 'V', 'O', -40}, {"kern.ttf", 'A', 'O', 0}, {"kern.ttf", 'A', 'A', 0},
            {"gpos-kern.ttf", 'A', 'V', -50},
            {"gpos-kern.ttf", 'V', 'A', 0}, // with a GPOS table the legacy table is not consulted
            {"no-os2.ttf", 'A', 'V', 0}};
        for (Object[] c : cases) {
            try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture((String) c[0]))) {
                char first = (Character) c[1], second = (Character) c[2];
                assertEquals(c[3], STBTruetype.nstbtt_GetCodepointKernAdvance(font.info, first, second),
                        c[0] + " " + first + second);
                assertEquals(c[3], STBTruetype.nstbtt_GetGlyphKernAdvance(font.info,
                        STBTruetype.nstbtt_FindGlyphIndex(font.info, first),
                        STBTruetype.nstbtt_FindGlyphIndex(font.info, second)), c[0] + " glyphs " + first + second);
            }
        }
    }

    /** Offsets of glyph1, glyph2 and advance in a kerning entry. */
    static final int[] KERNING_FIELDS = {StbttKerningentry.GLYPH1, StbttKerningentry.GLYPH2, StbttKerningentry.ADVANCE};

    @Test
    void kerningTableCopiesTheLegacyPairsUpToTheCapacity() {
        int[][] pairs = {{A, V, -120}, {V, A, -110}, {V, O, -40}, {O, V, -30}}; // sorted by glyph pair
        java.util.Arrays.sort(pairs, (p, q) -> p[0] != q[0] ? p[0] - q[0] : p[1] - q[1]);
        for (String file : new String[] {"kern.ttf", "gpos-kern.ttf"}) {
            try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture(file))) {
                assertEquals(4, STBTruetype.nstbtt_GetKerningTableLength(font.info), file);
                for (int capacity : new int[] {0, 1, 3, 4, 6}) {
                    int slots = 7;
                    try (NativeBlock table = new NativeBlock((long) StbttKerningentry.SIZEOF * slots)) {
                        for (int i = 0; i < slots; i++) {
                            for (int field : KERNING_FIELDS) {
                                NativeMemory.putInt(table.address + (long) StbttKerningentry.SIZEOF * i + field,
                                        SENTINEL);
                            }
                        }
                        int written = STBTruetype.nstbtt_GetKerningTable(font.info, table.address, capacity);
                        assertEquals(Math.min(4, capacity), written, file + " capacity " + capacity);
                        for (int i = 0; i < slots; i++) {
                            long at = table.address + (long) StbttKerningentry.SIZEOF * i;
                            int[] entry = new int[KERNING_FIELDS.length];
                            for (int f = 0; f < entry.length; f++) {
                                entry[f] = NativeMemory.getInt(at + KERNING_FIELDS[f]);
                            }
                            int[] expected = i < written ? pairs[i] : new int[] {SENTINEL, SENTINEL, SENTINEL};
                            assertArrayEquals(expected, entry, file + " capacity " + capacity + " entry " + i);
                        }
                    }
                }
            }
        }
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("no-os2.ttf"));
                NativeBlock table = new NativeBlock(StbttKerningentry.SIZEOF)) {
            assertEquals(0, STBTruetype.nstbtt_GetKerningTableLength(font.info));
            assertEquals(0, STBTruetype.nstbtt_GetKerningTable(font.info, table.address, 1));
        }
    }

    @Test
    void nameStringsPointIntoTheFontData() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("kern.ttf"))) {
            assertEquals("Zarvik Kern", nameString(font, 3, 1, 0x409, 1));
            assertEquals("Regular", nameString(font, 3, 1, 0x409, 2));
            assertEquals("Zarvik Kern Regular", nameString(font, 3, 1, 0x409, 4));
            assertEquals("Zarvik Kern", nameString(font, 1, 0, 0, 1)); // Macintosh Roman
            int[][] absent = {{3, 1, 0x409, 20}, {3, 1, 0x407, 1}, {0, 3, 0, 1}};
            for (int[] a : absent) {
                try (NativeBlock length = new NativeBlock(4)) {
                    NativeMemory.putInt(length.address, SENTINEL);
                    assertEquals(0, STBTruetype.nstbtt_GetFontNameString(font.info, length.address, a[0], a[1], a[2],
                            a[3]));
                    assertEquals(SENTINEL, NativeMemory.getInt(length.address), "length untouched");
                }
            }
        }
    }

    static int compare(String utf8, byte[] utf16) {
        byte[] bytes = utf8.getBytes(StandardCharsets.UTF_8);
        try (NativeBytes s1 = new NativeBytes(bytes.length == 0 ? new byte[1] : bytes);
                NativeBytes s2 = new NativeBytes(utf16.length == 0 ? new byte[1] : utf16)) {
            return STBTruetype.nstbtt_CompareUTF8toUTF16_bigendian(s1.address, bytes.length, s2.address,
                    utf16.length);
        }
    }

    @Test
    void utf8ComparesWithBigEndianUtf16() {
        assertEquals(1, compare("abc", new byte[] {0, 97, 0, 98, 0, 99}));
        assertEquals(0, compare("abcd", new byte[] {0, 97, 0, 98, 0, 99}));
        assertEquals(0, compare("abc", new byte[] {0, 97, 0, 98, 0, 99, 0, 100}));
        assertEquals(0, compare("abd", new byte[] {0, 97, 0, 98, 0, 99}));
        String[] texts = {"é€ж", "\uD834\uDD1E clef", "Zarvik"};
        for (String text : texts) {
            assertEquals(1, compare(text, text.getBytes(StandardCharsets.UTF_16BE)), text);
            assertEquals(0, compare(text + "x", text.getBytes(StandardCharsets.UTF_16BE)), text + "x");
        }
    }
}

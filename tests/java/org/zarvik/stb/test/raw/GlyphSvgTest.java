package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBTTFontinfo;
import org.zarvik.stb.STBTruetype;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;

/** SVG documents of colour fonts, and the one write that SVG queries make into the font-info record. */
class GlyphSvgTest {
    // The documents that tests/fixtures/make_fonts.py puts into svg.ttf: glyphs 2..3 and glyph 4.
    static final String DOC_AV = "<svg xmlns=\"http://www.w3.org/2000/svg\"><g id=\"glyph2\"/><g id=\"glyph3\"/></svg>";
    static final String DOC_O = "<svg xmlns=\"http://www.w3.org/2000/svg\"><g id=\"glyph4\"/></svg>";

    /** Offset of a table in a plain font file, read from its table directory; -1 if absent. */
    static int tableOffset(byte[] font, String tag) {
        ByteBuffer b = ByteBuffer.wrap(font);
        int tables = b.getShort(4) & 0xFFFF;
        for (int i = 0; i < tables; i++) {
            int entry = 12 + 16 * i;
            if (new String(font, entry, 4, StandardCharsets.ISO_8859_1).equals(tag)) {
                return b.getInt(entry + 8);
            }
        }
        return -1;
    }

    /** Offset of the SVG document list: the SVG table plus the list offset in its header. */
    static int documentList(byte[] font) {
        int table = tableOffset(font, "SVG ");
        assertTrue(table > 0, "svg.ttf has an SVG table");
        return table + ByteBuffer.wrap(font).getInt(table + 2);
    }

    static byte[] record(Fonts.Loaded font) {
        return NativeMemory.getBytes(font.info, STBTTFontinfo.SIZEOF);
    }

    @Test
    void documentRecordsCoverTheirGlyphRanges() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("svg.ttf"))) {
            long list = font.data + documentList(font.bytes);
            assertEquals(2, Short.toUnsignedInt(Short.reverseBytes(NativeMemory.getShort(list))));
            int[][] cases = {{2, 0}, {3, 0}, {4, 1}}; // glyph, entry
            for (int[] c : cases) {
                long doc = STBTruetype.nstbtt_FindSVGDoc(font.info, c[0]);
                assertEquals(list + 2 + 12L * c[1], doc, "record of glyph " + c[0]);
                ByteBuffer entry = ByteBuffer.wrap(NativeMemory.getBytes(doc, 12));
                int first = entry.getShort(0), last = entry.getShort(2);
                assertTrue(first <= c[0] && c[0] <= last);
            }
            assertEquals(0, STBTruetype.nstbtt_FindSVGDoc(font.info, 1));
            assertEquals(0, STBTruetype.nstbtt_FindSVGDoc(font.info, 5));
        }
    }

    @Test
    void documentsAreReturnedInPlaceWithTheirLength() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("svg.ttf")); NativeBlock svg = new NativeBlock(8)) {
            Object[][] cases = {{'A', 2, DOC_AV}, {'V', 3, DOC_AV}, {'O', 4, DOC_O}};
            for (Object[] c : cases) {
                byte[] expected = ((String) c[2]).getBytes(StandardCharsets.UTF_8);
                NativeMemory.putLong(svg.address, 0);
                assertEquals(expected.length, STBTruetype.nstbtt_GetGlyphSVG(font.info, (Integer) c[1], svg.address));
                long doc = NativeMemory.getAddress(svg.address);
                assertTrue(doc >= font.data && doc + expected.length <= font.data + font.bytes.length);
                assertArrayEquals(expected, NativeMemory.getBytes(doc, expected.length));

                NativeMemory.putLong(svg.address, 0);
                assertEquals(expected.length, STBTruetype.nstbtt_GetCodepointSVG(font.info, (Character) c[0],
                        svg.address));
                assertEquals(doc, NativeMemory.getAddress(svg.address));
            }
            NativeMemory.putLong(svg.address, 0x1234);
            assertEquals(0, STBTruetype.nstbtt_GetCodepointSVG(font.info, 'o', svg.address));
            assertEquals(0, STBTruetype.nstbtt_GetGlyphSVG(font.info, 5, svg.address));
            assertEquals(0x1234, NativeMemory.getAddress(svg.address), "pointer untouched");
        }
    }

    @Test
    void withoutSvgTableLaterQueriesFindNothingAndLeaveThePointer() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("kern.ttf")); NativeBlock svg = new NativeBlock(8)) {
            int tables = ByteBuffer.wrap(font.bytes).getShort(4);
            NativeMemory.putLong(svg.address, 0x1234);
            // A first query for a glyph beyond the number of tables (see below) finds nothing.
            assertEquals(0, STBTruetype.nstbtt_GetGlyphSVG(font.info, tables + 1, svg.address));
            for (int glyph : new int[] {0, 2, 5}) {
                assertEquals(0, STBTruetype.nstbtt_GetGlyphSVG(font.info, glyph, svg.address));
            }
            assertEquals(0, STBTruetype.nstbtt_GetCodepointSVG(font.info, 'A', svg.address));
            assertEquals(0x1234, NativeMemory.getAddress(svg.address), "pointer untouched");
        }
    }

    @Test
    void withoutSvgTableEvenTheFirstQueriesFindNothing() {
        // stb alone would read the font header as a document list here: the sfnt version
        // 0x00010000 as one entry covering glyphs 0 up to the table count, with the next header
        // words as its offset and length.
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("kern.ttf")); NativeBlock svg = new NativeBlock(8)) {
            int tables = ByteBuffer.wrap(font.bytes).getShort(4);
            for (int glyph : new int[] {0, 2, tables}) {
                assertEquals(0, STBTruetype.nstbtt_FindSVGDoc(font.info, glyph), "glyph " + glyph);
            }
        }
        Object[] firstQueries = {"glyph", "codepoint"};
        for (Object first : firstQueries) {
            try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("kern.ttf"));
                    NativeBlock svg = new NativeBlock(8)) {
                NativeMemory.putLong(svg.address, 0x1234);
                int length = first.equals("glyph") ? STBTruetype.nstbtt_GetGlyphSVG(font.info, 2, svg.address)
                        : STBTruetype.nstbtt_GetCodepointSVG(font.info, 'A', svg.address);
                assertEquals(0, length, first + " query");
                assertEquals(0x1234, NativeMemory.getAddress(svg.address), "pointer untouched");
            }
        }
    }

    /** The one int of the record that changed between two snapshots: its byte offset. */
    static int changedInt(byte[] before, byte[] after) {
        int changed = -1;
        for (int i = 0; i < before.length; i += 4) {
            for (int j = i; j < i + 4; j++) {
                if (before[j] != after[j]) {
                    assertEquals(-1, changed, "only one int of the record changes");
                    changed = i;
                    break;
                }
            }
        }
        assertTrue(changed >= 0, "the record changed");
        return changed;
    }

    @Test
    void theFirstSvgQueryStoresTheDocumentListInTheRecordAndOtherNativesWriteNothing() {
        Object[][] cases = {{"svg.ttf", true}, {"kern.ttf", false}};
        for (Object[] c : cases) {
            int query = 0;
            for (int first = 0; first < 3; first++) {
                try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture((String) c[0]));
                        NativeBlock svg = new NativeBlock(8)) {
                    byte[] initial = record(font);
                    // Metrics, boxes and bitmaps only read the record.
                    int[] w = {0}, h = {0};
                    STBTruetype.nstbtt_FreeBitmap(
                            STBTruetype.nstbtt_GetCodepointBitmap(font.info, 0.05f, 0.05f, 'o', w, h, null, null), 0);
                    STBTruetype.nstbtt_GetCodepointHMetrics(font.info, 'A', w, h);
                    STBTruetype.nstbtt_GetCodepointKernAdvance(font.info, 'A', 'V');
                    assertArrayEquals(initial, record(font));

                    switch (first) {
                        case 0 -> STBTruetype.nstbtt_FindSVGDoc(font.info, 2);
                        case 1 -> STBTruetype.nstbtt_GetGlyphSVG(font.info, 4, svg.address);
                        default -> STBTruetype.nstbtt_GetCodepointSVG(font.info, 'o', svg.address);
                    }
                    byte[] after = record(font);
                    int at = changedInt(initial, after);
                    ByteBuffer b = ByteBuffer.wrap(after).order(java.nio.ByteOrder.nativeOrder());
                    assertEquals(-1, ByteBuffer.wrap(initial).order(java.nio.ByteOrder.nativeOrder()).getInt(at),
                            "not looked up yet");
                    assertEquals((Boolean) c[1] ? documentList(font.bytes) : 0, b.getInt(at), c[0] + " query " + first);
                    if (query == 0) {
                        query = at;
                    }
                    assertEquals(query, at, "the same member every time");

                    STBTruetype.nstbtt_FindSVGDoc(font.info, 3);
                    STBTruetype.nstbtt_GetGlyphSVG(font.info, 2, svg.address);
                    assertArrayEquals(after, record(font), "later queries use the stored location");
                }
            }
        }
    }
}

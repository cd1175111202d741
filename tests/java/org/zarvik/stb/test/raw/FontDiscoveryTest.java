package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.awt.Font;
import java.awt.FontFormatException;
import java.awt.font.FontRenderContext;
import java.awt.font.GlyphVector;
import java.io.IOException;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBTTFontinfo;
import org.zarvik.stb.STBTruetype;
import org.zarvik.stb.host.Layouts.StbttFontinfo;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;

/** Finding fonts in font data, initialising records, glyph lookup and horizontal metrics. */
class FontDiscoveryTest {
    static {
        System.setProperty("java.awt.headless", "true");
    }

    @Test
    void offsetsStoresTheAlignmentIntoTheFirstIntOnly() {
        try (NativeBlock buffer = new NativeBlock(16)) {
            for (int i = 0; i < 4; i++) {
                NativeMemory.putInt(buffer.address + 4L * i, -7);
            }
            assertEquals(160, STBTTFontinfo.offsets(buffer.address));
            assertEquals(8, NativeMemory.getInt(buffer.address));
            for (int i = 1; i < 4; i++) {
                assertEquals(-7, NativeMemory.getInt(buffer.address + 4L * i), "int " + i + " untouched");
            }
        }
    }

    @Test
    void theLibraryAndTheJarsLayoutsAgreeOnTheRecord() {
        assertEquals(StbttFontinfo.SIZEOF, STBTTFontinfo.SIZEOF);
        assertEquals(StbttFontinfo.ALIGNOF, STBTTFontinfo.ALIGNOF);
        assertEquals(StbttFontinfo.DATA, STBTTFontinfo.ALIGNOF, "the alignment is the offset of data");
    }

    @Test
    void aPlainFontFileHoldsOneFontAtOffsetZero() {
        try (NativeBytes font = new NativeBytes(Fonts.read(Fonts.DEJAVU_SANS))) {
            assertEquals(1, STBTruetype.nstbtt_GetNumberOfFonts(font.address));
            assertEquals(0, STBTruetype.nstbtt_GetFontOffsetForIndex(font.address, 0));
            assertEquals(-1, STBTruetype.nstbtt_GetFontOffsetForIndex(font.address, 1));
        }
    }

    @Test
    void dataThatIsNoFontIsRejected() {
        byte[] junk = "this is not a font file at all".getBytes();
        try (NativeBytes data = new NativeBytes(junk); NativeBlock info = new NativeBlock(STBTTFontinfo.SIZEOF)) {
            assertEquals(0, STBTruetype.nstbtt_GetNumberOfFonts(data.address));
            assertEquals(-1, STBTruetype.nstbtt_GetFontOffsetForIndex(data.address, 0));
        }
    }

    @Test
    void initFontPointsTheRecordAtTheFontData() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.DEJAVU_SANS)) {
            assertEquals(font.data, NativeMemory.getAddress(font.info + STBTTFontinfo.ALIGNOF));
        }
    }

    @Test
    void glyphIndicesAndAdvancesAgreeWithTheJdkFontReader() throws IOException, FontFormatException {
        Font awt = Font.createFont(Font.TRUETYPE_FONT, Fonts.DEJAVU_SANS.toFile());
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.DEJAVU_SANS)) {
            int unitsPerEm = 2048; // DejaVu's head.unitsPerEm
            GlyphVector glyphs = awt.deriveFont((float) unitsPerEm)
                    .createGlyphVector(new FontRenderContext(null, false, false), "AVgé€ж");
            String text = "AVgé€ж";
            int[] advance = new int[1];
            int[] bearing = new int[1];
            for (int i = 0; i < text.length(); i++) {
                int glyph = glyphs.getGlyphCode(i);
                assertEquals(glyph, STBTruetype.nstbtt_FindGlyphIndex(font.info, text.codePointAt(i)),
                        "glyph of " + text.charAt(i));
                STBTruetype.nstbtt_GetCodepointHMetrics(font.info, text.codePointAt(i), advance, bearing);
                assertEquals(glyphs.getGlyphMetrics(i).getAdvance(), advance[0], 0.0, "advance of " + text.charAt(i));
                assertEquals(glyphs.getGlyphMetrics(i).getLSB(), bearing[0], 0.0, "bearing of " + text.charAt(i));
            }
            assertEquals(0, STBTruetype.nstbtt_FindGlyphIndex(font.info, 0x10FFFD), "unmapped code point");
        }
    }

    /** The table-directory offsets of a TrueType collection, read from its header. */
    static int[] collectionOffsets(byte[] ttc) {
        java.nio.ByteBuffer header = java.nio.ByteBuffer.wrap(ttc);
        assertEquals(0x74746366, header.getInt(0), "ttcf tag");
        int[] offsets = new int[header.getInt(8)];
        for (int i = 0; i < offsets.length; i++) {
            offsets[i] = header.getInt(12 + 4 * i);
        }
        return offsets;
    }

    @Test
    void aCollectionListsEachFontAtTheOffsetOfItsHeader() {
        byte[] ttc = Fonts.read(Fonts.fixture("collection.ttc"));
        int[] expected = collectionOffsets(ttc);
        assertEquals(3, expected.length);
        String[] families = {"Zarvik Alpha", "Zarvik Alpha", "Zarvik Beta"};
        try (NativeBytes data = new NativeBytes(ttc)) {
            assertEquals(3, STBTruetype.nstbtt_GetNumberOfFonts(data.address));
            for (int i = 0; i < 3; i++) {
                int offset = STBTruetype.nstbtt_GetFontOffsetForIndex(data.address, i);
                assertEquals(expected[i], offset, "offset of font " + i);
                try (Fonts.Loaded font = new Fonts.Loaded(ttc, offset)) {
                    assertEquals(families[i], FontMetricsTest.nameString(font, 3, 1, 0x409, 1), "family of font " + i);
                }
            }
            assertEquals(-1, STBTruetype.nstbtt_GetFontOffsetForIndex(data.address, 3));
            // stb checks no lower bound: index -1 reads the header word before the offsets, the count.
            assertEquals(3, STBTruetype.nstbtt_GetFontOffsetForIndex(data.address, -1));
        }
    }

    @Test
    void findMatchingFontComparesFamilyAndStyleNamesOrFamilyAndMacStyle() {
        byte[] ttc = Fonts.read(Fonts.fixture("collection.ttc"));
        int[] at = collectionOffsets(ttc);
        Object[][] cases = {
            // name, flags, index of the expected font or -1
            {"Zarvik Alpha Regular", 0, 0},
            {"Zarvik Alpha Bold", 0, 1},
            {"Zarvik Beta Italic", 0, 2},
            {"Zarvik Alpha", 0, -1}, // without flags the style name must follow the family
            {"Zarvik Alpha Italic", 0, -1},
            {"zarvik-test:Zarvik Alpha:Bold", 0, 1}, // the unique identifier, name ID 3
            {"Zarvik Alpha", 1, 1}, // bold
            {"Zarvik Alpha", 2, -1}, // no italic Alpha
            {"Zarvik Beta", 2, 2},
            {"Zarvik Beta", 3, -1}, // not bold italic
            {"Zarvik Alpha", 8, 0}, // no style bit set
            {"Zarvik Alpha Bold", 1, -1}, // with flags only the family is compared
            {"Zarvik Gamma", 0, -1},
        };
        try (NativeBytes data = new NativeBytes(ttc)) {
            for (Object[] c : cases) {
                long name = NativeMemory.utf8((String) c[0]);
                try {
                    int expected = (Integer) c[2] < 0 ? -1 : at[(Integer) c[2]];
                    assertEquals(expected, STBTruetype.nstbtt_FindMatchingFont(data.address, name, (Integer) c[1]),
                            c[0] + " with flags " + c[1]);
                } finally {
                    NativeMemory.free(name);
                }
            }
        }
    }

    /** Offset of the table-directory entry of a table in a plain font file. */
    static int directoryEntry(byte[] font, String tag) {
        java.nio.ByteBuffer b = java.nio.ByteBuffer.wrap(font);
        for (int i = 0; i < b.getShort(4); i++) {
            if (new String(font, 12 + 16 * i, 4, java.nio.charset.StandardCharsets.ISO_8859_1).equals(tag)) {
                return 12 + 16 * i;
            }
        }
        throw new AssertionError("no " + tag + " table");
    }

    static int init(byte[] font) {
        try (NativeBytes data = new NativeBytes(font); NativeBlock info = new NativeBlock(STBTTFontinfo.SIZEOF)) {
            return STBTruetype.nstbtt_InitFont(info.address, data.address, 0);
        }
    }

    @Test
    void initFontNeedsItsTablesAndAUnicodeCharacterMap() {
        byte[] good = Fonts.read(Fonts.fixture("kern.ttf"));
        assertEquals(1, init(good));
        for (String tag : new String[] {"cmap", "head", "hhea", "hmtx", "loca", "glyf"}) {
            byte[] missing = good.clone();
            missing[directoryEntry(missing, tag) + 3] = '_'; // the table is no longer found by its tag
            assertEquals(0, init(missing), "without " + tag);
        }
        // Only Macintosh Roman subtables left in the character map: no Unicode mapping.
        byte[] macOnly = good.clone();
        java.nio.ByteBuffer b = java.nio.ByteBuffer.wrap(macOnly);
        int cmap = b.getInt(directoryEntry(macOnly, "cmap") + 8);
        for (int i = 0; i < b.getShort(cmap + 2); i++) {
            b.putShort(cmap + 4 + 8 * i, (short) 1);
            b.putShort(cmap + 6 + 8 * i, (short) 0);
        }
        assertEquals(0, init(macOnly), "no Unicode character map");
        assertEquals(1, init(Fonts.read(Fonts.fixture("no-os2.ttf"))), "OS/2 is not needed");
    }

    @Test
    void openTypeFontsWithCffOutlinesAreSingleFonts() {
        try (NativeBytes font = new NativeBytes(Fonts.read(Fonts.fixture("cff.otf")))) {
            assertEquals(1, STBTruetype.nstbtt_GetNumberOfFonts(font.address));
            assertEquals(0, STBTruetype.nstbtt_GetFontOffsetForIndex(font.address, 0));
            assertEquals(-1, STBTruetype.nstbtt_GetFontOffsetForIndex(font.address, 1));
        }
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("cff.otf"))) {
            assertEquals(2, STBTruetype.nstbtt_FindGlyphIndex(font.info, 'A'));
            assertEquals(5, STBTruetype.nstbtt_FindGlyphIndex(font.info, 'o'));
        }
    }
}

package org.zarvik.stb.test;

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
import org.zarvik.stb.test.TestSupport.NativeBlock;
import org.zarvik.stb.test.TestSupport.NativeBytes;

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
}

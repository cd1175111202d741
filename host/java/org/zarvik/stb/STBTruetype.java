package org.zarvik.stb;

/**
 * stb_truetype: font discovery and metrics, glyph outlines, boxes, bitmaps, signed distance
 * fields, SVG documents and font atlases. Font-info records are {@link STBTTFontinfo#SIZEOF}
 * bytes of caller memory filled by {@link #nstbtt_InitFont}. Bitmaps, outlines and distance
 * fields come from the allocator table and are released with {@code nstbtt_FreeBitmap},
 * {@code nstbtt_FreeShape} and {@code nstbtt_FreeSDF}.
 *
 * <p>Thread safety: calls on a filled font-info record only read it and may run on any threads at
 * once; a pack context serves one thread at a time.
 */
public final class STBTruetype {
    static {
        Library.load();
    }

    private STBTruetype() {}

    // ---- Font discovery ---------------------------------------------------------

    /**
     * The number of fonts in a font file or collection.
     *
     * @param data address of the font file's data
     * @return 1 for a single font, the font count of a TrueType collection, 0 when the data is neither (not -1 as stb's
     *     header says)
     */
    public static native int nstbtt_GetNumberOfFonts(long data);

    /**
     * The byte offset of a font of a file or collection, as {@link #nstbtt_InitFont} takes it.
     *
     * @param data address of the font file's data
     * @param index index of the font, from 0 (a single font has only index 0)
     * @return the font's offset from the start of the data, or -1 when there is no font of that index
     */
    public static native int nstbtt_GetFontOffsetForIndex(long data, int index);

    /**
     * Fills a font-info record for the font at {@code offset}; the record points into the data, which must stay in
     * place while the record is used.
     *
     * @param info address of the caller's font-info record, {@link STBTTFontinfo#SIZEOF} bytes
     * @param data address of the font file's data
     * @param offset offset of the font in the data (0 for a single font; see {@link #nstbtt_GetFontOffsetForIndex})
     * @return 1 on success, 0 when the font's tables cannot be found
     */
    public static native int nstbtt_InitFont(long info, long data, int offset);

    // ---- Glyph lookup and scales ------------------------------------------------

    /**
     * The glyph that the font's character map gives a code point.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param unicode_codepoint the Unicode code point
     * @return the glyph index, 0 (the missing-character glyph) when the font has none for it
     */
    public static native int nstbtt_FindGlyphIndex(long info, int unicode_codepoint);

    /**
     * The scale from font units to pixels that makes the font's ascent minus descent {@code pixels} tall.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param pixels height in pixels from the highest ascender to the lowest descender
     * @return {@code pixels / (ascent - descent)}
     */
    public static native float nstbtt_ScaleForPixelHeight(long info, float pixels);

    /**
     * The scale from font units to pixels that makes the font's em square {@code pixels} tall.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param pixels em size in pixels
     * @return {@code pixels / unitsPerEm}
     */
    public static native float nstbtt_ScaleForMappingEmToPixels(long info, float pixels);

    // ---- Vertical metrics and bounding box --------------------------------------

    /**
     * The font's ascent, descent and line gap (hhea table), in unscaled font units: advance a line by ascent - descent
     * + lineGap.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param ascent address of an int that receives the ascent above the baseline, or 0
     * @param descent address of an int that receives the descent (usually negative), or 0
     * @param lineGap address of an int that receives the gap between one line's descent and the next line's ascent, or
     *     0
     */
    public static native void nstbtt_GetFontVMetrics(long info, long ascent, long descent, long lineGap);

    /**
     * The font's ascent, descent and line gap (hhea table), in unscaled font units: advance a line by ascent - descent
     * + lineGap.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param ascent receives the ascent above the baseline in its first element, or null
     * @param descent receives the descent (usually negative) in its first element, or null
     * @param lineGap receives the gap between one line's descent and the next line's ascent in its first element, or
     *     null
     */
    public static native void nstbtt_GetFontVMetrics(long info, int[] ascent, int[] descent, int[] lineGap);

    /**
     * The font's typographic ascent, descent and line gap (OS/2 table), in unscaled font units.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param typoAscent address of an int that receives the typographic ascent, or 0
     * @param typoDescent address of an int that receives the typographic descent, or 0
     * @param typoLineGap address of an int that receives the typographic line gap, or 0
     * @return 1 when the font has an OS/2 table, else 0 (nothing is stored)
     */
    public static native int nstbtt_GetFontVMetricsOS2(long info, long typoAscent, long typoDescent,
            long typoLineGap);

    /**
     * The font's typographic ascent, descent and line gap (OS/2 table), in unscaled font units.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param typoAscent receives the typographic ascent in its first element, or null
     * @param typoDescent receives the typographic descent in its first element, or null
     * @param typoLineGap receives the typographic line gap in its first element, or null
     * @return 1 when the font has an OS/2 table, else 0 (nothing is stored)
     */
    public static native int nstbtt_GetFontVMetricsOS2(long info, int[] typoAscent, int[] typoDescent,
            int[] typoLineGap);

    /**
     * The box around every glyph of the font (head table), in unscaled font units, y up.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param x0 address of an int that receives the left edge
     * @param y0 address of an int that receives the bottom edge
     * @param x1 address of an int that receives the right edge
     * @param y1 address of an int that receives the top edge
     */
    public static native void nstbtt_GetFontBoundingBox(long info, long x0, long y0, long x1, long y1);

    /**
     * The box around every glyph of the font (head table), in unscaled font units, y up.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param x0 receives the left edge in its first element
     * @param y0 receives the bottom edge in its first element
     * @param x1 receives the right edge in its first element
     * @param y1 receives the top edge in its first element
     */
    public static native void nstbtt_GetFontBoundingBox(long info, int[] x0, int[] y0, int[] x1, int[] y1);

    // ---- Horizontal metrics -----------------------------------------------------

    /**
     * The horizontal metrics of a code point's glyph, in unscaled font units.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param codepoint the Unicode code point
     * @param advanceWidth address of an int that receives the advance from this pen position to the next, or 0
     * @param leftSideBearing address of an int that receives the offset from the pen position to the glyph's left edge,
     *     or 0
     */
    public static native void nstbtt_GetCodepointHMetrics(long info, int codepoint, long advanceWidth,
            long leftSideBearing);

    /**
     * The horizontal metrics of a code point's glyph, in unscaled font units.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param codepoint the Unicode code point
     * @param advanceWidth receives the advance from this pen position to the next in its first element, or null
     * @param leftSideBearing receives the offset from the pen position to the glyph's left edge in its first element,
     *     or null
     */
    public static native void nstbtt_GetCodepointHMetrics(long info, int codepoint, int[] advanceWidth,
            int[] leftSideBearing);

    /**
     * The horizontal metrics of a glyph, in unscaled font units.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param glyph_index the glyph index
     * @param advanceWidth address of an int that receives the advance from this pen position to the next, or 0
     * @param leftSideBearing address of an int that receives the offset from the pen position to the glyph's left edge,
     *     or 0
     */
    public static native void nstbtt_GetGlyphHMetrics(long info, int glyph_index, long advanceWidth,
            long leftSideBearing);

    /**
     * The horizontal metrics of a glyph, in unscaled font units.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param glyph_index the glyph index
     * @param advanceWidth receives the advance from this pen position to the next in its first element, or null
     * @param leftSideBearing receives the offset from the pen position to the glyph's left edge in its first element,
     *     or null
     */
    public static native void nstbtt_GetGlyphHMetrics(long info, int glyph_index, int[] advanceWidth,
            int[] leftSideBearing);

    // ---- Kerning ----------------------------------------------------------------

    /**
     * The kerning between two code points' glyphs (GPOS pair adjustment, else the kern table).
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param ch1 the code point on the left
     * @param ch2 the code point on the right
     * @return the amount to add to the left glyph's advance, in unscaled font units
     */
    public static native int nstbtt_GetCodepointKernAdvance(long info, int ch1, int ch2);

    /**
     * The kerning between two glyphs (GPOS pair adjustment, else the kern table).
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param glyph1 the glyph on the left
     * @param glyph2 the glyph on the right
     * @return the amount to add to the left glyph's advance, in unscaled font units
     */
    public static native int nstbtt_GetGlyphKernAdvance(long info, int glyph1, int glyph2);

    /**
     * The number of pairs in the font's kern table (GPOS kerning is not listed).
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @return the number of pairs, 0 without a kern table
     */
    public static native int nstbtt_GetKerningTableLength(long info);

    /**
     * Fills up to {@code table_length} {@code stbtt_kerningentry} records at {@code table}.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param table address of {@code table_length} records of three ints each: glyph1, glyph2 and the advance to add in
     *     unscaled font units
     * @param table_length the number of records the table holds
     * @return the number of records written
     */
    public static native int nstbtt_GetKerningTable(long info, long table, int table_length);

    // ---- Names and matching -----------------------------------------------------

    /**
     * The address of a name string inside the font data, its byte length stored at {@code length}; or 0.
     *
     * @param font address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param length address of an int that receives the string's length in bytes
     * @param platformID the name record's platform (0 Unicode, 1 Macintosh, 2 ISO, 3 Microsoft)
     * @param encodingID the name record's encoding for that platform
     * @param languageID the name record's language for that platform
     * @param nameID what the name is (1 family, 2 subfamily, 4 full name, ...)
     * @return address of the string in the font data, not NUL-terminated (UTF-16 big-endian for the Unicode and
     *     Microsoft platforms), or 0 when the font has no such record
     */
    public static native long nstbtt_GetFontNameString(long font, long length, int platformID, int encodingID,
            int languageID, int nameID);

    /**
     * Finds the font of a file or collection whose name matches, comparing case-sensitively.
     *
     * @param fontdata address of the font file's data (a font or a collection)
     * @param name address of the NUL-terminated UTF-8 name
     * @param flags 0 to match the full name (family and style, "Arial Bold"); otherwise the family name, and the low
     *     three bits of the head table's macStyle must equal those of the flags: 1 bold, 2 italic, 4 underscore (8
     *     asks for none of them)
     * @return the matching font's offset in the data (for {@link #nstbtt_InitFont}), or -1
     */
    public static native int nstbtt_FindMatchingFont(long fontdata, long name, int flags);

    /**
     * Whether a UTF-8 string and a UTF-16 big-endian string (as a font's name strings are) hold the same text.
     *
     * @param s1 address of the UTF-8 bytes
     * @param len1 length of the UTF-8 string in bytes
     * @param s2 address of the UTF-16 big-endian bytes
     * @param len2 length of the UTF-16 string in bytes
     * @return 1 when they hold the same text, else 0
     */
    public static native int nstbtt_CompareUTF8toUTF16_bigendian(long s1, int len1, long s2, int len2);

    // ---- Scaled vertical metrics ------------------------------------------------

    /**
     * The ascent, descent and line gap of a font of a file, scaled to pixels, without a font-info record of the
     * caller's.
     *
     * @param fontdata address of the font file's data (a font or a collection)
     * @param index index of the font in the file (0 for a single font)
     * @param size pixel height as {@link #nstbtt_ScaleForPixelHeight} takes it, or minus an em size in pixels
     * @param ascent address of a float that receives the scaled ascent
     * @param descent address of a float that receives the scaled descent
     * @param lineGap address of a float that receives the scaled line gap
     */
    public static native void nstbtt_GetScaledFontVMetrics(long fontdata, int index, float size, long ascent,
            long descent, long lineGap);

    /**
     * The ascent, descent and line gap of a font of a file, scaled to pixels, without a font-info record of the
     * caller's.
     *
     * @param fontdata address of the font file's data (a font or a collection)
     * @param index index of the font in the file (0 for a single font)
     * @param size pixel height as {@link #nstbtt_ScaleForPixelHeight} takes it, or minus an em size in pixels
     * @param ascent receives the scaled ascent in its first element
     * @param descent receives the scaled descent in its first element
     * @param lineGap receives the scaled line gap in its first element
     */
    public static native void nstbtt_GetScaledFontVMetrics(long fontdata, int index, float size, float[] ascent,
            float[] descent, float[] lineGap);

    // ---- Glyph shapes and SVG documents ----------------------------------------

    /**
     * The outline of a code point's glyph as {@code stbtt_vertex} records (shorts x, y, cx, cy, cx1, cy1, then type and
     * padding bytes), in unscaled font units, y up.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param unicode_codepoint the Unicode code point
     * @param vertices address of a pointer that receives the vertex array (0 for an empty glyph), released with
     *     {@link #nstbtt_FreeShape}
     * @return the number of vertices: contours, each a move then lines and quadratic (or, in CFF fonts, cubic) curves
     */
    public static native int nstbtt_GetCodepointShape(long info, int unicode_codepoint, long vertices);

    /**
     * The outline of a glyph as {@code stbtt_vertex} records (shorts x, y, cx, cy, cx1, cy1, then type and padding
     * bytes), in unscaled font units, y up.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param glyph_index the glyph index
     * @param vertices address of a pointer that receives the vertex array (0 for an empty glyph), released with
     *     {@link #nstbtt_FreeShape}
     * @return the number of vertices: contours, each a move then lines and quadratic (or, in CFF fonts, cubic) curves
     */
    public static native int nstbtt_GetGlyphShape(long info, int glyph_index, long vertices);

    /**
     * Whether a glyph draws nothing.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param glyph_index the glyph index
     * @return nonzero when the glyph has no outline, else 0
     */
    public static native int nstbtt_IsGlyphEmpty(long info, int glyph_index);

    /**
     * Releases a vertex array from a shape native.
     *
     * @param info address of the font-info record (not read: the allocator table's free is used)
     * @param vertices address of the vertex array, or 0
     */
    public static native void nstbtt_FreeShape(long info, long vertices);

    /**
     * The SVG document record that covers a glyph; 0 for a font without an SVG table.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param gl the glyph index
     * @return address in the font data of the 12-byte record (big-endian start glyph, end glyph, 32-bit offset and
     *     length), or 0
     */
    public static native long nstbtt_FindSVGDoc(long info, int gl);

    /**
     * The SVG document of a code point's glyph; 0 for a font without an SVG table.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param unicode_codepoint the Unicode code point
     * @param svg address of a pointer that receives the document's address in the font data (not NUL-terminated)
     * @return the document's length in bytes, or 0 when there is none (nothing is stored)
     */
    public static native int nstbtt_GetCodepointSVG(long info, int unicode_codepoint, long svg);

    /**
     * The SVG document of a glyph; 0 for a font without an SVG table.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param gl the glyph index
     * @param svg address of a pointer that receives the document's address in the font data (not NUL-terminated)
     * @return the document's length in bytes, or 0 when there is none (nothing is stored)
     */
    public static native int nstbtt_GetGlyphSVG(long info, int gl, long svg);

    // ---- Glyph boxes ------------------------------------------------------------

    /**
     * The box of a code point's glyph outline, in unscaled font units, y up.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param codepoint the Unicode code point
     * @param x0 address of an int that receives the left edge, or 0
     * @param y0 address of an int that receives the bottom edge, or 0
     * @param x1 address of an int that receives the right edge, or 0
     * @param y1 address of an int that receives the top edge, or 0
     * @return 1, or 0 for a TrueType glyph without an outline (nothing is stored); a CFF font always gives 1
     */
    public static native int nstbtt_GetCodepointBox(long info, int codepoint, long x0, long y0, long x1, long y1);

    /**
     * The box of a code point's glyph outline, in unscaled font units, y up.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param codepoint the Unicode code point
     * @param x0 receives the left edge in its first element, or null
     * @param y0 receives the bottom edge in its first element, or null
     * @param x1 receives the right edge in its first element, or null
     * @param y1 receives the top edge in its first element, or null
     * @return 1, or 0 for a TrueType glyph without an outline (nothing is stored); a CFF font always gives 1
     */
    public static native int nstbtt_GetCodepointBox(long info, int codepoint, int[] x0, int[] y0, int[] x1, int[] y1);

    /**
     * The box of a glyph outline, in unscaled font units, y up.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param glyph_index the glyph index
     * @param x0 address of an int that receives the left edge, or 0
     * @param y0 address of an int that receives the bottom edge, or 0
     * @param x1 address of an int that receives the right edge, or 0
     * @param y1 address of an int that receives the top edge, or 0
     * @return 1, or 0 for a TrueType glyph without an outline (nothing is stored); a CFF font always gives 1
     */
    public static native int nstbtt_GetGlyphBox(long info, int glyph_index, long x0, long y0, long x1, long y1);

    /**
     * The box of a glyph outline, in unscaled font units, y up.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param glyph_index the glyph index
     * @param x0 receives the left edge in its first element, or null
     * @param y0 receives the bottom edge in its first element, or null
     * @param x1 receives the right edge in its first element, or null
     * @param y1 receives the top edge in its first element, or null
     * @return 1, or 0 for a TrueType glyph without an outline (nothing is stored); a CFF font always gives 1
     */
    public static native int nstbtt_GetGlyphBox(long info, int glyph_index, int[] x0, int[] y0, int[] x1, int[] y1);

    /**
     * The pixel box of a code point's glyph bitmap around the glyph origin, y down: the bitmap is ix1 - ix0 by iy1 -
     * iy0; an empty glyph gives all 0.
     *
     * @param font address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param codepoint the Unicode code point
     * @param scale_x horizontal scale from font units to pixels
     * @param scale_y vertical scale from font units to pixels
     * @param ix0 address of an int that receives the left edge, or 0
     * @param iy0 address of an int that receives the top edge, or 0
     * @param ix1 address of an int that receives the right edge, or 0
     * @param iy1 address of an int that receives the bottom edge, or 0
     */
    public static native void nstbtt_GetCodepointBitmapBox(long font, int codepoint, float scale_x, float scale_y,
            long ix0, long iy0, long ix1, long iy1);

    /**
     * The pixel box of a code point's glyph bitmap around the glyph origin, y down: the bitmap is ix1 - ix0 by iy1 -
     * iy0; an empty glyph gives all 0.
     *
     * @param font address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param codepoint the Unicode code point
     * @param scale_x horizontal scale from font units to pixels
     * @param scale_y vertical scale from font units to pixels
     * @param ix0 receives the left edge in its first element, or null
     * @param iy0 receives the top edge in its first element, or null
     * @param ix1 receives the right edge in its first element, or null
     * @param iy1 receives the bottom edge in its first element, or null
     */
    public static native void nstbtt_GetCodepointBitmapBox(long font, int codepoint, float scale_x, float scale_y,
            int[] ix0, int[] iy0, int[] ix1, int[] iy1);

    /**
     * As {@link #nstbtt_GetCodepointBitmapBox}, with the glyph shifted by a fraction of a pixel.
     *
     * @param font address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param codepoint the Unicode code point
     * @param scale_x horizontal scale from font units to pixels
     * @param scale_y vertical scale from font units to pixels
     * @param shift_x horizontal subpixel shift in pixels
     * @param shift_y vertical subpixel shift in pixels
     * @param ix0 address of an int that receives the left edge, or 0
     * @param iy0 address of an int that receives the top edge, or 0
     * @param ix1 address of an int that receives the right edge, or 0
     * @param iy1 address of an int that receives the bottom edge, or 0
     */
    public static native void nstbtt_GetCodepointBitmapBoxSubpixel(long font, int codepoint, float scale_x,
            float scale_y, float shift_x, float shift_y, long ix0, long iy0, long ix1, long iy1);

    /**
     * As {@link #nstbtt_GetCodepointBitmapBox}, with the glyph shifted by a fraction of a pixel.
     *
     * @param font address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param codepoint the Unicode code point
     * @param scale_x horizontal scale from font units to pixels
     * @param scale_y vertical scale from font units to pixels
     * @param shift_x horizontal subpixel shift in pixels
     * @param shift_y vertical subpixel shift in pixels
     * @param ix0 receives the left edge in its first element, or null
     * @param iy0 receives the top edge in its first element, or null
     * @param ix1 receives the right edge in its first element, or null
     * @param iy1 receives the bottom edge in its first element, or null
     */
    public static native void nstbtt_GetCodepointBitmapBoxSubpixel(long font, int codepoint, float scale_x,
            float scale_y, float shift_x, float shift_y, int[] ix0, int[] iy0, int[] ix1, int[] iy1);

    /**
     * The pixel box of a glyph's bitmap around the glyph origin, y down: the bitmap is ix1 - ix0 by iy1 - iy0; an empty
     * glyph gives all 0.
     *
     * @param font address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param glyph the glyph index
     * @param scale_x horizontal scale from font units to pixels
     * @param scale_y vertical scale from font units to pixels
     * @param ix0 address of an int that receives the left edge, or 0
     * @param iy0 address of an int that receives the top edge, or 0
     * @param ix1 address of an int that receives the right edge, or 0
     * @param iy1 address of an int that receives the bottom edge, or 0
     */
    public static native void nstbtt_GetGlyphBitmapBox(long font, int glyph, float scale_x, float scale_y, long ix0,
            long iy0, long ix1, long iy1);

    /**
     * The pixel box of a glyph's bitmap around the glyph origin, y down: the bitmap is ix1 - ix0 by iy1 - iy0; an empty
     * glyph gives all 0.
     *
     * @param font address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param glyph the glyph index
     * @param scale_x horizontal scale from font units to pixels
     * @param scale_y vertical scale from font units to pixels
     * @param ix0 receives the left edge in its first element, or null
     * @param iy0 receives the top edge in its first element, or null
     * @param ix1 receives the right edge in its first element, or null
     * @param iy1 receives the bottom edge in its first element, or null
     */
    public static native void nstbtt_GetGlyphBitmapBox(long font, int glyph, float scale_x, float scale_y, int[] ix0,
            int[] iy0, int[] ix1, int[] iy1);

    /**
     * As {@link #nstbtt_GetGlyphBitmapBox}, with the glyph shifted by a fraction of a pixel.
     *
     * @param font address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param glyph the glyph index
     * @param scale_x horizontal scale from font units to pixels
     * @param scale_y vertical scale from font units to pixels
     * @param shift_x horizontal subpixel shift in pixels
     * @param shift_y vertical subpixel shift in pixels
     * @param ix0 address of an int that receives the left edge, or 0
     * @param iy0 address of an int that receives the top edge, or 0
     * @param ix1 address of an int that receives the right edge, or 0
     * @param iy1 address of an int that receives the bottom edge, or 0
     */
    public static native void nstbtt_GetGlyphBitmapBoxSubpixel(long font, int glyph, float scale_x, float scale_y,
            float shift_x, float shift_y, long ix0, long iy0, long ix1, long iy1);

    /**
     * As {@link #nstbtt_GetGlyphBitmapBox}, with the glyph shifted by a fraction of a pixel.
     *
     * @param font address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param glyph the glyph index
     * @param scale_x horizontal scale from font units to pixels
     * @param scale_y vertical scale from font units to pixels
     * @param shift_x horizontal subpixel shift in pixels
     * @param shift_y vertical subpixel shift in pixels
     * @param ix0 receives the left edge in its first element, or null
     * @param iy0 receives the top edge in its first element, or null
     * @param ix1 receives the right edge in its first element, or null
     * @param iy1 receives the bottom edge in its first element, or null
     */
    public static native void nstbtt_GetGlyphBitmapBoxSubpixel(long font, int glyph, float scale_x, float scale_y,
            float shift_x, float shift_y, int[] ix0, int[] iy0, int[] ix1, int[] iy1);

    // ---- Glyph bitmaps ----------------------------------------------------------

    /**
     * Renders a code point's glyph into a new antialiased 8-bit bitmap.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param scale_x horizontal scale from font units to pixels; 0 takes {@code scale_y}
     * @param scale_y vertical scale from font units to pixels; 0 takes {@code scale_x}
     * @param codepoint the Unicode code point
     * @param width address of an int that receives the bitmap's width, or 0
     * @param height address of an int that receives the bitmap's height, or 0
     * @param xoff address of an int that receives the horizontal offset from the glyph origin to the bitmap's left
     *     edge, or 0
     * @param yoff address of an int that receives the vertical offset from the glyph origin to the bitmap's top edge,
     *     or 0
     * @return address of {@code width * height} coverage bytes (0 empty to 255 covered, rows packed), released with
     *     {@link #nstbtt_FreeBitmap}; 0 for an empty glyph, both scales 0, or no memory
     */
    public static native long nstbtt_GetCodepointBitmap(long info, float scale_x, float scale_y, int codepoint,
            long width, long height, long xoff, long yoff);

    /**
     * Renders a code point's glyph into a new antialiased 8-bit bitmap.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param scale_x horizontal scale from font units to pixels; 0 takes {@code scale_y}
     * @param scale_y vertical scale from font units to pixels; 0 takes {@code scale_x}
     * @param codepoint the Unicode code point
     * @param width receives the bitmap's width in its first element
     * @param height receives the bitmap's height in its first element
     * @param xoff receives the horizontal offset from the glyph origin to the bitmap's left edge in its first element,
     *     or null
     * @param yoff receives the vertical offset from the glyph origin to the bitmap's top edge in its first element, or
     *     null
     * @return address of {@code width * height} coverage bytes (0 empty to 255 covered, rows packed), released with
     *     {@link #nstbtt_FreeBitmap}; 0 for an empty glyph, both scales 0, or no memory
     */
    public static native long nstbtt_GetCodepointBitmap(long info, float scale_x, float scale_y, int codepoint,
            int[] width, int[] height, int[] xoff, int[] yoff);

    /**
     * As {@link #nstbtt_GetCodepointBitmap}, with the glyph shifted by a fraction of a pixel.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param scale_x horizontal scale from font units to pixels; 0 takes {@code scale_y}
     * @param scale_y vertical scale from font units to pixels; 0 takes {@code scale_x}
     * @param shift_x horizontal subpixel shift in pixels
     * @param shift_y vertical subpixel shift in pixels
     * @param codepoint the Unicode code point
     * @param width address of an int that receives the bitmap's width, or 0
     * @param height address of an int that receives the bitmap's height, or 0
     * @param xoff address of an int that receives the horizontal offset from the glyph origin to the bitmap's left
     *     edge, or 0
     * @param yoff address of an int that receives the vertical offset from the glyph origin to the bitmap's top edge,
     *     or 0
     * @return address of {@code width * height} coverage bytes (0 empty to 255 covered, rows packed), released with
     *     {@link #nstbtt_FreeBitmap}; 0 for an empty glyph, both scales 0, or no memory
     */
    public static native long nstbtt_GetCodepointBitmapSubpixel(long info, float scale_x, float scale_y,
            float shift_x, float shift_y, int codepoint, long width, long height, long xoff, long yoff);

    /**
     * As {@link #nstbtt_GetCodepointBitmap}, with the glyph shifted by a fraction of a pixel.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param scale_x horizontal scale from font units to pixels; 0 takes {@code scale_y}
     * @param scale_y vertical scale from font units to pixels; 0 takes {@code scale_x}
     * @param shift_x horizontal subpixel shift in pixels
     * @param shift_y vertical subpixel shift in pixels
     * @param codepoint the Unicode code point
     * @param width receives the bitmap's width in its first element
     * @param height receives the bitmap's height in its first element
     * @param xoff receives the horizontal offset from the glyph origin to the bitmap's left edge in its first element,
     *     or null
     * @param yoff receives the vertical offset from the glyph origin to the bitmap's top edge in its first element, or
     *     null
     * @return address of {@code width * height} coverage bytes (0 empty to 255 covered, rows packed), released with
     *     {@link #nstbtt_FreeBitmap}; 0 for an empty glyph, both scales 0, or no memory
     */
    public static native long nstbtt_GetCodepointBitmapSubpixel(long info, float scale_x, float scale_y,
            float shift_x, float shift_y, int codepoint, int[] width, int[] height, int[] xoff, int[] yoff);

    /**
     * Renders a glyph into a new antialiased 8-bit bitmap.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param scale_x horizontal scale from font units to pixels; 0 takes {@code scale_y}
     * @param scale_y vertical scale from font units to pixels; 0 takes {@code scale_x}
     * @param glyph the glyph index
     * @param width address of an int that receives the bitmap's width, or 0
     * @param height address of an int that receives the bitmap's height, or 0
     * @param xoff address of an int that receives the horizontal offset from the glyph origin to the bitmap's left
     *     edge, or 0
     * @param yoff address of an int that receives the vertical offset from the glyph origin to the bitmap's top edge,
     *     or 0
     * @return address of {@code width * height} coverage bytes (0 empty to 255 covered, rows packed), released with
     *     {@link #nstbtt_FreeBitmap}; 0 for an empty glyph, both scales 0, or no memory
     */
    public static native long nstbtt_GetGlyphBitmap(long info, float scale_x, float scale_y, int glyph, long width,
            long height, long xoff, long yoff);

    /**
     * Renders a glyph into a new antialiased 8-bit bitmap.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param scale_x horizontal scale from font units to pixels; 0 takes {@code scale_y}
     * @param scale_y vertical scale from font units to pixels; 0 takes {@code scale_x}
     * @param glyph the glyph index
     * @param width receives the bitmap's width in its first element
     * @param height receives the bitmap's height in its first element
     * @param xoff receives the horizontal offset from the glyph origin to the bitmap's left edge in its first element,
     *     or null
     * @param yoff receives the vertical offset from the glyph origin to the bitmap's top edge in its first element, or
     *     null
     * @return address of {@code width * height} coverage bytes (0 empty to 255 covered, rows packed), released with
     *     {@link #nstbtt_FreeBitmap}; 0 for an empty glyph, both scales 0, or no memory
     */
    public static native long nstbtt_GetGlyphBitmap(long info, float scale_x, float scale_y, int glyph, int[] width,
            int[] height, int[] xoff, int[] yoff);

    /**
     * As {@link #nstbtt_GetGlyphBitmap}, with the glyph shifted by a fraction of a pixel.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param scale_x horizontal scale from font units to pixels; 0 takes {@code scale_y}
     * @param scale_y vertical scale from font units to pixels; 0 takes {@code scale_x}
     * @param shift_x horizontal subpixel shift in pixels
     * @param shift_y vertical subpixel shift in pixels
     * @param glyph the glyph index
     * @param width address of an int that receives the bitmap's width, or 0
     * @param height address of an int that receives the bitmap's height, or 0
     * @param xoff address of an int that receives the horizontal offset from the glyph origin to the bitmap's left
     *     edge, or 0
     * @param yoff address of an int that receives the vertical offset from the glyph origin to the bitmap's top edge,
     *     or 0
     * @return address of {@code width * height} coverage bytes (0 empty to 255 covered, rows packed), released with
     *     {@link #nstbtt_FreeBitmap}; 0 for an empty glyph, both scales 0, or no memory
     */
    public static native long nstbtt_GetGlyphBitmapSubpixel(long info, float scale_x, float scale_y, float shift_x,
            float shift_y, int glyph, long width, long height, long xoff, long yoff);

    /**
     * As {@link #nstbtt_GetGlyphBitmap}, with the glyph shifted by a fraction of a pixel.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param scale_x horizontal scale from font units to pixels; 0 takes {@code scale_y}
     * @param scale_y vertical scale from font units to pixels; 0 takes {@code scale_x}
     * @param shift_x horizontal subpixel shift in pixels
     * @param shift_y vertical subpixel shift in pixels
     * @param glyph the glyph index
     * @param width receives the bitmap's width in its first element
     * @param height receives the bitmap's height in its first element
     * @param xoff receives the horizontal offset from the glyph origin to the bitmap's left edge in its first element,
     *     or null
     * @param yoff receives the vertical offset from the glyph origin to the bitmap's top edge in its first element, or
     *     null
     * @return address of {@code width * height} coverage bytes (0 empty to 255 covered, rows packed), released with
     *     {@link #nstbtt_FreeBitmap}; 0 for an empty glyph, both scales 0, or no memory
     */
    public static native long nstbtt_GetGlyphBitmapSubpixel(long info, float scale_x, float scale_y, float shift_x,
            float shift_y, int glyph, int[] width, int[] height, int[] xoff, int[] yoff);

    /**
     * Renders a code point's glyph into the caller's 8-bit bitmap; get its size and place from
     * {@link #nstbtt_GetCodepointBitmapBox}.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param output address of the bitmap; its first byte receives the top-left pixel of the glyph's bitmap box
     * @param out_w width of the area rendered into; the glyph is clipped to it
     * @param out_h height of the area rendered into; the glyph is clipped to it
     * @param out_stride bytes from the start of one row of {@code output} to the next
     * @param scale_x horizontal scale from font units to pixels
     * @param scale_y vertical scale from font units to pixels
     * @param codepoint the Unicode code point
     */
    public static native void nstbtt_MakeCodepointBitmap(long info, long output, int out_w, int out_h, int out_stride,
            float scale_x, float scale_y, int codepoint);

    /**
     * As {@link #nstbtt_MakeCodepointBitmap}, with the glyph shifted by a fraction of a pixel.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param output address of the bitmap; its first byte receives the top-left pixel of the glyph's bitmap box
     * @param out_w width of the area rendered into; the glyph is clipped to it
     * @param out_h height of the area rendered into; the glyph is clipped to it
     * @param out_stride bytes from the start of one row of {@code output} to the next
     * @param scale_x horizontal scale from font units to pixels
     * @param scale_y vertical scale from font units to pixels
     * @param shift_x horizontal subpixel shift in pixels
     * @param shift_y vertical subpixel shift in pixels
     * @param codepoint the Unicode code point
     */
    public static native void nstbtt_MakeCodepointBitmapSubpixel(long info, long output, int out_w, int out_h,
            int out_stride, float scale_x, float scale_y, float shift_x, float shift_y, int codepoint);

    /**
     * As {@link #nstbtt_MakeCodepointBitmapSubpixel} for an oversampled atlas: renders, then box-filters each axis by
     * its oversampling.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param output address of the bitmap; its first byte receives the top-left pixel of the glyph's bitmap box
     * @param out_w width of the area rendered into; the glyph is clipped to it
     * @param out_h height of the area rendered into; the glyph is clipped to it
     * @param out_stride bytes from the start of one row of {@code output} to the next
     * @param scale_x horizontal scale from font units to pixels
     * @param scale_y vertical scale from font units to pixels
     * @param shift_x horizontal subpixel shift in pixels
     * @param shift_y vertical subpixel shift in pixels
     * @param oversample_x the atlas's horizontal oversampling, the width of the box filter, 1 to 8 (a value outside
     *     is taken as the nearest)
     * @param oversample_y the atlas's vertical oversampling, the width of the box filter, 1 to 8 (a value outside
     *     is taken as the nearest)
     * @param sub_x address of a float that receives the horizontal shift, in pixels, that the prefilter gives the glyph
     * @param sub_y address of a float that receives the vertical shift, in pixels, that the prefilter gives the glyph
     * @param codepoint the Unicode code point
     */
    public static native void nstbtt_MakeCodepointBitmapSubpixelPrefilter(long info, long output, int out_w,
            int out_h, int out_stride, float scale_x, float scale_y, float shift_x, float shift_y, int oversample_x,
            int oversample_y, long sub_x, long sub_y, int codepoint);

    /**
     * As {@link #nstbtt_MakeCodepointBitmapSubpixel} for an oversampled atlas: renders, then box-filters each axis by
     * its oversampling.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param output address of the bitmap; its first byte receives the top-left pixel of the glyph's bitmap box
     * @param out_w width of the area rendered into; the glyph is clipped to it
     * @param out_h height of the area rendered into; the glyph is clipped to it
     * @param out_stride bytes from the start of one row of {@code output} to the next
     * @param scale_x horizontal scale from font units to pixels
     * @param scale_y vertical scale from font units to pixels
     * @param shift_x horizontal subpixel shift in pixels
     * @param shift_y vertical subpixel shift in pixels
     * @param oversample_x the atlas's horizontal oversampling, the width of the box filter, 1 to 8 (a value outside
     *     is taken as the nearest)
     * @param oversample_y the atlas's vertical oversampling, the width of the box filter, 1 to 8 (a value outside
     *     is taken as the nearest)
     * @param sub_x receives in its first element the horizontal shift, in pixels, that the prefilter gives the glyph
     * @param sub_y receives in its first element the vertical shift, in pixels, that the prefilter gives the glyph
     * @param codepoint the Unicode code point
     */
    public static native void nstbtt_MakeCodepointBitmapSubpixelPrefilter(long info, long output, int out_w,
            int out_h, int out_stride, float scale_x, float scale_y, float shift_x, float shift_y, int oversample_x,
            int oversample_y, float[] sub_x, float[] sub_y, int codepoint);

    /**
     * Renders a glyph into the caller's 8-bit bitmap; get its size and place from {@link #nstbtt_GetGlyphBitmapBox}.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param output address of the bitmap; its first byte receives the top-left pixel of the glyph's bitmap box
     * @param out_w width of the area rendered into; the glyph is clipped to it
     * @param out_h height of the area rendered into; the glyph is clipped to it
     * @param out_stride bytes from the start of one row of {@code output} to the next
     * @param scale_x horizontal scale from font units to pixels
     * @param scale_y vertical scale from font units to pixels
     * @param glyph the glyph index
     */
    public static native void nstbtt_MakeGlyphBitmap(long info, long output, int out_w, int out_h, int out_stride,
            float scale_x, float scale_y, int glyph);

    /**
     * As {@link #nstbtt_MakeGlyphBitmap}, with the glyph shifted by a fraction of a pixel.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param output address of the bitmap; its first byte receives the top-left pixel of the glyph's bitmap box
     * @param out_w width of the area rendered into; the glyph is clipped to it
     * @param out_h height of the area rendered into; the glyph is clipped to it
     * @param out_stride bytes from the start of one row of {@code output} to the next
     * @param scale_x horizontal scale from font units to pixels
     * @param scale_y vertical scale from font units to pixels
     * @param shift_x horizontal subpixel shift in pixels
     * @param shift_y vertical subpixel shift in pixels
     * @param glyph the glyph index
     */
    public static native void nstbtt_MakeGlyphBitmapSubpixel(long info, long output, int out_w, int out_h,
            int out_stride, float scale_x, float scale_y, float shift_x, float shift_y, int glyph);

    /**
     * As {@link #nstbtt_MakeGlyphBitmapSubpixel} for an oversampled atlas: renders, then box-filters each axis by its
     * oversampling.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param output address of the bitmap; its first byte receives the top-left pixel of the glyph's bitmap box
     * @param out_w width of the area rendered into; the glyph is clipped to it
     * @param out_h height of the area rendered into; the glyph is clipped to it
     * @param out_stride bytes from the start of one row of {@code output} to the next
     * @param scale_x horizontal scale from font units to pixels
     * @param scale_y vertical scale from font units to pixels
     * @param shift_x horizontal subpixel shift in pixels
     * @param shift_y vertical subpixel shift in pixels
     * @param oversample_x the atlas's horizontal oversampling, the width of the box filter, 1 to 8 (a value outside
     *     is taken as the nearest)
     * @param oversample_y the atlas's vertical oversampling, the width of the box filter, 1 to 8 (a value outside
     *     is taken as the nearest)
     * @param sub_x address of a float that receives the horizontal shift, in pixels, that the prefilter gives the glyph
     * @param sub_y address of a float that receives the vertical shift, in pixels, that the prefilter gives the glyph
     * @param glyph the glyph index
     */
    public static native void nstbtt_MakeGlyphBitmapSubpixelPrefilter(long info, long output, int out_w, int out_h,
            int out_stride, float scale_x, float scale_y, float shift_x, float shift_y, int oversample_x,
            int oversample_y, long sub_x, long sub_y, int glyph);

    /**
     * As {@link #nstbtt_MakeGlyphBitmapSubpixel} for an oversampled atlas: renders, then box-filters each axis by its
     * oversampling.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param output address of the bitmap; its first byte receives the top-left pixel of the glyph's bitmap box
     * @param out_w width of the area rendered into; the glyph is clipped to it
     * @param out_h height of the area rendered into; the glyph is clipped to it
     * @param out_stride bytes from the start of one row of {@code output} to the next
     * @param scale_x horizontal scale from font units to pixels
     * @param scale_y vertical scale from font units to pixels
     * @param shift_x horizontal subpixel shift in pixels
     * @param shift_y vertical subpixel shift in pixels
     * @param oversample_x the atlas's horizontal oversampling, the width of the box filter, 1 to 8 (a value outside
     *     is taken as the nearest)
     * @param oversample_y the atlas's vertical oversampling, the width of the box filter, 1 to 8 (a value outside
     *     is taken as the nearest)
     * @param sub_x receives in its first element the horizontal shift, in pixels, that the prefilter gives the glyph
     * @param sub_y receives in its first element the vertical shift, in pixels, that the prefilter gives the glyph
     * @param glyph the glyph index
     */
    public static native void nstbtt_MakeGlyphBitmapSubpixelPrefilter(long info, long output, int out_w, int out_h,
            int out_stride, float scale_x, float scale_y, float shift_x, float shift_y, int oversample_x,
            int oversample_y, float[] sub_x, float[] sub_y, int glyph);

    /**
     * Rasterizes an outline into the caller's 8-bit bitmap, antialiased.
     *
     * @param result address of an {@code stbtt__bitmap} record: ints w, h and stride, then the pixels' address
     * @param flatness_in_pixels how far, in pixels, the lines that replace a curve may stray from it
     * @param vertices address of the {@code stbtt_vertex} records
     * @param num_verts the number of vertices
     * @param scale_x horizontal scale applied to the vertices
     * @param scale_y vertical scale applied to the vertices
     * @param shift_x horizontal translation after the scale, in pixels
     * @param shift_y vertical translation after the scale, in pixels
     * @param x_off horizontal pixel offset of the bitmap's left edge
     * @param y_off vertical pixel offset of the bitmap's top edge
     * @param invert nonzero to flip the outline vertically (font outlines are y up, bitmaps y down)
     * @param userdata allocation context (not read: the allocator table is used)
     */
    public static native void nstbtt_Rasterize(long result, float flatness_in_pixels, long vertices, int num_verts,
            float scale_x, float scale_y, float shift_x, float shift_y, int x_off, int y_off, int invert,
            long userdata);

    /**
     * Releases a bitmap from a glyph bitmap native.
     *
     * @param bitmap address of the bitmap, or 0
     * @param userdata allocation context (not read: the allocator table's free is used)
     */
    public static native void nstbtt_FreeBitmap(long bitmap, long userdata);

    // ---- Signed distance fields -------------------------------------------------

    /**
     * Computes a glyph's signed distance field into a new 8-bit bitmap.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param scale scale from font units to pixels, both axes
     * @param glyph the glyph index
     * @param padding pixels added on every side, filled with distances to the outline
     * @param onedge_value the byte value on the outline, read as unsigned 0 to 255
     * @param pixel_dist_scale the change of value per pixel of distance; positive: values above {@code onedge_value}
     *     are inside, negative: below
     * @param width address of an int that receives the field's width, padding included, or 0
     * @param height address of an int that receives the field's height, padding included, or 0
     * @param xoff address of an int that receives the horizontal offset from the glyph origin to the field's left edge,
     *     or 0
     * @param yoff address of an int that receives the vertical offset from the glyph origin to the field's top edge, or
     *     0
     * @return address of {@code width * height} distance bytes (rows packed), released with {@link #nstbtt_FreeSDF}; 0
     *     for an empty glyph, a scale of 0, or no memory
     */
    public static native long nstbtt_GetGlyphSDF(long info, float scale, int glyph, int padding, byte onedge_value,
            float pixel_dist_scale, long width, long height, long xoff, long yoff);

    /**
     * Computes a glyph's signed distance field into a new 8-bit bitmap.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param scale scale from font units to pixels, both axes
     * @param glyph the glyph index
     * @param padding pixels added on every side, filled with distances to the outline
     * @param onedge_value the byte value on the outline, read as unsigned 0 to 255
     * @param pixel_dist_scale the change of value per pixel of distance; positive: values above {@code onedge_value}
     *     are inside, negative: below
     * @param width receives the field's width, padding included, in its first element
     * @param height receives the field's height, padding included, in its first element
     * @param xoff receives the horizontal offset from the glyph origin to the field's left edge in its first element
     * @param yoff receives the vertical offset from the glyph origin to the field's top edge in its first element
     * @return address of {@code width * height} distance bytes (rows packed), released with {@link #nstbtt_FreeSDF}; 0
     *     for an empty glyph, a scale of 0, or no memory
     */
    public static native long nstbtt_GetGlyphSDF(long info, float scale, int glyph, int padding, byte onedge_value,
            float pixel_dist_scale, int[] width, int[] height, int[] xoff, int[] yoff);

    /**
     * Computes a code point's signed distance field into a new 8-bit bitmap.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param scale scale from font units to pixels, both axes
     * @param codepoint the Unicode code point
     * @param padding pixels added on every side, filled with distances to the outline
     * @param onedge_value the byte value on the outline, read as unsigned 0 to 255
     * @param pixel_dist_scale the change of value per pixel of distance; positive: values above {@code onedge_value}
     *     are inside, negative: below
     * @param width address of an int that receives the field's width, padding included, or 0
     * @param height address of an int that receives the field's height, padding included, or 0
     * @param xoff address of an int that receives the horizontal offset from the glyph origin to the field's left edge,
     *     or 0
     * @param yoff address of an int that receives the vertical offset from the glyph origin to the field's top edge, or
     *     0
     * @return address of {@code width * height} distance bytes (rows packed), released with {@link #nstbtt_FreeSDF}; 0
     *     for an empty glyph, a scale of 0, or no memory
     */
    public static native long nstbtt_GetCodepointSDF(long info, float scale, int codepoint, int padding,
            byte onedge_value, float pixel_dist_scale, long width, long height, long xoff, long yoff);

    /**
     * Computes a code point's signed distance field into a new 8-bit bitmap.
     *
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param scale scale from font units to pixels, both axes
     * @param codepoint the Unicode code point
     * @param padding pixels added on every side, filled with distances to the outline
     * @param onedge_value the byte value on the outline, read as unsigned 0 to 255
     * @param pixel_dist_scale the change of value per pixel of distance; positive: values above {@code onedge_value}
     *     are inside, negative: below
     * @param width receives the field's width, padding included, in its first element
     * @param height receives the field's height, padding included, in its first element
     * @param xoff receives the horizontal offset from the glyph origin to the field's left edge in its first element
     * @param yoff receives the vertical offset from the glyph origin to the field's top edge in its first element
     * @return address of {@code width * height} distance bytes (rows packed), released with {@link #nstbtt_FreeSDF}; 0
     *     for an empty glyph, a scale of 0, or no memory
     */
    public static native long nstbtt_GetCodepointSDF(long info, float scale, int codepoint, int padding,
            byte onedge_value, float pixel_dist_scale, int[] width, int[] height, int[] xoff, int[] yoff);

    /**
     * Releases a distance field from an SDF native.
     *
     * @param bitmap address of the field, or 0
     * @param userdata allocation context (not read: the allocator table's free is used)
     */
    public static native void nstbtt_FreeSDF(long bitmap, long userdata);

    // ---- Atlases ----------------------------------------------------------------

    // Records of the atlas natives, all allocated by the caller; org.zarvik.stb.host.Layouts gives
    // their sizes and offsets: stbtt_bakedchar, stbtt_packedchar, stbtt_aligned_quad,
    // stbtt_pack_range (its h_oversample and v_oversample are set by the gather step) and
    // stbtt_pack_context (opened by nstbtt_PackBegin, closed by nstbtt_PackEnd).

    /** The largest oversampling in either direction that {@link #nstbtt_PackSetOversampling} accepts. */
    public static final int STBTT_MAX_OVERSAMPLE = 8;

    /**
     * Renders {@code num_chars} code points from {@code first_char} at {@code pixel_height} into a cleared bitmap of
     * {@code pw} × {@code ph} bytes, filling one {@code stbtt_bakedchar} each. Returns the first row left unused when
     * all fit, minus the number that fit when one does not (0 if none), and -1 when the font at {@code offset} cannot
     * be read (the bitmap is then untouched).
     *
     * @param data address of the font file's data
     * @param offset offset of the font in the data (0 for a single font)
     * @param pixel_height height of the characters as {@link #nstbtt_ScaleForPixelHeight} takes it
     * @param pixels address of the {@code pw * ph} bytes of the bitmap, rows packed
     * @param pw width of the bitmap in pixels
     * @param ph height of the bitmap in pixels
     * @param first_char the first code point
     * @param num_chars the number of consecutive code points
     * @param chardata address of {@code num_chars} {@code stbtt_bakedchar} records that receive each character's place
     *     and metrics
     * @return the first unused row, minus the number of characters baked when not all fit, or -1 for an unreadable font
     */
    public static native int nstbtt_BakeFontBitmap(long data, int offset, float pixel_height, long pixels, int pw,
            int ph, int first_char, int num_chars, long chardata);

    /**
     * The quad of baked character {@code char_index} at the pen position; advances {@code *xpos}.
     *
     * @param chardata address of the {@code stbtt_bakedchar} records that {@link #nstbtt_BakeFontBitmap} filled
     * @param pw width of the baked bitmap in pixels
     * @param ph height of the baked bitmap in pixels
     * @param char_index the character's index in the records (code point minus the first baked one)
     * @param xpos address of the float pen x, advanced by the character's advance
     * @param ypos address of the float pen y (the baseline, y down)
     * @param q address of the {@code stbtt_aligned_quad} that receives the screen corners (x0, y0, x1, y1) and texture
     *     coordinates (s0, t0, s1, t1)
     * @param opengl_fillrule nonzero for OpenGL's pixel centres; 0 shifts the quad by -0.5 pixel for Direct3D 9
     */
    public static native void nstbtt_GetBakedQuad(long chardata, int pw, int ph, int char_index, long xpos,
            long ypos, long q, int opengl_fillrule);

    /**
     * The quad of baked character {@code char_index} at the pen position; advances {@code xpos[0]}.
     *
     * @param chardata address of the {@code stbtt_bakedchar} records that {@link #nstbtt_BakeFontBitmap} filled
     * @param pw width of the baked bitmap in pixels
     * @param ph height of the baked bitmap in pixels
     * @param char_index the character's index in the records (code point minus the first baked one)
     * @param xpos the pen's x in its first element, advanced by the character's advance
     * @param ypos the pen's y (the baseline, y down) in its first element
     * @param q address of the {@code stbtt_aligned_quad} that receives the screen corners (x0, y0, x1, y1) and texture
     *     coordinates (s0, t0, s1, t1)
     * @param opengl_fillrule nonzero for OpenGL's pixel centres; 0 shifts the quad by -0.5 pixel for Direct3D 9
     */
    public static native void nstbtt_GetBakedQuad(long chardata, int pw, int ph, int char_index, float[] xpos,
            float[] ypos, long q, int opengl_fillrule);

    /**
     * Opens the pack context {@code spc} over a bitmap of {@code pw} × {@code ph} (rows {@code stride_in_bytes} apart,
     * 0 for {@code pw}), clearing its first {@code pw * ph} bytes when {@code pixels} is not 0. Allocates two blocks
     * from the allocator table, released by {@link #nstbtt_PackEnd}. Returns 1, or 0 with nothing allocated and
     * {@code spc} unwritten when the memory cannot be obtained or {@code padding} is not below {@code pw}.
     *
     * @param spc address of the caller's {@code stbtt_pack_context} record
     * @param pixels address of the one-byte-per-pixel atlas, or 0 for a context that only gathers and packs
     *     rectangles (a render would write through it)
     * @param pw width of the atlas in pixels
     * @param ph height of the atlas in pixels
     * @param stride_in_bytes bytes from the start of one atlas row to the next, or 0 for {@code pw}
     * @param padding pixels left empty between characters, 0 or more and below {@code pw}
     * @param alloc_context allocation context (not read: the allocator table is used)
     * @return 1 when the context is open, else 0
     */
    public static native int nstbtt_PackBegin(long spc, long pixels, int pw, int ph, int stride_in_bytes,
            int padding, long alloc_context);

    /**
     * Releases the two blocks of an open pack context (the record itself stays the caller's).
     *
     * @param spc address of an open pack context
     */
    public static native void nstbtt_PackEnd(long spc);

    /**
     * Oversampling for later gathering; a value above {@link #STBTT_MAX_OVERSAMPLE} as unsigned is ignored.
     *
     * @param spc address of an open pack context
     * @param h_oversample horizontal oversampling of the characters gathered from now on, 1 for none (initially 1)
     * @param v_oversample vertical oversampling of the characters gathered from now on, 1 for none (initially 1)
     */
    public static native void nstbtt_PackSetOversampling(long spc, int h_oversample, int v_oversample);

    /**
     * Nonzero: code points the font lacks get no rectangle and make packing report 0.
     *
     * @param spc address of an open pack context
     * @param skip nonzero to skip code points without a glyph; 0 (initially) gives them the missing-character glyph
     */
    public static native void nstbtt_PackSetSkipMissingCodepoints(long spc, int skip);

    /**
     * Packs and renders one contiguous range; 1 if every character was packed and rendered, else 0.
     *
     * @param spc address of an open pack context
     * @param fontdata address of the font file's data (a font or a collection)
     * @param font_index index of the font in the file (0 for a single font)
     * @param font_size pixel height as {@link #nstbtt_ScaleForPixelHeight} takes it, or minus an em size in pixels
     * @param first_unicode_char_in_range the first code point
     * @param num_chars_in_range the number of consecutive code points
     * @param chardata_for_range address of {@code num_chars_in_range} {@code stbtt_packedchar} records that receive
     *     each character's place and metrics
     * @return 1 if every character was packed and rendered, else 0
     */
    public static native int nstbtt_PackFontRange(long spc, long fontdata, int font_index, float font_size,
            int first_unicode_char_in_range, int num_chars_in_range, long chardata_for_range);

    /**
     * Packs and renders {@code num_ranges} {@code stbtt_pack_range}s in one packing pass; 1 or 0 as above.
     *
     * @param spc address of an open pack context
     * @param fontdata address of the font file's data (a font or a collection)
     * @param font_index index of the font in the file (0 for a single font)
     * @param ranges address of {@code num_ranges} {@code stbtt_pack_range} records, each naming its code points and the
     *     {@code stbtt_packedchar} records it fills
     * @param num_ranges the number of ranges
     * @return 1 if every character was packed and rendered, else 0
     */
    public static native int nstbtt_PackFontRanges(long spc, long fontdata, int font_index, long ranges,
            int num_ranges);

    /**
     * Sizes one {@code stbrp_rect} per character of the ranges; returns the number written.
     *
     * @param spc address of an open pack context
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param ranges address of {@code num_ranges} {@code stbtt_pack_range} records
     * @param num_ranges the number of ranges
     * @param rects address of {@code stbrp_rect} records, one per character of all the ranges, that receive the sizes
     * @return the number of rectangles written
     */
    public static native int nstbtt_PackFontRangesGatherRects(long spc, long info, long ranges, int num_ranges,
            long rects);

    /**
     * Places gathered rectangles with the context's rectangle packer.
     *
     * @param spc address of an open pack context
     * @param rects address of the gathered {@code stbrp_rect} records
     * @param num_rects the number of rectangles
     */
    public static native void nstbtt_PackFontRangesPackRects(long spc, long rects, int num_rects);

    /**
     * Renders the characters into their placed rectangles; 1 if every one was rendered, else 0.
     *
     * @param spc address of an open pack context
     * @param info address of a font-info record filled by {@link #nstbtt_InitFont}
     * @param ranges address of the {@code stbtt_pack_range} records the rectangles were gathered from
     * @param num_ranges the number of ranges
     * @param rects address of the placed {@code stbrp_rect} records
     * @return 1 if every character was rendered, else 0
     */
    public static native int nstbtt_PackFontRangesRenderIntoRects(long spc, long info, long ranges, int num_ranges,
            long rects);

    /**
     * The quad of packed character {@code char_index} at the pen position; advances {@code *xpos}.
     *
     * @param chardata address of the {@code stbtt_packedchar} records of a packed range
     * @param pw width of the atlas in pixels
     * @param ph height of the atlas in pixels
     * @param char_index the character's index in the range
     * @param xpos address of the float pen x, advanced by the character's advance
     * @param ypos address of the float pen y (the baseline, y down)
     * @param q address of the {@code stbtt_aligned_quad} that receives the screen corners (x0, y0, x1, y1) and texture
     *     coordinates (s0, t0, s1, t1)
     * @param align_to_integer nonzero to place the quad on whole pixels
     */
    public static native void nstbtt_GetPackedQuad(long chardata, int pw, int ph, int char_index, long xpos,
            long ypos, long q, int align_to_integer);

    /**
     * The quad of packed character {@code char_index} at the pen position; advances {@code xpos[0]}.
     *
     * @param chardata address of the {@code stbtt_packedchar} records of a packed range
     * @param pw width of the atlas in pixels
     * @param ph height of the atlas in pixels
     * @param char_index the character's index in the range
     * @param xpos the pen's x in its first element, advanced by the character's advance
     * @param ypos the pen's y (the baseline, y down) in its first element
     * @param q address of the {@code stbtt_aligned_quad} that receives the screen corners (x0, y0, x1, y1) and texture
     *     coordinates (s0, t0, s1, t1)
     * @param align_to_integer nonzero to place the quad on whole pixels
     */
    public static native void nstbtt_GetPackedQuad(long chardata, int pw, int ph, int char_index, float[] xpos,
            float[] ypos, long q, int align_to_integer);
}

package org.zarvik.stb;

/**
 * stb_truetype: font discovery and metrics, glyph outlines, boxes, bitmaps, signed distance
 * fields, SVG documents and font atlases. Font-info records are {@link STBTTFontinfo#SIZEOF}
 * bytes of caller memory filled by {@link #nstbtt_InitFont}. Bitmaps, outlines and distance
 * fields come from the allocator table and are released with {@code nstbtt_FreeBitmap},
 * {@code nstbtt_FreeShape} and {@code nstbtt_FreeSDF}.
 */
public final class STBTruetype {
    static {
        Library.load();
    }

    private STBTruetype() {}

    // ---- Font discovery ---------------------------------------------------------

    public static native int nstbtt_GetNumberOfFonts(long data);

    public static native int nstbtt_GetFontOffsetForIndex(long data, int index);

    public static native int nstbtt_InitFont(long info, long data, int offset);

    // ---- Glyph lookup and scales ------------------------------------------------

    public static native int nstbtt_FindGlyphIndex(long info, int unicode_codepoint);

    public static native float nstbtt_ScaleForPixelHeight(long info, float pixels);

    public static native float nstbtt_ScaleForMappingEmToPixels(long info, float pixels);

    // ---- Vertical metrics and bounding box --------------------------------------

    public static native void nstbtt_GetFontVMetrics(long info, long ascent, long descent, long lineGap);

    public static native void nstbtt_GetFontVMetrics(long info, int[] ascent, int[] descent, int[] lineGap);

    public static native int nstbtt_GetFontVMetricsOS2(long info, long typoAscent, long typoDescent,
            long typoLineGap);

    public static native int nstbtt_GetFontVMetricsOS2(long info, int[] typoAscent, int[] typoDescent,
            int[] typoLineGap);

    public static native void nstbtt_GetFontBoundingBox(long info, long x0, long y0, long x1, long y1);

    public static native void nstbtt_GetFontBoundingBox(long info, int[] x0, int[] y0, int[] x1, int[] y1);

    // ---- Horizontal metrics -----------------------------------------------------

    public static native void nstbtt_GetCodepointHMetrics(long info, int codepoint, long advanceWidth,
            long leftSideBearing);

    public static native void nstbtt_GetCodepointHMetrics(long info, int codepoint, int[] advanceWidth,
            int[] leftSideBearing);

    public static native void nstbtt_GetGlyphHMetrics(long info, int glyph_index, long advanceWidth,
            long leftSideBearing);

    public static native void nstbtt_GetGlyphHMetrics(long info, int glyph_index, int[] advanceWidth,
            int[] leftSideBearing);

    // ---- Kerning ----------------------------------------------------------------

    public static native int nstbtt_GetCodepointKernAdvance(long info, int ch1, int ch2);

    public static native int nstbtt_GetGlyphKernAdvance(long info, int glyph1, int glyph2);

    public static native int nstbtt_GetKerningTableLength(long info);

    /** Fills up to {@code table_length} 12-byte entries (glyph1, glyph2, advance) at {@code table}. */
    public static native int nstbtt_GetKerningTable(long info, long table, int table_length);

    // ---- Names and matching -----------------------------------------------------

    /** The address of a name string inside the font data, its byte length stored at {@code length}; or 0. */
    public static native long nstbtt_GetFontNameString(long font, long length, int platformID, int encodingID,
            int languageID, int nameID);

    public static native int nstbtt_FindMatchingFont(long fontdata, long name, int flags);

    public static native int nstbtt_CompareUTF8toUTF16_bigendian(long s1, int len1, long s2, int len2);

    // ---- Scaled vertical metrics ------------------------------------------------

    public static native void nstbtt_GetScaledFontVMetrics(long fontdata, int index, float size, long ascent,
            long descent, long lineGap);

    public static native void nstbtt_GetScaledFontVMetrics(long fontdata, int index, float size, float[] ascent,
            float[] descent, float[] lineGap);

    // ---- Atlases ----------------------------------------------------------------
}

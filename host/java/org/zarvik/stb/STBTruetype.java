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

    // ---- Glyph shapes and SVG documents ----------------------------------------

    public static native int nstbtt_GetCodepointShape(long info, int unicode_codepoint, long vertices);

    public static native int nstbtt_GetGlyphShape(long info, int glyph_index, long vertices);

    public static native int nstbtt_IsGlyphEmpty(long info, int glyph_index);

    public static native void nstbtt_FreeShape(long info, long vertices);

    public static native long nstbtt_FindSVGDoc(long info, int gl);

    public static native int nstbtt_GetCodepointSVG(long info, int unicode_codepoint, long svg);

    public static native int nstbtt_GetGlyphSVG(long info, int gl, long svg);

    // ---- Glyph boxes ------------------------------------------------------------

    public static native int nstbtt_GetCodepointBox(long info, int codepoint, long x0, long y0, long x1, long y1);

    public static native int nstbtt_GetCodepointBox(long info, int codepoint, int[] x0, int[] y0, int[] x1, int[] y1);

    public static native int nstbtt_GetGlyphBox(long info, int glyph_index, long x0, long y0, long x1, long y1);

    public static native int nstbtt_GetGlyphBox(long info, int glyph_index, int[] x0, int[] y0, int[] x1, int[] y1);

    public static native void nstbtt_GetCodepointBitmapBox(long font, int codepoint, float scale_x, float scale_y,
            long ix0, long iy0, long ix1, long iy1);

    public static native void nstbtt_GetCodepointBitmapBox(long font, int codepoint, float scale_x, float scale_y,
            int[] ix0, int[] iy0, int[] ix1, int[] iy1);

    public static native void nstbtt_GetCodepointBitmapBoxSubpixel(long font, int codepoint, float scale_x,
            float scale_y, float shift_x, float shift_y, long ix0, long iy0, long ix1, long iy1);

    public static native void nstbtt_GetCodepointBitmapBoxSubpixel(long font, int codepoint, float scale_x,
            float scale_y, float shift_x, float shift_y, int[] ix0, int[] iy0, int[] ix1, int[] iy1);

    public static native void nstbtt_GetGlyphBitmapBox(long font, int glyph, float scale_x, float scale_y, long ix0,
            long iy0, long ix1, long iy1);

    public static native void nstbtt_GetGlyphBitmapBox(long font, int glyph, float scale_x, float scale_y, int[] ix0,
            int[] iy0, int[] ix1, int[] iy1);

    public static native void nstbtt_GetGlyphBitmapBoxSubpixel(long font, int glyph, float scale_x, float scale_y,
            float shift_x, float shift_y, long ix0, long iy0, long ix1, long iy1);

    public static native void nstbtt_GetGlyphBitmapBoxSubpixel(long font, int glyph, float scale_x, float scale_y,
            float shift_x, float shift_y, int[] ix0, int[] iy0, int[] ix1, int[] iy1);

    // ---- Glyph bitmaps ----------------------------------------------------------

    public static native long nstbtt_GetCodepointBitmap(long info, float scale_x, float scale_y, int codepoint,
            long width, long height, long xoff, long yoff);

    public static native long nstbtt_GetCodepointBitmap(long info, float scale_x, float scale_y, int codepoint,
            int[] width, int[] height, int[] xoff, int[] yoff);

    public static native long nstbtt_GetCodepointBitmapSubpixel(long info, float scale_x, float scale_y,
            float shift_x, float shift_y, int codepoint, long width, long height, long xoff, long yoff);

    public static native long nstbtt_GetCodepointBitmapSubpixel(long info, float scale_x, float scale_y,
            float shift_x, float shift_y, int codepoint, int[] width, int[] height, int[] xoff, int[] yoff);

    public static native long nstbtt_GetGlyphBitmap(long info, float scale_x, float scale_y, int glyph, long width,
            long height, long xoff, long yoff);

    public static native long nstbtt_GetGlyphBitmap(long info, float scale_x, float scale_y, int glyph, int[] width,
            int[] height, int[] xoff, int[] yoff);

    public static native long nstbtt_GetGlyphBitmapSubpixel(long info, float scale_x, float scale_y, float shift_x,
            float shift_y, int glyph, long width, long height, long xoff, long yoff);

    public static native long nstbtt_GetGlyphBitmapSubpixel(long info, float scale_x, float scale_y, float shift_x,
            float shift_y, int glyph, int[] width, int[] height, int[] xoff, int[] yoff);

    public static native void nstbtt_MakeCodepointBitmap(long info, long output, int out_w, int out_h, int out_stride,
            float scale_x, float scale_y, int codepoint);

    public static native void nstbtt_MakeCodepointBitmapSubpixel(long info, long output, int out_w, int out_h,
            int out_stride, float scale_x, float scale_y, float shift_x, float shift_y, int codepoint);

    public static native void nstbtt_MakeCodepointBitmapSubpixelPrefilter(long info, long output, int out_w,
            int out_h, int out_stride, float scale_x, float scale_y, float shift_x, float shift_y, int oversample_x,
            int oversample_y, long sub_x, long sub_y, int codepoint);

    public static native void nstbtt_MakeCodepointBitmapSubpixelPrefilter(long info, long output, int out_w,
            int out_h, int out_stride, float scale_x, float scale_y, float shift_x, float shift_y, int oversample_x,
            int oversample_y, float[] sub_x, float[] sub_y, int codepoint);

    public static native void nstbtt_MakeGlyphBitmap(long info, long output, int out_w, int out_h, int out_stride,
            float scale_x, float scale_y, int glyph);

    public static native void nstbtt_MakeGlyphBitmapSubpixel(long info, long output, int out_w, int out_h,
            int out_stride, float scale_x, float scale_y, float shift_x, float shift_y, int glyph);

    public static native void nstbtt_MakeGlyphBitmapSubpixelPrefilter(long info, long output, int out_w, int out_h,
            int out_stride, float scale_x, float scale_y, float shift_x, float shift_y, int oversample_x,
            int oversample_y, long sub_x, long sub_y, int glyph);

    public static native void nstbtt_MakeGlyphBitmapSubpixelPrefilter(long info, long output, int out_w, int out_h,
            int out_stride, float scale_x, float scale_y, float shift_x, float shift_y, int oversample_x,
            int oversample_y, float[] sub_x, float[] sub_y, int glyph);

    public static native void nstbtt_Rasterize(long result, float flatness_in_pixels, long vertices, int num_verts,
            float scale_x, float scale_y, float shift_x, float shift_y, int x_off, int y_off, int invert,
            long userdata);

    public static native void nstbtt_FreeBitmap(long bitmap, long userdata);

    // ---- Signed distance fields -------------------------------------------------

    public static native long nstbtt_GetGlyphSDF(long info, float scale, int glyph, int padding, byte onedge_value,
            float pixel_dist_scale, long width, long height, long xoff, long yoff);

    public static native long nstbtt_GetGlyphSDF(long info, float scale, int glyph, int padding, byte onedge_value,
            float pixel_dist_scale, int[] width, int[] height, int[] xoff, int[] yoff);

    public static native long nstbtt_GetCodepointSDF(long info, float scale, int codepoint, int padding,
            byte onedge_value, float pixel_dist_scale, long width, long height, long xoff, long yoff);

    public static native long nstbtt_GetCodepointSDF(long info, float scale, int codepoint, int padding,
            byte onedge_value, float pixel_dist_scale, int[] width, int[] height, int[] xoff, int[] yoff);

    public static native void nstbtt_FreeSDF(long bitmap, long userdata);

    // ---- Atlases ----------------------------------------------------------------
}

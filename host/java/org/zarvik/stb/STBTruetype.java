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

    /** Fills up to {@code table_length} {@code stbtt_kerningentry} records at {@code table}. */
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

    // Records of the atlas natives, all allocated by the caller; org.zarvik.stb.host.Layouts gives
    // their sizes and offsets: stbtt_bakedchar, stbtt_packedchar, stbtt_aligned_quad,
    // stbtt_pack_range (its h_oversample and v_oversample are set by the gather step) and
    // stbtt_pack_context (opened by nstbtt_PackBegin, closed by nstbtt_PackEnd).

    /** The largest oversampling in either direction that {@link #nstbtt_PackSetOversampling} accepts. */
    public static final int STBTT_MAX_OVERSAMPLE = 8;

    /**
     * Renders {@code num_chars} code points from {@code first_char} at {@code pixel_height} into a
     * cleared bitmap of {@code pw} × {@code ph} bytes, filling one {@code stbtt_bakedchar} each.
     * Returns the first row left unused when all fit, minus the number that fit when one does not
     * (0 if none), and -1 when the font at {@code offset} cannot be read (the bitmap is then untouched).
     */
    public static native int nstbtt_BakeFontBitmap(long data, int offset, float pixel_height, long pixels, int pw,
            int ph, int first_char, int num_chars, long chardata);

    /** The quad of baked character {@code char_index} at the pen position; advances {@code *xpos}. */
    public static native void nstbtt_GetBakedQuad(long chardata, int pw, int ph, int char_index, long xpos,
            long ypos, long q, int opengl_fillrule);

    /** The quad of baked character {@code char_index} at the pen position; advances {@code xpos[0]}. */
    public static native void nstbtt_GetBakedQuad(long chardata, int pw, int ph, int char_index, float[] xpos,
            float[] ypos, long q, int opengl_fillrule);

    /**
     * Opens the pack context {@code spc} over a bitmap of {@code pw} × {@code ph} (rows
     * {@code stride_in_bytes} apart, 0 for {@code pw}), clearing its first {@code pw * ph} bytes when
     * {@code pixels} is not 0. Allocates two blocks from the allocator table, released by
     * {@link #nstbtt_PackEnd}. Returns 1, or 0 with nothing allocated and {@code spc} unwritten when the
     * memory cannot be obtained or {@code padding} is not below {@code pw}.
     */
    public static native int nstbtt_PackBegin(long spc, long pixels, int pw, int ph, int stride_in_bytes,
            int padding, long alloc_context);

    /** Releases the two blocks of an open pack context (the record itself stays the caller's). */
    public static native void nstbtt_PackEnd(long spc);

    /** Oversampling for later gathering; a value above {@link #STBTT_MAX_OVERSAMPLE} as unsigned is ignored. */
    public static native void nstbtt_PackSetOversampling(long spc, int h_oversample, int v_oversample);

    /** Nonzero: code points the font lacks get no rectangle and make packing report 0. */
    public static native void nstbtt_PackSetSkipMissingCodepoints(long spc, int skip);

    /** Packs and renders one contiguous range; 1 if every character was packed and rendered, else 0. */
    public static native int nstbtt_PackFontRange(long spc, long fontdata, int font_index, float font_size,
            int first_unicode_char_in_range, int num_chars_in_range, long chardata_for_range);

    /** Packs and renders {@code num_ranges} {@code stbtt_pack_range}s in one packing pass; 1 or 0 as above. */
    public static native int nstbtt_PackFontRanges(long spc, long fontdata, int font_index, long ranges,
            int num_ranges);

    /** Sizes one {@code stbrp_rect} per character of the ranges; returns the number written. */
    public static native int nstbtt_PackFontRangesGatherRects(long spc, long info, long ranges, int num_ranges,
            long rects);

    /** Places gathered rectangles with the context's rectangle packer. */
    public static native void nstbtt_PackFontRangesPackRects(long spc, long rects, int num_rects);

    /** Renders the characters into their placed rectangles; 1 if every one was rendered, else 0. */
    public static native int nstbtt_PackFontRangesRenderIntoRects(long spc, long info, long ranges, int num_ranges,
            long rects);

    /** The quad of packed character {@code char_index} at the pen position; advances {@code *xpos}. */
    public static native void nstbtt_GetPackedQuad(long chardata, int pw, int ph, int char_index, long xpos,
            long ypos, long q, int align_to_integer);

    /** The quad of packed character {@code char_index} at the pen position; advances {@code xpos[0]}. */
    public static native void nstbtt_GetPackedQuad(long chardata, int pw, int ph, int char_index, float[] xpos,
            float[] ypos, long q, int align_to_integer);
}

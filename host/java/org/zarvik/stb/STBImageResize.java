package org.zarvik.stb;

/**
 * stb_image_resize2: one-call resizes of whole images, and the extended pipeline over an
 * {@code STBIR_RESIZE} record that the caller allocates (samplers built once and reused, split
 * work on several threads, pixel and filter callbacks).
 *
 * <p>Output buffers that the one-call resizers allocate (output address 0) come from the allocator
 * table's malloc and are released with the table's free, for example through
 * {@link STBImage#nstbi_image_free}. Samplers built for a record are released with
 * {@link #nstbir_free_samplers}.
 *
 * <p>Thread safety: one-call resizes of separate memory may run on any threads at once; an
 * {@code STBIR_RESIZE} record serves one resize at a time, whose splits stb lets run on separate
 * threads at once.
 */
public final class STBImageResize {
    static {
        Library.load();
    }

    /** {@code stbir_pixel_layout} values. */
    public static final int STBIR_BGR = 0, STBIR_1CHANNEL = 1, STBIR_2CHANNEL = 2, STBIR_RGB = 3, STBIR_RGBA = 4,
            STBIR_4CHANNEL = 5, STBIR_BGRA = 6, STBIR_ARGB = 7, STBIR_ABGR = 8, STBIR_RA = 9, STBIR_AR = 10,
            STBIR_RGBA_PM = 11, STBIR_BGRA_PM = 12, STBIR_ARGB_PM = 13, STBIR_ABGR_PM = 14, STBIR_RA_PM = 15,
            STBIR_AR_PM = 16;

    /** {@code stbir_edge} values. */
    public static final int STBIR_EDGE_CLAMP = 0, STBIR_EDGE_REFLECT = 1, STBIR_EDGE_WRAP = 2, STBIR_EDGE_ZERO = 3;

    /** {@code stbir_filter} values. */
    public static final int STBIR_FILTER_DEFAULT = 0, STBIR_FILTER_BOX = 1, STBIR_FILTER_TRIANGLE = 2,
            STBIR_FILTER_CUBICBSPLINE = 3, STBIR_FILTER_CATMULLROM = 4, STBIR_FILTER_MITCHELL = 5,
            STBIR_FILTER_POINT_SAMPLE = 6, STBIR_FILTER_OTHER = 7;

    /** {@code stbir_datatype} values. */
    public static final int STBIR_TYPE_UINT8 = 0, STBIR_TYPE_UINT8_SRGB = 1, STBIR_TYPE_UINT8_SRGB_ALPHA = 2,
            STBIR_TYPE_UINT16 = 3, STBIR_TYPE_FLOAT = 4, STBIR_TYPE_HALF_FLOAT = 5;

    private STBImageResize() {}

    // ---- One-call resizes -------------------------------------------------------

    public static native long nstbir_resize_uint8_srgb(long input_pixels, int input_w, int input_h,
            int input_stride_in_bytes, long output_pixels, int output_w, int output_h, int output_stride_in_bytes,
            int pixel_layout);

    public static native long nstbir_resize_uint8_linear(long input_pixels, int input_w, int input_h,
            int input_stride_in_bytes, long output_pixels, int output_w, int output_h, int output_stride_in_bytes,
            int pixel_layout);

    public static native long nstbir_resize_float_linear(long input_pixels, int input_w, int input_h,
            int input_stride_in_bytes, long output_pixels, int output_w, int output_h, int output_stride_in_bytes,
            int pixel_layout);

    public static native long nstbir_resize(long input_pixels, int input_w, int input_h, int input_stride_in_bytes,
            long output_pixels, int output_w, int output_h, int output_stride_in_bytes, int pixel_layout,
            int data_type, int edge, int filter);

    // ---- Extended pipeline: the record and what may change between resizes -------

    public static native void nstbir_resize_init(long resize, long input_pixels, int input_w, int input_h,
            int input_stride_in_bytes, long output_pixels, int output_w, int output_h, int output_stride_in_bytes,
            int pixel_layout, int data_type);

    public static native void nstbir_set_datatypes(long resize, int input_type, int output_type);

    public static native void nstbir_set_pixel_callbacks(long resize, long input_cb, long output_cb);

    public static native void nstbir_set_user_data(long resize, long user_data);

    public static native void nstbir_set_buffer_ptrs(long resize, long input_pixels, int input_stride_in_bytes,
            long output_pixels, int output_stride_in_bytes);

    // ---- Extended pipeline: settings that mark a rebuild ------------------------

    public static native int nstbir_set_pixel_layouts(long resize, int input_pixel_layout, int output_pixel_layout);

    public static native int nstbir_set_edgemodes(long resize, int horizontal_edge, int vertical_edge);

    public static native int nstbir_set_filters(long resize, int horizontal_filter, int vertical_filter);

    public static native int nstbir_set_filter_callbacks(long resize, long horizontal_filter,
            long horizontal_support, long vertical_filter, long vertical_support);

    public static native int nstbir_set_pixel_subrect(long resize, int subx, int suby, int subw, int subh);

    public static native int nstbir_set_input_subrect(long resize, double s0, double t0, double s1, double t1);

    public static native int nstbir_set_output_pixel_subrect(long resize, int subx, int suby, int subw, int subh);

    public static native int nstbir_set_non_pm_alpha_speed_over_quality(long resize,
            int non_pma_alpha_speed_over_quality);

    // ---- Extended pipeline: samplers and resizes ---------------------------------

    public static native int nstbir_build_samplers(long resize);

    public static native int nstbir_build_samplers_with_splits(long resize, int try_splits);

    public static native void nstbir_free_samplers(long resize);

    public static native int nstbir_resize_extended(long resize);

    public static native int nstbir_resize_extended_split(long resize, int split_start, int split_count);
}

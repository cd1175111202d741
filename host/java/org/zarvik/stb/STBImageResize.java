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

    /**
     * Resizes 8-bit pixels whose colour channels are sRGB-encoded (alpha linear), with clamped edges and
     * stb's default filters.
     *
     * @param input_pixels address of the input pixels, {@code input_h} rows of {@code input_w} pixels
     * @param input_w input width in pixels
     * @param input_h input height in pixels
     * @param input_stride_in_bytes bytes from the start of one input row to the next, or 0 for packed rows
     * @param output_pixels address of the output buffer, or 0 to have one allocated (its rows packed, whatever the
     *     stride)
     * @param output_w output width in pixels
     * @param output_h output height in pixels
     * @param output_stride_in_bytes bytes from the start of one output row to the next, or 0 for packed rows
     * @param pixel_layout the channels of a pixel, one of the {@code stbir_pixel_layout} values ({@link #STBIR_RGBA}
     *     ...)
     * @return {@code output_pixels}, or the allocated buffer when that was 0; 0 on failure
     */
    public static native long nstbir_resize_uint8_srgb(long input_pixels, int input_w, int input_h,
            int input_stride_in_bytes, long output_pixels, int output_w, int output_h, int output_stride_in_bytes,
            int pixel_layout);

    /**
     * Resizes 8-bit linear pixels, with clamped edges and stb's default filters.
     *
     * @param input_pixels address of the input pixels, {@code input_h} rows of {@code input_w} pixels
     * @param input_w input width in pixels
     * @param input_h input height in pixels
     * @param input_stride_in_bytes bytes from the start of one input row to the next, or 0 for packed rows
     * @param output_pixels address of the output buffer, or 0 to have one allocated (its rows packed, whatever the
     *     stride)
     * @param output_w output width in pixels
     * @param output_h output height in pixels
     * @param output_stride_in_bytes bytes from the start of one output row to the next, or 0 for packed rows
     * @param pixel_layout the channels of a pixel, one of the {@code stbir_pixel_layout} values ({@link #STBIR_RGBA}
     *     ...)
     * @return {@code output_pixels}, or the allocated buffer when that was 0; 0 on failure
     */
    public static native long nstbir_resize_uint8_linear(long input_pixels, int input_w, int input_h,
            int input_stride_in_bytes, long output_pixels, int output_w, int output_h, int output_stride_in_bytes,
            int pixel_layout);

    /**
     * Resizes float pixels, with clamped edges and stb's default filters.
     *
     * @param input_pixels address of the input float pixels, {@code input_h} rows of {@code input_w} pixels
     * @param input_w input width in pixels
     * @param input_h input height in pixels
     * @param input_stride_in_bytes bytes from the start of one input row to the next, or 0 for packed rows
     * @param output_pixels address of the output float buffer, or 0 to have one allocated (its rows packed, whatever
     *     the stride)
     * @param output_w output width in pixels
     * @param output_h output height in pixels
     * @param output_stride_in_bytes bytes from the start of one output row to the next, or 0 for packed rows
     * @param pixel_layout the channels of a pixel, one of the {@code stbir_pixel_layout} values ({@link #STBIR_RGBA}
     *     ...)
     * @return {@code output_pixels}, or the allocated buffer when that was 0; 0 on failure
     */
    public static native long nstbir_resize_float_linear(long input_pixels, int input_w, int input_h,
            int input_stride_in_bytes, long output_pixels, int output_w, int output_h, int output_stride_in_bytes,
            int pixel_layout);

    /**
     * Resizes pixels of any {@code stbir_datatype}, with one edge mode and one filter for both axes.
     *
     * @param input_pixels address of the input pixels, {@code input_h} rows of {@code input_w} pixels
     * @param input_w input width in pixels
     * @param input_h input height in pixels
     * @param input_stride_in_bytes bytes from the start of one input row to the next, or 0 for packed rows
     * @param output_pixels address of the output buffer, or 0 to have one allocated with {@code output_stride_in_bytes}
     * @param output_w output width in pixels
     * @param output_h output height in pixels
     * @param output_stride_in_bytes bytes from the start of one output row to the next, or 0 for packed rows
     * @param pixel_layout the channels of a pixel, one of the {@code stbir_pixel_layout} values ({@link #STBIR_RGBA}
     *     ...)
     * @param data_type the type of every channel of input and output, one of the {@code stbir_datatype} values
     * @param edge how pixels past the input's edges are read, one of the {@code stbir_edge} values
     * @param filter one of the {@code stbir_filter} values ({@link #STBIR_FILTER_DEFAULT} for stb's choice)
     * @return {@code output_pixels}, or the allocated buffer when that was 0; 0 on failure
     */
    public static native long nstbir_resize(long input_pixels, int input_w, int input_h, int input_stride_in_bytes,
            long output_pixels, int output_w, int output_h, int output_stride_in_bytes, int pixel_layout,
            int data_type, int edge, int filter);

    // ---- Extended pipeline: the record and what may change between resizes -------

    /**
     * Fills an {@code STBIR_RESIZE} record for a resize of the whole input to the whole output with clamped
     * edges, default filters and no callbacks; must come before every other call on the record.
     *
     * @param resize address of the caller's {@code STBIR_RESIZE} record
     * @param input_pixels address of the input pixels, {@code input_h} rows of {@code input_w} pixels
     * @param input_w input width in pixels
     * @param input_h input height in pixels
     * @param input_stride_in_bytes bytes from the start of one input row to the next, or 0 for packed rows
     * @param output_pixels address of the output buffer (0 when an output callback takes every row)
     * @param output_w output width in pixels
     * @param output_h output height in pixels
     * @param output_stride_in_bytes bytes from the start of one output row to the next, or 0 for packed rows
     * @param pixel_layout the channels of an input and an output pixel, one of the {@code stbir_pixel_layout} values
     *     ({@link #STBIR_RGBA} ...)
     * @param data_type the type of every channel of input and output, one of the {@code stbir_datatype} values
     */
    public static native void nstbir_resize_init(long resize, long input_pixels, int input_w, int input_h,
            int input_stride_in_bytes, long output_pixels, int output_w, int output_h, int output_stride_in_bytes,
            int pixel_layout, int data_type);

    /**
     * Sets the input and output channel types; takes effect without a rebuild.
     *
     * @param resize address of an {@code STBIR_RESIZE} record set up by {@link #nstbir_resize_init}
     * @param input_type one of the {@code stbir_datatype} values
     * @param output_type one of the {@code stbir_datatype} values
     */
    public static native void nstbir_set_datatypes(long resize, int input_type, int output_type);

    /**
     * Sets the scanline callbacks; takes effect without a rebuild.
     *
     * @param resize address of an {@code STBIR_RESIZE} record set up by {@link #nstbir_resize_init}
     * @param input_cb address of {@code const void *input_cb(void *optional_output, const void *input_ptr,
     *     int num_pixels, int x, int y, void *context)}, returning the pixels of the input row span asked for;
     *     0 for none
     * @param output_cb address of {@code void output_cb(const void *output_ptr, int num_pixels, int y, void *context)},
     *     called with each finished output row span; 0 for none
     */
    public static native void nstbir_set_pixel_callbacks(long resize, long input_cb, long output_cb);

    /**
     * Sets the context pointer the callbacks receive; takes effect without a rebuild.
     *
     * @param resize address of an {@code STBIR_RESIZE} record set up by {@link #nstbir_resize_init}
     * @param user_data pointer passed to the pixel and filter callbacks (initially the record's address)
     */
    public static native void nstbir_set_user_data(long resize, long user_data);

    /**
     * Points the record at other input and output buffers of the same sizes; takes effect without a rebuild.
     *
     * @param resize address of an {@code STBIR_RESIZE} record set up by {@link #nstbir_resize_init}
     * @param input_pixels address of the input pixels
     * @param input_stride_in_bytes bytes from the start of one input row to the next, or 0 for packed rows
     * @param output_pixels address of the output buffer
     * @param output_stride_in_bytes bytes from the start of one output row to the next, or 0 for packed rows
     */
    public static native void nstbir_set_buffer_ptrs(long resize, long input_pixels, int input_stride_in_bytes,
            long output_pixels, int output_stride_in_bytes);

    // ---- Extended pipeline: settings that mark a rebuild ------------------------

    /**
     * Sets separate input and output pixel layouts; the samplers are rebuilt.
     *
     * @param resize address of an {@code STBIR_RESIZE} record set up by {@link #nstbir_resize_init}
     * @param input_pixel_layout one of the {@code stbir_pixel_layout} values
     * @param output_pixel_layout one of the {@code stbir_pixel_layout} values
     * @return 1 (stb accepts every value; a wrong one fails the build)
     */
    public static native int nstbir_set_pixel_layouts(long resize, int input_pixel_layout, int output_pixel_layout);

    /**
     * Sets how each axis reads past the input's edges (initially clamp); the samplers are rebuilt.
     *
     * @param resize address of an {@code STBIR_RESIZE} record set up by {@link #nstbir_resize_init}
     * @param horizontal_edge one of the {@code stbir_edge} values
     * @param vertical_edge one of the {@code stbir_edge} values
     * @return 1 (stb accepts every value; a wrong one fails the build)
     */
    public static native int nstbir_set_edgemodes(long resize, int horizontal_edge, int vertical_edge);

    /**
     * Sets each axis's filter (initially stb's default); the samplers are rebuilt.
     *
     * @param resize address of an {@code STBIR_RESIZE} record set up by {@link #nstbir_resize_init}
     * @param horizontal_filter one of the {@code stbir_filter} values
     * @param vertical_filter one of the {@code stbir_filter} values
     * @return 1 (stb accepts every value; a wrong one fails the build)
     */
    public static native int nstbir_set_filters(long resize, int horizontal_filter, int vertical_filter);

    /**
     * Sets the kernels used by an axis whose filter is {@link #STBIR_FILTER_OTHER}; the samplers are rebuilt.
     *
     * @param resize address of an {@code STBIR_RESIZE} record set up by {@link #nstbir_resize_init}
     * @param horizontal_filter address of {@code float kernel(float x, float scale, void *user_data)}, the weight at
     *     distance {@code x} from the centre
     * @param horizontal_support address of {@code float support(float scale, void *user_data)}, the kernel's half-width
     * @param vertical_filter address of the vertical kernel function, as {@code horizontal_filter}
     * @param vertical_support address of the vertical support function, as {@code horizontal_support}
     * @return 1 (stb accepts every value; a wrong one fails the build)
     */
    public static native int nstbir_set_filter_callbacks(long resize, long horizontal_filter,
            long horizontal_support, long vertical_filter, long vertical_support);

    /**
     * Resizes only the output pixels of the given region, sampling the input region that maps to it; the
     * samplers are rebuilt.
     *
     * @param resize address of an {@code STBIR_RESIZE} record set up by {@link #nstbir_resize_init}
     * @param subx left edge of the region in output pixels
     * @param suby top edge of the region in output pixels
     * @param subw width of the region in output pixels
     * @param subh height of the region in output pixels
     * @return 1, or 0 when the region is empty or lies wholly outside the output (it is set all the same)
     */
    public static native int nstbir_set_pixel_subrect(long resize, int subx, int suby, int subw, int subh);

    /**
     * Samples only the given part of the input, in fractions of its width and height; the samplers are
     * rebuilt.
     *
     * @param resize address of an {@code STBIR_RESIZE} record set up by {@link #nstbir_resize_init}
     * @param s0 left edge, 0 for the input's left edge
     * @param t0 top edge, 0 for the input's top edge
     * @param s1 right edge, 1 for the input's right edge
     * @param t1 bottom edge, 1 for the input's bottom edge
     * @return 1, or 0 when the region is empty or lies wholly outside 0 to 1 (it is set all the same)
     */
    public static native int nstbir_set_input_subrect(long resize, double s0, double t0, double s1, double t1);

    /**
     * Writes only the output pixels of the given region, the whole input still mapping to the whole output;
     * the samplers are rebuilt.
     *
     * @param resize address of an {@code STBIR_RESIZE} record set up by {@link #nstbir_resize_init}
     * @param subx left edge of the region in output pixels
     * @param suby top edge of the region in output pixels
     * @param subw width of the region in output pixels
     * @param subh height of the region in output pixels
     * @return 1, or 0 when the region is empty or lies wholly outside the output (it is set all the same)
     */
    public static native int nstbir_set_output_pixel_subrect(long resize, int subx, int suby, int subw, int subh);

    /**
     * Chooses the faster handling of non-premultiplied alpha in and out, which skips giving pixels of alpha 0
     * a plausible colour; the samplers are rebuilt.
     *
     * @param resize address of an {@code STBIR_RESIZE} record set up by {@link #nstbir_resize_init}
     * @param non_pma_alpha_speed_over_quality nonzero for speed, 0 for stb's default quality
     * @return 1 (stb accepts every value; a wrong one fails the build)
     */
    public static native int nstbir_set_non_pm_alpha_speed_over_quality(long resize,
            int non_pma_alpha_speed_over_quality);

    // ---- Extended pipeline: samplers and resizes ---------------------------------

    /**
     * Builds the record's samplers in one allocation, so that later resizes reuse them; release them with
     * {@link #nstbir_free_samplers}.
     *
     * @param resize address of an {@code STBIR_RESIZE} record set up by {@link #nstbir_resize_init}
     * @return 1 on success, 0 on failure
     */
    public static native int nstbir_build_samplers(long resize);

    /**
     * Builds the record's samplers for a resize cut into splits that may run on separate threads; release
     * them with {@link #nstbir_free_samplers}.
     *
     * @param resize address of an {@code STBIR_RESIZE} record set up by {@link #nstbir_resize_init}
     * @param try_splits the number of splits wanted
     * @return the number of splits built (fewer when the output has too few rows), or 0 on failure
     */
    public static native int nstbir_build_samplers_with_splits(long resize, int try_splits);

    /**
     * Releases the samplers that a build allocated for the record.
     *
     * @param resize address of an {@code STBIR_RESIZE} record set up by {@link #nstbir_resize_init}
     */
    public static native void nstbir_free_samplers(long resize);

    /**
     * Runs the whole resize on the calling thread, building the samplers first when none are built or a
     * setting changed (and releasing them after, unless a build call made them).
     *
     * @param resize address of an {@code STBIR_RESIZE} record set up by {@link #nstbir_resize_init}
     * @return 1 on success, 0 on failure
     */
    public static native int nstbir_resize_extended(long resize);

    /**
     * Runs some of the splits that {@link #nstbir_build_samplers_with_splits} built: the output rows of
     * splits {@code split_start} to {@code split_start + split_count - 1}.
     *
     * @param resize address of an {@code STBIR_RESIZE} record set up by {@link #nstbir_resize_init}
     * @param split_start the first split, 0 to the number built minus 1
     * @param split_count the number of splits to run
     * @return 1 on success, 0 on failure or when the splits are not among those built
     */
    public static native int nstbir_resize_extended_split(long resize, int split_start, int split_count);
}

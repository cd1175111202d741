package org.zarvik.stb;

/**
 * stb_image: decoding images from files, memory and reader callbacks; probing; decoder settings;
 * zlib and raw DEFLATE decoding. Pixel buffers and other returned blocks come from the allocator
 * table and are released with {@link #nstbi_image_free}.
 *
 * <p>Thread safety: decodes of separate memory may run on any threads at once, and failure
 * reasons are kept per thread; the settings without {@code _thread} are process-wide, read by
 * every thread's decodes, while the {@code _thread} forms are the calling thread's own.
 */
public final class STBImage {
    static {
        Library.load();
    }

    private STBImage() {}

    // ---- Loading ----------------------------------------------------------------

    public static native long nstbi_load(long filename, long x, long y, long channels_in_file, int desired_channels);

    public static native long nstbi_load(long filename, int[] x, int[] y, int[] channels_in_file,
            int desired_channels);

    public static native long nstbi_load_from_memory(long buffer, int len, long x, long y, long channels_in_file,
            int desired_channels);

    public static native long nstbi_load_from_memory(long buffer, int len, int[] x, int[] y, int[] channels_in_file,
            int desired_channels);

    public static native long nstbi_load_from_callbacks(long clbk, long user, long x, long y, long channels_in_file,
            int desired_channels);

    public static native long nstbi_load_from_callbacks(long clbk, long user, int[] x, int[] y,
            int[] channels_in_file, int desired_channels);

    public static native long nstbi_load_16(long filename, long x, long y, long channels_in_file,
            int desired_channels);

    public static native long nstbi_load_16(long filename, int[] x, int[] y, int[] channels_in_file,
            int desired_channels);

    public static native long nstbi_load_16_from_memory(long buffer, int len, long x, long y, long channels_in_file,
            int desired_channels);

    public static native long nstbi_load_16_from_memory(long buffer, int len, int[] x, int[] y,
            int[] channels_in_file, int desired_channels);

    public static native long nstbi_load_16_from_callbacks(long clbk, long user, long x, long y,
            long channels_in_file, int desired_channels);

    public static native long nstbi_load_16_from_callbacks(long clbk, long user, int[] x, int[] y,
            int[] channels_in_file, int desired_channels);

    public static native long nstbi_loadf(long filename, long x, long y, long channels_in_file, int desired_channels);

    public static native long nstbi_loadf(long filename, int[] x, int[] y, int[] channels_in_file,
            int desired_channels);

    public static native long nstbi_loadf_from_memory(long buffer, int len, long x, long y, long channels_in_file,
            int desired_channels);

    public static native long nstbi_loadf_from_memory(long buffer, int len, int[] x, int[] y, int[] channels_in_file,
            int desired_channels);

    public static native long nstbi_loadf_from_callbacks(long clbk, long user, long x, long y, long channels_in_file,
            int desired_channels);

    public static native long nstbi_loadf_from_callbacks(long clbk, long user, int[] x, int[] y,
            int[] channels_in_file, int desired_channels);

    public static native long nstbi_load_gif_from_memory(long buffer, int len, long delays, long x, long y, long z,
            long comp, int req_comp);

    public static native long nstbi_load_gif_from_memory(long buffer, int len, long delays, int[] x, int[] y,
            int[] z, int[] comp, int req_comp);

    /** Releases a block returned by a loader, a GIF delay array or a zlib decoder. */
    public static native void nstbi_image_free(long retval_from_stbi_load);

    /** The calling thread's last failure message (a static NUL-terminated string), 0 if none. */
    public static native long nstbi_failure_reason();

    // ---- Probing ----------------------------------------------------------------

    /** Width, height and channel count of an image file without decoding it; 1 when recognised. */
    public static native int nstbi_info(long filename, long x, long y, long comp);

    public static native int nstbi_info(long filename, int[] x, int[] y, int[] comp);

    public static native int nstbi_info_from_memory(long buffer, int len, long x, long y, long comp);

    public static native int nstbi_info_from_memory(long buffer, int len, int[] x, int[] y, int[] comp);

    public static native int nstbi_info_from_callbacks(long clbk, long user, long x, long y, long comp);

    public static native int nstbi_info_from_callbacks(long clbk, long user, int[] x, int[] y, int[] comp);

    /** 1 when the data starts with a Radiance signature. */
    public static native int nstbi_is_hdr(long filename);

    public static native int nstbi_is_hdr_from_memory(long buffer, int len);

    public static native int nstbi_is_hdr_from_callbacks(long clbk, long user);

    /** 1 for a PNG, PSD or PNM image with 16 bits per channel. */
    public static native int nstbi_is_16_bit(long filename);

    public static native int nstbi_is_16_bit_from_memory(long buffer, int len);

    public static native int nstbi_is_16_bit_from_callbacks(long clbk, long user);

    // ---- Decoder settings -------------------------------------------------------

    /** Process-wide: loaders return rows bottom-up when non-zero. */
    public static native void nstbi_set_flip_vertically_on_load(int flag_true_if_should_flip);

    /** Process-wide: iPhone PNGs (CgBI) get red and blue swapped back when non-zero. */
    public static native void nstbi_convert_iphone_png_to_rgb(int flag_true_if_should_convert);

    /** Process-wide: the iPhone conversion also divides colours by alpha when non-zero. */
    public static native void nstbi_set_unpremultiply_on_load(int flag_true_if_should_unpremultiply);

    /** The calling thread's own flip flag; from then on the thread ignores the process-wide one. */
    public static native void stbi_set_flip_vertically_on_load_thread(int flag_true_if_should_flip);

    public static native void nstbi_convert_iphone_png_to_rgb_thread(int flag_true_if_should_convert);

    public static native void nstbi_set_unpremultiply_on_load_thread(int flag_true_if_should_unpremultiply);

    public static native void stbi_hdr_to_ldr_gamma(float gamma);

    public static native void stbi_hdr_to_ldr_scale(float scale);

    public static native void stbi_ldr_to_hdr_gamma(float gamma);

    public static native void stbi_ldr_to_hdr_scale(float scale);

    // ---- Zlib decoding ----------------------------------------------------------

    /**
     * Inflates a zlib stream into a block that starts at {@code initial_size} bytes and grows as
     * needed; stores the length at {@code outlen} unless it is 0. Returns 0 on failure, and for an
     * {@code initial_size} of 0 or less. Release the block with {@link #nstbi_image_free}.
     */
    public static native long nstbi_zlib_decode_malloc_guesssize(long buffer, int len, int initial_size,
            long outlen);

    /** As {@link #nstbi_zlib_decode_malloc_guesssize}; {@code parse_header} 0 reads raw DEFLATE. */
    public static native long nstbi_zlib_decode_malloc_guesssize_headerflag(long buffer, int len,
            int initial_size, long outlen, int parse_header);

    public static native long nstbi_zlib_decode_malloc(long buffer, int len, long outlen);

    public static native long nstbi_zlib_decode_noheader_malloc(long buffer, int len, long outlen);

    /** Inflates a zlib stream into a fixed buffer; the number of bytes written, or -1. */
    public static native int nstbi_zlib_decode_buffer(long obuffer, int olen, long ibuffer, int ilen);

    public static native int nstbi_zlib_decode_noheader_buffer(long obuffer, int olen, long ibuffer, int ilen);
}

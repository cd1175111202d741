package org.zarvik.stb;

/**
 * stb_image: decoding images from files, memory and reader callbacks; probing; decoder settings;
 * zlib and raw DEFLATE decoding. Pixel buffers and other returned blocks come from the allocator
 * table and are released with {@link #nstbi_image_free}.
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
}

package org.zarvik.stb;

/**
 * stb_image_write: encoding PNG, BMP, TGA, Radiance HDR and JPEG images into files or through a
 * write function ({@code void func(void *context, void *data, int size)}), and the encoder's
 * process-wide options. The writers return 1 on success and 0 on failure; the file writers also
 * report 0 when a write or the close of the file fails.
 *
 * <p>Thread safety: writes of separate memory may run on any threads at once; the process-wide
 * options are read by every thread's writes, so change them only while none runs.
 */
public final class STBImageWrite {
    static {
        Library.load();
    }

    private STBImageWrite() {}

    // ---- Writing to files ---------------------------------------------------------

    public static native int nstbi_write_png(long filename, int w, int h, int comp, long data, int stride_in_bytes);

    public static native int nstbi_write_bmp(long filename, int w, int h, int comp, long data);

    public static native int nstbi_write_tga(long filename, int w, int h, int comp, long data);

    public static native int nstbi_write_hdr(long filename, int w, int h, int comp, long data);

    public static native int nstbi_write_hdr(long filename, int w, int h, int comp, float[] data);

    public static native int nstbi_write_jpg(long filename, int w, int h, int comp, long data, int quality);

    // ---- Writing through a write function -----------------------------------------

    public static native int nstbi_write_png_to_func(long func, long context, int w, int h, int comp, long data,
            int stride_in_bytes);

    public static native int nstbi_write_bmp_to_func(long func, long context, int w, int h, int comp, long data);

    public static native int nstbi_write_tga_to_func(long func, long context, int w, int h, int comp, long data);

    public static native int nstbi_write_hdr_to_func(long func, long context, int w, int h, int comp, long data);

    public static native int nstbi_write_hdr_to_func(long func, long context, int w, int h, int comp, float[] data);

    public static native int nstbi_write_jpg_to_func(long func, long context, int w, int h, int comp, long data,
            int quality);

    // ---- Options and the compressor -----------------------------------------------

    /** Address of the int PNG compression level (initially 8). */
    public static native long nstbi_write_png_compression_level();

    /** Address of the int forced PNG filter (initially -1: chosen per row). */
    public static native long nstbi_write_force_png_filter();

    /** Address of the int TGA run-length switch (initially 1). */
    public static native long nstbi_write_tga_with_rle();

    /**
     * Address of {@code unsigned char *stbi_zlib_compress(unsigned char *data, int data_len,
     * int *out_len, int quality)}; its result is released with the allocator table's free.
     */
    public static native long nstbi_zlib_compress();

    /** Process-wide: every encoder writes the rows in reverse order when non-zero. */
    public static native void nstbi_flip_vertically_on_write(int flag);
}

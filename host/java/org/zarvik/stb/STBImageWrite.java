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

    /**
     * Writes a PNG file (8 bits per channel, filters chosen per row unless forced).
     *
     * @param filename address of the NUL-terminated file name, created or replaced
     * @param w width in pixels
     * @param h height in pixels
     * @param comp channels per pixel, 1 to 4 (grey, grey and alpha, RGB, RGBA)
     * @param data address of the pixels: {@code h} rows of {@code w} pixels of {@code comp} bytes, top row first
     * @param stride_in_bytes bytes from the start of one row to the next, or 0 for {@code w * comp}
     * @return 1 on success, 0 when the encoder fails or the file cannot be opened, written or closed
     */
    public static native int nstbi_write_png(long filename, int w, int h, int comp, long data, int stride_in_bytes);

    /**
     * Writes a BMP file: grey expanded to RGB; alpha kept only with 4 channels.
     *
     * @param filename address of the NUL-terminated file name, created or replaced
     * @param w width in pixels
     * @param h height in pixels
     * @param comp channels per pixel, 1 to 4 (grey, grey and alpha, RGB, RGBA)
     * @param data address of the pixels: {@code h} rows of {@code w} pixels of {@code comp} bytes, top row first, rows
     *     packed
     * @return 1 on success, 0 when the encoder fails or the file cannot be opened, written or closed
     */
    public static native int nstbi_write_bmp(long filename, int w, int h, int comp, long data);

    /**
     * Writes a TGA file, run-length encoded unless {@link #nstbi_write_tga_with_rle} says otherwise.
     *
     * @param filename address of the NUL-terminated file name, created or replaced
     * @param w width in pixels
     * @param h height in pixels
     * @param comp channels per pixel, 1 to 4 (grey, grey and alpha, RGB, RGBA)
     * @param data address of the pixels: {@code h} rows of {@code w} pixels of {@code comp} bytes, top row first, rows
     *     packed
     * @return 1 on success, 0 when the encoder fails or the file cannot be opened, written or closed
     */
    public static native int nstbi_write_tga(long filename, int w, int h, int comp, long data);

    /**
     * Writes a Radiance HDR file of linear floats: alpha is dropped, grey is written to all three channels.
     *
     * @param filename address of the NUL-terminated file name, created or replaced
     * @param w width in pixels
     * @param h height in pixels
     * @param comp channels per pixel, 1 to 4 (grey, grey and alpha, RGB, RGBA)
     * @param data address of the float samples: {@code h} rows of {@code w} pixels of {@code comp} floats, top row
     *     first
     * @return 1 on success, 0 when the encoder fails or the file cannot be opened, written or closed
     */
    public static native int nstbi_write_hdr(long filename, int w, int h, int comp, long data);

    /**
     * Writes a Radiance HDR file of linear floats: alpha is dropped, grey is written to all three channels.
     *
     * @param filename address of the NUL-terminated file name, created or replaced
     * @param w width in pixels
     * @param h height in pixels
     * @param comp channels per pixel, 1 to 4 (grey, grey and alpha, RGB, RGBA)
     * @param data the float samples: {@code h} rows of {@code w} pixels of {@code comp} floats, top row first
     * @return 1 on success, 0 when the encoder fails or the file cannot be opened, written or closed
     */
    public static native int nstbi_write_hdr(long filename, int w, int h, int comp, float[] data);

    /**
     * Writes a baseline JPEG file; alpha is ignored.
     *
     * @param filename address of the NUL-terminated file name, created or replaced
     * @param w width in pixels
     * @param h height in pixels
     * @param comp channels per pixel, 1 to 4 (grey, grey and alpha, RGB, RGBA)
     * @param data address of the pixels: {@code h} rows of {@code w} pixels of {@code comp} bytes, top row first, rows
     *     packed
     * @param quality 1 to 100 (clamped; 0 means 90); from 91 on colour is not subsampled
     * @return 1 on success, 0 when the encoder fails or the file cannot be opened, written or closed
     */
    public static native int nstbi_write_jpg(long filename, int w, int h, int comp, long data, int quality);

    // ---- Writing through a write function -----------------------------------------

    /**
     * Encodes a PNG (8 bits per channel) and hands the whole file to {@code func} in one call.
     *
     * @param func address of the write function, called with each piece of the file in order
     * @param context pointer passed to every call of {@code func}
     * @param w width in pixels
     * @param h height in pixels
     * @param comp channels per pixel, 1 to 4 (grey, grey and alpha, RGB, RGBA)
     * @param data address of the pixels: {@code h} rows of {@code w} pixels of {@code comp} bytes, top row first
     * @param stride_in_bytes bytes from the start of one row to the next, or 0 for {@code w * comp}
     * @return 1 on success, 0 when the encoder fails
     */
    public static native int nstbi_write_png_to_func(long func, long context, int w, int h, int comp, long data,
            int stride_in_bytes);

    /**
     * Encodes a BMP through {@code func}: grey expanded to RGB; alpha kept only with 4 channels.
     *
     * @param func address of the write function, called with each piece of the file in order
     * @param context pointer passed to every call of {@code func}
     * @param w width in pixels
     * @param h height in pixels
     * @param comp channels per pixel, 1 to 4 (grey, grey and alpha, RGB, RGBA)
     * @param data address of the pixels: {@code h} rows of {@code w} pixels of {@code comp} bytes, top row first, rows
     *     packed
     * @return 1 on success, 0 when the encoder fails
     */
    public static native int nstbi_write_bmp_to_func(long func, long context, int w, int h, int comp, long data);

    /**
     * Encodes a TGA through {@code func}, run-length encoded unless {@link #nstbi_write_tga_with_rle} says
     * otherwise.
     *
     * @param func address of the write function, called with each piece of the file in order
     * @param context pointer passed to every call of {@code func}
     * @param w width in pixels
     * @param h height in pixels
     * @param comp channels per pixel, 1 to 4 (grey, grey and alpha, RGB, RGBA)
     * @param data address of the pixels: {@code h} rows of {@code w} pixels of {@code comp} bytes, top row first, rows
     *     packed
     * @return 1 on success, 0 when the encoder fails
     */
    public static native int nstbi_write_tga_to_func(long func, long context, int w, int h, int comp, long data);

    /**
     * Encodes a Radiance HDR image of linear floats through {@code func}: alpha is dropped, grey is written
     * to all three channels.
     *
     * @param func address of the write function, called with each piece of the file in order
     * @param context pointer passed to every call of {@code func}
     * @param w width in pixels
     * @param h height in pixels
     * @param comp channels per pixel, 1 to 4 (grey, grey and alpha, RGB, RGBA)
     * @param data address of the float samples: {@code h} rows of {@code w} pixels of {@code comp} floats, top row
     *     first
     * @return 1 on success, 0 when the encoder fails
     */
    public static native int nstbi_write_hdr_to_func(long func, long context, int w, int h, int comp, long data);

    /**
     * Encodes a Radiance HDR image of linear floats through {@code func}: alpha is dropped, grey is written
     * to all three channels.
     *
     * @param func address of the write function, called with each piece of the file in order
     * @param context pointer passed to every call of {@code func}
     * @param w width in pixels
     * @param h height in pixels
     * @param comp channels per pixel, 1 to 4 (grey, grey and alpha, RGB, RGBA)
     * @param data the float samples: {@code h} rows of {@code w} pixels of {@code comp} floats, top row first
     * @return 1 on success, 0 when the encoder fails
     */
    public static native int nstbi_write_hdr_to_func(long func, long context, int w, int h, int comp, float[] data);

    /**
     * Encodes a baseline JPEG through {@code func}; alpha is ignored.
     *
     * @param func address of the write function, called with each piece of the file in order
     * @param context pointer passed to every call of {@code func}
     * @param w width in pixels
     * @param h height in pixels
     * @param comp channels per pixel, 1 to 4 (grey, grey and alpha, RGB, RGBA)
     * @param data address of the pixels: {@code h} rows of {@code w} pixels of {@code comp} bytes, top row first, rows
     *     packed
     * @param quality 1 to 100 (clamped; 0 means 90); from 91 on colour is not subsampled
     * @return 1 on success, 0 when the encoder fails
     */
    public static native int nstbi_write_jpg_to_func(long func, long context, int w, int h, int comp, long data,
            int quality);

    // ---- Options and the compressor -----------------------------------------------

    /**
     * Address of the int PNG compression level (initially 8).
     *
     * @return address of stb's process-wide int, read by every PNG encode: the DEFLATE effort, higher compresses more
     */
    public static native long nstbi_write_png_compression_level();

    /**
     * Address of the int forced PNG filter (initially -1: chosen per row).
     *
     * @return address of stb's process-wide int, read by every PNG encode: 0 to 4 forces that filter on every row,
     *     other values let stb choose per row
     */
    public static native long nstbi_write_force_png_filter();

    /**
     * Address of the int TGA run-length switch (initially 1).
     *
     * @return address of stb's process-wide int, read by every TGA encode: nonzero to run-length encode, 0 not to
     */
    public static native long nstbi_write_tga_with_rle();

    /**
     * Address of {@code unsigned char *stbi_zlib_compress(unsigned char *data, int data_len,
     * int *out_len, int quality)}; its result is released with the allocator table's free.
     *
     * @return address of the function: it compresses {@code data_len} bytes into a zlib stream, stores its length at
     *     {@code out_len} and returns it, or null on failure; {@code quality} is the effort, raised to 5 when lower
     */
    public static native long nstbi_zlib_compress();

    /**
     * Process-wide: every encoder writes the rows in reverse order when non-zero.
     *
     * @param flag nonzero to write the last row of {@code data} first, 0 for the first row first (initially 0)
     */
    public static native void nstbi_flip_vertically_on_write(int flag);
}

package org.zarvik.stb;

/**
 * stb_image: decoding images from files, memory and reader callbacks; probing; decoder settings;
 * zlib and raw DEFLATE decoding. Pixel buffers and other returned blocks come from the allocator
 * table and are released with {@link #nstbi_image_free}.
 *
 * <p>Decoded pixels are rows of interleaved channels, top row first unless flipping is on; the
 * loaders' channel counts mean 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA. A reader-callback record
 * ({@code stbi_io_callbacks}) holds three function addresses: {@code int read(void *user, char *data,
 * int size)}, {@code void skip(void *user, int n)} and {@code int eof(void *user)}. Array forms take
 * arrays of at least one element, never null, and store into their first element.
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

    /**
     * Decodes an image file to 8 bits per channel (16-bit and HDR images converted).
     *
     * @param filename address of the NUL-terminated file name
     * @param x address of an int that receives the width in pixels
     * @param y address of an int that receives the height in pixels
     * @param channels_in_file address of an int that receives the file's channel count
     * @param desired_channels channels per pixel of the result, 1 to 4, or 0 for the file's count
     * @return address of the pixels, or 0 on failure (see {@link #nstbi_failure_reason})
     */
    public static native long nstbi_load(long filename, long x, long y, long channels_in_file, int desired_channels);

    /**
     * Decodes an image file to 8 bits per channel (16-bit and HDR images converted).
     *
     * @param filename address of the NUL-terminated file name
     * @param x receives the width in pixels
     * @param y receives the height in pixels
     * @param channels_in_file receives the file's channel count
     * @param desired_channels channels per pixel of the result, 1 to 4, or 0 for the file's count
     * @return address of the pixels, or 0 on failure (see {@link #nstbi_failure_reason})
     */
    public static native long nstbi_load(long filename, int[] x, int[] y, int[] channels_in_file,
            int desired_channels);

    /**
     * Decodes an image in memory to 8 bits per channel (16-bit and HDR images converted).
     *
     * @param buffer address of the encoded image
     * @param len byte length of the encoded image
     * @param x address of an int that receives the width in pixels
     * @param y address of an int that receives the height in pixels
     * @param channels_in_file address of an int that receives the file's channel count
     * @param desired_channels channels per pixel of the result, 1 to 4, or 0 for the file's count
     * @return address of the pixels, or 0 on failure (see {@link #nstbi_failure_reason})
     */
    public static native long nstbi_load_from_memory(long buffer, int len, long x, long y, long channels_in_file,
            int desired_channels);

    /**
     * Decodes an image in memory to 8 bits per channel (16-bit and HDR images converted).
     *
     * @param buffer address of the encoded image
     * @param len byte length of the encoded image
     * @param x receives the width in pixels
     * @param y receives the height in pixels
     * @param channels_in_file receives the file's channel count
     * @param desired_channels channels per pixel of the result, 1 to 4, or 0 for the file's count
     * @return address of the pixels, or 0 on failure (see {@link #nstbi_failure_reason})
     */
    public static native long nstbi_load_from_memory(long buffer, int len, int[] x, int[] y, int[] channels_in_file,
            int desired_channels);

    /**
     * Decodes an image read through callbacks to 8 bits per channel (16-bit and HDR images converted).
     *
     * @param clbk address of an {@code stbi_io_callbacks} record (copied at the start of the call)
     * @param user pointer passed to every callback
     * @param x address of an int that receives the width in pixels
     * @param y address of an int that receives the height in pixels
     * @param channels_in_file address of an int that receives the file's channel count
     * @param desired_channels channels per pixel of the result, 1 to 4, or 0 for the file's count
     * @return address of the pixels, or 0 on failure (see {@link #nstbi_failure_reason})
     */
    public static native long nstbi_load_from_callbacks(long clbk, long user, long x, long y, long channels_in_file,
            int desired_channels);

    /**
     * Decodes an image read through callbacks to 8 bits per channel (16-bit and HDR images converted).
     *
     * @param clbk address of an {@code stbi_io_callbacks} record (copied at the start of the call)
     * @param user pointer passed to every callback
     * @param x receives the width in pixels
     * @param y receives the height in pixels
     * @param channels_in_file receives the file's channel count
     * @param desired_channels channels per pixel of the result, 1 to 4, or 0 for the file's count
     * @return address of the pixels, or 0 on failure (see {@link #nstbi_failure_reason})
     */
    public static native long nstbi_load_from_callbacks(long clbk, long user, int[] x, int[] y,
            int[] channels_in_file, int desired_channels);

    /**
     * Decodes an image file to 16 bits per channel (8-bit images widened, v to v * 257).
     *
     * @param filename address of the NUL-terminated file name
     * @param x address of an int that receives the width in pixels
     * @param y address of an int that receives the height in pixels
     * @param channels_in_file address of an int that receives the file's channel count
     * @param desired_channels channels per pixel of the result, 1 to 4, or 0 for the file's count
     * @return address of the 16-bit samples, or 0 on failure (see {@link #nstbi_failure_reason})
     */
    public static native long nstbi_load_16(long filename, long x, long y, long channels_in_file,
            int desired_channels);

    /**
     * Decodes an image file to 16 bits per channel (8-bit images widened, v to v * 257).
     *
     * @param filename address of the NUL-terminated file name
     * @param x receives the width in pixels
     * @param y receives the height in pixels
     * @param channels_in_file receives the file's channel count
     * @param desired_channels channels per pixel of the result, 1 to 4, or 0 for the file's count
     * @return address of the 16-bit samples, or 0 on failure (see {@link #nstbi_failure_reason})
     */
    public static native long nstbi_load_16(long filename, int[] x, int[] y, int[] channels_in_file,
            int desired_channels);

    /**
     * Decodes an image in memory to 16 bits per channel (8-bit images widened, v to v * 257).
     *
     * @param buffer address of the encoded image
     * @param len byte length of the encoded image
     * @param x address of an int that receives the width in pixels
     * @param y address of an int that receives the height in pixels
     * @param channels_in_file address of an int that receives the file's channel count
     * @param desired_channels channels per pixel of the result, 1 to 4, or 0 for the file's count
     * @return address of the 16-bit samples, or 0 on failure (see {@link #nstbi_failure_reason})
     */
    public static native long nstbi_load_16_from_memory(long buffer, int len, long x, long y, long channels_in_file,
            int desired_channels);

    /**
     * Decodes an image in memory to 16 bits per channel (8-bit images widened, v to v * 257).
     *
     * @param buffer address of the encoded image
     * @param len byte length of the encoded image
     * @param x receives the width in pixels
     * @param y receives the height in pixels
     * @param channels_in_file receives the file's channel count
     * @param desired_channels channels per pixel of the result, 1 to 4, or 0 for the file's count
     * @return address of the 16-bit samples, or 0 on failure (see {@link #nstbi_failure_reason})
     */
    public static native long nstbi_load_16_from_memory(long buffer, int len, int[] x, int[] y,
            int[] channels_in_file, int desired_channels);

    /**
     * Decodes an image read through callbacks to 16 bits per channel (8-bit images widened, v to v * 257).
     *
     * @param clbk address of an {@code stbi_io_callbacks} record (copied at the start of the call)
     * @param user pointer passed to every callback
     * @param x address of an int that receives the width in pixels
     * @param y address of an int that receives the height in pixels
     * @param channels_in_file address of an int that receives the file's channel count
     * @param desired_channels channels per pixel of the result, 1 to 4, or 0 for the file's count
     * @return address of the 16-bit samples, or 0 on failure (see {@link #nstbi_failure_reason})
     */
    public static native long nstbi_load_16_from_callbacks(long clbk, long user, long x, long y,
            long channels_in_file, int desired_channels);

    /**
     * Decodes an image read through callbacks to 16 bits per channel (8-bit images widened, v to v * 257).
     *
     * @param clbk address of an {@code stbi_io_callbacks} record (copied at the start of the call)
     * @param user pointer passed to every callback
     * @param x receives the width in pixels
     * @param y receives the height in pixels
     * @param channels_in_file receives the file's channel count
     * @param desired_channels channels per pixel of the result, 1 to 4, or 0 for the file's count
     * @return address of the 16-bit samples, or 0 on failure (see {@link #nstbi_failure_reason})
     */
    public static native long nstbi_load_16_from_callbacks(long clbk, long user, int[] x, int[] y,
            int[] channels_in_file, int desired_channels);

    /**
     * Decodes an image file to floats (HDR values as stored; other images through the
     * {@code ldr_to_hdr} gamma and scale, alpha linear).
     *
     * @param filename address of the NUL-terminated file name
     * @param x address of an int that receives the width in pixels
     * @param y address of an int that receives the height in pixels
     * @param channels_in_file address of an int that receives the file's channel count
     * @param desired_channels channels per pixel of the result, 1 to 4, or 0 for the file's count
     * @return address of the float samples, or 0 on failure (see {@link #nstbi_failure_reason})
     */
    public static native long nstbi_loadf(long filename, long x, long y, long channels_in_file, int desired_channels);

    /**
     * Decodes an image file to floats (HDR values as stored; other images through the
     * {@code ldr_to_hdr} gamma and scale, alpha linear).
     *
     * @param filename address of the NUL-terminated file name
     * @param x receives the width in pixels
     * @param y receives the height in pixels
     * @param channels_in_file receives the file's channel count
     * @param desired_channels channels per pixel of the result, 1 to 4, or 0 for the file's count
     * @return address of the float samples, or 0 on failure (see {@link #nstbi_failure_reason})
     */
    public static native long nstbi_loadf(long filename, int[] x, int[] y, int[] channels_in_file,
            int desired_channels);

    /**
     * Decodes an image in memory to floats (HDR values as stored; other images through the
     * {@code ldr_to_hdr} gamma and scale, alpha linear).
     *
     * @param buffer address of the encoded image
     * @param len byte length of the encoded image
     * @param x address of an int that receives the width in pixels
     * @param y address of an int that receives the height in pixels
     * @param channels_in_file address of an int that receives the file's channel count
     * @param desired_channels channels per pixel of the result, 1 to 4, or 0 for the file's count
     * @return address of the float samples, or 0 on failure (see {@link #nstbi_failure_reason})
     */
    public static native long nstbi_loadf_from_memory(long buffer, int len, long x, long y, long channels_in_file,
            int desired_channels);

    /**
     * Decodes an image in memory to floats (HDR values as stored; other images through the
     * {@code ldr_to_hdr} gamma and scale, alpha linear).
     *
     * @param buffer address of the encoded image
     * @param len byte length of the encoded image
     * @param x receives the width in pixels
     * @param y receives the height in pixels
     * @param channels_in_file receives the file's channel count
     * @param desired_channels channels per pixel of the result, 1 to 4, or 0 for the file's count
     * @return address of the float samples, or 0 on failure (see {@link #nstbi_failure_reason})
     */
    public static native long nstbi_loadf_from_memory(long buffer, int len, int[] x, int[] y, int[] channels_in_file,
            int desired_channels);

    /**
     * Decodes an image read through callbacks to floats (HDR values as stored; other images
     * through the {@code ldr_to_hdr} gamma and scale, alpha linear).
     *
     * @param clbk address of an {@code stbi_io_callbacks} record (copied at the start of the call)
     * @param user pointer passed to every callback
     * @param x address of an int that receives the width in pixels
     * @param y address of an int that receives the height in pixels
     * @param channels_in_file address of an int that receives the file's channel count
     * @param desired_channels channels per pixel of the result, 1 to 4, or 0 for the file's count
     * @return address of the float samples, or 0 on failure (see {@link #nstbi_failure_reason})
     */
    public static native long nstbi_loadf_from_callbacks(long clbk, long user, long x, long y, long channels_in_file,
            int desired_channels);

    /**
     * Decodes an image read through callbacks to floats (HDR values as stored; other images
     * through the {@code ldr_to_hdr} gamma and scale, alpha linear).
     *
     * @param clbk address of an {@code stbi_io_callbacks} record (copied at the start of the call)
     * @param user pointer passed to every callback
     * @param x receives the width in pixels
     * @param y receives the height in pixels
     * @param channels_in_file receives the file's channel count
     * @param desired_channels channels per pixel of the result, 1 to 4, or 0 for the file's count
     * @return address of the float samples, or 0 on failure (see {@link #nstbi_failure_reason})
     */
    public static native long nstbi_loadf_from_callbacks(long clbk, long user, int[] x, int[] y,
            int[] channels_in_file, int desired_channels);

    /**
     * Decodes every frame of a GIF in memory, composed as displayed, at 8 bits per channel.
     *
     * @param buffer address of the GIF data
     * @param len byte length of the GIF data
     * @param delays address of a pointer that receives an array of one int per frame, each frame's delay in
     *     milliseconds (release it with {@link #nstbi_image_free}); or 0 not to receive it
     * @param x address of an int that receives the frame width in pixels
     * @param y address of an int that receives the frame height in pixels
     * @param z address of an int that receives the number of frames
     * @param comp address of an int that receives the channel count stb reports for a GIF (4)
     * @param req_comp channels per pixel of the result, 1 to 4, or 0 for 4
     * @return address of the frames one after another, each {@code x * y} pixels; 0 on failure
     */
    public static native long nstbi_load_gif_from_memory(long buffer, int len, long delays, long x, long y, long z,
            long comp, int req_comp);

    /**
     * Decodes every frame of a GIF in memory, composed as displayed, at 8 bits per channel.
     *
     * @param buffer address of the GIF data
     * @param len byte length of the GIF data
     * @param delays address of a pointer that receives an array of one int per frame, each frame's delay in
     *     milliseconds (release it with {@link #nstbi_image_free}); or 0 not to receive it
     * @param x receives the frame width in pixels
     * @param y receives the frame height in pixels
     * @param z receives the number of frames
     * @param comp receives the channel count stb reports for a GIF (4)
     * @param req_comp channels per pixel of the result, 1 to 4, or 0 for 4
     * @return address of the frames one after another, each {@code x * y} pixels; 0 on failure
     */
    public static native long nstbi_load_gif_from_memory(long buffer, int len, long delays, int[] x, int[] y,
            int[] z, int[] comp, int req_comp);

    /**
     * Releases a block returned by a loader, a GIF delay array or a zlib decoder.
     *
     * @param retval_from_stbi_load address of the block
     */
    public static native void nstbi_image_free(long retval_from_stbi_load);

    /**
     * The calling thread's last failure message (a static NUL-terminated string), 0 if none.
     * A successful decode leaves the message of an earlier failure in place, and reading a GIF's
     * header sets it to the empty string.
     *
     * @return address of the message, or 0 if none was recorded on this thread
     */
    public static native long nstbi_failure_reason();

    // ---- Probing ----------------------------------------------------------------

    /**
     * Width, height and channel count of an image file without decoding it; 1 when recognised.
     *
     * @param filename address of the NUL-terminated file name
     * @param x address of an int that receives the width in pixels
     * @param y address of an int that receives the height in pixels
     * @param comp address of an int that receives the file's channel count
     * @return 1 when the image's header was read, 0 otherwise (see {@link #nstbi_failure_reason})
     */
    public static native int nstbi_info(long filename, long x, long y, long comp);

    /**
     * Width, height and channel count of an image file without decoding it; 1 when recognised.
     *
     * @param filename address of the NUL-terminated file name
     * @param x receives the width in pixels
     * @param y receives the height in pixels
     * @param comp receives the file's channel count
     * @return 1 when the image's header was read, 0 otherwise (see {@link #nstbi_failure_reason})
     */
    public static native int nstbi_info(long filename, int[] x, int[] y, int[] comp);

    /**
     * Width, height and channel count of an image in memory without decoding it; 1 when recognised.
     *
     * @param buffer address of the encoded image
     * @param len byte length of the encoded image
     * @param x address of an int that receives the width in pixels
     * @param y address of an int that receives the height in pixels
     * @param comp address of an int that receives the file's channel count
     * @return 1 when the image's header was read, 0 otherwise (see {@link #nstbi_failure_reason})
     */
    public static native int nstbi_info_from_memory(long buffer, int len, long x, long y, long comp);

    /**
     * Width, height and channel count of an image in memory without decoding it; 1 when recognised.
     *
     * @param buffer address of the encoded image
     * @param len byte length of the encoded image
     * @param x receives the width in pixels
     * @param y receives the height in pixels
     * @param comp receives the file's channel count
     * @return 1 when the image's header was read, 0 otherwise (see {@link #nstbi_failure_reason})
     */
    public static native int nstbi_info_from_memory(long buffer, int len, int[] x, int[] y, int[] comp);

    /**
     * Width, height and channel count of an image read through callbacks, without decoding it;
     * 1 when recognised.
     *
     * @param clbk address of an {@code stbi_io_callbacks} record (copied at the start of the call)
     * @param user pointer passed to every callback
     * @param x address of an int that receives the width in pixels
     * @param y address of an int that receives the height in pixels
     * @param comp address of an int that receives the file's channel count
     * @return 1 when the image's header was read, 0 otherwise (see {@link #nstbi_failure_reason})
     */
    public static native int nstbi_info_from_callbacks(long clbk, long user, long x, long y, long comp);

    /**
     * Width, height and channel count of an image read through callbacks, without decoding it;
     * 1 when recognised.
     *
     * @param clbk address of an {@code stbi_io_callbacks} record (copied at the start of the call)
     * @param user pointer passed to every callback
     * @param x receives the width in pixels
     * @param y receives the height in pixels
     * @param comp receives the file's channel count
     * @return 1 when the image's header was read, 0 otherwise (see {@link #nstbi_failure_reason})
     */
    public static native int nstbi_info_from_callbacks(long clbk, long user, int[] x, int[] y, int[] comp);

    /**
     * 1 when the data starts with a Radiance signature.
     *
     * @param filename address of the NUL-terminated file name
     * @return 1 for a Radiance HDR file, 0 otherwise or when the file cannot be opened
     */
    public static native int nstbi_is_hdr(long filename);

    /**
     * 1 when the data starts with a Radiance signature.
     *
     * @param buffer address of the encoded image
     * @param len byte length of the encoded image
     * @return 1 for a Radiance HDR image, else 0
     */
    public static native int nstbi_is_hdr_from_memory(long buffer, int len);

    /**
     * 1 when the data read through the callbacks starts with a Radiance signature.
     *
     * @param clbk address of an {@code stbi_io_callbacks} record (copied at the start of the call)
     * @param user pointer passed to every callback
     * @return 1 for a Radiance HDR image, else 0
     */
    public static native int nstbi_is_hdr_from_callbacks(long clbk, long user);

    /**
     * 1 for a PNG, PSD or PNM image with 16 bits per channel.
     *
     * @param filename address of the NUL-terminated file name
     * @return 1 for a 16-bit image, 0 otherwise or when the file cannot be opened
     */
    public static native int nstbi_is_16_bit(long filename);

    /**
     * 1 for a PNG, PSD or PNM image in memory with 16 bits per channel.
     *
     * @param buffer address of the encoded image
     * @param len byte length of the encoded image
     * @return 1 for a 16-bit image, else 0
     */
    public static native int nstbi_is_16_bit_from_memory(long buffer, int len);

    /**
     * 1 for a PNG, PSD or PNM image read through callbacks with 16 bits per channel.
     *
     * @param clbk address of an {@code stbi_io_callbacks} record (copied at the start of the call)
     * @param user pointer passed to every callback
     * @return 1 for a 16-bit image, else 0
     */
    public static native int nstbi_is_16_bit_from_callbacks(long clbk, long user);

    // ---- Decoder settings -------------------------------------------------------

    /**
     * Process-wide: loaders return rows bottom-up when non-zero.
     *
     * @param flag_true_if_should_flip nonzero to return the bottom row first, 0 for top first (initially 0)
     */
    public static native void nstbi_set_flip_vertically_on_load(int flag_true_if_should_flip);

    /**
     * Process-wide: iPhone PNGs (CgBI) get red and blue swapped back when non-zero.
     *
     * @param flag_true_if_should_convert nonzero to convert BGR back to RGB, 0 to return it as stored (initially 0)
     */
    public static native void nstbi_convert_iphone_png_to_rgb(int flag_true_if_should_convert);

    /**
     * Process-wide: the iPhone conversion also divides colours by alpha when non-zero.
     *
     * @param flag_true_if_should_unpremultiply nonzero to divide by alpha, 0 to keep premultiplied colours (initially
     *     0)
     */
    public static native void nstbi_set_unpremultiply_on_load(int flag_true_if_should_unpremultiply);

    /**
     * The calling thread's own flip flag; from then on the thread ignores the process-wide one.
     *
     * @param flag_true_if_should_flip nonzero to return the bottom row first, 0 for top first
     */
    public static native void stbi_set_flip_vertically_on_load_thread(int flag_true_if_should_flip);

    /**
     * The calling thread's own iPhone conversion flag; from then on the thread ignores the
     * process-wide one.
     *
     * @param flag_true_if_should_convert nonzero to convert BGR back to RGB, 0 to return it as stored
     */
    public static native void nstbi_convert_iphone_png_to_rgb_thread(int flag_true_if_should_convert);

    /**
     * The calling thread's own unpremultiply flag; from then on the thread ignores the
     * process-wide one.
     *
     * @param flag_true_if_should_unpremultiply nonzero to divide by alpha, 0 to keep premultiplied colours
     */
    public static native void nstbi_set_unpremultiply_on_load_thread(int flag_true_if_should_unpremultiply);

    /**
     * Process-wide: the gamma of HDR values loaded as 8-bit, each value becoming
     * {@code 255 * (v / scale)^(1 / gamma)}.
     *
     * @param gamma the gamma (initially 2.2)
     */
    public static native void stbi_hdr_to_ldr_gamma(float gamma);

    /**
     * Process-wide: the scale of HDR values loaded as 8-bit, each value becoming
     * {@code 255 * (v / scale)^(1 / gamma)}.
     *
     * @param scale the HDR value that maps to 255 (initially 1)
     */
    public static native void stbi_hdr_to_ldr_scale(float scale);

    /**
     * Process-wide: the gamma of 8-bit colour channels loaded as float, each value becoming
     * {@code (v / 255)^gamma * scale}.
     *
     * @param gamma the gamma (initially 2.2)
     */
    public static native void stbi_ldr_to_hdr_gamma(float gamma);

    /**
     * Process-wide: the scale of 8-bit colour channels loaded as float, each value becoming
     * {@code (v / 255)^gamma * scale}.
     *
     * @param scale the float that 255 maps to (initially 1)
     */
    public static native void stbi_ldr_to_hdr_scale(float scale);

    // ---- Zlib decoding ----------------------------------------------------------

    /**
     * Inflates a zlib stream into a block that starts at {@code initial_size} bytes and grows as
     * needed; stores the length at {@code outlen} unless it is 0. Returns 0 on failure, and for an
     * {@code initial_size} of 0 or less. Release the block with {@link #nstbi_image_free}.
     *
     * @param buffer address of the zlib stream
     * @param len byte length of the stream
     * @param initial_size size in bytes of the first output block
     * @param outlen address of an int that receives the inflated length, or 0
     * @return address of the inflated bytes, or 0 on failure
     */
    public static native long nstbi_zlib_decode_malloc_guesssize(long buffer, int len, int initial_size,
            long outlen);

    /**
     * As {@link #nstbi_zlib_decode_malloc_guesssize}; {@code parse_header} 0 reads raw DEFLATE.
     *
     * @param buffer address of the zlib stream, or of raw DEFLATE data
     * @param len byte length of the stream
     * @param initial_size size in bytes of the first output block
     * @param outlen address of an int that receives the inflated length, or 0
     * @param parse_header nonzero for a zlib stream (header and checks), 0 for raw DEFLATE
     * @return address of the inflated bytes, or 0 on failure
     */
    public static native long nstbi_zlib_decode_malloc_guesssize_headerflag(long buffer, int len,
            int initial_size, long outlen, int parse_header);

    /**
     * Inflates a zlib stream into a block that starts at 16 KiB and grows as needed. Release the
     * block with {@link #nstbi_image_free}.
     *
     * @param buffer address of the zlib stream
     * @param len byte length of the stream
     * @param outlen address of an int that receives the inflated length, or 0
     * @return address of the inflated bytes, or 0 on failure
     */
    public static native long nstbi_zlib_decode_malloc(long buffer, int len, long outlen);

    /**
     * Inflates raw DEFLATE data (no zlib header or checksum) into a block that starts at 16 KiB
     * and grows as needed. Release the block with {@link #nstbi_image_free}.
     *
     * @param buffer address of the DEFLATE data
     * @param len byte length of the data
     * @param outlen address of an int that receives the inflated length, or 0
     * @return address of the inflated bytes, or 0 on failure
     */
    public static native long nstbi_zlib_decode_noheader_malloc(long buffer, int len, long outlen);

    /**
     * Inflates a zlib stream into a fixed buffer; the number of bytes written, or -1.
     *
     * @param obuffer address of the output buffer
     * @param olen size of the output buffer in bytes
     * @param ibuffer address of the zlib stream
     * @param ilen byte length of the stream
     * @return the number of bytes written, or -1 when the stream is damaged or does not fit
     */
    public static native int nstbi_zlib_decode_buffer(long obuffer, int olen, long ibuffer, int ilen);

    /**
     * Inflates raw DEFLATE data (no zlib header or checksum) into a fixed buffer.
     *
     * @param obuffer address of the output buffer
     * @param olen size of the output buffer in bytes
     * @param ibuffer address of the DEFLATE data
     * @param ilen byte length of the data
     * @return the number of bytes written, or -1 when the data is damaged or does not fit
     */
    public static native int nstbi_zlib_decode_noheader_buffer(long obuffer, int olen, long ibuffer, int ilen);
}

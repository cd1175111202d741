package org.zarvik.stb.host;

/**
 * The API's own copy of stb_image, in {@code libzarvik_hostsupport.so}: one native call per decode
 * that carries the call's options and leaves what the API reads afterwards in an out block. The
 * library's {@code STBImage} natives never see these settings. Every block a method here returns
 * (pixels, GIF frames and delays, inflated data) is released with {@link #free} and nothing else.
 *
 * <p>Thread safety: every method may run on any thread; the per-call settings live in stb's
 * thread-local state of this copy, set and used within the one call.
 */
public final class ImageDecoding {
    static {
        HostSupport.load();
    }

    /** Bits of the flags argument. */
    public static final int FLIP = 1, CONVERT_IPHONE = 2, UNPREMULTIPLY = 4;

    /** Offsets in the out block of {@link #decode}: ints, the failure message's address, the probe's verdict. */
    public static final int WIDTH = 0, HEIGHT = 4, CHANNELS = 8, TRUNCATED = 12, REASON = 16, PROBE = 24;
    /** {@link #PROBE}: the size (at {@link #WIDTH}, {@link #HEIGHT}) needs the caller's checks; nothing decoded. */
    public static final int PROBE_NEEDS_CHECK = 1;
    /** {@link #PROBE}: stb's probe refused the data, its message at {@link #REASON}; nothing decoded. */
    public static final int PROBE_FAILED = 2;
    /** {@link #TRUNCATED}: stb read past the end of the data. */
    public static final int READ_PAST_END = 1;
    /** {@link #TRUNCATED}: the data was measured too short before any decode; no pixels. */
    public static final int MEASURED_SHORT = 2;

    /** Offsets in the out block of {@link #decodeFrames}. */
    public static final int FRAMES_WIDTH = 0, FRAMES_HEIGHT = 4, FRAMES_COUNT = 8, FRAMES_CHANNELS = 12,
            FRAMES_DELAYS = 16, FRAMES_TRUNCATED = 24, FRAMES_PROBE = 28, FRAMES_REASON = 32;

    /** Offsets in the out block of {@link #inflate}. */
    public static final int INFLATED_LENGTH = 0, INFLATE_REASON = 8;

    /** Bytes every out block needs. */
    public static final int OUT_BYTES = 40;

    private ImageDecoding() {}

    /**
     * stb's 8-bit ({@code bits} 8), 16-bit (16) or float (32) decode of {@code length} bytes at
     * {@code data}, with the call's flags, HDR/LDR factors (as stb's setters take them) and a cap on
     * what zlib data may inflate to ({@code inflateLimit}, negative for none). Unless
     * {@code partial} is non-zero, TGA, PSD and Radiance data that stb would read past its end is
     * refused before it decodes ({@link #MEASURED_SHORT}). Leaves size, channels in the file, the
     * truncation fact and, on failure, stb's message (0 if none) in the out block. With
     * {@code maxPixels} 0 or more, stb's probe runs first (leaving the size it reads, a top-down
     * BMP's height made positive), and only an image whose size, taken three times, is within
     * {@code maxPixels} (and whose four bytes a pixel an int can count) is decoded in the same call.
     *
     * @param data address of the encoded image
     * @param length byte length of the encoded image
     * @param out address of an out block of {@link #OUT_BYTES} bytes, read at {@link #WIDTH} to {@link #PROBE}
     * @param channels channels per pixel of the result, 1 to 4, or 0 for the file's count
     * @param bits 8, 16 or 32 (float) bits per channel of the result
     * @param flags {@link #FLIP}, {@link #CONVERT_IPHONE} and {@link #UNPREMULTIPLY}, or-ed
     * @param hdrToLdrGamma the gamma of HDR data decoded to 8 or 16 bits
     * @param hdrToLdrScale the HDR value that maps to full scale
     * @param ldrToHdrGamma the gamma of 8-bit colour decoded to float
     * @param ldrToHdrScale the float that full scale maps to
     * @param inflateLimit the most bytes zlib data may inflate to, or negative for no limit
     * @param partial nonzero to decode TGA, PSD and Radiance data even when stb would read past its end
     * @param maxPixels the pixel budget of the probe, or negative to decode without probing
     * @return the pixels, or 0
     */
    public static native long decode(long data, int length, long out, int channels, int bits, int flags,
            float hdrToLdrGamma, float hdrToLdrScale, float ldrToHdrGamma, float ldrToHdrScale, int inflateLimit,
            int partial, long maxPixels);

    /**
     * Every frame of a GIF as 4-channel pixels, with the call's flags; the delay array's address,
     * sizes, frame count, truncation fact and message in the out block. With {@code maxPixels} 0 or
     * more, stb's probe runs first and the GIF is decoded in the same call only when
     * {@code frameCount} frames plus two canvases of its size fit {@code maxPixels} and the frames'
     * 4-byte pixels an int can count; else the probe's verdict ({@link #PROBE_NEEDS_CHECK} with the
     * size, or {@link #PROBE_FAILED}) is at {@link #FRAMES_PROBE}.
     *
     * @param data address of the GIF data
     * @param length byte length of the GIF data
     * @param out address of an out block of {@link #OUT_BYTES} bytes, read at {@link #FRAMES_WIDTH} to
     *     {@link #FRAMES_REASON}
     * @param flags {@link #FLIP}, {@link #CONVERT_IPHONE} and {@link #UNPREMULTIPLY}, or-ed
     * @param maxPixels the pixel budget of the probe, or negative to decode without probing
     * @param frameCount the number of frames the caller counted in the data, for the probe's budget
     * @return the frames, or 0
     */
    public static native long decodeFrames(long data, int length, long out, int flags, long maxPixels,
            int frameCount);

    /**
     * stb's growing inflate of a zlib stream ({@code header} 1) or raw DEFLATE data (0), starting
     * with a block of {@code initialSize} bytes, never past {@code limit} bytes; the length and, on
     * failure, stb's message in the out block.
     *
     * @param data address of the compressed data
     * @param length byte length of the compressed data
     * @param initialSize size in bytes of the first output block
     * @param out address of an out block of {@link #OUT_BYTES} bytes, read at {@link #INFLATED_LENGTH} and
     *     {@link #INFLATE_REASON}
     * @param header 1 for a zlib stream, 0 for raw DEFLATE
     * @param limit the most bytes the data may inflate to, or negative for no limit
     * @return the inflated block, or 0
     */
    public static native long inflate(long data, int length, int initialSize, long out, int header, int limit);

    /**
     * Releases a block that a method of this class returned (0 is accepted).
     *
     * @param block the block's address, or 0
     */
    public static native void free(long block);

    /**
     * Makes this copy allocate with the given malloc, realloc and free. Called once, by the API's
     * allocator installation, before its first decode; blocks obtained before would be freed by the
     * wrong function afterwards.
     *
     * @param malloc address of {@code void *malloc(size_t size)}
     * @param realloc address of {@code void *realloc(void *block, size_t size)}
     * @param free address of {@code void free(void *block)}
     */
    public static native void useAllocator(long malloc, long realloc, long free);
}

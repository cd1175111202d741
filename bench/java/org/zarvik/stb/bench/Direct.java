package org.zarvik.stb.bench;

/**
 * The benchmark-only native library: stb called directly from C in loops. Each timing method
 * returns the nanoseconds of {@code count} calls, or -1 when a call failed. The property
 * {@code zarvik.bench.direct} names the library file: the variant built with the library's own
 * flags and per-unit options, or in a build-flag run the variant under measurement.
 */
final class Direct {
    static {
        System.load(System.getProperty("zarvik.bench.direct"));
        useLibcAllocator();
    }

    private Direct() {}

    static native void useLibcAllocator();

    static native long perlinNoise3(int count);

    static native long easyFontWidth(long text, int count);

    /** BC1 blocks without alpha in the given {@code STB_DXT_*} mode. */
    static native long compressDxtBlock(long dest, long src, int mode, int count);

    static native long loadFromMemory(long data, int length, int count);

    static native long codepointHMetrics(long font, int count);

    static native long zlibDecode(long data, int length, int count);

    static native long vorbisDecode(long data, int length, int count);

    /** One-call 8-bit sRGB resizes of 4-channel pixels in an {@code stbir_pixel_layout} between caller buffers. */
    static native long resizeSrgb(long input, int inputW, int inputH, long output, int outputW, int outputH,
            int layout, int count);

    /** Address of a write function that adds the byte count to the int64 at its context. */
    static native long countingWriteFunction();

    static native void libcFree(long block);
}

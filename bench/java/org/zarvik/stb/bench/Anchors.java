package org.zarvik.stb.bench;

/**
 * The benchmark-only anchors: libpng, libjpeg-turbo, zlib, libvorbisfile, FreeType and libvips
 * called from C on the benchmark's inputs ({@code bench/native/anchors.c}). Each method returns
 * the nanoseconds of {@code count} calls, or -1 when one failed; encoders store their last output's
 * size at {@code outLength}. The property {@code zarvik.bench.anchors} names the library; it is
 * built when the libraries' -dev packages are installed ({@code tools/bench.sh} installs them).
 */
final class Anchors {
    /** Whether the library was built and loaded. */
    static final boolean AVAILABLE = load();

    private Anchors() {}

    private static boolean load() {
        String path = System.getProperty("zarvik.bench.anchors", "");
        if (path.isEmpty()) {
            return false;
        }
        System.load(path);
        return true;
    }

    /** libpng's simplified API, to RGB. */
    static native long pngDecode(long data, int length, int count);

    /** libpng with zlib at {@code level} and libpng's own filter choice. */
    static native long pngEncode(long pixels, int width, int height, int channels, int level, int count,
            long outLength);

    /** libjpeg-turbo, to RGB. */
    static native long jpegDecode(long data, int length, int count);

    /** libjpeg-turbo from RGB, 4:2:0 at {@code quality}. */
    static native long jpegEncode(long pixels, int width, int height, int quality, int count, long outLength);

    /** zlib's inflate into a block grown by doubling, checked to give {@code inflated} bytes. */
    static native long zlibInflate(long data, int length, int inflated, int count);

    /** libvorbisfile to 16-bit little-endian interleaved samples. */
    static native long vorbisDecode(long data, int length, int count);

    /** FreeType, unhinted bitmaps of the characters {@code first} to {@code last - 1}. */
    static native long freetypeGlyphs(long font, int length, int pixels, int first, int last, int count);

    /** libvips's resize with its cubic (Catmull-Rom) kernel over the whole factor, on {@code threads} threads. */
    static native long vipsResize(long pixels, int width, int height, int bands, int outWidth, int threads, int count);
}

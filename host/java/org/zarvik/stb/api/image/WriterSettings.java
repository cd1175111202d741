package org.zarvik.stb.api.image;

import org.zarvik.stb.STBImageWrite;
import org.zarvik.stb.api.internal.Checks;
import org.zarvik.stb.host.Memory;

/**
 * stb_image_write's options. They are <em>process-wide globals</em> of stb, read by every encode
 * on every thread, including encodes already running (stb reads them without synchronisation, so
 * such an encode may see a change part-way). stb has no per-thread form of any of them. The API
 * never changes them by itself: {@link ImageWriter} encodes with whatever is set here.
 *
 * <p>Initially: PNG compression level 8, adaptive PNG filters, run-length encoded TGA, no flip.
 *
 * <p>Thread safety: every method may be called from any thread, with the effects described.
 */
public final class WriterSettings {
    private static volatile boolean flipOnWrite;

    private WriterSettings() {}

    /**
     * Process-wide: the PNG compressor's effort. {@link ImageWriter} compresses with libdeflate at
     * this level (0 stores, 1 fastest to 12 smallest, above 12 as 12); stb's own compressor, which
     * the raw natives use, takes it as the length of its match chains, values below 5 as 5.
     *
     * @param level 0 to 100 (initially 8)
     * @throws IllegalArgumentException if it is outside that range
     */
    public static void setPngCompressionLevel(int level) {
        Checks.range("level", level, 0, 100);
        Memory.putInt(STBImageWrite.nstbi_write_png_compression_level(), level);
    }

    /**
     * Process-wide: the PNG compression level in effect.
     *
     * @return the level
     */
    public static int pngCompressionLevel() {
        return Memory.getInt(STBImageWrite.nstbi_write_png_compression_level());
    }

    /**
     * Process-wide: one PNG filter for every row, or {@link PngFilter#ADAPTIVE}.
     *
     * @param filter the filter
     * @throws NullPointerException if {@code filter} is null
     */
    public static void setPngFilter(PngFilter filter) {
        java.util.Objects.requireNonNull(filter, "filter");
        Memory.putInt(STBImageWrite.nstbi_write_force_png_filter(), filter.value);
    }

    /**
     * Process-wide: the PNG filter in effect.
     *
     * @return the filter ({@link PngFilter#ADAPTIVE} for any value stb treats as such)
     */
    public static PngFilter pngFilter() {
        int value = Memory.getInt(STBImageWrite.nstbi_write_force_png_filter());
        for (PngFilter filter : PngFilter.values()) {
            if (filter.value == value) {
                return filter;
            }
        }
        return PngFilter.ADAPTIVE;
    }

    /**
     * Process-wide: whether TGA files are run-length encoded (initially true) or plain.
     *
     * @param runLengthEncoded true for RLE
     */
    public static void setTgaRunLengthEncoding(boolean runLengthEncoded) {
        Memory.putInt(STBImageWrite.nstbi_write_tga_with_rle(), runLengthEncoded ? 1 : 0);
    }

    /**
     * Process-wide: whether TGA files are run-length encoded.
     *
     * @return true for RLE
     */
    public static boolean tgaRunLengthEncoding() {
        return Memory.getInt(STBImageWrite.nstbi_write_tga_with_rle()) != 0;
    }

    /**
     * Process-wide: every encoder writes the caller's rows in reverse order when on, so the file
     * holds the image upside down. stb offers no way to read this flag back.
     *
     * @param flip whether to flip
     */
    public static void setFlipVerticallyOnWrite(boolean flip) {
        synchronized (WriterSettings.class) {
            STBImageWrite.nstbi_flip_vertically_on_write(flip ? 1 : 0);
            flipOnWrite = flip;
        }
    }

    /** The flip last set here (stb's flag cannot be read back); the API's PNG encoder flips by it. */
    static boolean flipVerticallyOnWrite() {
        return flipOnWrite;
    }
}

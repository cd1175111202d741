package org.zarvik.stb.api.image;

import org.zarvik.stb.STBImageWrite;
import org.zarvik.stb.api.internal.Checks;

/**
 * stb_image_write's own options, for the raw layer ({@link STBImageWrite}'s writers) only. stb
 * keeps them in process-wide globals with no per-thread form; {@link ImageWriter} and the ImageIO
 * plug-ins encode with their own per-call options, which they put in those globals only while
 * their encodes run and give back afterwards, so the values set here are what raw calls see
 * whenever no encode of the API runs, and no encode of the API ever sees them. A raw call made
 * while an API encode runs sees the API's options. Writing the globals through their addresses
 * directly bypasses this class, and an API encode that starts while nothing else runs may then
 * see those values.
 *
 * <p>Initially: PNG compression level 8, adaptive PNG filters, run-length encoded TGA, no flip.
 *
 * <p>Thread safety: every method may be called from any thread, with the effects described.
 */
public final class WriterSettings {
    private WriterSettings() {}

    /**
     * Process-wide: the PNG compressor's effort for raw calls: stb's own compressor takes it as the
     * length of its match chains, values below 5 as 5. ({@link ImageWriter} has its own level,
     * {@link ImageWriter#withPngCompressionLevel}.)
     *
     * @param level 0 to 100 (initially 8)
     * @throws IllegalArgumentException if it is outside that range
     */
    public static void setPngCompressionLevel(int level) {
        Checks.range("level", level, 0, 100);
        WriteOptionsGate.updateRaw(raw -> WriteOptionsGate.pack(level, WriteOptionsGate.filter(raw),
                WriteOptionsGate.runLength(raw), WriteOptionsGate.flip(raw)));
    }

    /**
     * Process-wide: the PNG compression level in effect.
     *
     * @return the level
     */
    public static int pngCompressionLevel() {
        return WriteOptionsGate.level(WriteOptionsGate.raw());
    }

    /**
     * Process-wide: one PNG filter for every row, or {@link PngFilter#ADAPTIVE}.
     *
     * @param filter the filter
     * @throws NullPointerException if {@code filter} is null
     */
    public static void setPngFilter(PngFilter filter) {
        java.util.Objects.requireNonNull(filter, "filter");
        WriteOptionsGate.updateRaw(raw -> WriteOptionsGate.pack(WriteOptionsGate.level(raw), filter.value,
                WriteOptionsGate.runLength(raw), WriteOptionsGate.flip(raw)));
    }

    /**
     * Process-wide: the PNG filter in effect.
     *
     * @return the filter ({@link PngFilter#ADAPTIVE} for any value stb treats as such)
     */
    public static PngFilter pngFilter() {
        int value = WriteOptionsGate.filter(WriteOptionsGate.raw());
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
        WriteOptionsGate.updateRaw(raw -> WriteOptionsGate.pack(WriteOptionsGate.level(raw),
                WriteOptionsGate.filter(raw), runLengthEncoded, WriteOptionsGate.flip(raw)));
    }

    /**
     * Process-wide: whether TGA files are run-length encoded.
     *
     * @return true for RLE
     */
    public static boolean tgaRunLengthEncoding() {
        return WriteOptionsGate.runLength(WriteOptionsGate.raw());
    }

    /**
     * Process-wide: every encoder writes the caller's rows in reverse order when on, so the file
     * holds the image upside down.
     *
     * @param flip whether to flip
     */
    public static void setFlipVerticallyOnWrite(boolean flip) {
        WriteOptionsGate.updateRaw(raw -> WriteOptionsGate.pack(WriteOptionsGate.level(raw),
                WriteOptionsGate.filter(raw), WriteOptionsGate.runLength(raw), flip));
    }

    /**
     * Process-wide: whether encoders flip, as set here.
     *
     * @return true when flipping
     */
    public static boolean flipVerticallyOnWrite() {
        return WriteOptionsGate.flip(WriteOptionsGate.raw());
    }
}

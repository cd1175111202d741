package org.zarvik.stb.api.image;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.Locale;
import java.util.Objects;
import org.zarvik.stb.STBImageWrite;
import org.zarvik.stb.api.Allocator;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.internal.Checks;

/**
 * Encodes images with stb_image_write as PNG, BMP, TGA, Radiance HDR or JPEG, to a {@link Path},
 * an {@link OutputStream} or a {@code byte[]}, from an {@link Image} or from {@link PixelData}.
 * PNG, BMP, TGA and JPEG take 8-bit pixels, HDR float pixels.
 *
 * <p>The image is encoded in memory first, then written; a file is only created once encoding
 * has succeeded. PNG is compressed by libdeflate at the writer's level (0 stores, 1 fastest to 12
 * smallest, above 12 as 12), not by stb's own compressor. BMP files store RGB (and alpha for 4
 * channels); JPEG ignores alpha; grey is written as grey where the format has it.
 *
 * <p><b>Options per call.</b> Each writer carries its own options ({@link #withPngCompressionLevel},
 * {@link #withPngFilter}, {@link #withTgaRunLengthEncoding}, {@link #withFlipVertically}; the
 * constants have stb's defaults: level 8, adaptive filters, run-length encoded TGA, no flip), and
 * each encode applies exactly those: the raw settings of {@link WriterSettings} and other writers'
 * options never reach it. PNG takes its options per call. The other formats read stb's
 * process-wide globals (flip, and TGA's run-length encoding), so their encodes that need the same
 * values run in parallel on any number of threads, and an encode whose values differ waits until
 * those have finished (then it and its like run, and so on in turn).
 *
 * <p>Limits: width and height at most 65535 for JPEG and TGA (their headers hold 16 bits), and at
 * most 1 GiB of pixel data for every format (stb computes sizes in 32-bit ints).
 *
 * <p>Thread safety: immutable; any number of threads may encode at once.
 */
public final class ImageWriter {
    /** The file formats stb_image_write writes. */
    public enum Format {
        /** PNG, lossless, 8-bit. */
        PNG,
        /** Windows bitmap: 24-bit, or 32-bit with alpha for 4 channels. */
        BMP,
        /** Targa, run-length encoded or plain as {@link ImageWriter#withTgaRunLengthEncoding} says. */
        TGA,
        /** Radiance RGBE, from float pixels. */
        HDR,
        /** Baseline JPEG at a quality from 1 to 100. */
        JPEG
    }

    /** PNG at compression level 8 with adaptive filters. */
    public static final ImageWriter PNG = new ImageWriter(Format.PNG, 0, WriteOptionsGate.STB_DEFAULTS);
    /** BMP. */
    public static final ImageWriter BMP = new ImageWriter(Format.BMP, 0, WriteOptionsGate.STB_DEFAULTS);
    /** Run-length encoded TGA. */
    public static final ImageWriter TGA = new ImageWriter(Format.TGA, 0, WriteOptionsGate.STB_DEFAULTS);
    /** Radiance HDR. */
    public static final ImageWriter HDR = new ImageWriter(Format.HDR, 0, WriteOptionsGate.STB_DEFAULTS);

    private static final long MAX_PIXEL_BYTES = 1L << 30;
    private static final int MAX_16_BIT_SIZE = 65535;
    private static final int DEFAULT_JPEG_QUALITY = 90;

    private final Format format;
    private final int quality;
    private final long options; // packed as WriteOptionsGate packs them

    private ImageWriter(Format format, int quality, long options) {
        this.format = format;
        this.quality = quality;
        this.options = options;
    }

    /**
     * A writer like this one with another PNG compression level, libdeflate's: 0 stores, 1 is the
     * fastest and 12 the smallest, above 12 acts as 12. Only PNG reads it.
     *
     * @param level 0 to 100 (standard: 8)
     * @return the new writer
     * @throws IllegalArgumentException if {@code level} is outside that range
     */
    public ImageWriter withPngCompressionLevel(int level) {
        Checks.range("level", level, 0, 100);
        return with(WriteOptionsGate.pack(level, WriteOptionsGate.filter(options), tgaRunLengthEncoding(),
                flipVertically()));
    }

    /**
     * A writer like this one with one PNG filter for every row, or {@link PngFilter#ADAPTIVE}
     * (the standard) to let stb choose each row's. Only PNG reads it.
     *
     * @param filter the filter
     * @return the new writer
     * @throws NullPointerException if {@code filter} is null
     */
    public ImageWriter withPngFilter(PngFilter filter) {
        Objects.requireNonNull(filter, "filter");
        return with(WriteOptionsGate.pack(pngCompressionLevel(), filter.value, tgaRunLengthEncoding(),
                flipVertically()));
    }

    /**
     * A writer like this one that writes TGA run-length encoded (the standard) or plain. Only TGA
     * reads it.
     *
     * @param runLengthEncoded true for run-length encoding
     * @return the new writer
     */
    public ImageWriter withTgaRunLengthEncoding(boolean runLengthEncoded) {
        return with(WriteOptionsGate.pack(pngCompressionLevel(), WriteOptionsGate.filter(options), runLengthEncoded,
                flipVertically()));
    }

    /**
     * A writer like this one that writes the rows in reverse order, so the file holds the image
     * upside down, or as given (the standard). Every format reads it.
     *
     * @param flip whether to flip
     * @return the new writer
     */
    public ImageWriter withFlipVertically(boolean flip) {
        return with(WriteOptionsGate.pack(pngCompressionLevel(), WriteOptionsGate.filter(options),
                tgaRunLengthEncoding(), flip));
    }

    private ImageWriter with(long changed) {
        return new ImageWriter(format, quality, changed);
    }

    /**
     * The PNG compression level.
     *
     * @return 0 to 100
     */
    public int pngCompressionLevel() {
        return WriteOptionsGate.level(options);
    }

    /**
     * The PNG filter.
     *
     * @return the filter, {@link PngFilter#ADAPTIVE} for stb's choice per row
     */
    public PngFilter pngFilter() {
        int value = WriteOptionsGate.filter(options);
        for (PngFilter filter : PngFilter.values()) {
            if (filter.value == value) {
                return filter;
            }
        }
        throw new AssertionError(value);
    }

    /**
     * Whether TGA is run-length encoded.
     *
     * @return true for run-length encoding
     */
    public boolean tgaRunLengthEncoding() {
        return WriteOptionsGate.runLength(options);
    }

    /**
     * Whether rows are written in reverse order.
     *
     * @return true when flipping
     */
    public boolean flipVertically() {
        return WriteOptionsGate.flip(options);
    }

    /**
     * A JPEG writer.
     *
     * @param quality 1 (smallest) to 100 (best)
     * @return the writer
     * @throws IllegalArgumentException if {@code quality} is outside 1..100
     */
    public static ImageWriter jpeg(int quality) {
        return new ImageWriter(Format.JPEG, Checks.range("quality", quality, 1, 100), WriteOptionsGate.STB_DEFAULTS);
    }

    /**
     * The writer for a format (JPEG at quality 90).
     *
     * @param format the format
     * @return the writer
     * @throws NullPointerException if {@code format} is null
     */
    public static ImageWriter of(Format format) {
        Objects.requireNonNull(format, "format");
        return format == Format.JPEG ? jpeg(DEFAULT_JPEG_QUALITY) : new ImageWriter(format, 0, WriteOptionsGate.STB_DEFAULTS);
    }

    /**
     * The writer for a file name's extension: .png, .bmp, .tga, .hdr, .jpg or .jpeg (any case;
     * JPEG at quality 90).
     *
     * @param path the file to be written
     * @return the writer
     * @throws NullPointerException if {@code path} is null
     * @throws IllegalArgumentException if the extension is none of those
     */
    public static ImageWriter forPath(Path path) {
        Objects.requireNonNull(path, "path");
        String name = String.valueOf(path.getFileName()).toLowerCase(Locale.ROOT);
        int dot = name.lastIndexOf('.');
        switch (dot < 0 ? "" : name.substring(dot + 1)) {
            case "png":
                return PNG;
            case "bmp":
                return BMP;
            case "tga":
                return TGA;
            case "hdr":
                return HDR;
            case "jpg":
            case "jpeg":
                return jpeg(DEFAULT_JPEG_QUALITY);
            default:
                throw new IllegalArgumentException("cannot tell the image format of " + path
                        + "; use .png, .bmp, .tga, .hdr, .jpg or .jpeg");
        }
    }

    /**
     * The format written.
     *
     * @return the format
     */
    public Format format() {
        return format;
    }

    /**
     * The JPEG quality, or 0 for other formats.
     *
     * @return the quality
     */
    public int quality() {
        return quality;
    }

    // ---- From an image ---------------------------------------------------------------------

    /**
     * Encodes an image into an array.
     *
     * @param image the image (8-bit; float for HDR)
     * @return the file's bytes
     * @throws NullPointerException if {@code image} is null
     * @throws IllegalArgumentException if the pixel type or size does not suit the format
     * @throws IllegalStateException if the image is closed
     * @throws StbException if stb refuses to encode it
     */
    public byte[] encode(Image image) {
        return toByteArray(encodeToSink(Objects.requireNonNull(image, "image")));
    }

    /**
     * Encodes an image into a file, replacing it.
     *
     * @param image the image (8-bit; float for HDR)
     * @param path the file
     * @throws IOException if the file cannot be written
     * @throws NullPointerException if an argument is null
     * @throws IllegalArgumentException if the pixel type or size does not suit the format
     * @throws IllegalStateException if the image is closed
     * @throws StbException if stb refuses to encode it
     */
    public void write(Image image, Path path) throws IOException {
        Objects.requireNonNull(path, "path");
        writeFile(encodeToSink(Objects.requireNonNull(image, "image")), path);
    }

    /**
     * Encodes an image onto a stream (which is not closed).
     *
     * @param image the image (8-bit; float for HDR)
     * @param out the stream
     * @throws IOException if the stream fails
     * @throws NullPointerException if an argument is null
     * @throws IllegalArgumentException if the pixel type or size does not suit the format
     * @throws IllegalStateException if the image is closed
     * @throws StbException if stb refuses to encode it
     */
    public void write(Image image, OutputStream out) throws IOException {
        Objects.requireNonNull(out, "out");
        writeStream(encodeToSink(Objects.requireNonNull(image, "image")), out);
    }

    // ---- From Java data --------------------------------------------------------------------

    /**
     * Encodes pixels into an array.
     *
     * @param pixels the pixels (8-bit; float for HDR)
     * @return the file's bytes
     * @throws NullPointerException if {@code pixels} is null
     * @throws IllegalArgumentException if the pixel type or size does not suit the format
     * @throws StbException if stb refuses to encode them
     */
    public byte[] encode(PixelData pixels) {
        return toByteArray(encodeToSink(Objects.requireNonNull(pixels, "pixels")));
    }

    /**
     * Encodes pixels into a file, replacing it.
     *
     * @param pixels the pixels (8-bit; float for HDR)
     * @param path the file
     * @throws IOException if the file cannot be written
     * @throws NullPointerException if an argument is null
     * @throws IllegalArgumentException if the pixel type or size does not suit the format
     * @throws StbException if stb refuses to encode them
     */
    public void write(PixelData pixels, Path path) throws IOException {
        Objects.requireNonNull(path, "path");
        writeFile(encodeToSink(Objects.requireNonNull(pixels, "pixels")), path);
    }

    /**
     * Encodes pixels onto a stream (which is not closed).
     *
     * @param pixels the pixels (8-bit; float for HDR)
     * @param out the stream
     * @throws IOException if the stream fails
     * @throws NullPointerException if an argument is null
     * @throws IllegalArgumentException if the pixel type or size does not suit the format
     * @throws StbException if stb refuses to encode them
     */
    public void write(PixelData pixels, OutputStream out) throws IOException {
        Objects.requireNonNull(out, "out");
        writeStream(encodeToSink(Objects.requireNonNull(pixels, "pixels")), out);
    }

    // ---- From a BufferedImage -------------------------------------------------------------

    /**
     * Encodes a {@link java.awt.image.BufferedImage} of any kind into an array. It is converted once
     * as {@link PixelData#of(java.awt.image.BufferedImage)} converts it; when that gives the other
     * kind of pixels than the format stores (8-bit pixels for HDR, float pixels for the others), they
     * are converted as stb's decoder converts between them, with its default factors: colour
     * channels {@code (v / 255)^2.2} to float and {@code 255 * v^(1 / 2.2) + 0.5} (clamped) to
     * 8 bits, alpha linearly.
     *
     * @param image the image, read now
     * @return the file's bytes
     * @throws NullPointerException if {@code image} is null
     * @throws IllegalArgumentException if the image is too large for the format or a Java array
     * @throws StbException if stb refuses to encode it
     */
    public byte[] encode(java.awt.image.BufferedImage image) {
        return encode(forFormat(image));
    }

    /**
     * Encodes a {@link java.awt.image.BufferedImage} of any kind into a file, replacing it; converted
     * as {@link #encode(java.awt.image.BufferedImage)} says.
     *
     * @param image the image, read now
     * @param path the file
     * @throws IOException if the file cannot be written
     * @throws NullPointerException if an argument is null
     * @throws IllegalArgumentException if the image is too large for the format or a Java array
     * @throws StbException if stb refuses to encode it
     */
    public void write(java.awt.image.BufferedImage image, Path path) throws IOException {
        Objects.requireNonNull(path, "path");
        write(forFormat(image), path);
    }

    /**
     * Encodes a {@link java.awt.image.BufferedImage} of any kind onto a stream (which is not closed);
     * converted as {@link #encode(java.awt.image.BufferedImage)} says.
     *
     * @param image the image, read now
     * @param out the stream
     * @throws IOException if the stream fails
     * @throws NullPointerException if an argument is null
     * @throws IllegalArgumentException if the image is too large for the format or a Java array
     * @throws StbException if stb refuses to encode it
     */
    public void write(java.awt.image.BufferedImage image, OutputStream out) throws IOException {
        Objects.requireNonNull(out, "out");
        write(forFormat(image), out);
    }

    /** The image's pixels in the kind this format stores. */
    private PixelData forFormat(java.awt.image.BufferedImage image) {
        BufferedImages.Pixels p = BufferedImages.of(Objects.requireNonNull(image, "image"), false);
        int channels = p.channels();
        // stb treats the last channel of grey-alpha and RGBA as alpha, converted linearly
        int colour = channels % 2 == 0 ? channels - 1 : channels;
        boolean isFloat = p.type() == PixelType.FLOAT;
        if (format == Format.HDR && !isFloat) {
            byte[] from = (byte[]) p.data();
            float[] to = new float[from.length];
            for (int i = 0; i < from.length; i++) {
                float v = (from[i] & 0xff) / 255.0f;
                to[i] = i % channels < colour ? (float) Math.pow(v, LDR_TO_HDR_GAMMA) : v;
            }
            return PixelData.ofFloats(to, p.width(), p.height(), channels);
        }
        if (format != Format.HDR && isFloat) {
            float[] from = (float[]) p.data();
            byte[] to = new byte[from.length];
            for (int i = 0; i < from.length; i++) {
                float z = i % channels < colour ? (float) Math.pow(from[i], 1 / HDR_TO_LDR_GAMMA) * 255 + 0.5f
                        : from[i] * 255 + 0.5f;
                to[i] = (byte) (z < 0 ? 0 : z > 255 ? 255 : (int) z);
            }
            return PixelData.of(to, p.width(), p.height(), channels);
        }
        return isFloat ? PixelData.ofFloats((float[]) p.data(), p.width(), p.height(), channels)
                : PixelData.of((byte[]) p.data(), p.width(), p.height(), channels);
    }

    /** stb's default factors between 8-bit and float pixels (its decoder's, which the writer lacks). */
    private static final float LDR_TO_HDR_GAMMA = 2.2f, HDR_TO_LDR_GAMMA = 2.2f;

    // ---- Encoding ------------------------------------------------------------------------

    private WriteSink encodeToSink(Image image) {
        long address = image.acquire();
        try {
            check(image.width(), image.height(), image.channels(), image.type());
            return encode(address, image.width(), image.height(), image.channels(), image.rowBytes(), image);
        } finally {
            image.release();
        }
    }

    private WriteSink encodeToSink(PixelData pixels) {
        check(pixels.width(), pixels.height(), pixels.channels(), pixels.type());
        try (PixelData.Native data = pixels.toNative(format == Format.PNG)) {
            return encode(data.address, pixels.width(), pixels.height(), pixels.channels(), data.strideBytes, null);
        }
    }

    private void check(int width, int height, int channels, PixelType type) {
        PixelType wanted = format == Format.HDR ? PixelType.FLOAT : PixelType.UINT8;
        if (type != wanted) {
            throw new IllegalArgumentException(format + " is written from " + wanted + " pixels; these are " + type);
        }
        if (format == Format.JPEG || format == Format.TGA) {
            Checks.range("width", width, 1, MAX_16_BIT_SIZE);
            Checks.range("height", height, 1, MAX_16_BIT_SIZE);
        }
        Checks.product("pixel bytes of " + width + " x " + height + " x " + channels + " channels", MAX_PIXEL_BYTES,
                width + 1L, height, channels, type.bytes());
    }

    private WriteSink encode(long address, int width, int height, int channels, int stride, Image owner) {
        Allocator.ensureInstalled();
        WriteSink sink = new WriteSink();
        // PNG takes every option per call; the other encoders read stb's globals, which the gate holds
        boolean gated = format != Format.PNG;
        if (gated) {
            WriteOptionsGate.enter(options, format == Format.TGA ? WriteOptionsGate.TGA_READS
                    : WriteOptionsGate.OTHERS_READ);
        }
        try {
            long f = sink.function(), c = sink.context();
            int ok;
            switch (format) {
                case PNG:
                    ok = png(f, c, width, height, channels, address, stride, pngCompressionLevel());
                    break;
                case BMP:
                    ok = STBImageWrite.nstbi_write_bmp_to_func(f, c, width, height, channels, address);
                    break;
                case TGA:
                    ok = STBImageWrite.nstbi_write_tga_to_func(f, c, width, height, channels, address);
                    break;
                case HDR:
                    ok = STBImageWrite.nstbi_write_hdr_to_func(f, c, width, height, channels, address);
                    break;
                default:
                    ok = STBImageWrite.nstbi_write_jpg_to_func(f, c, width, height, channels, address, quality);
                    break;
            }
            java.lang.ref.Reference.reachabilityFence(owner);
            if (ok == 0) {
                throw new StbException("stb_image_write could not encode " + width + " x " + height + " x "
                        + channels + " channels as " + format + " (out of memory?)");
            }
            return sink;
        } catch (RuntimeException | Error e) {
            sink.close();
            throw e;
        } finally {
            if (gated) {
                WriteOptionsGate.leave();
            }
        }
    }

    /**
     * PNG through the host support's encoder (stb's PNG writer with libdeflate), with this writer's
     * filter and flip and the compression level {@code level}, all per call; a flip walks the rows
     * upwards.
     */
    private int png(long function, long context, int width, int height, int channels, long address, int stride,
            int level) {
        int rowBytes = stride != 0 ? stride : width * channels;
        boolean flip = flipVertically() && height > 0;
        return PngEncoder.write(function, context, width, height, channels,
                flip ? address + (long) rowBytes * (height - 1) : address, flip ? -rowBytes : rowBytes,
                PngEncoder.deflateLevel(level), WriteOptionsGate.filter(options));
    }

    // The three ways out of an encoded sink, each closing it; shared by the Image and PixelData forms.

    private static byte[] toByteArray(WriteSink encoded) {
        try (WriteSink sink = encoded) {
            return sink.toByteArray();
        }
    }

    private static void writeStream(WriteSink encoded, OutputStream out) throws IOException {
        try (WriteSink sink = encoded) {
            sink.writeTo(out);
        }
    }

    private static void writeFile(WriteSink encoded, Path path) throws IOException {
        try (WriteSink sink = encoded) {
            ByteBuffer bytes = sink.view();
            try (FileChannel channel = FileChannel.open(path, StandardOpenOption.CREATE, StandardOpenOption.WRITE,
                    StandardOpenOption.TRUNCATE_EXISTING)) {
                while (bytes.hasRemaining()) {
                    channel.write(bytes);
                }
            }
        }
    }

    @Override
    public String toString() {
        String flip = flipVertically() ? ", flipped" : "";
        switch (format) {
            case JPEG:
                return "ImageWriter[JPEG, quality " + quality + flip + "]";
            case PNG:
                return "ImageWriter[PNG, level " + pngCompressionLevel() + ", filter " + pngFilter() + flip + "]";
            case TGA:
                return "ImageWriter[TGA, " + (tgaRunLengthEncoding() ? "run-length encoded" : "plain") + flip + "]";
            default:
                return "ImageWriter[" + format + flip + "]";
        }
    }
}

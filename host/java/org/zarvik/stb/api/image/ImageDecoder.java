package org.zarvik.stb.api.image;

import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.file.Path;
import java.util.Objects;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.api.Allocator;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.internal.Checks;
import org.zarvik.stb.host.Memory;

/**
 * Decodes JPEG, PNG, BMP, PSD, TGA, GIF, HDR, PIC and PNM images with stb_image, from a
 * {@link Path}, a {@code byte[]}, a {@link ByteBuffer} (heap or direct) or an {@link InputStream},
 * as 8-bit, 16-bit or float pixels, and probes them without decoding.
 *
 * <p><b>Limits against decompression bombs.</b> A few bytes of header can ask stb for gigabytes
 * (a 21-byte TGA for 30000 × 8000 pixels). Before any decode, the header is read (a PNG's first
 * chunk, the one stb's PNG decoder takes the size from, in Java; any other data with stb's probe)
 * and the image refused with a {@link DecodeLimitException} when it asks for more than
 * {@link #maxPixels()} pixels: by default {@value #DEFAULT_MAX_PIXELS}, Pillow's default (about
 * 716 MB of 8-bit RGBA). A GIF counts its logical screen once per frame the call returns plus twice
 * for the two canvases stb's GIF decoder keeps while it works, on stb's own walk of the GIF's
 * blocks; a decode into another pixel type than the file's (8-bit data as float or 16-bit, 16-bit
 * or Radiance data as 8-bit) counts twice, since stb holds both blocks while it converts. PNG
 * pixel data is a zlib stream that
 * stb would inflate into a block it grows without bound, whatever the header says; so stb's
 * inflater is capped for the one decode, on the calling thread, at twice what the header needs plus
 * 1 MiB, or at {@link #maxInflatedBytes()} (by default {@value #DEFAULT_MAX_INFLATED_BYTES}), and
 * the image is refused as soon as its data goes past that.
 * Use {@link #withMaxPixels} and {@link #withMaxInflatedBytes} for other limits.
 *
 * <p>Failed decodes throw {@link StbException} with stb's failure message for that call, read on
 * the calling thread right after it. The decoder settings of {@link DecoderSettings} (flip,
 * iPhone PNG conversion, HDR gamma and scale) apply.
 *
 * <p>Thread safety: immutable; any number of threads may decode with one decoder at once.
 */
public final class ImageDecoder {
    /** Default pixel limit: 178,956,970 pixels, Pillow's default. */
    public static final long DEFAULT_MAX_PIXELS = 178_956_970L;
    /** Default limit on the bytes that PNG data may inflate to: 1 GiB. */
    public static final long DEFAULT_MAX_INFLATED_BYTES = 1L << 30;
    /** The wanted channel count that keeps the file's own. */
    public static final int FILE_CHANNELS = 0;

    private static final ImageDecoder STANDARD = new ImageDecoder(DEFAULT_MAX_PIXELS, DEFAULT_MAX_INFLATED_BYTES);
    private static final long PNG_SLACK = 1L << 20;
    private static final int CANVASES_BESIDE_GIF_FRAMES = 2;

    private final long maxPixels;
    private final long maxInflatedBytes;

    private ImageDecoder(long maxPixels, long maxInflatedBytes) {
        this.maxPixels = maxPixels;
        this.maxInflatedBytes = maxInflatedBytes;
    }

    /**
     * The decoder with the default limits.
     *
     * @return the standard decoder
     */
    public static ImageDecoder standard() {
        return STANDARD;
    }

    /**
     * A decoder like this one with another pixel limit.
     *
     * @param maxPixels the most pixels an image may have, 1 or more ({@link Long#MAX_VALUE} turns
     *     the check off; stb itself still refuses dimensions above 16777216)
     * @return the new decoder
     * @throws IllegalArgumentException if {@code maxPixels} is below 1
     */
    public ImageDecoder withMaxPixels(long maxPixels) {
        Checks.range("maxPixels", maxPixels, 1, Long.MAX_VALUE);
        return new ImageDecoder(maxPixels, maxInflatedBytes);
    }

    /**
     * A decoder like this one with another limit on what PNG data may inflate to.
     *
     * @param maxInflatedBytes the most bytes, 1 to {@link Integer#MAX_VALUE}
     * @return the new decoder
     * @throws IllegalArgumentException if the value is outside that range
     */
    public ImageDecoder withMaxInflatedBytes(long maxInflatedBytes) {
        Checks.range("maxInflatedBytes", maxInflatedBytes, 1, Integer.MAX_VALUE);
        return new ImageDecoder(maxPixels, maxInflatedBytes);
    }

    /**
     * The pixel limit.
     *
     * @return the most pixels an image may ask for
     */
    public long maxPixels() {
        return maxPixels;
    }

    /**
     * The limit on inflated PNG data.
     *
     * @return the most bytes PNG data may inflate to
     */
    public long maxInflatedBytes() {
        return maxInflatedBytes;
    }

    // ---- Decoding ------------------------------------------------------------------------

    /**
     * Decodes an image held in an array.
     *
     * @param data the encoded image
     * @param type {@link PixelType#UINT8}, {@link PixelType#UINT16} or {@link PixelType#FLOAT}
     * @param channels 1 to 4 to convert to that many channels, or {@link #FILE_CHANNELS}
     * @return the decoded image, to be closed
     * @throws NullPointerException if {@code data} or {@code type} is null
     * @throws IllegalArgumentException if {@code type} is half-float or {@code channels} is outside 0..4
     * @throws DecodeLimitException if the image is larger than the limits allow
     * @throws StbException if stb cannot decode it, with stb's reason
     */
    public Image decode(byte[] data, PixelType type, int channels) {
        check(type, channels);
        Objects.requireNonNull(data, "data");
        // a small array straight into a pooled block: no object per call but the image
        DecodeScratch scratch = DecodeScratch.take();
        long lent = scratch.lend(data);
        if (lent == 0) {
            scratch.giveBack();
            try (EncodedData encoded = EncodedData.of(data)) {
                return decode(encoded, type, channels);
            }
        }
        try {
            return decode(lent, data.length, scratch.inputView(data.length), scratch, type, channels);
        } finally {
            scratch.giveBack();
        }
    }

    /**
     * Decodes an image held in an array as 8-bit pixels with the file's own channels.
     *
     * @param data the encoded image
     * @return the decoded image, to be closed
     * @throws NullPointerException if {@code data} is null
     * @throws DecodeLimitException if the image is larger than the limits allow
     * @throws StbException if stb cannot decode it, with stb's reason
     */
    public Image decode(byte[] data) {
        return decode(data, PixelType.UINT8, FILE_CHANNELS);
    }

    /**
     * Decodes the remaining bytes of a buffer (its position is not changed). A direct buffer is
     * read in place; a heap buffer is copied first.
     *
     * @param data the encoded image
     * @param type {@link PixelType#UINT8}, {@link PixelType#UINT16} or {@link PixelType#FLOAT}
     * @param channels 1 to 4, or {@link #FILE_CHANNELS}
     * @return the decoded image, to be closed
     * @throws NullPointerException if {@code data} or {@code type} is null
     * @throws IllegalArgumentException if {@code type} is half-float or {@code channels} is outside 0..4
     * @throws DecodeLimitException if the image is larger than the limits allow
     * @throws StbException if stb cannot decode it, with stb's reason
     */
    public Image decode(ByteBuffer data, PixelType type, int channels) {
        check(type, channels);
        try (EncodedData encoded = EncodedData.of(data)) {
            return decode(encoded, type, channels);
        }
    }

    /**
     * Decodes an image file.
     *
     * @param path the file
     * @param type {@link PixelType#UINT8}, {@link PixelType#UINT16} or {@link PixelType#FLOAT}
     * @param channels 1 to 4, or {@link #FILE_CHANNELS}
     * @return the decoded image, to be closed
     * @throws IOException if the file cannot be read
     * @throws NullPointerException if {@code path} or {@code type} is null
     * @throws IllegalArgumentException if {@code type} is half-float, {@code channels} is outside
     *     0..4, or the file is larger than 2 GiB
     * @throws DecodeLimitException if the image is larger than the limits allow
     * @throws StbException if stb cannot decode it, with stb's reason
     */
    public Image decode(Path path, PixelType type, int channels) throws IOException {
        check(type, channels);
        try (EncodedData encoded = EncodedData.of(path)) {
            return decode(encoded, type, channels);
        }
    }

    /**
     * Decodes an image read from a stream to its end (the stream is not closed).
     *
     * @param in the stream
     * @param type {@link PixelType#UINT8}, {@link PixelType#UINT16} or {@link PixelType#FLOAT}
     * @param channels 1 to 4, or {@link #FILE_CHANNELS}
     * @return the decoded image, to be closed
     * @throws IOException if the stream cannot be read
     * @throws NullPointerException if {@code in} or {@code type} is null
     * @throws IllegalArgumentException if {@code type} is half-float or {@code channels} is outside 0..4
     * @throws DecodeLimitException if the image is larger than the limits allow
     * @throws StbException if stb cannot decode it, with stb's reason
     */
    public Image decode(InputStream in, PixelType type, int channels) throws IOException {
        check(type, channels);
        try (EncodedData encoded = EncodedData.of(in)) {
            return decode(encoded, type, channels);
        }
    }

    private static void check(PixelType type, int channels) {
        Objects.requireNonNull(type, "type");
        if (type == PixelType.HALF_FLOAT) {
            throw new IllegalArgumentException("type HALF_FLOAT cannot be decoded; use UINT8, UINT16 or FLOAT");
        }
        Checks.range("channels", channels, 0, 4);
    }

    private Image decode(EncodedData data, PixelType type, int channels) {
        return decode(data.address(), data.length(), data.view(), data.scratch(), type, channels);
    }

    /** Decodes {@code length} bytes at {@code address}, which {@code view} shows, with the thread's block. */
    private Image decode(long address, int length, ByteBuffer view, DecodeScratch scratch, PixelType type,
            int channels) {
        Allocator.ensureInstalled();
        long size = Png.size(view);
        int width, height;
        long needed;
        if (size != 0) {
            // stb decodes data with PNG's signature as PNG and takes the size from its first chunk
            width = (int) (size >>> 32);
            height = (int) size;
            checkPixels(width, height);
            needed = Png.firstRawBytes(view);
        } else {
            Png png = Png.scan(view);
            checkProbedHeader(address, length, view, scratch, png);
            width = scratch.outInt(0);
            height = decodedHeight(view, scratch.outInt(4));
            needed = png == null ? -1 : png.rawBytes();
        }
        checkConverted(address, length, width, height, type);
        // PNG data is bounded while stb inflates it: the thread's cap is set and lifted around the
        // one decode, with nothing between that could move a virtual thread to another carrier
        long bound = needed < 0 ? -1 : inflateBound(needed);
        long out = scratch.out();
        FailureReason.prime();
        if (bound >= 0) {
            STBImage.stbi_zlib_set_output_limit_thread((int) bound);
        }
        long pixels;
        String reason = null;
        try {
            pixels = type == PixelType.UINT8
                    ? STBImage.nstbi_load_from_memory(address, length, out, out + 4, out + 8, channels)
                    : load(address, length, type, channels, out);
            if (pixels == 0) {
                reason = FailureReason.explain(address, length, view);
                if (type == PixelType.FLOAT && reason.equals(FailureReason.UNKNOWN)
                        && STBImage.nstbi_is_hdr_from_memory(address, length) == 0) {
                    // stb's float load replaces the decoder's message with its own for every failure
                    // of data that is not Radiance; the 8-bit decode under the same cap gives it
                    reason = reasonOf8Bit(address, length, view, out, channels);
                }
            }
        } finally {
            if (bound >= 0) {
                STBImage.stbi_zlib_set_output_limit_thread(Zlib.NO_LIMIT);
            }
        }
        if (pixels == 0) {
            if (bound >= 0 && reason.equals(Zlib.OVER_LIMIT)) {
                throw new DecodeLimitException("PNG image data of " + width + " x " + height
                        + " does not inflate within " + bound + " bytes (twice the " + needed
                        + " its header needs plus 1 MiB, at most the decoder's limit of " + maxInflatedBytes + ")");
            }
            throw new StbException("cannot decode image: " + reason);
        }
        int fileChannels = scratch.outInt(8);
        return new Image(pixels, Image.Release.STB, scratch.outInt(0), scratch.outInt(4),
                channels == FILE_CHANNELS ? fileChannels : channels, fileChannels, type);
    }

    /** The limits checked on the size that stb's probe reads from the header (left in the scratch's out slots). */
    private void checkProbedHeader(long address, int length, ByteBuffer view, DecodeScratch scratch, Png png) {
        long out = scratch.out();
        FailureReason.prime();
        if (STBImage.nstbi_info_from_memory(address, length, out, out + 4, out + 8) == 0) {
            throw new StbException("cannot decode image: " + FailureReason.explain(address, length, view));
        }
        checkPixels(scratch.outInt(0), decodedHeight(view, scratch.outInt(4)), 1, png == null && Gif.isGif(view));
    }

    /** Why stb's 8-bit decode of the data fails (the thread's inflate cap included). */
    private static String reasonOf8Bit(long address, int length, ByteBuffer view, long out, int channels) {
        FailureReason.prime();
        long pixels = STBImage.nstbi_load_from_memory(address, length, out, out + 4, out + 8, channels);
        if (pixels != 0) {
            STBImage.nstbi_image_free(pixels);
            return "out of memory converting to float";
        }
        return FailureReason.explain(address, length, view);
    }

    /**
     * The height stb decodes for the height its probe reports: a BMP stored top down has a negative
     * height, which stb's probe reports as it is and its decoder makes positive.
     */
    private static int decodedHeight(ByteBuffer view, int probed) {
        boolean bmp = view.limit() >= 2 && view.get(0) == 'B' && view.get(1) == 'M';
        return bmp && probed < 0 && probed != Integer.MIN_VALUE ? -probed : probed;
    }

    private static long load(long address, int length, PixelType type, int channels, long out) {
        return type == PixelType.UINT16
                ? STBImage.nstbi_load_16_from_memory(address, length, out, out + 4, out + 8, channels)
                : STBImage.nstbi_loadf_from_memory(address, length, out, out + 4, out + 8, channels);
    }

    // ---- Probing -------------------------------------------------------------------------

    /**
     * Reads an image's header without decoding its pixels.
     *
     * @param data the encoded image
     * @return what the header says
     * @throws NullPointerException if {@code data} is null
     * @throws StbException if stb does not recognise the data, with stb's reason
     */
    public ImageInfo probe(byte[] data) {
        try (EncodedData encoded = EncodedData.of(data)) {
            return probe(encoded);
        }
    }

    /**
     * Reads the header of the image in a buffer's remaining bytes (its position is not changed).
     *
     * @param data the encoded image
     * @return what the header says
     * @throws NullPointerException if {@code data} is null
     * @throws StbException if stb does not recognise the data, with stb's reason
     */
    public ImageInfo probe(ByteBuffer data) {
        try (EncodedData encoded = EncodedData.of(data)) {
            return probe(encoded);
        }
    }

    /**
     * Reads an image file's header.
     *
     * @param path the file
     * @return what the header says
     * @throws IOException if the file cannot be read
     * @throws NullPointerException if {@code path} is null
     * @throws StbException if stb does not recognise the data, with stb's reason
     */
    public ImageInfo probe(Path path) throws IOException {
        try (EncodedData encoded = EncodedData.of(path)) {
            return probe(encoded);
        }
    }

    /**
     * Reads the header of an image read from a stream to its end (the stream is not closed).
     *
     * @param in the stream
     * @return what the header says
     * @throws IOException if the stream cannot be read
     * @throws NullPointerException if {@code in} is null
     * @throws StbException if stb does not recognise the data, with stb's reason
     */
    public ImageInfo probe(InputStream in) throws IOException {
        try (EncodedData encoded = EncodedData.of(in)) {
            return probe(encoded);
        }
    }

    private static ImageInfo probe(EncodedData data) {
        // stb's GIF and JPEG probes allocate their decoders through the table
        Allocator.ensureInstalled();
        return header(data, data.scratch().out(), "probe image");
    }

    /** stb's probe of the header, for probing and GIF frames (a still decode probes in {@link #checkProbedHeader}). */
    private static ImageInfo header(EncodedData data, long out, String doing) {
        FailureReason.prime();
        if (STBImage.nstbi_info_from_memory(data.address(), data.length(), out, out + 4, out + 8) == 0) {
            throw new StbException("cannot " + doing + ": " + FailureReason.explain(data.address(), data.length(),
                    data.view()));
        }
        int width = Memory.getInt(out), height = Memory.getInt(out + 4), channels = Memory.getInt(out + 8);
        boolean is16 = STBImage.nstbi_is_16_bit_from_memory(data.address(), data.length()) != 0;
        boolean hdr = STBImage.nstbi_is_hdr_from_memory(data.address(), data.length()) != 0;
        return new ImageInfo(width, height, channels, is16, hdr);
    }

    // ---- Animated GIF --------------------------------------------------------------------

    /**
     * Decodes every frame of a GIF, each composed onto the full logical screen, with its delay.
     *
     * @param data the GIF file
     * @param channels 1 to 4, or {@link #FILE_CHANNELS} (4: GIF frames are RGBA)
     * @return the frames, to be closed
     * @throws NullPointerException if {@code data} is null
     * @throws IllegalArgumentException if {@code channels} is outside 0..4
     * @throws DecodeLimitException if the frames and stb's working canvases take more pixels than
     *     the limit allows
     * @throws StbException if stb cannot decode it (for data that is no GIF: "Image was not as a
     *     gif type.")
     */
    public AnimatedImage decodeFrames(byte[] data, int channels) {
        Checks.range("channels", channels, 0, 4);
        try (EncodedData encoded = EncodedData.of(data)) {
            return decodeFrames(encoded, channels);
        }
    }

    /**
     * Decodes every frame of the GIF in a buffer's remaining bytes (its position is not changed).
     *
     * @param data the GIF file
     * @param channels 1 to 4, or {@link #FILE_CHANNELS}
     * @return the frames, to be closed
     * @throws NullPointerException if {@code data} is null
     * @throws IllegalArgumentException if {@code channels} is outside 0..4
     * @throws DecodeLimitException if the frames take more pixels than the limit allows
     * @throws StbException if stb cannot decode it
     */
    public AnimatedImage decodeFrames(ByteBuffer data, int channels) {
        Checks.range("channels", channels, 0, 4);
        try (EncodedData encoded = EncodedData.of(data)) {
            return decodeFrames(encoded, channels);
        }
    }

    /**
     * Decodes every frame of a GIF file.
     *
     * @param path the file
     * @param channels 1 to 4, or {@link #FILE_CHANNELS}
     * @return the frames, to be closed
     * @throws IOException if the file cannot be read
     * @throws NullPointerException if {@code path} is null
     * @throws IllegalArgumentException if {@code channels} is outside 0..4
     * @throws DecodeLimitException if the frames take more pixels than the limit allows
     * @throws StbException if stb cannot decode it
     */
    public AnimatedImage decodeFrames(Path path, int channels) throws IOException {
        Checks.range("channels", channels, 0, 4);
        try (EncodedData encoded = EncodedData.of(path)) {
            return decodeFrames(encoded, channels);
        }
    }

    /**
     * Decodes every frame of a GIF read from a stream to its end (the stream is not closed).
     *
     * @param in the stream
     * @param channels 1 to 4, or {@link #FILE_CHANNELS}
     * @return the frames, to be closed
     * @throws IOException if the stream cannot be read
     * @throws NullPointerException if {@code in} is null
     * @throws IllegalArgumentException if {@code channels} is outside 0..4
     * @throws DecodeLimitException if the frames take more pixels than the limit allows
     * @throws StbException if stb cannot decode it
     */
    public AnimatedImage decodeFrames(InputStream in, int channels) throws IOException {
        Checks.range("channels", channels, 0, 4);
        try (EncodedData encoded = EncodedData.of(in)) {
            return decodeFrames(encoded, channels);
        }
    }

    private AnimatedImage decodeFrames(EncodedData data, int channels) {
        Allocator.ensureInstalled();
        long out = data.scratch().out();
        if (Gif.isGif(data.view())) {
            ImageInfo header = header(data, out, "decode GIF");
            checkPixels(header.width(), header.height(), Gif.countFrames(data.view()), true);
        }
        // stb is always asked for its own 4 channels: its flip of the frames assumes 4, whatever
        // was asked for, and would write past a narrower result.
        long delays = out + 16;
        Memory.putLong(delays, 0);
        FailureReason.prime();
        long frames = STBImage.nstbi_load_gif_from_memory(data.address(), data.length(), delays, out, out + 4,
                out + 8, out + 12, 4);
        if (frames == 0) {
            throw new StbException("cannot decode GIF: " + FailureReason.explain(data.address(), data.length(),
                    data.view()));
        }
        int width = Memory.getInt(out), height = Memory.getInt(out + 4), count = Memory.getInt(out + 8);
        long delayArray = Memory.getLong(delays);
        int[] delayValues = new int[count];
        for (int i = 0; i < count; i++) {
            delayValues[i] = Memory.getInt(delayArray + 4L * i);
        }
        STBImage.nstbi_image_free(delayArray);
        int wanted = channels == FILE_CHANNELS ? 4 : channels;
        if (wanted != 4) {
            Gif.narrow(Memory.view(frames, 4L * width * height * count), (long) width * height * count, wanted);
        }
        return new AnimatedImage(frames, width, height, wanted, delayValues);
    }

    // ---- Limits --------------------------------------------------------------------------

    /** The pixel limit for a still image that is no GIF. */
    private void checkPixels(int width, int height) {
        if (width < 1 || height < 1 || (long) width * height > maxPixels) {
            checkPixels(width, height, 1, false);
        }
    }

    private void checkPixels(int width, int height, int frames, boolean gif) {
        if (width < 1 || height < 1) {
            // stb reads the width of a Radiance size line cut at its end as 0: a block of no pixels
            throw new StbException("cannot decode image: its header gives a size of " + width + " x " + height);
        }
        long canvases = gif ? (long) frames + CANVASES_BESIDE_GIF_FRAMES : 1;
        long pixels = (long) width * height;
        if (gif && 4 * pixels * frames > Integer.MAX_VALUE) {
            // stb sizes the block of all frames as an int, whatever the pixel limit
            throw new DecodeLimitException("GIF of " + width + " x " + height + " with " + frames
                    + " frames takes " + 4 * pixels * frames + " bytes of RGBA frames; stb_image holds at most "
                    + Integer.MAX_VALUE);
        }
        if (pixels > maxPixels / canvases) {
            String what = gif ? "GIF of " + width + " x " + height + " with " + frames
                    + (frames == 1 ? " frame" : " frames") + " takes " + canvases + " canvases of " + pixels
                    + " pixels" : "image of " + width + " x " + height + " = " + pixels + " pixels";
            throw new DecodeLimitException(what + " exceeds the decoder's limit of " + maxPixels + " pixels");
        }
    }

    /**
     * The canvases of the image's size that stb holds at once for the pixel type asked: 2 where it
     * decodes in the file's own type and then converts into a new block (8-bit or 16-bit data to
     * float, 8-bit data to 16-bit, 16-bit or Radiance data to 8-bit), else 1.
     */
    private static int canvases(long address, int length, PixelType type) {
        boolean hdr = STBImage.nstbi_is_hdr_from_memory(address, length) != 0;
        boolean is16 = !hdr && STBImage.nstbi_is_16_bit_from_memory(address, length) != 0;
        boolean converts = switch (type) {
            case FLOAT -> !hdr;
            case UINT16 -> !is16;
            default -> hdr || is16;
        };
        return converts ? 2 : 1;
    }

    /** The pixel limit for a decode that may convert: probed only when the image is large enough to matter. */
    private void checkConverted(long address, int length, int width, int height, PixelType type) {
        long pixels = (long) width * height;
        if (pixels <= maxPixels / 2) {
            return;
        }
        int canvases = canvases(address, length, type);
        if (canvases > 1 && pixels > maxPixels / canvases) {
            throw new DecodeLimitException("image of " + width + " x " + height + " = " + pixels + " pixels, decoded in"
                    + " its own type and converted to " + type + ", takes " + canvases + " canvases of " + pixels
                    + " pixels; that exceeds the decoder's limit of " + maxPixels + " pixels");
        }
    }

    /** What PNG data may inflate to for a header that needs {@code needed} bytes. */
    private long inflateBound(long needed) {
        return Math.min(maxInflatedBytes, 2 * needed + PNG_SLACK);
    }
}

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
import org.zarvik.stb.host.ImageDecoding;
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
 * <p><b>Options per call.</b> Each decoder carries its own options ({@link #withFlipVertically},
 * {@link #withConvertIphonePng}, {@link #withUnpremultiply}, {@link #withHdrToLdr},
 * {@link #withLdrToHdr}, {@link #withPartialImages}), and each decode applies exactly those: the
 * process-wide and per-thread settings of {@link DecoderSettings} and of the raw
 * {@link STBImage} setters do not reach it, and no other call, thread or component can change a
 * decode's options while it runs (virtual threads included).
 *
 * <p><b>Truncated data.</b> Data that ends before the image does (stb asks for bytes past its end)
 * is refused with an {@link StbException} that says "truncated" and names the file, unless
 * {@link #withPartialImages} accepts it. Valid files decode exactly as stb decodes them.
 *
 * <p>Failed decodes throw {@link StbException} with stb's failure message for that call, read on
 * the calling thread right after it.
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

    private static final ImageDecoder STANDARD = new ImageDecoder(DEFAULT_MAX_PIXELS, DEFAULT_MAX_INFLATED_BYTES,
            0, false, 2.2f, 1f, 2.2f, 1f);
    private static final long PNG_SLACK = 1L << 20;
    private static final int CANVASES_BESIDE_GIF_FRAMES = 2;
    private static final int FLIP = ImageDecoding.FLIP, CONVERT_IPHONE = ImageDecoding.CONVERT_IPHONE,
            UNPREMULTIPLY = ImageDecoding.UNPREMULTIPLY;

    private final long maxPixels;
    private final long maxInflatedBytes;
    private final int flags;
    private final boolean partialImages;
    private final float hdrToLdrGamma, hdrToLdrScale, ldrToHdrGamma, ldrToHdrScale;

    private ImageDecoder(long maxPixels, long maxInflatedBytes, int flags, boolean partialImages, float hdrToLdrGamma,
            float hdrToLdrScale, float ldrToHdrGamma, float ldrToHdrScale) {
        this.maxPixels = maxPixels;
        this.maxInflatedBytes = maxInflatedBytes;
        this.flags = flags;
        this.partialImages = partialImages;
        this.hdrToLdrGamma = hdrToLdrGamma;
        this.hdrToLdrScale = hdrToLdrScale;
        this.ldrToHdrGamma = ldrToHdrGamma;
        this.ldrToHdrScale = ldrToHdrScale;
    }

    /**
     * The decoder with the default limits and options: no flip, no iPhone PNG conversion, no
     * unpremultiplying, HDR to 8 and 16 bits and 8 and 16 bits to float with gamma 2.2 and scale 1,
     * truncated data refused.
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
        return new ImageDecoder(maxPixels, maxInflatedBytes, flags, partialImages, hdrToLdrGamma, hdrToLdrScale,
                ldrToHdrGamma, ldrToHdrScale);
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
        return new ImageDecoder(maxPixels, maxInflatedBytes, flags, partialImages, hdrToLdrGamma, hdrToLdrScale,
                ldrToHdrGamma, ldrToHdrScale);
    }

    /**
     * A decoder like this one that returns rows bottom-up (the first row of the result is the
     * last of the image), or top-down as stored. Applies to still images and GIF frames.
     *
     * @param flip whether to flip
     * @return the new decoder
     */
    public ImageDecoder withFlipVertically(boolean flip) {
        return withFlag(FLIP, flip);
    }

    /**
     * A decoder like this one that swaps red and blue back in iPhone PNGs (with a CgBI chunk,
     * stored blue first), or returns them as stored.
     *
     * @param convert whether to convert
     * @return the new decoder
     */
    public ImageDecoder withConvertIphonePng(boolean convert) {
        return withFlag(CONVERT_IPHONE, convert);
    }

    /**
     * A decoder like this one whose iPhone PNG conversion also divides the colours of 4-channel
     * images by alpha (iPhone PNGs are stored premultiplied). No effect without
     * {@link #withConvertIphonePng} or on other files.
     *
     * @param unpremultiply whether to divide
     * @return the new decoder
     */
    public ImageDecoder withUnpremultiply(boolean unpremultiply) {
        return withFlag(UNPREMULTIPLY, unpremultiply);
    }

    /**
     * A decoder like this one with another conversion of HDR images decoded as 8 or 16 bits:
     * each colour becomes {@code (value / scale)^(1 / gamma)}, clamped to 0..1 (alpha is copied).
     *
     * @param gamma a finite value above 0 (standard: 2.2)
     * @param scale a finite value above 0 (standard: 1)
     * @return the new decoder
     * @throws IllegalArgumentException if either value is not finite and above 0
     */
    public ImageDecoder withHdrToLdr(float gamma, float scale) {
        return new ImageDecoder(maxPixels, maxInflatedBytes, flags, partialImages, positive("gamma", gamma),
                positive("scale", scale), ldrToHdrGamma, ldrToHdrScale);
    }

    /**
     * A decoder like this one with another conversion of 8 and 16-bit images decoded as floats:
     * each colour becomes {@code (value / 255)^gamma * scale} (alpha becomes {@code value / 255}).
     *
     * @param gamma a finite value above 0 (standard: 2.2)
     * @param scale a finite value above 0 (standard: 1)
     * @return the new decoder
     * @throws IllegalArgumentException if either value is not finite and above 0
     */
    public ImageDecoder withLdrToHdr(float gamma, float scale) {
        return new ImageDecoder(maxPixels, maxInflatedBytes, flags, partialImages, hdrToLdrGamma, hdrToLdrScale,
                positive("gamma", gamma), positive("scale", scale));
    }

    /**
     * A decoder like this one that accepts images whose data ends before the image does, or
     * refuses them (the standard). stb decodes the missing bytes of most formats as zeros (a
     * baseline JPEG gets a flat lower part, a progressive JPEG the passes it has, a TGA, BMP or PSD
     * black pixels); such an image is always the same for the same bytes. Formats whose data stb
     * checks (PNG, PNM, run-length encoded HDR) still fail.
     *
     * @param accept whether to return partial images
     * @return the new decoder
     */
    public ImageDecoder withPartialImages(boolean accept) {
        return new ImageDecoder(maxPixels, maxInflatedBytes, flags, accept, hdrToLdrGamma, hdrToLdrScale,
                ldrToHdrGamma, ldrToHdrScale);
    }

    private ImageDecoder withFlag(int flag, boolean on) {
        return new ImageDecoder(maxPixels, maxInflatedBytes, on ? flags | flag : flags & ~flag, partialImages,
                hdrToLdrGamma, hdrToLdrScale, ldrToHdrGamma, ldrToHdrScale);
    }

    private static float positive(String name, float value) {
        Checks.finite(name, value);
        if (!(value > 0)) {
            throw new IllegalArgumentException(name + " " + value + " is not above 0");
        }
        return value;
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

    /**
     * Whether rows are returned bottom-up.
     *
     * @return the flip option
     */
    public boolean flipVertically() {
        return (flags & FLIP) != 0;
    }

    /**
     * Whether iPhone PNGs get red and blue swapped back.
     *
     * @return the iPhone PNG option
     */
    public boolean convertIphonePng() {
        return (flags & CONVERT_IPHONE) != 0;
    }

    /**
     * Whether the iPhone conversion divides colours by alpha.
     *
     * @return the unpremultiply option
     */
    public boolean unpremultiply() {
        return (flags & UNPREMULTIPLY) != 0;
    }

    /**
     * The gamma of HDR images decoded as 8 or 16 bits.
     *
     * @return the gamma
     */
    public float hdrToLdrGamma() {
        return hdrToLdrGamma;
    }

    /**
     * The scale of HDR images decoded as 8 or 16 bits.
     *
     * @return the scale
     */
    public float hdrToLdrScale() {
        return hdrToLdrScale;
    }

    /**
     * The gamma of 8 and 16-bit images decoded as floats.
     *
     * @return the gamma
     */
    public float ldrToHdrGamma() {
        return ldrToHdrGamma;
    }

    /**
     * The scale of 8 and 16-bit images decoded as floats.
     *
     * @return the scale
     */
    public float ldrToHdrScale() {
        return ldrToHdrScale;
    }

    /**
     * Whether images whose data ends early are returned.
     *
     * @return the partial-image option
     */
    public boolean partialImages() {
        return partialImages;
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
            return decode(lent, data.length, scratch.inputView(data.length), scratch, type, channels, null);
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
        Objects.requireNonNull(data, "data");
        int length = data.remaining();
        if (length <= DecodeScratch.MAX_INPUT) {
            // a small buffer is copied (a direct one too: it may be a file's mapping): into a pooled block
            DecodeScratch scratch = DecodeScratch.take();
            try {
                return decode(scratch.lend(data), length, scratch.inputView(length), scratch, type, channels, null);
            } finally {
                scratch.giveBack();
            }
        }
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
     * @throws IOException if the file cannot be read ({@link java.nio.file.NoSuchFileException}, ...),
     *     is empty, a directory, not a regular file or larger than 2 GiB; the message names it
     * @throws NullPointerException if {@code path} or {@code type} is null
     * @throws IllegalArgumentException if {@code type} is half-float or {@code channels} is outside 0..4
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
        return decode(data.address(), data.length(), data.view(), data.scratch(), type, channels, data.origin());
    }

    /**
     * Decodes {@code length} bytes at {@code address}, which {@code view} shows, with the thread's
     * block; {@code origin} names the file for messages, or is null.
     */
    private Image decode(long address, int length, ByteBuffer view, DecodeScratch scratch, PixelType type,
            int channels, String origin) {
        Allocator.ensureInstalled();
        long size = Png.size(view);
        int width = 0, height = 0;
        long needed;
        boolean gif = false;
        if (size != 0) {
            // stb decodes data with PNG's signature as PNG and takes the size from its first chunk
            width = (int) (size >>> 32);
            height = (int) size;
            checkPixels(width, height);
            checkConverted(address, length, width, height, type);
            needed = Png.firstRawBytes(view);
        } else {
            Png png = Png.scan(view);
            gif = png == null && Gif.isGif(view);
            needed = png == null ? -1 : png.rawBytes();
        }
        // PNG data is bounded while stb inflates it, within the one native call; other data is probed
        // in the same call, which decodes at once a size that passes the checks with room to spare
        long bound = needed < 0 ? -1 : inflateBound(needed);
        long out = scratch.out();
        long pixels = decodeOnce(address, length, out, channels, type, bound, size != 0 ? -1 : maxPixels);
        if (size == 0) {
            int probe = scratch.outInt(ImageDecoding.PROBE);
            if (probe == ImageDecoding.PROBE_FAILED) {
                throw new StbException("cannot decode image: "
                        + FailureReason.explain(scratch.outLong(ImageDecoding.REASON), address, length, view));
            }
            width = scratch.outInt(ImageDecoding.WIDTH);
            height = scratch.outInt(ImageDecoding.HEIGHT);
            if (probe == ImageDecoding.PROBE_NEEDS_CHECK) {
                checkPixels(width, height, 1, gif);
                checkConverted(address, length, width, height, type);
                pixels = decodeOnce(address, length, out, channels, type, bound, -1);
            }
        }
        int truncated = scratch.outInt(ImageDecoding.TRUNCATED);
        if (pixels == 0) {
            if (truncated == ImageDecoding.MEASURED_SHORT) {
                throw truncated("image", origin, length, width, height);
            }
            String reason = FailureReason.explain(scratch.outLong(ImageDecoding.REASON), address, length, view);
            if (bound >= 0 && reason.equals(Zlib.OVER_LIMIT)) {
                throw new DecodeLimitException("PNG image data of " + width + " x " + height
                        + " does not inflate within " + bound + " bytes (twice the " + needed
                        + " its header needs plus 1 MiB, at most the decoder's limit of " + maxInflatedBytes + ")");
            }
            throw new StbException("cannot decode " + what("image", origin) + ": " + reason);
        }
        width = scratch.outInt(ImageDecoding.WIDTH);
        height = scratch.outInt(ImageDecoding.HEIGHT);
        int fileChannels = scratch.outInt(ImageDecoding.CHANNELS);
        if (truncated != 0 && !partialImages) {
            ImageDecoding.free(pixels);
            throw truncated("image", origin, length, width, height);
        }
        return new Image(pixels, Image.Release.DECODER, width, height,
                channels == FILE_CHANNELS ? fileChannels : channels, fileChannels, type);
    }

    /** One native call of the API's decoder with this decoder's options; probes first when {@code maxPixels >= 0}. */
    private long decodeOnce(long address, int length, long out, int channels, PixelType type, long bound,
            long maxPixels) {
        return ImageDecoding.decode(address, length, out, channels,
                type == PixelType.UINT8 ? 8 : type == PixelType.UINT16 ? 16 : 32, flags, hdrToLdrGamma, hdrToLdrScale,
                ldrToHdrGamma, ldrToHdrScale, (int) bound, partialImages ? 1 : 0, maxPixels);
    }

    private static String what(String kind, String origin) {
        return origin == null ? kind : kind + " " + origin;
    }

    private static StbException truncated(String kind, String origin, int length, int width, int height) {
        return new StbException("cannot decode " + what(kind, origin) + ": truncated, its " + length
                + " bytes end before the " + width + " x " + height + " pixels do"
                + " (ImageDecoder.withPartialImages(true) accepts such images)");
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

    /** stb's probe of the header, for probing (decodes probe inside their own native call). */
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
        // a GIF's frames are counted on stb's walk of its blocks; the probe and the limits' check run
        // in the decode's own native call, which returns for the checks below when they could fail
        boolean gif = Gif.isGif(data.view());
        int counted = gif ? Gif.countFrames(data.view()) : 0;
        long frames = ImageDecoding.decodeFrames(data.address(), data.length(), out, flags, gif ? maxPixels : -1,
                counted);
        int probe = Memory.getInt(out + ImageDecoding.FRAMES_PROBE);
        if (probe == ImageDecoding.PROBE_FAILED) {
            throw new StbException("cannot decode GIF: " + FailureReason.explain(
                    Memory.getLong(out + ImageDecoding.FRAMES_REASON), data.address(), data.length(), data.view()));
        }
        if (probe == ImageDecoding.PROBE_NEEDS_CHECK) {
            checkPixels(Memory.getInt(out + ImageDecoding.FRAMES_WIDTH), Memory.getInt(out + ImageDecoding.FRAMES_HEIGHT),
                    counted, true);
            frames = ImageDecoding.decodeFrames(data.address(), data.length(), out, flags, -1, 0);
        }
        if (frames == 0) {
            throw new StbException("cannot decode " + what("GIF", data.origin()) + ": " + FailureReason.explain(
                    Memory.getLong(out + ImageDecoding.FRAMES_REASON), data.address(), data.length(), data.view()));
        }
        int width = Memory.getInt(out + ImageDecoding.FRAMES_WIDTH);
        int height = Memory.getInt(out + ImageDecoding.FRAMES_HEIGHT);
        int count = Memory.getInt(out + ImageDecoding.FRAMES_COUNT);
        long delayArray = Memory.getLong(out + ImageDecoding.FRAMES_DELAYS);
        int[] delayValues = new int[count];
        for (int i = 0; i < count; i++) {
            delayValues[i] = Memory.getInt(delayArray + 4L * i);
        }
        ImageDecoding.free(delayArray);
        if (Memory.getInt(out + ImageDecoding.FRAMES_TRUNCATED) != 0 && !partialImages) {
            ImageDecoding.free(frames);
            throw truncated("GIF", data.origin(), data.length(), width, height);
        }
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

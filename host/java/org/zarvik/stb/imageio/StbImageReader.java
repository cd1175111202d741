package org.zarvik.stb.imageio;

import java.awt.Rectangle;
import java.awt.color.ColorSpace;
import java.awt.image.BufferedImage;
import java.awt.image.DataBuffer;
import java.awt.image.DataBufferByte;
import java.awt.image.DataBufferFloat;
import java.awt.image.Raster;
import java.awt.image.WritableRaster;
import java.io.IOException;
import java.util.ArrayList;
import java.util.Iterator;
import java.util.List;
import javax.imageio.IIOException;
import javax.imageio.ImageReadParam;
import javax.imageio.ImageReader;
import javax.imageio.ImageTypeSpecifier;
import javax.imageio.metadata.IIOMetadata;
import javax.imageio.stream.ImageInputStream;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.image.DecodeLimitException;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.ImageInfo;
import org.zarvik.stb.api.image.PixelType;

/**
 * Reads one TGA, PSD, HDR, PIC or PNM image from an {@link ImageInputStream} with the safe API's
 * {@link ImageDecoder}. Each file holds one image, index 0.
 *
 * <p>The header alone gives the size ({@link #getWidth}, {@link #getHeight}, {@link #getImageTypes}
 * read only its first bytes). {@link #read} reads the rest of the stream and decodes it whole.
 * Images come as the natural {@link BufferedImage} of their pixels: 8-bit grey as
 * {@code TYPE_BYTE_GRAY}, RGB as {@code TYPE_3BYTE_BGR}, RGBA as {@code TYPE_4BYTE_ABGR}, grey with
 * alpha as a two-band grey raster; 16-bit grey as {@code TYPE_USHORT_GRAY} and 16-bit colour as an
 * interleaved 16-bit sRGB raster; HDR as an interleaved float raster in linear RGB, or 8-bit RGB when
 * {@link StbImageReadParam#setToneMapping tone mapping} is on. The standard read parameters (source
 * region, subsampling, destination image or type, offsets, bands) are honoured.
 *
 * <p>Before decoding, the header is checked against the pixel limit ({@link StbImageReadParam},
 * by default that of {@link ImageDecoder#standard()}); a larger image, or data stb cannot decode,
 * gives an {@link IIOException} that says why. No metadata is read ({@link #getImageMetadata}
 * returns null). Images are read with the standard decoder's options (upright, as stored); the
 * raw decoder settings ({@link org.zarvik.stb.api.image.DecoderSettings}) do not reach the reader.
 *
 * <p>Thread safety: not thread-safe, like every {@link ImageReader}; use one reader per thread.
 */
public final class StbImageReader extends ImageReader {
    /** Bytes read first to find the header; more only when stb needs them. */
    private static final int HEADER_BYTES = 64 * 1024;

    private final StbFormat format;
    private long start = -1;
    private ImageInfo info;
    private byte[] data;

    StbImageReader(StbImageReaderSpi provider) {
        super(provider);
        this.format = provider.format();
    }

    @Override
    public void setInput(Object input, boolean seekForwardOnly, boolean ignoreMetadata) {
        super.setInput(input, seekForwardOnly, ignoreMetadata);
        start = -1;
        info = null;
        data = null;
    }

    /**
     * The number of images: always 1.
     *
     * @param allowSearch ignored
     * @return 1
     * @throws IllegalStateException if no input is set
     */
    @Override
    public int getNumImages(boolean allowSearch) {
        stream();
        return 1;
    }

    @Override
    public int getWidth(int imageIndex) throws IOException {
        return header(imageIndex).width();
    }

    @Override
    public int getHeight(int imageIndex) throws IOException {
        return header(imageIndex).height();
    }

    @Override
    public Iterator<ImageTypeSpecifier> getImageTypes(int imageIndex) throws IOException {
        return types(header(imageIndex), false).iterator();
    }

    @Override
    public ImageTypeSpecifier getRawImageType(int imageIndex) throws IOException {
        return types(header(imageIndex), false).get(0);
    }

    /**
     * Read parameters with the pixel limit and HDR tone mapping.
     *
     * @return new {@link StbImageReadParam}
     */
    @Override
    public ImageReadParam getDefaultReadParam() {
        return new StbImageReadParam();
    }

    /**
     * No stream metadata is read.
     *
     * @return null
     */
    @Override
    public IIOMetadata getStreamMetadata() {
        return null;
    }

    /**
     * No image metadata is read.
     *
     * @param imageIndex 0
     * @return null
     * @throws IOException if the header cannot be read
     */
    @Override
    public IIOMetadata getImageMetadata(int imageIndex) throws IOException {
        header(imageIndex);
        return null;
    }

    @Override
    public BufferedImage read(int imageIndex, ImageReadParam param) throws IOException {
        ImageInfo header = header(imageIndex);
        long maxPixels = param instanceof StbImageReadParam ? ((StbImageReadParam) param).getMaxPixels()
                : ImageDecoder.standard().maxPixels();
        boolean toneMap = header.isHdr() && param instanceof StbImageReadParam
                && ((StbImageReadParam) param).isToneMapping();
        long pixels = (long) header.width() * header.height();
        if (pixels > maxPixels) {
            throw new IIOException(format + " image of " + header.width() + " x " + header.height() + " = " + pixels
                    + " pixels exceeds the reader's limit of " + maxPixels + " pixels");
        }
        processImageStarted(imageIndex);
        byte[] encoded = allData();
        PixelType type = header.isHdr() ? PixelType.FLOAT : header.is16Bit() ? PixelType.UINT16 : PixelType.UINT8;
        // a file whose data ends before its pixels do is refused by the decoder ("truncated")
        // stb's PIC decoder dereferences its freed result when a damaged file fails and fewer than
        // four channels are asked for; with four it reports the failure. Alpha is dropped after.
        boolean picAsRgba = format == StbFormat.PIC && header.channels() != 4;
        int channels = picAsRgba ? 4 : format == StbFormat.PSD ? header.channels() : ImageDecoder.FILE_CHANNELS;
        BufferedImage full;
        try (Image image = ImageDecoder.standard().withMaxPixels(maxPixels).decode(encoded, type, channels)) {
            full = image.toBufferedImage();
        } catch (DecodeLimitException e) {
            throw new IIOException(format + " image refused: " + e.getMessage(), e);
        } catch (StbException e) {
            throw new IIOException("cannot decode " + format + " image: " + reason(e), e);
        }
        if (picAsRgba) {
            full = withoutAlpha(full);
        }
        processImageProgress(50f);
        if (toneMap) {
            StbImageReadParam p = (StbImageReadParam) param;
            full = toneMap(full, p.getExposure(), p.getGamma());
        }
        if (abortRequested()) {
            processReadAborted();
            return full;
        }
        BufferedImage result = trivial(param) ? full : applyParam(full, param, types(header, toneMap));
        processImageProgress(100f);
        processImageComplete();
        return result;
    }

    // ---- Input --------------------------------------------------------------------------

    private ImageInputStream stream() {
        if (!(input instanceof ImageInputStream)) {
            throw new IllegalStateException("no input set; call setInput with an ImageInputStream first");
        }
        return (ImageInputStream) input;
    }

    private ImageInfo header(int imageIndex) throws IOException {
        if (imageIndex != 0) {
            throw new IndexOutOfBoundsException("imageIndex " + imageIndex + " is outside 0..0: a " + format
                    + " file holds one image");
        }
        ImageInputStream in = stream();
        if (info != null) {
            return info;
        }
        if (start < 0) {
            start = in.getStreamPosition();
        }
        in.seek(start);
        byte[] head = new byte[HEADER_BYTES];
        int length = StreamBytes.readUpTo(in, head);
        if (!format.accepts(head, length)) {
            throw new IIOException("the input is not a " + format + " file: its first bytes do not match");
        }
        if (length < head.length) {
            data = java.util.Arrays.copyOf(head, length);
        }
        try {
            info = adjusted(ImageDecoder.standard().probe(data != null ? data : head), head);
        } catch (StbException e) {
            if (data != null) {
                throw new IIOException("cannot read the " + format + " header: " + reason(e), e);
            }
            // a header longer than the first bytes: probe the whole input
            try {
                info = adjusted(ImageDecoder.standard().probe(allData()), head);
            } catch (StbException whole) {
                throw new IIOException("cannot read the " + format + " header: " + reason(whole), whole);
            }
        }
        if (info.width() < 1 || info.height() < 1) {
            ImageInfo empty = info;
            info = null;
            throw new IIOException("the " + format + " header gives a size of " + empty.width() + " x " + empty.height()
                    + "; an image needs at least one pixel");
        }
        return info;
    }

    private byte[] allData() throws IOException {
        if (data == null) {
            ImageInputStream in = stream();
            in.seek(start);
            data = StreamBytes.readAll(in);
        }
        return data;
    }

    /**
     * What the reader makes of a header, where stb's probe says other than the file: stb's PSD
     * probe reports 4 channels whatever the file holds (its decoder adds opaque alpha to RGB), and
     * reports no 16-bit PSD as 16-bit (it skips the size fields in a way that compiles to nothing,
     * and reads the height as the depth).
     */
    private ImageInfo adjusted(ImageInfo probed, byte[] head) {
        if (format != StbFormat.PSD) {
            return probed;
        }
        int channels = (head[12] & 0xff) << 8 | (head[13] & 0xff);
        int depth = (head[22] & 0xff) << 8 | (head[23] & 0xff);
        return new ImageInfo(probed.width(), probed.height(), channels >= 4 ? 4 : 3, depth == 16, false);
    }

    /** stb's reason, without the safe API's "cannot decode image: " that the reader's message replaces. */
    private static String reason(StbException e) {
        String message = String.valueOf(e.getMessage());
        int colon = message.indexOf(": ");
        return message.startsWith("cannot ") && colon > 0 ? message.substring(colon + 2) : message;
    }

    /** RGB of an RGBA image, as {@code TYPE_3BYTE_BGR}. */
    private static BufferedImage withoutAlpha(BufferedImage rgba) {
        int width = rgba.getWidth(), height = rgba.getHeight();
        byte[] abgr = ((DataBufferByte) rgba.getRaster().getDataBuffer()).getData();
        BufferedImage rgb = new BufferedImage(width, height, BufferedImage.TYPE_3BYTE_BGR);
        byte[] bgr = ((DataBufferByte) rgb.getRaster().getDataBuffer()).getData();
        for (int i = 0, pixels = width * height; i < pixels; i++) {
            System.arraycopy(abgr, 4 * i + 1, bgr, 3 * i, 3);
        }
        return rgb;
    }

    // ---- Types ----------------------------------------------------------------------------

    private static List<ImageTypeSpecifier> types(ImageInfo header, boolean toneMapped) {
        List<ImageTypeSpecifier> types = new ArrayList<>();
        int channels = header.channels();
        if (header.isHdr() && !toneMapped) {
            ColorSpace space = ColorSpace.getInstance(channels <= 2 ? ColorSpace.CS_GRAY : ColorSpace.CS_LINEAR_RGB);
            types.add(ImageTypeSpecifier.createInterleaved(space, offsets(channels), DataBuffer.TYPE_FLOAT,
                    channels == 2 || channels == 4, false));
            return types;
        }
        if (header.isHdr() || !header.is16Bit()) {
            int rgb = toneMapped ? 3 : channels;
            switch (rgb) {
                case 1:
                    types.add(ImageTypeSpecifier.createFromBufferedImageType(BufferedImage.TYPE_BYTE_GRAY));
                    break;
                case 2:
                    types.add(ImageTypeSpecifier.createInterleaved(ColorSpace.getInstance(ColorSpace.CS_GRAY),
                            offsets(2), DataBuffer.TYPE_BYTE, true, false));
                    break;
                case 3:
                    types.add(ImageTypeSpecifier.createFromBufferedImageType(BufferedImage.TYPE_3BYTE_BGR));
                    types.add(ImageTypeSpecifier.createFromBufferedImageType(BufferedImage.TYPE_INT_RGB));
                    break;
                default:
                    types.add(ImageTypeSpecifier.createFromBufferedImageType(BufferedImage.TYPE_4BYTE_ABGR));
                    types.add(ImageTypeSpecifier.createFromBufferedImageType(BufferedImage.TYPE_INT_ARGB));
                    break;
            }
            return types;
        }
        if (channels == 1) {
            types.add(ImageTypeSpecifier.createFromBufferedImageType(BufferedImage.TYPE_USHORT_GRAY));
        } else {
            ColorSpace space = ColorSpace.getInstance(channels == 2 ? ColorSpace.CS_GRAY : ColorSpace.CS_sRGB);
            types.add(ImageTypeSpecifier.createInterleaved(space, offsets(channels), DataBuffer.TYPE_USHORT,
                    channels == 2 || channels == 4, false));
        }
        return types;
    }

    private static int[] offsets(int channels) {
        int[] offsets = new int[channels];
        for (int i = 0; i < channels; i++) {
            offsets[i] = i;
        }
        return offsets;
    }

    // ---- Tone mapping and read parameters -------------------------------------------------

    /** stb's HDR-to-8-bit mapping, with this read's exposure and gamma instead of stb's globals. */
    static BufferedImage toneMap(BufferedImage linear, float exposure, float gamma) {
        int width = linear.getWidth(), height = linear.getHeight();
        float[] values = ((DataBufferFloat) linear.getRaster().getDataBuffer()).getData();
        int channels = linear.getRaster().getNumBands();
        BufferedImage out = new BufferedImage(width, height, BufferedImage.TYPE_3BYTE_BGR);
        byte[] bgr = ((DataBufferByte) out.getRaster().getDataBuffer()).getData();
        double inverse = 1.0f / gamma;
        int pixels = width * height;
        for (int i = 0; i < pixels; i++) {
            for (int c = 0; c < 3; c++) {
                float v = values[i * channels + (channels < 3 ? 0 : c)];
                float z = (float) Math.pow(v * exposure, inverse) * 255 + 0.5f;
                bgr[3 * i + 2 - c] = (byte) (z < 0 ? 0 : z > 255 ? 255 : (int) z);
            }
        }
        return out;
    }

    private static boolean trivial(ImageReadParam param) {
        if (param == null) {
            return true;
        }
        return param.getSourceRegion() == null && param.getSourceXSubsampling() == 1
                && param.getSourceYSubsampling() == 1 && param.getSubsamplingXOffset() == 0
                && param.getSubsamplingYOffset() == 0 && param.getDestination() == null
                && param.getDestinationType() == null && param.getSourceBands() == null
                && param.getDestinationBands() == null && param.getDestinationOffset().x == 0
                && param.getDestinationOffset().y == 0;
    }

    /** Copies the decoded image into the destination the parameters describe. */
    private static BufferedImage applyParam(BufferedImage full, ImageReadParam param, List<ImageTypeSpecifier> types)
            throws IIOException {
        int width = full.getWidth(), height = full.getHeight();
        BufferedImage destination = getDestination(param, types.iterator(), width, height);
        Rectangle source = new Rectangle(), target = new Rectangle();
        computeRegions(param, width, height, destination, source, target);
        Raster from = full.getRaster();
        WritableRaster to = destination.getRaster();
        checkReadParamBandSettings(param, from.getNumBands(), to.getNumBands());
        int[] sourceBands = param.getSourceBands(), targetBands = param.getDestinationBands();
        int bands = sourceBands != null ? sourceBands.length : from.getNumBands();
        int xStep = param.getSourceXSubsampling(), yStep = param.getSourceYSubsampling();
        float[] row = new float[source.width * from.getNumBands()];
        float[] pixel = new float[to.getNumBands()];
        for (int dy = 0; dy < target.height; dy++) {
            int sy = source.y + dy * yStep;
            from.getPixels(source.x, sy, source.width, 1, row);
            for (int dx = 0; dx < target.width; dx++) {
                int base = dx * xStep * from.getNumBands();
                to.getPixel(target.x + dx, target.y + dy, pixel);
                for (int b = 0; b < bands; b++) {
                    int s = sourceBands != null ? sourceBands[b] : b;
                    int d = targetBands != null ? targetBands[b] : b;
                    pixel[d] = row[base + s];
                }
                to.setPixel(target.x + dx, target.y + dy, pixel);
            }
        }
        return destination;
    }
}

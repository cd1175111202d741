package org.zarvik.stb.imageio;

import java.awt.Rectangle;
import java.awt.color.ColorSpace;
import java.awt.image.BufferedImage;
import java.awt.image.ColorModel;
import java.awt.image.DataBuffer;
import java.awt.image.IndexColorModel;
import java.awt.image.Raster;
import java.awt.image.RenderedImage;
import java.awt.image.WritableRaster;
import java.io.IOException;
import java.util.Locale;
import java.util.Objects;
import javax.imageio.IIOException;
import javax.imageio.IIOImage;
import javax.imageio.ImageTypeSpecifier;
import javax.imageio.ImageWriteParam;
import javax.imageio.ImageWriter;
import javax.imageio.metadata.IIOMetadata;
import javax.imageio.stream.ImageOutputStream;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.image.PixelData;
import org.zarvik.stb.api.image.WriterSettings;

/**
 * Writes one image as TGA or Radiance HDR with the safe API's
 * {@link org.zarvik.stb.api.image.ImageWriter} onto an {@link ImageOutputStream}.
 *
 * <p>What is written: grey images (a grey colour space, not indexed) as grey, with alpha when they
 * have one, their samples scaled to 8 bits; every other image as RGB, or RGBA when its colour
 * model has alpha, through {@link BufferedImage#getRGB} (so indexed, packed, premultiplied and
 * 16-bit images are converted as Java2D converts them). HDR holds no alpha: float and double
 * rasters are written as they are, taken as linear values; other images are made linear with
 * stb's gamma of 2.2 ({@code (c / 255)^2.2}, the inverse of the reader's tone mapping). The
 * standard write parameters' source region and subsampling are honoured.
 *
 * <p>TGA is run-length encoded unless the write parameter says otherwise: compression mode
 * {@link ImageWriteParam#MODE_DISABLED}, or {@link ImageWriteParam#MODE_EXPLICIT} with compression
 * type {@value #UNCOMPRESSED}; type {@value #RLE} is the default. Each write carries its own
 * options (this choice, no flip), so encodes on other threads and the raw settings of
 * {@link WriterSettings} neither see nor change them. TGA holds at most 65535 × 65535 pixels.
 *
 * <p>Thread safety: not thread-safe, like every {@link ImageWriter}; use one writer per thread.
 */
public final class StbImageWriter extends ImageWriter {
    /** The compression type of run-length encoded TGA, the default. */
    public static final String RLE = "RLE";
    /** The compression type of plain TGA. */
    public static final String UNCOMPRESSED = "None";

    private static final float[] LINEAR = linearTable();

    private final StbFormat format;

    StbImageWriter(StbImageWriterSpi provider) {
        super(provider);
        this.format = provider.format();
    }

    /**
     * Parameters for this format: for TGA with the compression types {@value #RLE} and
     * {@value #UNCOMPRESSED}.
     *
     * @return new parameters
     */
    @Override
    public ImageWriteParam getDefaultWriteParam() {
        return format == StbFormat.TGA ? new TgaWriteParam(getLocale()) : new ImageWriteParam(getLocale());
    }

    /**
     * No stream metadata is written.
     *
     * @param param ignored
     * @return null
     */
    @Override
    public IIOMetadata getDefaultStreamMetadata(ImageWriteParam param) {
        return null;
    }

    /**
     * No image metadata is written.
     *
     * @param imageType ignored
     * @param param ignored
     * @return null
     */
    @Override
    public IIOMetadata getDefaultImageMetadata(ImageTypeSpecifier imageType, ImageWriteParam param) {
        return null;
    }

    /**
     * No stream metadata is written.
     *
     * @param inData ignored
     * @param param ignored
     * @return null
     */
    @Override
    public IIOMetadata convertStreamMetadata(IIOMetadata inData, ImageWriteParam param) {
        return null;
    }

    /**
     * No image metadata is written.
     *
     * @param inData ignored
     * @param imageType ignored
     * @param param ignored
     * @return null
     */
    @Override
    public IIOMetadata convertImageMetadata(IIOMetadata inData, ImageTypeSpecifier imageType, ImageWriteParam param) {
        return null;
    }

    @Override
    public void write(IIOMetadata streamMetadata, IIOImage image, ImageWriteParam param) throws IOException {
        Objects.requireNonNull(image, "image");
        if (!(output instanceof ImageOutputStream)) {
            throw new IllegalStateException("no output set; call setOutput with an ImageOutputStream first");
        }
        if (image.hasRaster()) {
            throw new UnsupportedOperationException("a " + format + " writer writes RenderedImages, not Rasters");
        }
        ImageOutputStream out = (ImageOutputStream) output;
        processImageStarted(0);
        BufferedImage source = asBufferedImage(image.getRenderedImage());
        Area area = Area.of(source, param);
        byte[] encoded;
        try {
            encoded = format == StbFormat.TGA ? tga(source, area, runLengthEncoded(param)) : hdr(source, area);
        } catch (IllegalArgumentException | StbException e) {
            throw new IIOException("cannot write " + source.getWidth() + " x " + source.getHeight() + " image as "
                    + format + ": " + e.getMessage(), e);
        }
        processImageProgress(50f);
        out.write(encoded);
        out.flush();
        processImageProgress(100f);
        processImageComplete();
    }

    private static boolean runLengthEncoded(ImageWriteParam param) {
        if (param == null || !param.canWriteCompressed()) {
            return true;
        }
        switch (param.getCompressionMode()) {
            case ImageWriteParam.MODE_DISABLED:
                return false;
            case ImageWriteParam.MODE_EXPLICIT:
                return !UNCOMPRESSED.equals(param.getCompressionType());
            default:
                return true;
        }
    }

    private static byte[] tga(BufferedImage source, Area area, boolean rle) {
        return org.zarvik.stb.api.image.ImageWriter.TGA.withTgaRunLengthEncoding(rle).encode(eightBit(source, area));
    }

    private static byte[] hdr(BufferedImage source, Area area) {
        return org.zarvik.stb.api.image.ImageWriter.HDR.encode(linear(source, area));
    }

    // ---- Conversions ----------------------------------------------------------------------

    /** The part of the source written: a region, read every xStep-th column and yStep-th row. */
    private record Area(int x, int y, int xStep, int yStep, int width, int height) {
        static Area of(BufferedImage image, ImageWriteParam param) throws IIOException {
            Rectangle region = new Rectangle(0, 0, image.getWidth(), image.getHeight());
            int xStep = 1, yStep = 1;
            if (param != null) {
                if (param.getSourceRegion() != null) {
                    region = region.intersection(param.getSourceRegion());
                }
                xStep = param.getSourceXSubsampling();
                yStep = param.getSourceYSubsampling();
                region.x += param.getSubsamplingXOffset();
                region.y += param.getSubsamplingYOffset();
                region.width -= param.getSubsamplingXOffset();
                region.height -= param.getSubsamplingYOffset();
            }
            if (region.width <= 0 || region.height <= 0) {
                throw new IIOException("the source region and subsampling offsets leave no pixel of the "
                        + image.getWidth() + " x " + image.getHeight() + " image to write");
            }
            return new Area(region.x, region.y, xStep, yStep, (region.width + xStep - 1) / xStep,
                    (region.height + yStep - 1) / yStep);
        }

        int spanWidth() {
            return (width - 1) * xStep + 1;
        }
    }

    private static BufferedImage asBufferedImage(RenderedImage image) {
        if (image instanceof BufferedImage) {
            return (BufferedImage) image;
        }
        ColorModel model = image.getColorModel();
        Raster data = image.getData();
        WritableRaster raster = Raster.createWritableRaster(data.getSampleModel(), data.getDataBuffer(), null);
        return new BufferedImage(model, raster, model.isAlphaPremultiplied(), null);
    }

    private static boolean isGrey(ColorModel model) {
        return model.getColorSpace().getType() == ColorSpace.TYPE_GRAY && !(model instanceof IndexColorModel)
                && !model.isAlphaPremultiplied() && model.getNumComponents() <= 2;
    }

    private static boolean isFloat(Raster raster) {
        int type = raster.getDataBuffer().getDataType();
        return type == DataBuffer.TYPE_FLOAT || type == DataBuffer.TYPE_DOUBLE;
    }

    /** 8-bit grey, grey and alpha, RGB or RGBA, rows packed. */
    static PixelData eightBit(BufferedImage image, Area area) {
        ColorModel model = image.getColorModel();
        int width = area.width(), height = area.height();
        if (isGrey(model)) {
            int channels = model.getNumComponents();
            Raster raster = image.getRaster();
            boolean floats = isFloat(raster);
            float[] scale = new float[channels];
            for (int b = 0; b < channels; b++) {
                scale[b] = floats ? 255f : 255f / ((1L << model.getComponentSize(b)) - 1);
            }
            byte[] out = new byte[width * height * channels];
            float[] row = new float[area.spanWidth() * raster.getNumBands()];
            for (int y = 0; y < height; y++) {
                raster.getPixels(area.x(), area.y() + y * area.yStep(), area.spanWidth(), 1, row);
                for (int x = 0; x < width; x++) {
                    for (int b = 0; b < channels; b++) {
                        float v = row[x * area.xStep() * raster.getNumBands() + b] * scale[b] + 0.5f;
                        out[(y * width + x) * channels + b] = (byte) (v <= 0 ? 0 : v >= 255 ? 255 : (int) v);
                    }
                }
            }
            return PixelData.of(out, width, height, channels);
        }
        int channels = model.hasAlpha() ? 4 : 3;
        byte[] out = new byte[width * height * channels];
        int[] argb = new int[area.spanWidth()];
        for (int y = 0; y < height; y++) {
            image.getRGB(area.x(), area.y() + y * area.yStep(), argb.length, 1, argb, 0, argb.length);
            int o = y * width * channels;
            for (int x = 0; x < width; x++) {
                int p = argb[x * area.xStep()];
                out[o++] = (byte) (p >> 16);
                out[o++] = (byte) (p >> 8);
                out[o++] = (byte) p;
                if (channels == 4) {
                    out[o++] = (byte) (p >>> 24);
                }
            }
        }
        return PixelData.of(out, width, height, channels);
    }

    /** Linear float grey or RGB. */
    static PixelData linear(BufferedImage image, Area area) {
        ColorModel model = image.getColorModel();
        Raster raster = image.getRaster();
        int width = area.width(), height = area.height();
        boolean grey = isGrey(model);
        int channels = grey ? 1 : 3;
        float[] out = new float[width * height * channels];
        if (isFloat(raster) && (grey || model.getNumColorComponents() == 3)
                && !(model instanceof IndexColorModel)) {
            float[] row = new float[area.spanWidth() * raster.getNumBands()];
            for (int y = 0; y < height; y++) {
                raster.getPixels(area.x(), area.y() + y * area.yStep(), area.spanWidth(), 1, row);
                for (int x = 0; x < width; x++) {
                    System.arraycopy(row, x * area.xStep() * raster.getNumBands(), out, (y * width + x) * channels,
                            channels);
                }
            }
            return PixelData.ofFloats(out, width, height, channels);
        }
        if (grey) {
            float max = (1L << model.getComponentSize(0)) - 1;
            float[] row = new float[area.spanWidth() * raster.getNumBands()];
            for (int y = 0; y < height; y++) {
                raster.getPixels(area.x(), area.y() + y * area.yStep(), area.spanWidth(), 1, row);
                for (int x = 0; x < width; x++) {
                    out[y * width + x] = (float) Math.pow(row[x * area.xStep() * raster.getNumBands()] / max,
                            StbImageReadParam.DEFAULT_GAMMA);
                }
            }
            return PixelData.ofFloats(out, width, height, 1);
        }
        int[] argb = new int[area.spanWidth()];
        for (int y = 0; y < height; y++) {
            image.getRGB(area.x(), area.y() + y * area.yStep(), argb.length, 1, argb, 0, argb.length);
            int o = y * width * 3;
            for (int x = 0; x < width; x++) {
                int p = argb[x * area.xStep()];
                out[o++] = LINEAR[(p >> 16) & 0xff];
                out[o++] = LINEAR[(p >> 8) & 0xff];
                out[o++] = LINEAR[p & 0xff];
            }
        }
        return PixelData.ofFloats(out, width, height, 3);
    }

    private static float[] linearTable() {
        float[] table = new float[256];
        for (int i = 0; i < 256; i++) {
            table[i] = (float) Math.pow(i / 255f, StbImageReadParam.DEFAULT_GAMMA);
        }
        return table;
    }

    /** TGA's write parameters: run-length encoded or plain. */
    static final class TgaWriteParam extends ImageWriteParam {
        TgaWriteParam(Locale locale) {
            super(locale);
            canWriteCompressed = true;
            compressionTypes = new String[] {RLE, UNCOMPRESSED};
            compressionType = RLE;
        }

        @Override
        public boolean isCompressionLossless() {
            super.isCompressionLossless(); // the standard state checks
            return true;
        }
    }
}

package org.zarvik.stb.api.image;

import java.awt.color.ColorSpace;
import java.awt.image.BufferedImage;
import java.awt.image.ColorModel;
import java.awt.image.ComponentColorModel;
import java.awt.image.DataBuffer;
import java.awt.image.Raster;
import java.util.Objects;
import org.zarvik.stb.api.internal.Checks;

/**
 * A {@link BufferedImage}'s pixels in the nearest layout stb reads: the samples themselves for
 * grey, 16-bit sRGB and float rasters (as {@link Image#toBufferedImage} makes them), and 8-bit
 * RGB or RGBA, not premultiplied, in sRGB, through {@link BufferedImage#getRGB} for every other
 * kind (packed ints, BGR bytes, indexed colours, premultiplied alpha, other colour spaces).
 * Not part of the public API. Thread-safe (stateless).
 */
final class BufferedImages {
    /** The longest array a JVM makes. */
    static final int MAX_ARRAY = Integer.MAX_VALUE - 8;

    private BufferedImages() {}

    /** Converted pixels: rows from the top, packed, in a byte[], short[] or float[]. */
    record Pixels(int width, int height, int channels, PixelType type, Object data) {}

    /**
     * Converts an image.
     *
     * @param image the image
     * @param wide whether 16-bit samples stay 16-bit (for an {@link Image}) or become 8-bit (for
     *     stb's writers, which write 8-bit or float pixels)
     * @return its pixels
     */
    static Pixels of(BufferedImage image, boolean wide) {
        Objects.requireNonNull(image, "image");
        int w = image.getWidth(), h = image.getHeight();
        Raster raster = image.getRaster();
        ColorModel model = image.getColorModel();
        int bands = raster.getNumBands();
        int dataType = raster.getDataBuffer().getDataType();
        if (model instanceof ComponentColorModel && !model.isAlphaPremultiplied() && bands >= 1 && bands <= 4
                && bands == model.getNumComponents()) {
            int space = model.getColorSpace().getType();
            boolean grey = space == ColorSpace.TYPE_GRAY && model.getNumColorComponents() == 1;
            boolean rgb = space == ColorSpace.TYPE_RGB && model.getNumColorComponents() == 3;
            if ((grey || rgb) && dataType == DataBuffer.TYPE_FLOAT) {
                return new Pixels(w, h, bands, PixelType.FLOAT, raster.getPixels(0, 0, w, h, new float[w * h * bands]));
            }
            boolean srgbOrGrey = grey || model.getColorSpace().isCS_sRGB();
            if (srgbOrGrey && dataType == DataBuffer.TYPE_BYTE) {
                int[] samples = raster.getPixels(0, 0, w, h, new int[w * h * bands]);
                byte[] bytes = new byte[samples.length];
                for (int i = 0; i < bytes.length; i++) {
                    bytes[i] = (byte) samples[i];
                }
                return new Pixels(w, h, bands, PixelType.UINT8, bytes);
            }
            if (srgbOrGrey && dataType == DataBuffer.TYPE_USHORT) {
                int[] samples = raster.getPixels(0, 0, w, h, new int[w * h * bands]);
                if (wide) {
                    short[] shorts = new short[samples.length];
                    for (int i = 0; i < shorts.length; i++) {
                        shorts[i] = (short) samples[i];
                    }
                    return new Pixels(w, h, bands, PixelType.UINT16, shorts);
                }
                byte[] bytes = new byte[samples.length];
                for (int i = 0; i < bytes.length; i++) {
                    bytes[i] = (byte) ((samples[i] * 255 + 32767) / 65535);
                }
                return new Pixels(w, h, bands, PixelType.UINT8, bytes);
            }
        }
        int channels = model.hasAlpha() ? 4 : 3;
        // packed and indexed rasters hold fewer bytes than their conversion: its array may not fit
        byte[] bytes = new byte[(int) Checks.product("the bytes of a " + w + " x " + h + " BufferedImage as "
                + (channels == 4 ? "RGBA" : "RGB"), MAX_ARRAY, w, h, channels)];
        int[] row = new int[w];
        for (int y = 0, at = 0; y < h; y++) {
            image.getRGB(0, y, w, 1, row, 0, w);
            for (int x = 0; x < w; x++) {
                int argb = row[x];
                bytes[at++] = (byte) (argb >> 16);
                bytes[at++] = (byte) (argb >> 8);
                bytes[at++] = (byte) argb;
                if (channels == 4) {
                    bytes[at++] = (byte) (argb >>> 24);
                }
            }
        }
        return new Pixels(w, h, channels, PixelType.UINT8, bytes);
    }
}

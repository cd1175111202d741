package org.zarvik.stb.api.image;

import java.awt.Transparency;
import java.awt.color.ColorSpace;
import java.awt.image.BufferedImage;
import java.awt.image.ColorModel;
import java.awt.image.ComponentColorModel;
import java.awt.image.DataBuffer;
import java.awt.image.DataBufferByte;
import java.awt.image.DataBufferFloat;
import java.awt.image.DataBufferUShort;
import java.awt.image.PixelInterleavedSampleModel;
import java.awt.image.Raster;
import java.awt.image.WritableRaster;
import java.nio.ByteBuffer;
import java.util.function.LongConsumer;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.api.Allocator;
import org.zarvik.stb.api.internal.Lifetime;
import org.zarvik.stb.host.ImageDecoding;
import org.zarvik.stb.host.Memory;

/**
 * Decoded or resized pixels held in native memory, owned by this object: {@link #width()} ×
 * {@link #height()} pixels of {@link #channels()} values of {@link #type()}, rows one after another
 * from the top, the values of a pixel adjacent (grey; grey, alpha; red, green, blue; red, green,
 * blue, alpha).
 *
 * <p>{@link #close()} releases the block the way it was obtained (through the free of the stb
 * copy that allocated it). Every other method throws {@link IllegalStateException} after close.
 * An image that becomes unreachable unclosed is freed by the collector.
 *
 * <p>Thread safety: every method may run on several threads at once, {@link #close()} included:
 * a call that started before close finishes on the pixels, the block is freed when the last such
 * call returns, and a view of the pixels stays safe to use.
 */
public final class Image implements AutoCloseable {
    /** How the block is released. */
    enum Release {
        /** Obtained through the library's allocator table (the one-call resizer). */
        STB(block -> {
            Allocator.ensureInstalled();
            STBImage.nstbi_image_free(block);
        }),
        /** Returned by the API's own image decoder, {@link ImageDecoding}: freed by its free alone. */
        DECODER(ImageDecoding::free),
        /** Obtained from libc by the API. */
        LIBC(Memory::free);

        /** Frees a block of this route: one function object for every image. */
        final LongConsumer free;

        Release(LongConsumer free) {
            this.free = free;
        }
    }

    private final long address;
    private final Lifetime life;
    private final int width;
    private final int height;
    private final int channels;
    private final int fileChannels;
    private final PixelType type;

    Image(long address, Release release, int width, int height, int channels, int fileChannels, PixelType type) {
        this.address = address;
        this.life = Lifetime.of(this, "image", (long) width * height * channels * type.bytes(), address,
                release.free);
        this.width = width;
        this.height = height;
        this.channels = channels;
        this.fileChannels = fileChannels;
        this.type = type;
    }

    /** Starts a use of the pixels, for a native call: pair it with {@link #release()} in a finally. */
    long acquire() {
        life.acquire();
        return address;
    }

    void release() {
        life.release();
    }

    private void ensureOpen() {
        life.ensureOpen();
    }

    /**
     * Width in pixels.
     *
     * @return the width, 1 or more
     * @throws IllegalStateException after close
     */
    public int width() {
        ensureOpen();
        return width;
    }

    /**
     * Height in pixels.
     *
     * @return the height, 1 or more
     * @throws IllegalStateException after close
     */
    public int height() {
        ensureOpen();
        return height;
    }

    /**
     * Channels per pixel.
     *
     * @return 1 to 4
     * @throws IllegalStateException after close
     */
    public int channels() {
        ensureOpen();
        return channels;
    }

    /**
     * The channel count the source file holds, which may differ from {@link #channels()} when a
     * count was asked for; for a resized image, its channel count.
     *
     * @return 1 to 4
     * @throws IllegalStateException after close
     */
    public int fileChannels() {
        ensureOpen();
        return fileChannels;
    }

    /**
     * The type of each channel value.
     *
     * @return the pixel type
     * @throws IllegalStateException after close
     */
    public PixelType type() {
        ensureOpen();
        return type;
    }

    /**
     * Bytes per row: width × channels × bytes per value.
     *
     * @return the row size in bytes
     * @throws IllegalStateException after close
     */
    public int rowBytes() {
        ensureOpen();
        return width * channels * type.bytes();
    }

    /**
     * Size of the pixel data in bytes: height × {@link #rowBytes()}.
     *
     * @return the byte count
     * @throws IllegalStateException after close
     */
    public long byteSize() {
        return (long) rowBytes() * height;
    }

    /**
     * A direct buffer over exactly the pixel bytes, in the machine's byte order, without a copy.
     * Writes through it change the image. A view kept past {@link #close()} stays safe to use: close
     * gives the block's whole pages back to the system, where the view then reads zeros (a block
     * smaller than a page and the partial pages at its ends keep their bytes), and the block itself
     * is freed once no view of it is reachable.
     *
     * @return a new view, position 0, limit {@link #byteSize()}
     * @throws IllegalStateException after close
     */
    public ByteBuffer pixels() {
        long block = acquire();
        try {
            return life.views(block, byteSize()).view(0, byteSize());
        } finally {
            release();
        }
    }

    /**
     * A copy of the pixel bytes as {@link #pixels()} holds them (rows from the top, packed, values
     * in the machine's byte order); later writes to the image leave it as it is.
     *
     * @return a new array of {@link #byteSize()} bytes
     * @throws IllegalStateException after close, or if the pixels pass the longest array a JVM makes
     */
    public byte[] toArray() {
        long block = acquire();
        try {
            long size = byteSize();
            if (size > BufferedImages.MAX_ARRAY) {
                throw new IllegalStateException("the " + size + " pixel bytes of " + this + " pass the longest Java"
                        + " array, " + BufferedImages.MAX_ARRAY + " bytes: read them through pixels()");
            }
            byte[] copy = new byte[(int) size];
            Memory.getBytes(block, copy, 0, copy.length);
            return copy;
        } finally {
            release();
        }
    }

    /**
     * A copy of the pixels as a {@link BufferedImage}. 8-bit grey becomes
     * {@link BufferedImage#TYPE_BYTE_GRAY}, RGB {@link BufferedImage#TYPE_3BYTE_BGR} and RGBA
     * {@link BufferedImage#TYPE_4BYTE_ABGR}; 8-bit grey with alpha a two-band grey raster with
     * alpha. 16-bit grey becomes {@link BufferedImage#TYPE_USHORT_GRAY}, other 16-bit images
     * interleaved 16-bit rasters (grey or sRGB, with alpha when they have one). Float and half-float
     * images become float rasters in linear RGB (linear grey for one or two channels); values
     * above 1 are kept.
     *
     * @return a new image, independent of this one
     * @throws IllegalStateException after close
     */
    public BufferedImage toBufferedImage() {
        long block = acquire();
        try {
            return toBufferedImage(Memory.view(block, byteSize()), width, height, channels, type);
        } finally {
            release();
        }
    }

    /**
     * A copy of a {@link BufferedImage}'s pixels as an image, to resize or write: grey (with
     * alpha), 16-bit and float images as their samples (the kinds {@link #toBufferedImage()}
     * makes come back unchanged), and every other kind as 8-bit RGB, or RGBA without
     * premultiplication when it has alpha, in sRGB.
     *
     * @param image the image, read now
     * @return the new image, to be closed
     * @throws NullPointerException if {@code image} is null
     * @throws IllegalArgumentException if the converted copy would not fit in a Java array
     */
    public static Image of(BufferedImage image) {
        BufferedImages.Pixels p = BufferedImages.of(image, true);
        long bytes = (long) p.width() * p.height() * p.channels() * p.type().bytes();
        long block = Memory.malloc(Math.max(1, bytes));
        if (block == 0) {
            throw new OutOfMemoryError("no native memory for the " + bytes + " bytes of a " + p.width() + " x "
                    + p.height() + " image");
        }
        ByteBuffer view = Memory.view(block, bytes);
        if (p.data() instanceof byte[]) {
            view.put((byte[]) p.data());
        } else if (p.data() instanceof short[]) {
            view.asShortBuffer().put((short[]) p.data());
        } else {
            view.asFloatBuffer().put((float[]) p.data());
        }
        return new Image(block, Release.LIBC, p.width(), p.height(), p.channels(), p.channels(), p.type());
    }

    static BufferedImage toBufferedImage(ByteBuffer view, int width, int height, int channels, PixelType type) {
        int values = width * height * channels;
        switch (type) {
            case UINT8: {
                if (channels == 1 || channels == 3 || channels == 4) {
                    int kind = channels == 1 ? BufferedImage.TYPE_BYTE_GRAY
                            : channels == 3 ? BufferedImage.TYPE_3BYTE_BGR : BufferedImage.TYPE_4BYTE_ABGR;
                    BufferedImage image = new BufferedImage(width, height, kind);
                    byte[] data = ((DataBufferByte) image.getRaster().getDataBuffer()).getData();
                    view.get(data, 0, values);
                    if (channels > 1) {
                        reverseEachPixel(data, channels);
                    }
                    return image;
                }
                byte[] data = new byte[values];
                view.get(data);
                return interleaved(new DataBufferByte(data, values), DataBuffer.TYPE_BYTE, width, height, channels);
            }
            case UINT16: {
                short[] data = new short[values];
                view.asShortBuffer().get(data);
                if (channels == 1) {
                    BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_USHORT_GRAY);
                    System.arraycopy(data, 0, ((DataBufferUShort) image.getRaster().getDataBuffer()).getData(), 0,
                            values);
                    return image;
                }
                return interleaved(new DataBufferUShort(data, values), DataBuffer.TYPE_USHORT, width, height, channels);
            }
            case HALF_FLOAT: {
                float[] data = new float[values];
                java.nio.ShortBuffer halves = view.asShortBuffer();
                for (int i = 0; i < values; i++) {
                    data[i] = halfToFloat(halves.get(i));
                }
                return interleaved(new DataBufferFloat(data, values), DataBuffer.TYPE_FLOAT, width, height, channels);
            }
            default: {
                float[] data = new float[values];
                view.asFloatBuffer().get(data);
                return interleaved(new DataBufferFloat(data, values), DataBuffer.TYPE_FLOAT, width, height, channels);
            }
        }
    }

    /** RGB(A) to the reverse order Java2D's byte types keep: BGR, ABGR. */
    private static void reverseEachPixel(byte[] data, int channels) {
        for (int i = 0; i < data.length; i += channels) {
            for (int lo = i, hi = i + channels - 1; lo < hi; lo++, hi--) {
                byte t = data[lo];
                data[lo] = data[hi];
                data[hi] = t;
            }
        }
    }

    private static BufferedImage interleaved(DataBuffer buffer, int dataType, int width, int height, int channels) {
        boolean alpha = channels == 2 || channels == 4;
        boolean linear = dataType == DataBuffer.TYPE_FLOAT;
        ColorSpace space = ColorSpace.getInstance(channels <= 2 ? ColorSpace.CS_GRAY
                : linear ? ColorSpace.CS_LINEAR_RGB : ColorSpace.CS_sRGB);
        ColorModel model = new ComponentColorModel(space, alpha, false,
                alpha ? Transparency.TRANSLUCENT : Transparency.OPAQUE, dataType);
        int[] offsets = new int[channels];
        for (int i = 0; i < channels; i++) {
            offsets[i] = i;
        }
        PixelInterleavedSampleModel sampleModel = new PixelInterleavedSampleModel(dataType, width, height,
                channels, width * channels, offsets);
        WritableRaster raster = Raster.createWritableRaster(sampleModel, buffer, null);
        return new BufferedImage(model, raster, false, null);
    }

    static float halfToFloat(short half) {
        int h = half & 0xffff;
        int sign = (h >>> 15) << 31;
        int exponent = (h >>> 10) & 0x1f;
        int mantissa = h & 0x3ff;
        if (exponent == 0x1f) {
            return Float.intBitsToFloat(sign | 0x7f800000 | mantissa << 13);
        }
        if (exponent == 0) {
            float value = mantissa / 16777216f; // 2^-24 per unit
            return sign != 0 ? -value : value;
        }
        return Float.intBitsToFloat(sign | (exponent + 112) << 23 | mantissa << 13);
    }

    /**
     * Releases the pixel block, at once or when the calls in flight on other threads return; later
     * calls do nothing.
     */
    @Override
    public void close() {
        life.close();
    }

    @Override
    public String toString() {
        return life.isClosed() ? "Image[closed]"
                : "Image[" + width + " x " + height + ", " + channels + " channels, " + type + "]";
    }
}

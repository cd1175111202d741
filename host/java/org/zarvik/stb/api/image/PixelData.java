package org.zarvik.stb.api.image;

import java.lang.ref.Reference;
import java.nio.ByteBuffer;
import java.util.Objects;
import org.zarvik.stb.api.internal.Checks;
import org.zarvik.stb.api.internal.NativeBuffer;
import org.zarvik.stb.api.internal.MappedMemory;
import org.zarvik.stb.host.Memory;

/**
 * Pixels held in a Java array or buffer, described for {@link ImageWriter}: width × height pixels
 * of 1 to 4 channels (grey; grey, alpha; red, green, blue; red, green, blue, alpha), rows
 * {@code strideBytes} apart from the top. The factories check the description against the data,
 * which is not copied until it is written (so changes made before then are written).
 *
 * <p>Thread safety: immutable itself; the caller must not change the data while it is written.
 */
public final class PixelData {
    private final Object data;
    private final long offset;
    private final int width;
    private final int height;
    private final int channels;
    private final int strideBytes;
    private final PixelType type;

    private PixelData(Object data, long offset, int width, int height, int channels, int strideBytes, PixelType type) {
        this.data = data;
        this.offset = offset;
        this.width = width;
        this.height = height;
        this.channels = channels;
        this.strideBytes = strideBytes;
        this.type = type;
    }

    /**
     * Packed 8-bit pixels at the start of an array.
     *
     * @param pixels the values, at least width × height × channels of them
     * @param width width in pixels, 1 or more
     * @param height height in pixels, 1 or more
     * @param channels 1 to 4
     * @return the description
     * @throws NullPointerException if {@code pixels} is null
     * @throws IllegalArgumentException if a size is out of range or the array is too short
     */
    public static PixelData of(byte[] pixels, int width, int height, int channels) {
        return of(pixels, 0, width, height, channels, width * Math.max(channels, 0));
    }

    /**
     * 8-bit pixels in an array from an offset, rows {@code strideBytes} apart.
     *
     * @param pixels the values
     * @param offset index of the first pixel's first value
     * @param width width in pixels, 1 or more
     * @param height height in pixels, 1 or more
     * @param channels 1 to 4
     * @param strideBytes distance between rows, at least width × channels
     * @return the description
     * @throws NullPointerException if {@code pixels} is null
     * @throws IllegalArgumentException if a size is out of range or the array is too short
     * @throws IndexOutOfBoundsException if {@code offset} is outside the array
     */
    public static PixelData of(byte[] pixels, int offset, int width, int height, int channels, int strideBytes) {
        Objects.requireNonNull(pixels, "pixels");
        Checks.fromIndexSize(offset, 0, pixels.length);
        check(pixels.length - offset, width, height, channels, strideBytes, 1);
        return new PixelData(pixels, offset, width, height, channels, strideBytes, PixelType.UINT8);
    }

    /**
     * 8-bit pixels in a buffer from its position (which is not changed), rows {@code strideBytes} apart.
     *
     * @param pixels the values; a direct buffer is read in place
     * @param width width in pixels, 1 or more
     * @param height height in pixels, 1 or more
     * @param channels 1 to 4
     * @param strideBytes distance between rows, at least width × channels
     * @return the description
     * @throws NullPointerException if {@code pixels} is null
     * @throws IllegalArgumentException if a size is out of range or the buffer's remaining bytes are too few
     */
    public static PixelData of(ByteBuffer pixels, int width, int height, int channels, int strideBytes) {
        Objects.requireNonNull(pixels, "pixels");
        check(pixels.remaining(), width, height, channels, strideBytes, 1);
        return new PixelData(pixels.duplicate(), pixels.position(), width, height, channels, strideBytes,
                PixelType.UINT8);
    }

    /**
     * Packed float pixels (for HDR), 1.0 being white.
     *
     * @param pixels the values, at least width × height × channels of them
     * @param width width in pixels, 1 or more
     * @param height height in pixels, 1 or more
     * @param channels 1 to 4
     * @return the description
     * @throws NullPointerException if {@code pixels} is null
     * @throws IllegalArgumentException if a size is out of range or the array is too short
     */
    public static PixelData ofFloats(float[] pixels, int width, int height, int channels) {
        Objects.requireNonNull(pixels, "pixels");
        check(pixels.length, width, height, channels, width * Math.max(channels, 0), 1);
        return new PixelData(pixels, 0, width, height, channels, width * channels * 4, PixelType.FLOAT);
    }

    /**
     * A {@link java.awt.image.BufferedImage}'s pixels, converted once to the nearest layout stb
     * writes: grey (with alpha) and 8-bit sRGB component images as their samples, 16-bit ones
     * rounded to 8 bits, float images as float pixels (for HDR), and every other kind (packed
     * ints, BGR bytes, indexed colours, premultiplied alpha) as 8-bit RGB, or RGBA without
     * premultiplication when it has alpha, in sRGB.
     *
     * @param image the image, read now
     * @return the description of the converted copy
     * @throws NullPointerException if {@code image} is null
     * @throws IllegalArgumentException if the converted copy would not fit in a Java array
     */
    public static PixelData of(java.awt.image.BufferedImage image) {
        BufferedImages.Pixels p = BufferedImages.of(image, false);
        return p.type() == PixelType.FLOAT ? ofFloats((float[]) p.data(), p.width(), p.height(), p.channels())
                : of((byte[]) p.data(), p.width(), p.height(), p.channels());
    }

    /** Checks sizes; {@code available} and the stride in values of {@code valueBytes}. */
    private static void check(long available, int width, int height, int channels, int stride, int valueBytes) {
        Checks.range("width", width, 1, Integer.MAX_VALUE);
        Checks.range("height", height, 1, Integer.MAX_VALUE);
        Checks.range("channels", channels, 1, 4);
        long row = (long) width * channels;
        if (stride < row) {
            throw new IllegalArgumentException("strideBytes " + stride + " is smaller than a row of " + width
                    + " pixels x " + channels + " channels = " + row);
        }
        long needed = (long) (height - 1) * stride + row;
        if (available < needed) {
            throw new IllegalArgumentException("pixel data holds " + available + " values; " + width + " x "
                    + height + " x " + channels + " channels" + (stride > row ? " at a stride of " + stride : "")
                    + " needs " + needed);
        }
    }

    int width() {
        return width;
    }

    int height() {
        return height;
    }

    int channels() {
        return channels;
    }

    PixelType type() {
        return type;
    }

    int rowBytes() {
        return width * channels * type.bytes();
    }

    /**
     * The pixels in native memory: packed rows, or the caller's stride when {@code keepStride}.
     * The result's close releases what was copied.
     */
    Native toNative(boolean keepStride) {
        int row = rowBytes();
        if (data instanceof ByteBuffer) {
            ByteBuffer buffer = (ByteBuffer) data;
            long base = buffer.isDirect() ? Memory.address(buffer) : 0;
            if (base != 0 && (keepStride || strideBytes == row)
                    && MappedMemory.usableInPlace(base + offset, (long) (height - 1) * strideBytes + row)) {
                return new Native(base + offset, strideBytes, null, buffer);
            }
        }
        NativeBuffer block = NativeBuffer.allocate((long) row * height);
        if (data instanceof float[]) {
            block.view(0, block.size()).asFloatBuffer().put((float[]) data, 0, width * height * channels);
        } else if (data instanceof byte[]) {
            byte[] bytes = (byte[]) data;
            for (int y = 0; y < height; y++) {
                Memory.putBytes(block.address() + (long) y * row, bytes, (int) (offset + (long) y * strideBytes), row);
            }
        } else {
            ByteBuffer source = (ByteBuffer) data;
            ByteBuffer target = block.view(0, block.size());
            try {
                MappedMemory.guarded("pixels", () -> {
                    for (int y = 0; y < height; y++) {
                        int from = (int) (offset + (long) y * strideBytes);
                        target.put(y * row, source, from, row);
                    }
                });
            } catch (RuntimeException e) {
                block.close();
                throw e;
            }
        }
        return new Native(block.address(), row, block, null);
    }

    /** Pixels at a native address for one encode. */
    static final class Native implements AutoCloseable {
        final long address;
        final int strideBytes;
        private final NativeBuffer owned;
        private final Object keepAlive;

        Native(long address, int strideBytes, NativeBuffer owned, Object keepAlive) {
            this.address = address;
            this.strideBytes = strideBytes;
            this.owned = owned;
            this.keepAlive = keepAlive;
        }

        @Override
        public void close() {
            if (owned != null) {
                owned.close();
            }
            Reference.reachabilityFence(keepAlive);
        }
    }
}

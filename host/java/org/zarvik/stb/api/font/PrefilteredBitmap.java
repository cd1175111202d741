package org.zarvik.stb.api.font;

import java.nio.ByteBuffer;
import java.util.Arrays;
import java.util.Objects;

/**
 * A glyph rendered oversampled and box-filtered, copied into Java memory: a value, which holds
 * its own copy of the pixels and compares by content.
 *
 * <p>Thread safety: immutable.
 */
public final class PrefilteredBitmap {
    private final int width;
    private final int height;
    private final int xOffset;
    private final int yOffset;
    private final float subX;
    private final float subY;
    private final byte[] pixels;

    /**
     * Creates the value over a copy of the pixels.
     *
     * @param width width in pixels, 0 or more
     * @param height height in pixels, 0 or more
     * @param xOffset the bitmap's left edge relative to the pen
     * @param yOffset the bitmap's top edge relative to the baseline (y growing downwards)
     * @param subX the horizontal shift, in output pixels, that the filter calls for when placing it
     * @param subY the vertical shift that the filter calls for
     * @param pixels {@code width * height} coverage bytes, rows from the top (copied)
     * @throws NullPointerException if {@code pixels} is null
     * @throws IllegalArgumentException if the sizes do not match the pixels
     */
    public PrefilteredBitmap(int width, int height, int xOffset, int yOffset, float subX, float subY, byte[] pixels) {
        this(width, height, xOffset, yOffset, subX, subY, Objects.requireNonNull(pixels, "pixels").clone(), 0);
    }

    private PrefilteredBitmap(int width, int height, int xOffset, int yOffset, float subX, float subY, byte[] owned,
            int unused) {
        if (width < 0 || height < 0 || (long) width * height != owned.length) {
            throw new IllegalArgumentException(owned.length + " pixels are not " + width + " × " + height);
        }
        this.width = width;
        this.height = height;
        this.xOffset = xOffset;
        this.yOffset = yOffset;
        this.subX = subX;
        this.subY = subY;
        this.pixels = owned;
    }

    /** A value over pixels that nobody else holds, not copied again. */
    static PrefilteredBitmap of(int width, int height, int xOffset, int yOffset, float subX, float subY,
            byte[] owned) {
        return new PrefilteredBitmap(width, height, xOffset, yOffset, subX, subY, owned, 0);
    }

    /**
     * Width in pixels.
     *
     * @return the width
     */
    public int width() {
        return width;
    }

    /**
     * Height in pixels.
     *
     * @return the height
     */
    public int height() {
        return height;
    }

    /**
     * The bitmap's left edge relative to the pen.
     *
     * @return the offset in pixels
     */
    public int xOffset() {
        return xOffset;
    }

    /**
     * The bitmap's top edge relative to the baseline (y growing downwards).
     *
     * @return the offset in pixels
     */
    public int yOffset() {
        return yOffset;
    }

    /**
     * The horizontal shift, in output pixels, that the filter calls for when placing the bitmap.
     *
     * @return the shift
     */
    public float subX() {
        return subX;
    }

    /**
     * The vertical shift that the filter calls for.
     *
     * @return the shift
     */
    public float subY() {
        return subY;
    }

    /**
     * A read-only view of the pixels, without a copy.
     *
     * @return {@code width * height} coverage bytes, rows from the top, position 0
     */
    public ByteBuffer pixels() {
        return ByteBuffer.wrap(pixels).asReadOnlyBuffer();
    }

    /**
     * A copy of the pixels.
     *
     * @return {@code width * height} coverage bytes, rows from the top
     */
    public byte[] toArray() {
        return pixels.clone();
    }

    /**
     * A copy of the pixels as a {@link java.awt.image.BufferedImage#TYPE_BYTE_GRAY} image.
     *
     * @return the image (empty bitmaps cannot be images: at least 1 × 1 is needed)
     * @throws IllegalStateException if the bitmap is empty
     */
    public java.awt.image.BufferedImage toBufferedImage() {
        return GreyImages.of(pixels, width, height);
    }

    /** Equal when the sizes, offsets, shifts and every pixel are. */
    @Override
    public boolean equals(Object other) {
        return other instanceof PrefilteredBitmap o && o.width == width && o.height == height && o.xOffset == xOffset
                && o.yOffset == yOffset && Float.compare(o.subX, subX) == 0 && Float.compare(o.subY, subY) == 0
                && Arrays.equals(o.pixels, pixels);
    }

    @Override
    public int hashCode() {
        int h = Objects.hash(width, height, xOffset, yOffset, subX, subY);
        return h * 31 + Arrays.hashCode(pixels);
    }

    @Override
    public String toString() {
        return "PrefilteredBitmap[" + width + " × " + height + " at " + xOffset + ", " + yOffset + ", shift " + subX
                + ", " + subY + "]";
    }
}

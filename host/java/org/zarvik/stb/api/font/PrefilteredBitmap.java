package org.zarvik.stb.api.font;

/**
 * A glyph rendered oversampled and box-filtered, copied into Java memory.
 *
 * <p>Thread safety: the record is immutable, but its array is shared, not copied: whoever writes to it must publish the writes to other threads.
 *
 * @param width width in pixels
 * @param height height in pixels
 * @param xOffset the bitmap's left edge relative to the pen
 * @param yOffset the bitmap's top edge relative to the baseline (y growing downwards)
 * @param subX the horizontal shift, in output pixels, that the filter calls for when placing it
 * @param subY the vertical shift that the filter calls for
 * @param pixels {@code width * height} coverage bytes, rows from the top
 */
public record PrefilteredBitmap(int width, int height, int xOffset, int yOffset, float subX, float subY,
        byte[] pixels) {}

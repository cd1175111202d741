package org.zarvik.stb.api.font;

/**
 * A rectangle: in font units with y growing upwards for glyph and font boxes, in pixels with y
 * growing downwards for bitmap boxes. {@code x1} and {@code y1} lie one past the last pixel of a
 * bitmap box.
 *
 * <p>Thread safety: immutable.
 *
 * @param x0 left edge
 * @param y0 lower edge in font units, top edge in pixels
 * @param x1 right edge
 * @param y1 upper edge in font units, bottom edge in pixels
 */
public record Box(int x0, int y0, int x1, int y1) {
    /**
     * The width, {@code x1 - x0}.
     *
     * @return the width
     */
    public int width() {
        return x1 - x0;
    }

    /**
     * The height, {@code y1 - y0}.
     *
     * @return the height
     */
    public int height() {
        return y1 - y0;
    }
}

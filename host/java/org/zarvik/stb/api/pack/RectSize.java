package org.zarvik.stb.api.pack;

import org.zarvik.stb.api.internal.Checks;

/**
 * The size of a rectangle to pack. A rectangle of width or height 0 is placed at (0, 0) and takes
 * no space.
 *
 * <p>Thread safety: immutable.
 *
 * @param width the width, 0 to {@link RectPacker#MAX_COORDINATE}
 * @param height the height, 0 to {@link RectPacker#MAX_COORDINATE}
 */
public record RectSize(int width, int height) {
    /**
     * Creates the size.
     *
     * @param width the width, 0 to {@link RectPacker#MAX_COORDINATE}
     * @param height the height, 0 to {@link RectPacker#MAX_COORDINATE}
     * @throws IllegalArgumentException if either is outside that range
     */
    public RectSize {
        Checks.range("rectangle width", width, 0, RectPacker.MAX_COORDINATE);
        Checks.range("rectangle height", height, 0, RectPacker.MAX_COORDINATE);
    }
}

package org.zarvik.stb.api.pack;

/**
 * Where a rectangle was placed: it covers columns {@code x} to {@code x + width - 1} and rows
 * {@code y} to {@code y + height - 1} of the target.
 *
 * <p>Thread safety: immutable.
 *
 * @param x the left column, or -1 if the rectangle was not packed
 * @param y the top row, or -1 if the rectangle was not packed
 * @param width the rectangle's width
 * @param height the rectangle's height
 * @param packed whether the rectangle found a place
 */
public record PackedRect(int x, int y, int width, int height, boolean packed) {
}

package org.zarvik.stb.api.font;

/**
 * A character's textured rectangle from an atlas: the screen rectangle (y growing downwards) and
 * its texture coordinates as fractions of the atlas's width and height.
 *
 * <p>Thread safety: immutable.
 *
 * @param x0 left screen edge
 * @param y0 top screen edge
 * @param s0 left texture coordinate
 * @param t0 top texture coordinate
 * @param x1 right screen edge
 * @param y1 bottom screen edge
 * @param s1 right texture coordinate
 * @param t1 bottom texture coordinate
 * @param nextX the pen's x after the character (its y does not change)
 */
public record Quad(float x0, float y0, float s0, float t0, float x1, float y1, float s1, float t1, float nextX) {}

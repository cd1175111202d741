package org.zarvik.stb.api.font;

/**
 * One pair of a face's legacy {@code kern} table.
 *
 * <p>Thread safety: immutable.
 *
 * @param firstGlyph the glyph on the left
 * @param secondGlyph the glyph on the right
 * @param advance the adjustment of the pen between them, in font units
 */
public record KerningPair(int firstGlyph, int secondGlyph, int advance) {}

package org.zarvik.stb.api.font;

/**
 * A glyph's horizontal metrics in font units.
 *
 * <p>Thread safety: immutable.
 *
 * @param advanceWidth how far the pen moves after the glyph
 * @param leftSideBearing the distance from the pen to the glyph's left edge
 */
public record HorizontalMetrics(int advanceWidth, int leftSideBearing) {}

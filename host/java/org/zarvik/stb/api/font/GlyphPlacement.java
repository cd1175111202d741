package org.zarvik.stb.api.font;

/**
 * Where a glyph rendered into the caller's memory lies: the rendered area's top left corner
 * relative to the pen on the baseline (y growing downwards), and for a prefiltered render the
 * shift that the filter calls for when placing it.
 *
 * <p>Thread safety: immutable.
 *
 * @param xOffset the area's left edge relative to the pen
 * @param yOffset the area's top edge relative to the baseline
 * @param subX the horizontal shift in pixels to add when placing it (0 unless prefiltered)
 * @param subY the vertical shift in pixels to add when placing it (0 unless prefiltered)
 */
public record GlyphPlacement(int xOffset, int yOffset, float subX, float subY) {}

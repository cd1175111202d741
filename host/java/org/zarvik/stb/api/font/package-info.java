/**
 * Fonts through stb_truetype, safe to call: {@link org.zarvik.stb.api.font.Font} (metrics, kerning,
 * glyph boxes, bitmaps, distance fields, outlines, SVG documents), {@link
 * org.zarvik.stb.api.font.BakedAtlas} and {@link org.zarvik.stb.api.font.PackedAtlas} (atlases with
 * quads for laying out text).
 *
 * <p>Font data is checked against its length before stb reads it, so a damaged or truncated file
 * gives a {@link org.zarvik.stb.api.StbException} rather than a crash. Wrong arguments give the
 * standard exceptions with messages that name the value and the limit.
 */
package org.zarvik.stb.api.font;

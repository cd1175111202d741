/**
 * Fonts: {@link org.zarvik.stb.api.font.Font} opens a TrueType or OpenType face (its structure
 * checked against its length before stb_truetype reads it) for metrics, kerning, glyph outlines,
 * glyph bitmaps and distance fields; {@link org.zarvik.stb.api.font.BakedAtlas} and
 * {@link org.zarvik.stb.api.font.PackedAtlas} render character ranges into an atlas and lay out
 * {@link org.zarvik.stb.api.font.Quad}s for text.
 */
package org.zarvik.stb.api.font;

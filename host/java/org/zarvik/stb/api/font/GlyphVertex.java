package org.zarvik.stb.api.font;

/**
 * One step of a glyph's outline, in font units with y growing upwards.
 *
 * <p>Thread safety: immutable.
 *
 * @param type what the step draws
 * @param x the end point's x
 * @param y the end point's y
 * @param cx the (first) control point's x, for curves
 * @param cy the (first) control point's y, for curves
 * @param cx1 the second control point's x, for cubic curves (0 for the other steps)
 * @param cy1 the second control point's y, for cubic curves (0 for the other steps)
 */
public record GlyphVertex(Type type, int x, int y, int cx, int cy, int cx1, int cy1) {
    /** The kinds of outline steps. */
    public enum Type {
        /** Starts a new contour at (x, y). */
        MOVE,
        /** A straight line to (x, y). */
        LINE,
        /** A quadratic curve to (x, y) with the control point (cx, cy) (TrueType outlines). */
        CURVE,
        /** A cubic curve to (x, y) with the control points (cx, cy) and (cx1, cy1) (CFF outlines). */
        CUBIC
    }
}

package org.zarvik.stb.api.image;

/**
 * The resampling filter of a resize.
 *
 * <p>Thread safety: an enum, immutable.
 */
public enum ResizeFilter {
    /** stb's choice per axis: Mitchell when shrinking, Catmull-Rom when growing, point sampling at scale 1. */
    DEFAULT(0),
    /** Box filter: area averaging when shrinking, nearest when growing. */
    BOX(1),
    /** Triangle (bilinear, tent) filter. */
    TRIANGLE(2),
    /** Cubic B-spline: smooth, blurs a little. */
    CUBIC_BSPLINE(3),
    /** Catmull-Rom cubic: sharp, may ring. */
    CATMULL_ROM(4),
    /** Mitchell-Netravali cubic: between the two. */
    MITCHELL(5),
    /** Point sampling: nearest pixel. */
    POINT_SAMPLE(6);

    final int value;

    ResizeFilter(int value) {
        this.value = value;
    }
}

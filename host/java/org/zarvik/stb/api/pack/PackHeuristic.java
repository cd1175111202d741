package org.zarvik.stb.api.pack;

/**
 * How stb_rect_pack's skyline packer chooses a place. Both sort the rectangles by height first.
 *
 * <p>Thread safety: an enum; immutable.
 */
public enum PackHeuristic {
    /** Bottom-left: the lowest place, then the leftmost (stb's default). */
    BOTTOM_LEFT(0),
    /** Best fit: the place that wastes the least area below the rectangle. */
    BEST_FIT(1);

    final int stbValue;

    PackHeuristic(int stbValue) {
        this.stbValue = stbValue;
    }
}

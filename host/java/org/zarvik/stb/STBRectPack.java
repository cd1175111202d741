package org.zarvik.stb;

/**
 * stb_rect_pack: a skyline packer that places axis-aligned rectangles into a target area of fixed
 * width and height. The caller allocates every record: an {@code stbrp_context}, a pool of
 * {@code stbrp_node}s and an array of {@code stbrp_rect}s (the int fields
 * {@code id, w, h, x, y, was_packed}), whose sizes and offsets
 * {@link org.zarvik.stb.host.Layouts.StbrpContext}, {@link org.zarvik.stb.host.Layouts.StbrpNode} and
 * {@link org.zarvik.stb.host.Layouts.StbrpRect} give. The packer allocates nothing and keeps no state
 * outside those records.
 *
 * <p>Thread safety: a context and its nodes serve one thread at a time; separate contexts may be
 * used at once.
 */
public final class STBRectPack {
    static {
        Library.load();
    }

    private STBRectPack() {}

    /** Bottom-left placement, rectangles sorted by height: the default heuristic. */
    public static final int STBRP_HEURISTIC_Skyline_default = 0;
    /** The same heuristic as {@link #STBRP_HEURISTIC_Skyline_default}, by its descriptive name. */
    public static final int STBRP_HEURISTIC_Skyline_BL_sortHeight = STBRP_HEURISTIC_Skyline_default;
    /** Best-fit placement, rectangles sorted by height. */
    public static final int STBRP_HEURISTIC_Skyline_BF_sortHeight = 1;

    /** The x and y of a rectangle that could not be placed. */
    public static final int STBRP__MAXVAL = 0x7fffffff;

    /**
     * Initialises {@code context} for a target of {@code width} × {@code height} over the caller's
     * {@code num_nodes} nodes, discarding any earlier placements. With fewer nodes than the width,
     * rectangle widths are rounded up to a quantum of {@code ceil(width / num_nodes)} so that the pool
     * cannot run out (see {@link #nstbrp_setup_allow_out_of_mem}). A {@code num_nodes} below 1 leaves
     * the node array untouched and sets up a context that places no rectangle of non-zero size.
     *
     * @param context address of the caller's {@code stbrp_context} record
     * @param width width of the target area
     * @param height height of the target area
     * @param nodes address of an array of {@code num_nodes} {@code stbrp_node} records, used until the context is
     *     initialised again
     * @param num_nodes number of nodes; with at least {@code width} of them no width is rounded
     */
    public static native void nstbrp_init_target(long context, int width, int height, long nodes, int num_nodes);

    /**
     * Nonzero: pack without rounding widths (tighter, but rectangles may fail for lack of nodes);
     * 0: round widths up to the quantum again.
     *
     * @param context address of the caller's {@code stbrp_context} record
     * @param allow_out_of_mem nonzero to pack without rounding, 0 to round
     */
    public static native void nstbrp_setup_allow_out_of_mem(long context, int allow_out_of_mem);

    /**
     * Selects the heuristic of an initialised context; does nothing on one never initialised.
     *
     * @param context address of the caller's {@code stbrp_context} record
     * @param heuristic {@link #STBRP_HEURISTIC_Skyline_default} or {@link #STBRP_HEURISTIC_Skyline_BF_sortHeight}
     */
    public static native void nstbrp_setup_heuristic(long context, int heuristic);

    /**
     * Places the {@code num_rects} rectangles at {@code rects} into the space the context has left,
     * writing each one's {@code x}, {@code y} and {@code was_packed}; the array keeps its order and
     * its ids. Returns 1 if every rectangle was placed, else 0.
     *
     * @param context address of the caller's {@code stbrp_context} record
     * @param rects address of an array of {@code num_rects} {@code stbrp_rect} records whose {@code w} and {@code h}
     *     are set
     * @param num_rects number of rectangles
     * @return 1 if every rectangle was placed, 0 if any has {@code was_packed} 0 (its x and y {@link #STBRP__MAXVAL})
     */
    public static native int nstbrp_pack_rects(long context, long rects, int num_rects);
}

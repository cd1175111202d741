package org.zarvik.stb.host;

/**
 * Sizes and field offsets of the records that rectangle packing and font atlases exchange by
 * address ({@code stbrp_rect}, {@code stbrp_node}, {@code stbrp_context}, {@code stbtt_pack_context},
 * {@code stbtt_packedchar}, {@code stbtt_bakedchar}, {@code stbtt_aligned_quad},
 * {@code stbtt_pack_range}), as the C compiler lays them out from stb's headers.
 */
public final class PackRecords {
    static {
        HostSupport.load();
    }

    private PackRecords() {}

    /** Record numbers for {@link #layout}. */
    public static final int RECT = 0, NODE = 1, CONTEXT = 2, PACK_CONTEXT = 3, PACKEDCHAR = 4, BAKEDCHAR = 5,
            ALIGNED_QUAD = 6, PACK_RANGE = 7;

    /** The record's size in bytes, then the offset of each field in declaration order; null if unknown. */
    public static native int[] layout(int record);

    private static final int[] RECT_LAYOUT = layout(RECT);
    public static final int RECT_SIZEOF = RECT_LAYOUT[0], RECT_ID = RECT_LAYOUT[1], RECT_W = RECT_LAYOUT[2],
            RECT_H = RECT_LAYOUT[3], RECT_X = RECT_LAYOUT[4], RECT_Y = RECT_LAYOUT[5],
            RECT_WAS_PACKED = RECT_LAYOUT[6];

    private static final int[] NODE_LAYOUT = layout(NODE);
    public static final int NODE_SIZEOF = NODE_LAYOUT[0], NODE_X = NODE_LAYOUT[1], NODE_Y = NODE_LAYOUT[2],
            NODE_NEXT = NODE_LAYOUT[3];

    private static final int[] CONTEXT_LAYOUT = layout(CONTEXT);
    public static final int CONTEXT_SIZEOF = CONTEXT_LAYOUT[0], CONTEXT_WIDTH = CONTEXT_LAYOUT[1],
            CONTEXT_HEIGHT = CONTEXT_LAYOUT[2], CONTEXT_ALIGN = CONTEXT_LAYOUT[3],
            CONTEXT_INIT_MODE = CONTEXT_LAYOUT[4], CONTEXT_HEURISTIC = CONTEXT_LAYOUT[5],
            CONTEXT_NUM_NODES = CONTEXT_LAYOUT[6], CONTEXT_ACTIVE_HEAD = CONTEXT_LAYOUT[7],
            CONTEXT_FREE_HEAD = CONTEXT_LAYOUT[8], CONTEXT_EXTRA = CONTEXT_LAYOUT[9];

    private static final int[] PACK_CONTEXT_LAYOUT = layout(PACK_CONTEXT);
    public static final int PACK_CONTEXT_SIZEOF = PACK_CONTEXT_LAYOUT[0],
            PACK_CONTEXT_USER_ALLOCATOR_CONTEXT = PACK_CONTEXT_LAYOUT[1],
            PACK_CONTEXT_PACK_INFO = PACK_CONTEXT_LAYOUT[2], PACK_CONTEXT_WIDTH = PACK_CONTEXT_LAYOUT[3],
            PACK_CONTEXT_HEIGHT = PACK_CONTEXT_LAYOUT[4], PACK_CONTEXT_STRIDE_IN_BYTES = PACK_CONTEXT_LAYOUT[5],
            PACK_CONTEXT_PADDING = PACK_CONTEXT_LAYOUT[6], PACK_CONTEXT_SKIP_MISSING = PACK_CONTEXT_LAYOUT[7],
            PACK_CONTEXT_H_OVERSAMPLE = PACK_CONTEXT_LAYOUT[8], PACK_CONTEXT_V_OVERSAMPLE = PACK_CONTEXT_LAYOUT[9],
            PACK_CONTEXT_PIXELS = PACK_CONTEXT_LAYOUT[10], PACK_CONTEXT_NODES = PACK_CONTEXT_LAYOUT[11];

    private static final int[] PACKEDCHAR_LAYOUT = layout(PACKEDCHAR);
    public static final int PACKEDCHAR_SIZEOF = PACKEDCHAR_LAYOUT[0], PACKEDCHAR_X0 = PACKEDCHAR_LAYOUT[1],
            PACKEDCHAR_Y0 = PACKEDCHAR_LAYOUT[2], PACKEDCHAR_X1 = PACKEDCHAR_LAYOUT[3],
            PACKEDCHAR_Y1 = PACKEDCHAR_LAYOUT[4], PACKEDCHAR_XOFF = PACKEDCHAR_LAYOUT[5],
            PACKEDCHAR_YOFF = PACKEDCHAR_LAYOUT[6], PACKEDCHAR_XADVANCE = PACKEDCHAR_LAYOUT[7],
            PACKEDCHAR_XOFF2 = PACKEDCHAR_LAYOUT[8], PACKEDCHAR_YOFF2 = PACKEDCHAR_LAYOUT[9];

    private static final int[] BAKEDCHAR_LAYOUT = layout(BAKEDCHAR);
    public static final int BAKEDCHAR_SIZEOF = BAKEDCHAR_LAYOUT[0], BAKEDCHAR_X0 = BAKEDCHAR_LAYOUT[1],
            BAKEDCHAR_Y0 = BAKEDCHAR_LAYOUT[2], BAKEDCHAR_X1 = BAKEDCHAR_LAYOUT[3],
            BAKEDCHAR_Y1 = BAKEDCHAR_LAYOUT[4], BAKEDCHAR_XOFF = BAKEDCHAR_LAYOUT[5],
            BAKEDCHAR_YOFF = BAKEDCHAR_LAYOUT[6], BAKEDCHAR_XADVANCE = BAKEDCHAR_LAYOUT[7];

    private static final int[] QUAD_LAYOUT = layout(ALIGNED_QUAD);
    public static final int QUAD_SIZEOF = QUAD_LAYOUT[0], QUAD_X0 = QUAD_LAYOUT[1], QUAD_Y0 = QUAD_LAYOUT[2],
            QUAD_S0 = QUAD_LAYOUT[3], QUAD_T0 = QUAD_LAYOUT[4], QUAD_X1 = QUAD_LAYOUT[5], QUAD_Y1 = QUAD_LAYOUT[6],
            QUAD_S1 = QUAD_LAYOUT[7], QUAD_T1 = QUAD_LAYOUT[8];

    private static final int[] PACK_RANGE_LAYOUT = layout(PACK_RANGE);
    public static final int PACK_RANGE_SIZEOF = PACK_RANGE_LAYOUT[0], PACK_RANGE_FONT_SIZE = PACK_RANGE_LAYOUT[1],
            PACK_RANGE_FIRST_UNICODE_CODEPOINT_IN_RANGE = PACK_RANGE_LAYOUT[2],
            PACK_RANGE_ARRAY_OF_UNICODE_CODEPOINTS = PACK_RANGE_LAYOUT[3],
            PACK_RANGE_NUM_CHARS = PACK_RANGE_LAYOUT[4], PACK_RANGE_CHARDATA_FOR_RANGE = PACK_RANGE_LAYOUT[5],
            PACK_RANGE_H_OVERSAMPLE = PACK_RANGE_LAYOUT[6], PACK_RANGE_V_OVERSAMPLE = PACK_RANGE_LAYOUT[7];
}

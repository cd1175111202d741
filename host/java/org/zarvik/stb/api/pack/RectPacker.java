package org.zarvik.stb.api.pack;

import static org.zarvik.stb.STBRectPack.*;

import java.util.ArrayList;
import java.util.List;
import java.util.Objects;
import org.zarvik.stb.api.internal.Checks;
import org.zarvik.stb.api.internal.NativeBuffer;
import org.zarvik.stb.host.Memory;
import org.zarvik.stb.host.Layouts.StbrpContext;
import org.zarvik.stb.host.Layouts.StbrpNode;
import org.zarvik.stb.host.Layouts.StbrpRect;

/**
 * stb_rect_pack's skyline packer over a target area of fixed size. Each {@link #pack} call places
 * its rectangles into the space that earlier calls left free; {@link #reset()} starts over.
 *
 * <pre>{@code
 * try (RectPacker packer = new RectPacker(256, 256)) {
 *     List<PackedRect> placed = packer.pack(List.of(new RectSize(30, 20), new RectSize(100, 100)));
 * }
 * }</pre>
 *
 * <p>The packer uses a pool of skyline nodes. With at least as many nodes as the target is wide
 * (the default up to {@value #DEFAULT_MAX_NODES}) packing is exact; with fewer, stb rounds each
 * rectangle's width up to a multiple of {@code ceil(width / nodes)} so that the pool cannot run
 * out, unless {@link #setAllowOutOfMemory} is on, which packs tighter and may leave rectangles
 * unpacked for lack of nodes.
 *
 * <p>The packer owns native memory: {@link #close()} frees it, may be called more than once, and
 * every other method throws {@link IllegalStateException} afterwards.
 *
 * <p>Thread safety: safe for use from several threads; calls on one packer are serialised.
 */
public final class RectPacker implements AutoCloseable {
    /** The largest target side and rectangle side: sums of two coordinates stay within an int. */
    public static final int MAX_COORDINATE = (1 << 30) - 1;
    /** The most nodes a packer may have (16 bytes each). */
    public static final int MAX_NODES = 1 << 24;
    /** The most nodes the constructors without a node count give a packer. */
    public static final int DEFAULT_MAX_NODES = 1 << 16;

    private final int width;
    private final int height;
    private final int nodes;
    private NativeBuffer context;
    private NativeBuffer nodePool;
    private NativeBuffer rects;
    private PackHeuristic heuristic = PackHeuristic.BOTTOM_LEFT;
    private boolean allowOutOfMemory;

    /**
     * A packer for a target of {@code width} × {@code height} with one node per column of the
     * target, up to {@value #DEFAULT_MAX_NODES}.
     *
     * @param width the target's width, 1 to {@link #MAX_COORDINATE}
     * @param height the target's height, 1 to {@link #MAX_COORDINATE}
     * @throws IllegalArgumentException if a side is out of range
     */
    public RectPacker(int width, int height) {
        this(width, height, Math.min(Math.max(width, 1), DEFAULT_MAX_NODES));
    }

    /**
     * A packer for a target of {@code width} × {@code height} with a given number of nodes.
     *
     * @param width the target's width, 1 to {@link #MAX_COORDINATE}
     * @param height the target's height, 1 to {@link #MAX_COORDINATE}
     * @param nodes skyline nodes, 1 to {@link #MAX_NODES}; as many as the width for exact packing
     * @throws IllegalArgumentException if a value is out of range
     */
    public RectPacker(int width, int height, int nodes) {
        this.width = Checks.range("target width", width, 1, MAX_COORDINATE);
        this.height = Checks.range("target height", height, 1, MAX_COORDINATE);
        this.nodes = Checks.range("nodes", nodes, 1, MAX_NODES);
        context = NativeBuffer.allocate(StbrpContext.SIZEOF);
        try {
            nodePool = NativeBuffer.allocate((long) StbrpNode.SIZEOF * nodes);
        } catch (RuntimeException | Error e) {
            context.close();
            throw e;
        }
        init();
    }

    private void init() {
        nstbrp_init_target(context.address(), width, height, nodePool.address(), nodes);
        nstbrp_setup_heuristic(context.address(), heuristic.stbValue);
        nstbrp_setup_allow_out_of_mem(context.address(), allowOutOfMemory ? 1 : 0);
    }

    private void checkOpen() {
        if (context == null) {
            throw new IllegalStateException("the rectangle packer is closed");
        }
    }

    /**
     * Packs rectangles of the given sizes into the free space, bottom-left by default.
     *
     * @param sizes the rectangles, in any order
     * @return one entry per size, in the same order
     * @throws IllegalStateException after close
     */
    public synchronized List<PackedRect> pack(List<RectSize> sizes) {
        checkOpen();
        Objects.requireNonNull(sizes, "sizes");
        int count = sizes.size();
        int[] widths = new int[count], heights = new int[count];
        for (int i = 0; i < count; i++) {
            RectSize size = Objects.requireNonNull(sizes.get(i), "sizes[" + i + "]");
            widths[i] = size.width();
            heights[i] = size.height();
        }
        return packChecked(widths, heights);
    }

    /**
     * Packs rectangles given as parallel arrays of widths and heights.
     *
     * @param widths the widths, 0 to {@link #MAX_COORDINATE}
     * @param heights the heights, as many as the widths, 0 to {@link #MAX_COORDINATE}
     * @return one entry per rectangle, in the same order
     * @throws IllegalArgumentException if the arrays differ in length or a side is out of range
     * @throws IllegalStateException after close
     */
    public synchronized List<PackedRect> pack(int[] widths, int[] heights) {
        checkOpen();
        Objects.requireNonNull(widths, "widths");
        Objects.requireNonNull(heights, "heights");
        if (widths.length != heights.length) {
            throw new IllegalArgumentException(widths.length + " widths but " + heights.length + " heights");
        }
        for (int i = 0; i < widths.length; i++) {
            Checks.range("widths[" + i + "]", widths[i], 0, MAX_COORDINATE);
            Checks.range("heights[" + i + "]", heights[i], 0, MAX_COORDINATE);
        }
        return packChecked(widths.clone(), heights.clone());
    }

    private List<PackedRect> packChecked(int[] widths, int[] heights) {
        int count = widths.length;
        List<PackedRect> result = new ArrayList<>(count);
        if (count == 0) {
            return result;
        }
        long bytes = Checks.product("rectangle records", Integer.MAX_VALUE, count, StbrpRect.SIZEOF);
        if (rects == null || rects.size() < bytes) {
            if (rects != null) {
                rects.close();
                rects = null;
            }
            rects = NativeBuffer.allocate(bytes);
        }
        long base = rects.address();
        for (int i = 0; i < count; i++) {
            long r = base + (long) StbrpRect.SIZEOF * i;
            Memory.putInt(r + StbrpRect.ID, i);
            Memory.putInt(r + StbrpRect.W, widths[i]);
            Memory.putInt(r + StbrpRect.H, heights[i]);
        }
        nstbrp_pack_rects(context.address(), base, count);
        for (int i = 0; i < count; i++) {
            long r = base + (long) StbrpRect.SIZEOF * i;
            boolean packed = Memory.getInt(r + StbrpRect.WAS_PACKED) != 0;
            result.add(new PackedRect(packed ? Memory.getInt(r + StbrpRect.X) : -1,
                    packed ? Memory.getInt(r + StbrpRect.Y) : -1, widths[i], heights[i], packed));
        }
        return result;
    }

    /**
     * Packs rectangles into a fresh target and closes the packer.
     *
     * @param width the target's width, 1 to {@link #MAX_COORDINATE}
     * @param height the target's height, 1 to {@link #MAX_COORDINATE}
     * @param sizes the rectangles
     * @return one entry per size, in the same order
     * @throws IllegalArgumentException if a side is out of range
     */
    public static List<PackedRect> packOnce(int width, int height, List<RectSize> sizes) {
        try (RectPacker packer = new RectPacker(width, height)) {
            return packer.pack(sizes);
        }
    }

    /**
     * Whether every entry of a result was packed.
     *
     * @param placed a result of {@link #pack}
     * @return true if none is left unpacked
     */
    public static boolean allPacked(List<PackedRect> placed) {
        for (PackedRect rect : placed) {
            if (!rect.packed()) {
                return false;
            }
        }
        return true;
    }

    /**
     * Chooses how later {@link #pack} calls place rectangles.
     *
     * @param heuristic the heuristic
     * @throws IllegalStateException after close
     */
    public synchronized void setHeuristic(PackHeuristic heuristic) {
        checkOpen();
        this.heuristic = Objects.requireNonNull(heuristic, "heuristic");
        nstbrp_setup_heuristic(context.address(), heuristic.stbValue);
    }

    /**
     * Whether widths are packed exactly even when the node pool is smaller than the target's
     * width, at the risk of running out of nodes (off by default).
     *
     * @param allow true to pack exactly
     * @throws IllegalStateException after close
     */
    public synchronized void setAllowOutOfMemory(boolean allow) {
        checkOpen();
        allowOutOfMemory = allow;
        nstbrp_setup_allow_out_of_mem(context.address(), allow ? 1 : 0);
    }

    /**
     * Forgets every placement: the whole target is free again. The heuristic and the out-of-memory
     * setting stay.
     *
     * @throws IllegalStateException after close
     */
    public synchronized void reset() {
        checkOpen();
        init();
    }

    /**
     * The target's width.
     *
     * @return the width
     * @throws IllegalStateException after close
     */
    public synchronized int width() {
        checkOpen();
        return width;
    }

    /**
     * The target's height.
     *
     * @return the height
     * @throws IllegalStateException after close
     */
    public synchronized int height() {
        checkOpen();
        return height;
    }

    /**
     * The number of skyline nodes.
     *
     * @return the node count
     * @throws IllegalStateException after close
     */
    public synchronized int nodes() {
        checkOpen();
        return nodes;
    }

    /** Frees the packer's memory; later calls do nothing. */
    @Override
    public synchronized void close() {
        if (context != null) {
            context.close();
            nodePool.close();
            if (rects != null) {
                rects.close();
            }
            context = null;
            nodePool = null;
            rects = null;
        }
    }
}

package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.STBRectPack.*;

import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.host.Layouts.StbrpContext;
import org.zarvik.stb.host.Layouts.StbrpNode;
import org.zarvik.stb.host.Layouts.StbrpRect;
import org.zarvik.stb.test.support.PackSupport.Rects;
import org.zarvik.stb.test.support.PackSupport;

/** The skyline packer through STBRectPack: context set-up, settings, placements and their invariants. */
class RectPackTest {
    static final int MAX = STBRP__MAXVAL;

    long context;
    long nodes;
    static final int NODE_CAPACITY = 1024;

    @BeforeEach
    void allocate() {
        context = NativeMemory.calloc(StbrpContext.SIZEOF);
        nodes = NativeMemory.calloc((long) StbrpNode.SIZEOF * NODE_CAPACITY);
    }

    @AfterEach
    void release() {
        NativeMemory.free(context);
        NativeMemory.free(nodes);
    }

    int field(int offset) {
        return NativeMemory.getInt(context + offset);
    }

    long node(int i) {
        return nodes + (long) StbrpNode.SIZEOF * i;
    }

    @Test
    void initTargetLinksThePoolAndSetsUpTheSkyline() {
        NativeMemory.putInt(context + StbrpContext.HEURISTIC, 1);
        nstbrp_init_target(context, 37, 21, nodes, 5);
        assertEquals(37, field(StbrpContext.WIDTH));
        assertEquals(21, field(StbrpContext.HEIGHT));
        assertEquals(5, field(StbrpContext.NUM_NODES));
        assertEquals(8, field(StbrpContext.ALIGN), "ceil(37 / 5)");
        assertEquals(0, field(StbrpContext.HEURISTIC));
        assertEquals(node(0), NativeMemory.getAddress(context + StbrpContext.FREE_HEAD));
        for (int i = 0; i < 4; i++) {
            assertEquals(node(i + 1), NativeMemory.getAddress(node(i) + StbrpNode.NEXT), "node " + i);
        }
        assertEquals(0, NativeMemory.getAddress(node(4) + StbrpNode.NEXT));
        long first = context + StbrpContext.EXTRA, sentinel = first + StbrpNode.SIZEOF;
        assertEquals(first, NativeMemory.getAddress(context + StbrpContext.ACTIVE_HEAD));
        assertEquals(0, NativeMemory.getInt(first + StbrpNode.X));
        assertEquals(0, NativeMemory.getInt(first + StbrpNode.Y));
        assertEquals(sentinel, NativeMemory.getAddress(first + StbrpNode.NEXT));
        assertEquals(37, NativeMemory.getInt(sentinel + StbrpNode.X));
        assertEquals(1 << 30, NativeMemory.getInt(sentinel + StbrpNode.Y));
        assertEquals(0, NativeMemory.getAddress(sentinel + StbrpNode.NEXT));
    }

    @ParameterizedTest(name = "width {0}, {1} nodes: align {2}")
    @CsvSource({"100, 10, 10", "100, 100, 1", "100, 3, 34", "7, 100, 1", "100, 1, 100", "101, 10, 11"})
    void alignIsTheWidthPerNodeRoundedUpUntilOutOfMemoryIsAllowed(int width, int numNodes, int align) {
        nstbrp_init_target(context, width, 50, nodes, numNodes);
        assertEquals(align, field(StbrpContext.ALIGN));
        nstbrp_setup_allow_out_of_mem(context, 1);
        assertEquals(1, field(StbrpContext.ALIGN));
        nstbrp_setup_allow_out_of_mem(context, 0);
        assertEquals(align, field(StbrpContext.ALIGN));
    }

    /**
     * stb rounds the width it searches with up to align but advances the skyline by the rectangle's
     * own width, so two 1 × 1 rectangles sit side by side whatever the setting.
     */
    @ParameterizedTest(name = "allow out of memory {0}")
    @CsvSource({"0", "1"})
    void twoUnitRectanglesSitSideBySide(int allowOutOfMem) {
        nstbrp_init_target(context, 100, 100, nodes, 10);
        nstbrp_setup_allow_out_of_mem(context, allowOutOfMem);
        try (Rects rects = Rects.of(new int[][] {{1, 1}, {1, 1}})) {
            assertEquals(1, nstbrp_pack_rects(context, rects.address, 2));
            List<List<Integer>> places = List.of(List.of(rects.x(0), rects.y(0)), List.of(rects.x(1), rects.y(1)));
            assertTrue(places.contains(List.of(0, 0)) && places.contains(List.of(1, 0)), places.toString());
        }
    }

    /**
     * Where align shows: a 95-wide strip leaves a 5-pixel gap at the right. Rounded up to 10, a
     * 1 × 1 rectangle cannot start there and goes on top of the strip; unrounded it fills the gap.
     */
    @ParameterizedTest(name = "allow out of memory {0}: ({1}, {2})")
    @CsvSource({"0, 0, 1", "1, 95, 0"})
    void roundedWidthsCannotUseANarrowGap(int allowOutOfMem, int x, int y) {
        nstbrp_init_target(context, 100, 100, nodes, 10);
        nstbrp_setup_allow_out_of_mem(context, allowOutOfMem);
        try (Rects strip = Rects.of(new int[][] {{95, 1}}); Rects unit = Rects.of(new int[][] {{1, 1}})) {
            assertEquals(1, nstbrp_pack_rects(context, strip.address, 1));
            assertArrayEquals(new int[] {0, 0, 1}, strip.placement(0));
            assertEquals(1, nstbrp_pack_rects(context, unit.address, 1));
            assertArrayEquals(new int[] {x, y, 1}, unit.placement(0));
        }
    }

    @Test
    void packingNothingReturnsOneAndTouchesNothing() {
        nstbrp_init_target(context, 100, 100, nodes, 100);
        byte[] before = NativeMemory.getBytes(context, StbrpContext.SIZEOF);
        try (Rects rects = Rects.of(new int[][] {{3, 4}})) {
            byte[] rectBefore = NativeMemory.getBytes(rects.address, StbrpRect.SIZEOF);
            assertEquals(1, nstbrp_pack_rects(context, rects.address, 0));
            assertArrayEquals(rectBefore, NativeMemory.getBytes(rects.address, StbrpRect.SIZEOF));
        }
        assertArrayEquals(before, NativeMemory.getBytes(context, StbrpContext.SIZEOF));
    }

    @Test
    void emptyAndOversizedRectanglesBesideOrdinaryOnes() {
        nstbrp_init_target(context, 100, 100, nodes, 100);
        int[][] sizes = {{0, 5}, {101, 1}, {20, 5}, {7, 0}, {10, 10}, {1, 101}, {0, 0}};
        try (Rects rects = Rects.of(sizes)) {
            assertEquals(0, nstbrp_pack_rects(context, rects.address, sizes.length));
            // Sorted by height the 10 × 10 comes first, at the origin; the 20 × 5 beside it.
            // The empty ones sit at the origin too and take no room from them.
            int[][] expected = {{0, 0, 1}, {MAX, MAX, 0}, {10, 0, 1}, {0, 0, 1}, {0, 0, 1}, {MAX, MAX, 0}, {0, 0, 1}};
            for (int i = 0; i < sizes.length; i++) {
                assertArrayEquals(expected[i], rects.placement(i), "rectangle " + i);
                assertEquals(100 + i, rects.id(i), "id of " + i);
                assertEquals(sizes[i][0], rects.w(i));
                assertEquals(sizes[i][1], rects.h(i));
            }
        }
    }

    @Test
    void laterCallsPackIntoTheSpaceLeft() {
        nstbrp_init_target(context, 100, 100, nodes, 100);
        try (Rects first = Rects.of(new int[][] {{50, 50}}); Rects second = Rects.of(new int[][] {{50, 50}});
                Rects third = Rects.of(new int[][] {{100, 50}}); Rects fourth = Rects.of(new int[][] {{1, 1}})) {
            assertEquals(1, nstbrp_pack_rects(context, first.address, 1));
            assertEquals(1, nstbrp_pack_rects(context, second.address, 1));
            assertEquals(1, nstbrp_pack_rects(context, third.address, 1));
            assertEquals(0, nstbrp_pack_rects(context, fourth.address, 1), "the target is full");
            assertArrayEquals(new int[] {0, 0, 1}, first.placement(0));
            assertArrayEquals(new int[] {50, 0, 1}, second.placement(0));
            assertArrayEquals(new int[] {0, 50, 1}, third.placement(0));
            assertArrayEquals(new int[] {MAX, MAX, 0}, fourth.placement(0));
        }
        // A new initialisation forgets every placement.
        nstbrp_init_target(context, 100, 100, nodes, 100);
        try (Rects again = Rects.of(new int[][] {{100, 100}})) {
            assertEquals(1, nstbrp_pack_rects(context, again.address, 1));
            assertArrayEquals(new int[] {0, 0, 1}, again.placement(0));
        }
    }

    /**
     * A skyline of heights 3, 1 and 2 over [0, 2), [2, 4) and [4, 10), built by three calls. A 6 × 1
     * rectangle can rest at height 2 from x = 2 (wasting the 2 × 1 hollow above [2, 4)) or from
     * x = 4 (wasting nothing): bottom-left takes the leftmost, best-fit the one without waste.
     */
    @ParameterizedTest(name = "heuristic {0}: x {1}")
    @CsvSource({"0, 2", "1, 4"})
    void heuristicsChooseDifferentlyAtEqualHeight(int heuristic, int x) {
        nstbrp_init_target(context, 10, 10, nodes, 10);
        int[][][] steps = {{{2, 3}}, {{2, 1}}, {{6, 2}}};
        int[][] placed = {{0, 0}, {2, 0}, {4, 0}};
        for (int s = 0; s < steps.length; s++) {
            try (Rects rects = Rects.of(steps[s])) {
                assertEquals(1, nstbrp_pack_rects(context, rects.address, 1));
                assertArrayEquals(new int[] {placed[s][0], placed[s][1], 1}, rects.placement(0), "step " + s);
            }
        }
        nstbrp_setup_heuristic(context, heuristic);
        assertEquals(heuristic, field(StbrpContext.HEURISTIC));
        try (Rects rects = Rects.of(new int[][] {{6, 1}})) {
            assertEquals(1, nstbrp_pack_rects(context, rects.address, 1));
            assertArrayEquals(new int[] {x, 2, 1}, rects.placement(0));
        }
    }

    @Test
    void heuristicSetterIgnoresAContextNeverInitialised() {
        nstbrp_setup_heuristic(context, STBRP_HEURISTIC_Skyline_BF_sortHeight);
        assertArrayEquals(new byte[StbrpContext.SIZEOF], NativeMemory.getBytes(context, StbrpContext.SIZEOF));
        // Without nodes there is no width per node to round to, and nothing is divided by 0.
        nstbrp_setup_allow_out_of_mem(context, 0);
        assertArrayEquals(new byte[StbrpContext.SIZEOF], NativeMemory.getBytes(context, StbrpContext.SIZEOF));
    }

    /** A node count below 1: the pool is left alone, nothing of non-zero size is placed, nothing divides by 0. */
    @ParameterizedTest(name = "{0} nodes")
    @CsvSource({"0", "-1", "-8"})
    void contextWithoutNodesPlacesOnlyEmptyRectangles(int numNodes) {
        long pool = nodes + 4L * StbrpNode.SIZEOF; // guard nodes on both sides
        byte[] pattern = new byte[8 * StbrpNode.SIZEOF];
        new Random(numNodes).nextBytes(pattern);
        NativeMemory.putBytes(nodes, pattern);
        nstbrp_init_target(context, 100, 100, pool, numNodes);
        assertArrayEquals(pattern, NativeMemory.getBytes(nodes, pattern.length), "node memory untouched");
        assertEquals(100, field(StbrpContext.WIDTH));
        assertEquals(100, field(StbrpContext.HEIGHT));
        for (int allow : new int[] {-1, 0, 1}) {
            if (allow >= 0) {
                nstbrp_setup_allow_out_of_mem(context, allow);
            }
            try (Rects rects = Rects.of(new int[][] {{1, 1}, {0, 3}, {100, 100}, {5, 0}})) {
                assertEquals(0, nstbrp_pack_rects(context, rects.address, 4));
                assertArrayEquals(new int[] {MAX, MAX, 0}, rects.placement(0));
                assertArrayEquals(new int[] {0, 0, 1}, rects.placement(1));
                assertArrayEquals(new int[] {MAX, MAX, 0}, rects.placement(2));
                assertArrayEquals(new int[] {0, 0, 1}, rects.placement(3));
            }
            try (Rects empty = Rects.of(new int[][] {{0, 0}})) {
                assertEquals(1, nstbrp_pack_rects(context, empty.address, 1));
            }
        }
        assertArrayEquals(pattern, NativeMemory.getBytes(nodes, pattern.length), "node memory untouched");
        // The same context set up again with nodes packs normally.
        nstbrp_init_target(context, 100, 100, pool, 4);
        try (Rects rects = Rects.of(new int[][] {{30, 30}})) {
            assertEquals(1, nstbrp_pack_rects(context, rects.address, 1));
            assertArrayEquals(new int[] {0, 0, 1}, rects.placement(0));
        }
    }

    /**
     * Random sets, packed in one or more calls under every combination of settings: each placed
     * rectangle lies inside the target, no two placed ones overlap, unplaced ones carry 0x7fffffff,
     * the array keeps its order and ids, and the result says whether all were placed.
     */
    @Test
    void placementsStayInsideTheTargetAndNeverOverlap() {
        Random random = new Random(20261220);
        int placedTotal = 0, unplacedTotal = 0;
        for (int round = 0; round < 300; round++) {
            int width = 1 + random.nextInt(200), height = 1 + random.nextInt(200);
            int numNodes = 1 + random.nextInt(Math.min(NODE_CAPACITY, 2 * width));
            nstbrp_init_target(context, width, height, nodes, numNodes);
            nstbrp_setup_allow_out_of_mem(context, random.nextInt(2));
            nstbrp_setup_heuristic(context, random.nextInt(2));
            List<int[]> placed = new ArrayList<>(); // x, y, w, h of every placed non-empty rectangle so far
            int calls = 1 + random.nextInt(3);
            for (int call = 0; call < calls; call++) {
                int count = random.nextInt(40);
                int[][] sizes = new int[count][];
                for (int i = 0; i < count; i++) {
                    int w = random.nextInt(10) == 0 ? 0 : 1 + random.nextInt(Math.max(1, width / 3 + 5));
                    int h = random.nextInt(10) == 0 ? 0 : 1 + random.nextInt(Math.max(1, height / 3 + 5));
                    sizes[i] = new int[] {w, h};
                }
                try (Rects rects = Rects.of(sizes)) {
                    int result = nstbrp_pack_rects(context, rects.address, count);
                    boolean all = true;
                    for (int i = 0; i < count; i++) {
                        String what = "round " + round + " call " + call + " rect " + i;
                        assertEquals(100 + i, rects.id(i), what);
                        assertEquals(sizes[i][0], rects.w(i), what);
                        assertEquals(sizes[i][1], rects.h(i), what);
                        int x = rects.x(i), y = rects.y(i), w = sizes[i][0], h = sizes[i][1];
                        if (rects.wasPacked(i) == 0) {
                            assertEquals(MAX, x, what);
                            assertEquals(MAX, y, what);
                            assertFalse(w == 0 || h == 0, what + ": empty rectangles always fit");
                            all = false;
                            unplacedTotal++;
                            continue;
                        }
                        assertEquals(1, rects.wasPacked(i), what);
                        if (w == 0 || h == 0) {
                            assertEquals(0, x, what);
                            assertEquals(0, y, what);
                            continue;
                        }
                        assertTrue(x >= 0 && y >= 0 && x + w <= width && y + h <= height,
                                what + " at " + x + "," + y + " size " + w + "x" + h + " in " + width + "x" + height);
                        for (int[] other : placed) {
                            assertFalse(PackSupport.overlap(x, y, w, h, other[0], other[1], other[2], other[3]),
                                    what + " overlaps an earlier placement");
                        }
                        placed.add(new int[] {x, y, w, h});
                        placedTotal++;
                    }
                    assertEquals(all ? 1 : 0, result, "round " + round + " call " + call);
                }
            }
        }
        assertTrue(placedTotal > 1000 && unplacedTotal > 100, placedTotal + " placed, " + unplacedTotal + " not");
    }
}

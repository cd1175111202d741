package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.STBImageResize.*;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.ToIntFunction;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.host.Layouts.StbirResize;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.fixture.ResizeCallbacks;
import org.zarvik.stb.test.fixture.ResizeRecord;
import org.zarvik.stb.test.support.CountsAllocations;
import org.zarvik.stb.test.support.ResizeImages;
import org.zarvik.stb.test.support.TestSupport;

/**
 * The extended pipeline over an STBIR_RESIZE record: its states as its fields show them, sampler
 * builds and their allocations, splits, the setters, and split work on several threads.
 */
class ResizeExtendedTest implements CountsAllocations {
    static final int IW = 24, IH = 18, N = 3;

    ResizeRecord record;
    long input;
    final ResizeImages.Blocks blocks = new ResizeImages.Blocks();

    @BeforeEach
    void setUp() {
        record = new ResizeRecord();
        input = block(IW * IH * N);
        NativeMemory.putBytes(input, ResizeImages.bytes(IW, IH, N, (x, y, c) -> (x * 11 + y * 7 + c * 50) % 256));
    }

    @AfterEach
    void tearDown() {
        nstbir_free_samplers(record.address);
        record.close();
        blocks.close();
    }

    long mallocBase, freeBase;

    /** Starts counting table calls from here. */
    void mark() {
        mallocBase = CountingAllocators.calls(Allocators.MALLOC);
        freeBase = CountingAllocators.calls(Allocators.FREE);
    }

    long mallocs() {
        return CountingAllocators.calls(Allocators.MALLOC) - mallocBase;
    }

    long frees() {
        return CountingAllocators.calls(Allocators.FREE) - freeBase;
    }

    long block(int bytes) {
        return blocks.filled(bytes);
    }

    /** Initialises the record for an 8-bit RGB resize of the input to ow × oh into a new output block. */
    long init(int ow, int oh) {
        long output = block(ow * oh * N);
        nstbir_resize_init(record.address, input, IW, IH, 0, output, ow, oh, 0, STBIR_RGB, STBIR_TYPE_UINT8);
        return output;
    }

    /** The pixels a one-call resize of the same input gives: the expectation for a whole resize. */
    byte[] oneCall(long in, int ow, int oh) {
        return ResizeImages.oneCallRgb(in, IW, IH, ow, oh);
    }

    void assertState(long samplers, int calledAlloc, int needsRebuild) {
        if (samplers == -1) {
            assertNotEquals(0, record.getAddress(StbirResize.SAMPLERS), "samplers");
        } else {
            assertEquals(samplers, record.getAddress(StbirResize.SAMPLERS), "samplers");
        }
        assertEquals(calledAlloc, record.getInt(StbirResize.CALLED_ALLOC), "called_alloc");
        assertEquals(needsRebuild, record.getInt(StbirResize.NEEDS_REBUILD), "needs_rebuild");
    }

    static final long PRESENT = -1;

    // ---- Initialised ------------------------------------------------------------

    @Test
    void initFillsEveryFieldAndLeavesSplitsAlone() {
        // A record full of garbage, as Java might hand over reused memory.
        for (int i = 0; i < StbirResize.SIZEOF; i++) {
            NativeMemory.putByte(record.address + i, (byte) 0x5A);
        }
        long output = block(7 * 5 * 4);
        nstbir_resize_init(record.address, input, IW, IH, 77, output, 7, 5, 33, STBIR_BGRA, STBIR_TYPE_UINT16);
        assertEquals(record.address, record.getAddress(StbirResize.USER_DATA));
        assertEquals(input, record.getAddress(StbirResize.INPUT_PIXELS));
        assertEquals(output, record.getAddress(StbirResize.OUTPUT_PIXELS));
        int[][] ints = {{IW, record.getInt(StbirResize.INPUT_W)}, {IH, record.getInt(StbirResize.INPUT_H)},
            {77, record.getInt(StbirResize.INPUT_STRIDE_IN_BYTES)}, {7, record.getInt(StbirResize.OUTPUT_W)},
            {5, record.getInt(StbirResize.OUTPUT_H)}, {33, record.getInt(StbirResize.OUTPUT_STRIDE_IN_BYTES)},
            {0, record.getInt(StbirResize.OUTPUT_SUBX)}, {0, record.getInt(StbirResize.OUTPUT_SUBY)}, {7, record.getInt(StbirResize.OUTPUT_SUBW)},
            {5, record.getInt(StbirResize.OUTPUT_SUBH)}, {STBIR_BGRA, record.getInt(StbirResize.INPUT_PIXEL_LAYOUT_PUBLIC)},
            {STBIR_BGRA, record.getInt(StbirResize.OUTPUT_PIXEL_LAYOUT_PUBLIC)},
            {STBIR_TYPE_UINT16, record.getInt(StbirResize.INPUT_DATA_TYPE)},
            {STBIR_TYPE_UINT16, record.getInt(StbirResize.OUTPUT_DATA_TYPE)},
            {STBIR_FILTER_DEFAULT, record.getInt(StbirResize.HORIZONTAL_FILTER)},
            {STBIR_FILTER_DEFAULT, record.getInt(StbirResize.VERTICAL_FILTER)},
            {STBIR_EDGE_CLAMP, record.getInt(StbirResize.HORIZONTAL_EDGE)}, {STBIR_EDGE_CLAMP, record.getInt(StbirResize.VERTICAL_EDGE)},
            {0, record.getInt(StbirResize.FAST_ALPHA)}, {1, record.getInt(StbirResize.NEEDS_REBUILD)}, {0, record.getInt(StbirResize.CALLED_ALLOC)},
            {0x5A5A5A5A, record.getInt(StbirResize.SPLITS)}};
        for (int i = 0; i < ints.length; i++) {
            assertEquals(ints[i][0], ints[i][1], "int field #" + i);
        }
        assertArrayEquals(new double[] {0, 0, 1, 1}, new double[] {record.getDouble(StbirResize.INPUT_S0),
            record.getDouble(StbirResize.INPUT_T0), record.getDouble(StbirResize.INPUT_S1),
            record.getDouble(StbirResize.INPUT_T1)});
        int[] pointers = {StbirResize.INPUT_CB, StbirResize.OUTPUT_CB, StbirResize.HORIZONTAL_FILTER_KERNEL,
            StbirResize.HORIZONTAL_FILTER_SUPPORT, StbirResize.VERTICAL_FILTER_KERNEL,
            StbirResize.VERTICAL_FILTER_SUPPORT, StbirResize.SAMPLERS};
        for (int i = 0; i < pointers.length; i++) {
            assertEquals(0, record.getAddress(pointers[i]), "pointer field #" + i);
        }
        assertEquals(0, mallocs());
    }

    @Test
    void resizeOnAnInitialisedRecordBuildsResizesAndFrees() {
        long output = init(10, 7);
        assertEquals(1, nstbir_resize_extended(record.address));
        assertEquals(1, mallocs(), "the sampler block");
        assertEquals(1, frees(), "released again");
        assertState(0, 0, 0);
        assertArrayEquals(oneCall(input, 10, 7), NativeMemory.getBytes(output, 10 * 7 * N));
        assertEquals(1, record.getInt(StbirResize.SPLITS));
    }

    // ---- Built, Stale, Freed -----------------------------------------------------

    @Test
    void aBuiltRecordResizesAgainWithoutAllocating() {
        long output = init(30, 9);
        assertEquals(1, nstbir_build_samplers(record.address));
        assertEquals(1, mallocs(), "a build is one block");
        assertEquals(0, frees());
        long samplers = record.getAddress(StbirResize.SAMPLERS);
        assertState(PRESENT, 1, 0);
        assertEquals(1, record.getInt(StbirResize.SPLITS));
        byte[] expected = oneCall(input, 30, 9);

        mark();
        for (int i = 0; i < 2; i++) {
            NativeMemory.putBytes(output, new byte[30 * 9 * N]);
            assertEquals(1, nstbir_resize_extended(record.address));
            assertArrayEquals(expected, NativeMemory.getBytes(output, expected.length), "resize " + i);
            assertState(samplers, 1, 0);
        }
        assertEquals(0, mallocs());
        assertEquals(0, frees());

        nstbir_free_samplers(record.address);
        assertEquals(1, frees());
        assertEquals(samplers, CountingAllocators.lastFreed());
        assertState(0, 0, 0);
        nstbir_free_samplers(record.address);
        assertEquals(1, frees(), "a second free does nothing");

        // Freed behaves as Initialised: a resize builds and frees its own samplers.
        mark();
        assertEquals(1, nstbir_resize_extended(record.address));
        assertEquals(1, mallocs());
        assertEquals(1, frees());
        assertState(0, 0, 0);
    }

    @Test
    void aBuildOnABuiltRecordReturnsOneAndAllocatesNothing() {
        init(16, 16);
        assertEquals(4, nstbir_build_samplers_with_splits(record.address, 4));
        long samplers = record.getAddress(StbirResize.SAMPLERS);
        mark();
        assertEquals(1, nstbir_build_samplers(record.address));
        assertEquals(1, nstbir_build_samplers_with_splits(record.address, 2));
        assertEquals(1, nstbir_build_samplers_with_splits(record.address, 0), "not even try_splits is looked at");
        assertEquals(0, mallocs());
        assertEquals(0, frees());
        assertState(samplers, 1, 0);
        assertEquals(4, record.getInt(StbirResize.SPLITS));
    }

    @Test
    void aStaleRecordRefusesPartialSplitsAndRebuildsWithOneSplitOnResize() {
        long output = init(20, 16);
        assertEquals(4, nstbir_build_samplers_with_splits(record.address, 4));
        long samplers = record.getAddress(StbirResize.SAMPLERS);
        mark();

        assertEquals(1, nstbir_set_filters(record.address, STBIR_FILTER_BOX, STBIR_FILTER_BOX));
        assertState(samplers, 1, 1); // Stale: the old samplers stay until a rebuild
        assertEquals(0, nstbir_resize_extended_split(record.address, 1, 2));
        assertEquals(0xEEEEEEEE, NativeMemory.getInt(output), "nothing written");
        assertEquals(0, mallocs() + frees());

        assertEquals(1, nstbir_resize_extended(record.address));
        assertEquals(1, frees());
        assertEquals(samplers, CountingAllocators.lastFreed());
        assertEquals(1, mallocs());
        assertState(PRESENT, 1, 0); // Built again, with the samplers kept
        assertEquals(1, record.getInt(StbirResize.SPLITS));
        long box = nstbir_resize(input, IW, IH, 0, 0, 20, 16, 0, STBIR_RGB, STBIR_TYPE_UINT8, STBIR_EDGE_CLAMP,
                STBIR_FILTER_BOX);
        assertArrayEquals(NativeMemory.getBytes(box, 20 * 16 * N), NativeMemory.getBytes(output, 20 * 16 * N));
        STBImage.nstbi_image_free(box);
    }

    @Test
    void aBuildNativeRebuildsAStaleRecord() {
        init(20, 16);
        assertEquals(1, nstbir_build_samplers(record.address));
        long samplers = record.getAddress(StbirResize.SAMPLERS);
        assertEquals(1, nstbir_set_edgemodes(record.address, STBIR_EDGE_WRAP, STBIR_EDGE_REFLECT));
        mark();
        assertEquals(4, nstbir_build_samplers_with_splits(record.address, 4));
        assertEquals(samplers, CountingAllocators.lastFreed());
        assertEquals(1, mallocs());
        assertState(PRESENT, 1, 0);
        assertEquals(4, record.getInt(StbirResize.SPLITS));
    }

    // ---- Splits -----------------------------------------------------------------

    @ParameterizedTest(name = "{1} tries for {0} rows give {2}")
    @CsvSource({"20, 8, 5", "16, 4, 4", "16, 5, 4", "40, 3, 3", "3, 1, 1", "3, 2, 1", "3, 64, 1", "7, 1, 1",
        "20, 0, 0", "20, -3, 0"})
    void buildWithSplitsPreparesAtLeastFourRowsPerSplit(int rows, int tries, int expected) {
        init(5, rows);
        assertEquals(expected, nstbir_build_samplers_with_splits(record.address, tries));
        if (expected == 0) {
            // A failed build: no samplers, nothing allocated, the rebuild mark kept.
            assertEquals(0, mallocs());
            assertState(0, 1, 1);
        } else {
            assertEquals(1, mallocs());
            assertState(PRESENT, 1, 0);
            assertEquals(expected, record.getInt(StbirResize.SPLITS));
        }
    }

    @Test
    void splitMinusOneIsAWholeResizeEvenWithoutSamplers() {
        long output = init(13, 11);
        assertEquals(1, nstbir_resize_extended_split(record.address, -1, 0));
        assertArrayEquals(oneCall(input, 13, 11), NativeMemory.getBytes(output, 13 * 11 * N));
        assertState(0, 0, 0);
    }

    @Test
    void theWholeSplitRangeIsAWholeResize() {
        long output = init(13, 16);
        assertEquals(4, nstbir_build_samplers_with_splits(record.address, 4));
        long samplers = record.getAddress(StbirResize.SAMPLERS);
        mark();
        assertEquals(1, nstbir_resize_extended_split(record.address, 0, 4));
        assertEquals(1, nstbir_resize_extended_split(record.address, -1, 99));
        assertEquals(0, mallocs() + frees(), "the Built record's samplers serve both");
        assertState(samplers, 1, 0);
        assertArrayEquals(oneCall(input, 13, 16), NativeMemory.getBytes(output, 13 * 16 * N));
    }

    @ParameterizedTest(name = "start {0}, count {1}")
    @CsvSource({"0, 5", "4, 1", "5, 1", "-2, 1", "0, 0", "1, 0", "1, -1", "2, 3", "3, 2", "1, 4"})
    void badSplitRangesReturnZeroAndChangeNothing(int start, int count) {
        long output = init(13, 16);
        assertEquals(4, nstbir_build_samplers_with_splits(record.address, 4));
        long samplers = record.getAddress(StbirResize.SAMPLERS);
        mark();
        assertEquals(0, nstbir_resize_extended_split(record.address, start, count));
        for (int i = 0; i < 13 * 16 * N; i++) {
            assertEquals((byte) 0xEE, NativeMemory.getByte(output + i), "output untouched at " + i);
        }
        assertState(samplers, 1, 0);
        assertEquals(4, record.getInt(StbirResize.SPLITS));
        assertEquals(0, mallocs() + frees());
    }

    @Test
    void aPartialSplitNeedsBuiltSamplers() {
        long output = init(13, 16);
        assertEquals(0, nstbir_resize_extended_split(record.address, 0, 1));
        assertEquals(0, mallocs());
        assertEquals(0xEEEEEEEE, NativeMemory.getInt(output));
    }

    @Test
    void splitsRunOneByOneMakeTheWholeImage() {
        long output = init(40, 37);
        int splits = nstbir_build_samplers_with_splits(record.address, 6);
        assertEquals(6, splits);
        byte[] expected = oneCall(input, 40, 37);
        // In reverse order, to show that each split writes its own rows only.
        for (int s = splits - 1; s >= 0; s--) {
            assertEquals(1, nstbir_resize_extended_split(record.address, s, 1));
        }
        assertArrayEquals(expected, NativeMemory.getBytes(output, expected.length));
        NativeMemory.putBytes(output, new byte[expected.length]);
        assertEquals(1, nstbir_resize_extended_split(record.address, 0, 2));
        assertEquals(1, nstbir_resize_extended_split(record.address, 2, 4));
        assertArrayEquals(expected, NativeMemory.getBytes(output, expected.length));
    }

    @Test
    void splitsRunAtTheSameTimeOnSeveralThreadsMakeTheWholeImage() throws Exception {
        int iw = 300, ih = 200, ow = 517, oh = 411;
        long big = block(iw * ih * N);
        NativeMemory.putBytes(big, ResizeImages.bytes(iw, ih, N, (x, y, c) -> (x * x + y * 3 + c * 77) % 256));
        long output = block(ow * oh * N);
        nstbir_resize_init(record.address, big, iw, ih, 0, output, ow, oh, 0, STBIR_RGB, STBIR_TYPE_UINT8_SRGB);
        int splits = nstbir_build_samplers_with_splits(record.address, 8);
        assertEquals(8, splits);

        long whole = nstbir_resize_uint8_srgb(big, iw, ih, 0, 0, ow, oh, 0, STBIR_RGB);
        byte[] expected = NativeMemory.getBytes(whole, ow * oh * N);
        STBImage.nstbi_image_free(whole);

        for (int round = 0; round < 3; round++) {
            NativeMemory.putBytes(output, new byte[expected.length]);
            CountDownLatch start = new CountDownLatch(1);
            AtomicInteger succeeded = new AtomicInteger();
            List<Thread> threads = new ArrayList<>();
            for (int s = 0; s < splits; s++) {
                int split = s;
                Thread thread = new Thread(() -> {
                    try {
                        start.await();
                    } catch (InterruptedException e) {
                        return;
                    }
                    succeeded.addAndGet(nstbir_resize_extended_split(record.address, split, 1));
                });
                thread.start();
                threads.add(thread);
            }
            long mallocs = mallocs();
            start.countDown();
            for (Thread thread : threads) {
                thread.join();
            }
            assertEquals(splits, succeeded.get());
            assertEquals(mallocs, mallocs(), "split resizes allocate nothing");
            assertArrayEquals(expected, NativeMemory.getBytes(output, expected.length), "round " + round);
        }
    }

    // ---- Failed builds ----------------------------------------------------------

    @ParameterizedTest
    @CsvSource({"7, 0", "0, 7", "7, 7", "9, 1"})
    void aFilterOfSevenOrMoreMakesBuildsAndResizesFail(int horizontal, int vertical) {
        long output = init(9, 9);
        assertEquals(1, nstbir_set_filters(record.address, horizontal, vertical));
        assertEquals(0, nstbir_build_samplers(record.address));
        assertEquals(0, nstbir_resize_extended(record.address));
        long kernel = ResizeCallbacks.address(ResizeCallbacks.TENT_KERNEL);
        long support = ResizeCallbacks.address(ResizeCallbacks.SUPPORT_ONE);
        assertEquals(1, nstbir_set_filter_callbacks(record.address, kernel, support, kernel, support));
        assertEquals(0, nstbir_build_samplers(record.address), "callbacks on both axes do not help");
        assertEquals(0, nstbir_resize_extended(record.address));
        assertEquals(0, mallocs());
        assertEquals(0xEEEEEEEE, NativeMemory.getInt(output));
        assertState(0, 1, 1);
    }

    @Test
    void aFailedSamplerAllocationLeavesNoSamplers() {
        init(9, 9);
        CountingAllocators.failAllocation(1);
        assertEquals(0, nstbir_build_samplers(record.address));
        assertState(0, 1, 1);
        CountingAllocators.failAllocation(1);
        assertEquals(0, nstbir_resize_extended(record.address));
        assertState(0, 1, 1);
    }

    /**
     * stb leaves called_alloc at 1 when the build inside a resize fails, so the next successful
     * resize of that record keeps its samplers, as if a build native had made them.
     */
    @Test
    void aResizeAfterAFailedResizeKeepsItsSamplers() {
        long output = init(9, 9);
        nstbir_set_filters(record.address, STBIR_FILTER_OTHER, STBIR_FILTER_OTHER);
        assertEquals(0, nstbir_resize_extended(record.address));
        assertState(0, 1, 1);
        nstbir_set_filters(record.address, STBIR_FILTER_DEFAULT, STBIR_FILTER_DEFAULT);
        assertEquals(1, nstbir_resize_extended(record.address));
        assertState(PRESENT, 1, 0);
        assertArrayEquals(oneCall(input, 9, 9), NativeMemory.getBytes(output, 9 * 9 * N));
    }

    // ---- Setters ----------------------------------------------------------------

    /** A setter that marks a rebuild: what it is called with and what it returns. */
    static Stream<Arguments> rebuildingSetters() {
        long kernel = ResizeCallbacks.address(ResizeCallbacks.TENT_KERNEL);
        long support = ResizeCallbacks.address(ResizeCallbacks.SUPPORT_ONE);
        return Stream.of(
                setter("pixel layouts", r -> nstbir_set_pixel_layouts(r.address, STBIR_BGR, STBIR_RGB), 1,
                        r -> r.getInt(StbirResize.INPUT_PIXEL_LAYOUT_PUBLIC) == STBIR_BGR
                                && r.getInt(StbirResize.OUTPUT_PIXEL_LAYOUT_PUBLIC) == STBIR_RGB),
                setter("edge modes", r -> nstbir_set_edgemodes(r.address, STBIR_EDGE_ZERO, STBIR_EDGE_WRAP), 1,
                        r -> r.getInt(StbirResize.HORIZONTAL_EDGE) == STBIR_EDGE_ZERO
                                && r.getInt(StbirResize.VERTICAL_EDGE) == STBIR_EDGE_WRAP),
                setter("filters", r -> nstbir_set_filters(r.address, STBIR_FILTER_TRIANGLE, STBIR_FILTER_MITCHELL),
                        1, r -> r.getInt(StbirResize.HORIZONTAL_FILTER) == STBIR_FILTER_TRIANGLE
                                && r.getInt(StbirResize.VERTICAL_FILTER) == STBIR_FILTER_MITCHELL),
                setter("filter callbacks", r -> nstbir_set_filter_callbacks(r.address, kernel, support, 0, support),
                        1, r -> r.getAddress(StbirResize.HORIZONTAL_FILTER_KERNEL) == kernel
                                && r.getAddress(StbirResize.HORIZONTAL_FILTER_SUPPORT) == support
                                && r.getAddress(StbirResize.VERTICAL_FILTER_KERNEL) == 0
                                && r.getAddress(StbirResize.VERTICAL_FILTER_SUPPORT) == support),
                setter("non-premultiplied alpha speed", r -> nstbir_set_non_pm_alpha_speed_over_quality(r.address, 5),
                        1, r -> r.getInt(StbirResize.FAST_ALPHA) == 5),
                setter("input subrect", r -> nstbir_set_input_subrect(r.address, 0.25, 0.125, 0.75, 1), 1,
                        r -> region(r, 0.25, 0.125, 0.75, 1)),
                setter("empty input subrect", r -> nstbir_set_input_subrect(r.address, 0.5, 0, 0.5, 1), 0,
                        r -> region(r, 0.5, 0, 0.5, 1)),
                setter("output subrect", r -> nstbir_set_output_pixel_subrect(r.address, 1, 2, 3, 4), 1,
                        r -> area(r, 1, 2, 3, 4) && region(r, 0, 0, 1, 1)),
                setter("empty output subrect", r -> nstbir_set_output_pixel_subrect(r.address, 1, 2, 3, 0), 0,
                        r -> area(r, 1, 2, 3, 0)),
                setter("pixel subrect", r -> nstbir_set_pixel_subrect(r.address, 3, 2, 4, 5), 1,
                        r -> area(r, 3, 2, 4, 5) && region(r, 3.0 / 10, 2.0 / 8, 7.0 / 10, 7.0 / 8)),
                setter("pixel subrect of width 0", r -> nstbir_set_pixel_subrect(r.address, 3, 2, 0, 5), 0,
                        r -> area(r, 3, 2, 0, 5) && region(r, 3.0 / 10, 2.0 / 8, 3.0 / 10, 7.0 / 8)));
    }

    static Arguments setter(String name, ToIntFunction<ResizeRecord> call, int result,
            java.util.function.Predicate<ResizeRecord> stored) {
        return Arguments.of(name, call, result, stored);
    }

    static boolean region(ResizeRecord r, double s0, double t0, double s1, double t1) {
        return r.getDouble(StbirResize.INPUT_S0) == s0 && r.getDouble(StbirResize.INPUT_T0) == t0 && r.getDouble(StbirResize.INPUT_S1) == s1
                && r.getDouble(StbirResize.INPUT_T1) == t1;
    }

    static boolean area(ResizeRecord r, int x, int y, int w, int h) {
        return r.getInt(StbirResize.OUTPUT_SUBX) == x && r.getInt(StbirResize.OUTPUT_SUBY) == y && r.getInt(StbirResize.OUTPUT_SUBW) == w
                && r.getInt(StbirResize.OUTPUT_SUBH) == h;
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("rebuildingSetters")
    void rebuildingSettersStoreTheirValuesAndMakeABuiltRecordStale(String name, ToIntFunction<ResizeRecord> call,
            int result, java.util.function.Predicate<ResizeRecord> stored) {
        init(10, 8);
        assertEquals(1, nstbir_build_samplers(record.address));
        long samplers = record.getAddress(StbirResize.SAMPLERS);
        mark();
        assertEquals(result, call.applyAsInt(record));
        assertTrue(stored.test(record), "values stored");
        assertState(samplers, 1, 1);
        assertEquals(0, mallocs() + frees());
        assertEquals(0, nstbir_resize_extended_split(record.address, 0, 0), "a Stale record refuses splits");
    }

    @Test
    void settersWithoutARebuildKeepABuiltRecordBuilt() {
        init(10, 8);
        assertEquals(1, nstbir_build_samplers(record.address));
        long samplers = record.getAddress(StbirResize.SAMPLERS);
        mark();
        long other = block(10 * 8 * 4);
        nstbir_set_datatypes(record.address, STBIR_TYPE_UINT8_SRGB, STBIR_TYPE_UINT8_SRGB_ALPHA);
        nstbir_set_pixel_callbacks(record.address, 0, ResizeCallbacks.address(ResizeCallbacks.OUTPUT));
        nstbir_set_pixel_callbacks(record.address, 0, 0);
        nstbir_set_user_data(record.address, 12345);
        nstbir_set_buffer_ptrs(record.address, input + 3, 99, other, 41);
        assertState(samplers, 1, 0);
        assertEquals(STBIR_TYPE_UINT8_SRGB, record.getInt(StbirResize.INPUT_DATA_TYPE));
        assertEquals(STBIR_TYPE_UINT8_SRGB_ALPHA, record.getInt(StbirResize.OUTPUT_DATA_TYPE));
        assertEquals(12345, record.getAddress(StbirResize.USER_DATA));
        assertEquals(input + 3, record.getAddress(StbirResize.INPUT_PIXELS));
        assertEquals(99, record.getInt(StbirResize.INPUT_STRIDE_IN_BYTES));
        assertEquals(other, record.getAddress(StbirResize.OUTPUT_PIXELS));
        assertEquals(41, record.getInt(StbirResize.OUTPUT_STRIDE_IN_BYTES));
        assertEquals(0, mallocs() + frees());
    }

    @ParameterizedTest(name = "({0}, {1}, {2}, {3}) on 10 x 8 gives {4}")
    @CsvSource({"0, 0, 10, 8, 1", "9, 7, 5, 5, 1", "-3, -3, 4, 4, 1", "10, 0, 1, 1, 0", "0, 8, 1, 1, 0",
        "-4, 0, 4, 1, 0", "0, -4, 1, 4, 0", "2, 2, 0, 3, 0", "2, 2, 3, 0, 0"})
    void subAreaTests(int x, int y, int w, int h, int usable) {
        init(10, 8);
        assertEquals(usable, nstbir_set_output_pixel_subrect(record.address, x, y, w, h));
        assertTrue(area(record, x, y, w, h));
        assertEquals(usable, nstbir_set_pixel_subrect(record.address, x, y, w, h));
        assertTrue(area(record, x, y, w, h));
        assertTrue(region(record, x / 10.0, y / 8.0, (x + w) / 10.0, (y + h) / 8.0));
        assertEquals(1, record.getInt(StbirResize.NEEDS_REBUILD));
    }

    static final double EPSILON = Math.scalb(1.0, -120);

    @ParameterizedTest(name = "({0}, {1}, {2}, {3}) gives {4}")
    @CsvSource({"0, 0, 1, 1, 1", "0.5, 0.5, 0.5, 1, 0", "0.5, 0.5, 1, 0.5, 0", "0.25, 0, 0.125, 1, 0",
        "-1, -1, 2, 2, 1", "1, 0, 2, 1, 1", "1.0000001, 0, 2, 1, 0", "0, 1.5, 1, 2, 0", "0, 0, 0, 1, 0"})
    void inputSubrectTests(double s0, double t0, double s1, double t1, int usable) {
        init(10, 8);
        assertEquals(usable, nstbir_set_input_subrect(record.address, s0, t0, s1, t1));
        assertTrue(region(record, s0, t0, s1, t1));
        assertEquals(1, record.getInt(StbirResize.NEEDS_REBUILD));
    }

    @Test
    void theInputSubrectToleranceIsTwoToTheMinus120() {
        init(10, 8);
        assertEquals(1, nstbir_set_input_subrect(record.address, 0, 0, EPSILON, 1));
        assertEquals(0, nstbir_set_input_subrect(record.address, 0, 0, EPSILON / 2, 1));
        assertEquals(1, nstbir_set_input_subrect(record.address, 0, 0, 1, EPSILON));
        assertEquals(0, nstbir_set_input_subrect(record.address, 0, 0, 1, EPSILON / 2));
        assertEquals(0, nstbir_set_input_subrect(record.address, 0.5, 0, 0.5 + EPSILON / 2, 1));
    }

    @Test
    void aPixelSubrectWritesOnlyItsAreaWithThePixelsOfTheWholeResize() {
        int ow = 20, oh = 15, stride = ow * N;
        byte[] whole = oneCall(input, ow, oh);
        long output = init(ow, oh);
        nstbir_set_buffer_ptrs(record.address, input, 0, output, stride);
        assertEquals(1, nstbir_set_pixel_subrect(record.address, 4, 3, 9, 7));
        assertEquals(1, nstbir_resize_extended(record.address));
        for (int y = 0; y < oh; y++) {
            for (int x = 0; x < ow; x++) {
                for (int c = 0; c < N; c++) {
                    int i = (y * ow + x) * N + c;
                    boolean inside = x >= 4 && x < 13 && y >= 3 && y < 10;
                    int got = NativeMemory.getByte(output + i) & 0xff;
                    if (inside) {
                        assertEquals(whole[i] & 0xff, got, "inside at " + x + "," + y);
                    } else {
                        assertEquals(0xEE, got, "outside at " + x + "," + y);
                    }
                }
            }
        }
    }

    @Test
    void bufferPointersChangeBetweenResizesOfABuiltRecordWithoutARebuild() {
        long first = init(11, 9);
        assertEquals(1, nstbir_build_samplers(record.address));
        assertEquals(1, nstbir_resize_extended(record.address));
        byte[] expected = oneCall(input, 11, 9);
        assertArrayEquals(expected, NativeMemory.getBytes(first, expected.length));

        // A second input image (the first one inverted) into a second output at a wider stride.
        long second = block(IW * IH * N);
        byte[] source = NativeMemory.getBytes(input, IW * IH * N);
        for (int i = 0; i < source.length; i++) {
            source[i] = (byte) (255 - (source[i] & 0xff));
        }
        NativeMemory.putBytes(second, source);
        int stride = 11 * N + 7;
        long target = block(9 * stride);
        mark();
        nstbir_set_buffer_ptrs(record.address, second, 0, target, stride);
        NativeMemory.putBytes(first, new byte[expected.length]);
        assertEquals(1, nstbir_resize_extended(record.address));
        assertEquals(0, mallocs(), "no rebuild");
        assertEquals(0, record.getInt(StbirResize.NEEDS_REBUILD));
        assertArrayEquals(new byte[expected.length], NativeMemory.getBytes(first, expected.length),
                "the first output is left alone");
        assertArrayEquals(oneCall(second, 11, 9), ResizeImages.rows(target, 9, 11 * N, stride));
    }

    @Test
    void dataTypesChangeBetweenResizesOfABuiltRecordWithoutARebuild() {
        init(12, 10);
        assertEquals(1, nstbir_build_samplers(record.address));
        // The same image as floats in [0, 1], resized into floats.
        byte[] bytes = NativeMemory.getBytes(input, IW * IH * N);
        float[] floats = new float[bytes.length];
        for (int i = 0; i < floats.length; i++) {
            floats[i] = (bytes[i] & 0xff) / 255f;
        }
        long in = TestSupport.nativeFloats(floats);
        blocks.hold(in);
        long out = block(12 * 10 * N * 4);
        mark();
        nstbir_set_datatypes(record.address, STBIR_TYPE_FLOAT, STBIR_TYPE_FLOAT);
        nstbir_set_buffer_ptrs(record.address, in, 0, out, 0);
        assertEquals(1, nstbir_resize_extended(record.address));
        assertEquals(0, mallocs());
        byte[] expected = oneCall(input, 12, 10);
        float[] result = NativeMemory.getFloats(out, expected.length);
        for (int i = 0; i < expected.length; i++) {
            assertEquals((expected[i] & 0xff) / 255.0, Math.min(1, Math.max(0, result[i])), 0.6 / 255, "at " + i);
        }
    }

    /**
     * stb copies buffer addresses into built samplers when its setters run, not when a resize
     * starts: an address written into the record directly is not seen by a Built record.
     */
    @Test
    void aBuiltRecordIgnoresBufferAddressesWrittenIntoTheRecordDirectly() {
        long first = init(8, 8);
        assertEquals(1, nstbir_build_samplers(record.address));
        long second = block(8 * 8 * N);
        record.putAddress(StbirResize.OUTPUT_PIXELS, second);
        assertEquals(1, nstbir_resize_extended(record.address));
        assertArrayEquals(oneCall(input, 8, 8), NativeMemory.getBytes(first, 8 * 8 * N));
        assertEquals(0xEEEEEEEE, NativeMemory.getInt(second));
    }

    /**
     * With an output stride of 0, stb's packed rows for a sub-area are those of the sub-area, not
     * of the whole output: rows subw pixels apart, the first at subx pixels from the output
     * address, whatever suby is.
     */
    @Test
    void aPixelSubrectWithPackedOutputRowsPacksTheSubArea() {
        int ow = 20, oh = 15, subx = 4, suby = 3, subw = 9, subh = 7;
        byte[] whole = oneCall(input, ow, oh);
        long output = init(ow, oh);
        assertEquals(1, nstbir_set_pixel_subrect(record.address, subx, suby, subw, subh));
        assertEquals(1, nstbir_resize_extended(record.address));
        byte[] expected = new byte[ow * oh * N];
        java.util.Arrays.fill(expected, (byte) 0xEE);
        for (int y = 0; y < subh; y++) {
            System.arraycopy(whole, ((suby + y) * ow + subx) * N, expected, (subx + y * subw) * N, subw * N);
        }
        assertArrayEquals(expected, NativeMemory.getBytes(output, ow * oh * N));
    }
}

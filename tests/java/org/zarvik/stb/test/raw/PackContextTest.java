package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.zarvik.stb.STBTruetype.*;

import java.util.Arrays;
import java.util.Random;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.host.Layouts.StbrpContext;
import org.zarvik.stb.host.Layouts.StbrpNode;
import org.zarvik.stb.host.Layouts.StbttAlignedQuad;
import org.zarvik.stb.host.Layouts.StbttBakedchar;
import org.zarvik.stb.host.Layouts.StbttPackContext;
import org.zarvik.stb.host.Layouts.StbttPackRange;
import org.zarvik.stb.host.Layouts.StbttPackedchar;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.support.CountsAllocations;

/** Opening and closing pack contexts, their allocations, and the settings stored in them. */
class PackContextTest implements CountsAllocations {
    long spc;
    byte[] pattern;

    @BeforeEach
    void setUp() {
        spc = NativeMemory.calloc(StbttPackContext.SIZEOF);
        pattern = new byte[StbttPackContext.SIZEOF];
        new Random(7).nextBytes(pattern);
    }

    @AfterEach
    void tearDown() {
        NativeMemory.free(spc);
    }

    int intAt(int offset) {
        return NativeMemory.getInt(spc + offset);
    }

    long addressAt(int offset) {
        return NativeMemory.getAddress(spc + offset);
    }

    @Test
    void beginFillsTheRecordAndInitialisesThePacker() {
        int pw = 64, ph = 40, stride = 80, padding = 3;
        long pixels = NativeMemory.calloc((long) stride * ph);
        long allocContext = 0x1234_5678L;
        try {
            assertEquals(1, nstbtt_PackBegin(spc, pixels, pw, ph, stride, padding, allocContext));
            assertEquals(2, CountingAllocators.calls(Allocators.MALLOC));
            assertEquals(2, CountingAllocators.liveBlocks());
            assertEquals(allocContext, addressAt(StbttPackContext.USER_ALLOCATOR_CONTEXT));
            assertEquals(pw, intAt(StbttPackContext.WIDTH));
            assertEquals(ph, intAt(StbttPackContext.HEIGHT));
            assertEquals(stride, intAt(StbttPackContext.STRIDE_IN_BYTES));
            assertEquals(padding, intAt(StbttPackContext.PADDING));
            assertEquals(0, intAt(StbttPackContext.SKIP_MISSING));
            assertEquals(1, intAt(StbttPackContext.H_OVERSAMPLE));
            assertEquals(1, intAt(StbttPackContext.V_OVERSAMPLE));
            assertEquals(pixels, addressAt(StbttPackContext.PIXELS));
            // The rectangle packer: (pw - padding) × (ph - padding), one node per column, so align 1.
            long packer = addressAt(StbttPackContext.PACK_INFO), nodes = addressAt(StbttPackContext.NODES);
            assertNotEquals(0, packer);
            assertNotEquals(0, nodes);
            assertEquals(pw - padding, NativeMemory.getInt(packer + StbrpContext.WIDTH));
            assertEquals(ph - padding, NativeMemory.getInt(packer + StbrpContext.HEIGHT));
            assertEquals(pw - padding, NativeMemory.getInt(packer + StbrpContext.NUM_NODES));
            assertEquals(1, NativeMemory.getInt(packer + StbrpContext.ALIGN));
            assertEquals(nodes, NativeMemory.getAddress(packer + StbrpContext.FREE_HEAD));
            assertEquals(StbrpContext.SIZEOF + (long) StbrpNode.SIZEOF * (pw - padding), CountingAllocators.bytesRequested());

            assertEquals(0, CountingAllocators.calls(Allocators.FREE));
            nstbtt_PackEnd(spc);
            // Two frees, both blocks gone, the packer's context last: the node array went first.
            assertEquals(2, CountingAllocators.calls(Allocators.FREE));
            assertEquals(packer, CountingAllocators.lastFreed());
            assertEquals(0, CountingAllocators.liveBlocks());
            assertEquals(2, CountingAllocators.calls(Allocators.MALLOC), "closing allocates nothing");
        } finally {
            NativeMemory.free(pixels);
        }
    }

    @Test
    void strideZeroMeansTightRows() {
        assertEquals(1, nstbtt_PackBegin(spc, 0, 50, 20, 0, 1, 0));
        assertEquals(50, intAt(StbttPackContext.STRIDE_IN_BYTES));
        nstbtt_PackEnd(spc);
    }

    @Test
    void withoutPixelsNothingIsClearedAndBeginSucceeds() {
        assertEquals(1, nstbtt_PackBegin(spc, 0, 50, 20, 0, 1, 0));
        assertEquals(0, addressAt(StbttPackContext.PIXELS));
        nstbtt_PackEnd(spc);
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    @Test
    void beginClearsExactlyWidthTimesHeightBytes() {
        int pw = 30, ph = 10, stride = 45;
        int size = stride * ph + 16;
        long pixels = NativeMemory.calloc(size);
        byte[] before = new byte[size];
        Arrays.fill(before, (byte) 0xab);
        NativeMemory.putBytes(pixels, before);
        try {
            assertEquals(1, nstbtt_PackBegin(spc, pixels, pw, ph, stride, 0, 0));
            byte[] after = NativeMemory.getBytes(pixels, size);
            for (int i = 0; i < size; i++) {
                assertEquals(i < pw * ph ? 0 : (byte) 0xab, after[i], "byte " + i);
            }
            nstbtt_PackEnd(spc);
        } finally {
            NativeMemory.free(pixels);
        }
    }

    /** Either allocation failing: the other block is released, 0 comes back and the record is not written. */
    @ParameterizedTest(name = "allocation {0} fails")
    @CsvSource({"1", "2"})
    void failedAllocationLeavesNothingBehind(int failing) {
        NativeMemory.putBytes(spc, pattern);
        long pixels = NativeMemory.calloc(100);
        NativeMemory.putBytes(pixels, new byte[] {9, 9, 9});
        try {
            CountingAllocators.failAllocation(failing);
            assertEquals(0, nstbtt_PackBegin(spc, pixels, 10, 10, 0, 1, 0));
            assertEquals(2, CountingAllocators.calls(Allocators.MALLOC));
            assertEquals(1, CountingAllocators.calls(Allocators.FREE));
            assertEquals(0, CountingAllocators.liveBlocks());
            assertArrayEquals(pattern, NativeMemory.getBytes(spc, StbttPackContext.SIZEOF));
            assertArrayEquals(new byte[] {9, 9, 9}, NativeMemory.getBytes(pixels, 3), "bitmap not cleared");
        } finally {
            NativeMemory.free(pixels);
        }
    }

    /**
     * A padding that leaves the packer no column, or a negative one, which would give it a target
     * larger than the bitmap: refused before anything is allocated or written.
     */
    @ParameterizedTest(name = "width {0}, padding {1}")
    @CsvSource({"10, 10", "10, 11", "1, 1", "0, 0", "5, 500", "10, -1", "64, -3", "10, -2147483648"})
    void paddingOutsideZeroToTheWidthIsRefused(int pw, int padding) {
        NativeMemory.putBytes(spc, pattern);
        long pixels = NativeMemory.calloc(64);
        NativeMemory.putBytes(pixels, new byte[] {7, 7, 7, 7});
        try {
            assertEquals(0, nstbtt_PackBegin(spc, pixels, pw, 4, 0, padding, 0));
            assertEquals(0, CountingAllocators.calls(Allocators.MALLOC));
            assertEquals(0, CountingAllocators.calls(Allocators.FREE));
            assertArrayEquals(pattern, NativeMemory.getBytes(spc, StbttPackContext.SIZEOF));
            assertArrayEquals(new byte[] {7, 7, 7, 7}, NativeMemory.getBytes(pixels, 4));
        } finally {
            NativeMemory.free(pixels);
        }
    }

    @Test
    void paddingJustBelowTheWidthLeavesOneColumn() {
        assertEquals(1, nstbtt_PackBegin(spc, 0, 10, 10, 0, 9, 0));
        long packer = addressAt(StbttPackContext.PACK_INFO);
        assertEquals(1, NativeMemory.getInt(packer + StbrpContext.WIDTH));
        assertEquals(1, NativeMemory.getInt(packer + StbrpContext.NUM_NODES));
        nstbtt_PackEnd(spc);
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    /** Values above 8 taken as unsigned (negative ones too) leave that direction unchanged. */
    @ParameterizedTest(name = "({0}, {1}) after (3, 5): ({2}, {3})")
    @CsvSource({"9, 2, 3, 2", "-1, 3, 3, 3", "8, 8, 8, 8", "1, 1, 1, 1", "0, 9, 0, 5", "2, -2147483648, 2, 5",
        "2147483647, 4, 3, 4"})
    void oversamplingAboveEightIsIgnored(int h, int v, int expectedH, int expectedV) {
        assertEquals(1, nstbtt_PackBegin(spc, 0, 20, 20, 0, 1, 0));
        nstbtt_PackSetOversampling(spc, 3, 5);
        nstbtt_PackSetOversampling(spc, h, v);
        assertEquals(expectedH, intAt(StbttPackContext.H_OVERSAMPLE));
        assertEquals(expectedV, intAt(StbttPackContext.V_OVERSAMPLE));
        nstbtt_PackEnd(spc);
    }

    @Test
    void skipMissingIsStored() {
        assertEquals(1, nstbtt_PackBegin(spc, 0, 20, 20, 0, 1, 0));
        for (int skip : new int[] {1, 0, 42}) {
            nstbtt_PackSetSkipMissingCodepoints(spc, skip);
            assertEquals(skip, intAt(StbttPackContext.SKIP_MISSING));
        }
        nstbtt_PackEnd(spc);
    }
}

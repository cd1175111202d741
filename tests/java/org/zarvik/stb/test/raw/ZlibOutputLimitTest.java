package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.test.raw.ZlibDecodeTest.DATA;
import static org.zarvik.stb.test.raw.ZlibDecodeTest.grow;
import static org.zarvik.stb.test.support.TestSupport.deflate;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.api.Allocator;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.host.ImageDecoding;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.support.ImageFixtures;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;

/**
 * The inflate cap of the API's own stb_image copy, which each call carries: growth stops at it,
 * the first block is used only up to it, and the library's raw zlib and image natives, which no
 * call can cap, inflate as stb always does. This class's VM allocates through the counting table,
 * installed the way users install theirs.
 */
class ZlibOutputLimitTest {
    static final String OVER_LIMIT = "Inflated data over the limit";

    @BeforeAll
    static void installCountingTable() {
        long[] t = CountingAllocators.table();
        Allocator.install(t[0], t[1], t[2], t[3], t[4], t[5]);
    }

    @BeforeEach
    void reset() {
        CountingAllocators.reset();
    }

    /** The host copy's capped inflate: the bytes, or null with stb's message in {@code reason[0]}. */
    static byte[] inflateWithin(int limit, int initialSize, byte[] zlib, int header, String[] reason) {
        try (NativeBytes in = new NativeBytes(zlib); NativeBlock out = new NativeBlock(ImageDecoding.OUT_BYTES)) {
            long block = ImageDecoding.inflate(in.address, in.length, initialSize, out.address, header, limit);
            if (block == 0) {
                reason[0] = NativeMemory.readUtf8(NativeMemory.getLong(out.address + ImageDecoding.INFLATE_REASON));
                return null;
            }
            byte[] bytes = NativeMemory.getBytes(block, NativeMemory.getInt(out.address + ImageDecoding.INFLATED_LENGTH));
            ImageDecoding.free(block);
            return bytes;
        }
    }

    @Test
    void growthStopsAtTheCap() {
        byte[] zlib = deflate(DATA, true, 6);
        // limit, first block, whether DATA (81920 bytes) comes back, the bytes asked of the table
        long doubled = 1000L * (1 + 2 + 4 + 8 + 16 + 32 + 64);
        Object[][] cases = {
            {-1, 1000, true, doubled + 128000}, // no cap: doubled past the output, as without one
            {81920, 1000, true, doubled + 81920}, // the last doubling is cut to the cap
            {100000, 1000, true, doubled + 100000},
            {81919, 1000, false, doubled + 81919}, // one byte short: the growth to the cap, then the refusal
            {200000, 200000, true, 200000L}, // a first block within the cap is used whole
            {500, 1000, false, 1000L}, // a first block above the cap is used only up to it: no growth
            {0, 1000, false, 1000L}};
        for (Object[] c : cases) {
            int limit = (Integer) c[0], initial = (Integer) c[1];
            String name = "limit " + limit + ", first block " + initial;
            CountingAllocators.reset();
            String[] reason = {null};
            byte[] out = inflateWithin(limit, initial, zlib, 1, reason);
            if ((Boolean) c[2]) {
                assertArrayEquals(DATA, out, name);
            } else {
                assertNull(out, name);
                assertEquals(OVER_LIMIT, reason[0], name);
            }
            assertEquals((long) c[3], CountingAllocators.bytesRequested(), name);
            assertEquals(0, CountingAllocators.liveBlocks(), name + ": the block went back");
        }
    }

    @Test
    void theCapEndsWithItsCallAndNeverReachesTheRawNatives() {
        byte[] zlib = deflate(DATA, true, 6), raw = deflate(DATA, false, 6);
        String[] reason = {null};
        assertNull(inflateWithin(100, 1000, zlib, 1, reason));
        assertNull(inflateWithin(100, 1000, raw, 0, reason), "raw DEFLATE is capped the same way");
        assertEquals(OVER_LIMIT, reason[0]);
        // right after a capped call on this thread, nothing is capped
        assertArrayEquals(DATA, grow(STBImage::nstbi_zlib_decode_malloc, zlib), "the raw growable decoder");
        assertArrayEquals(DATA, grow(STBImage::nstbi_zlib_decode_noheader_malloc, raw));
        assertArrayEquals(DATA, inflateWithin(-1, 1000, zlib, 1, reason), "the next uncapped call");
        assertArrayEquals(DATA, inflateWithin(-1, 1000, raw, 0, reason));
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    @Test
    void pngDecodesStopAtTheCap() {
        // a 1 x 1 RGBA PNG whose data inflates to 8 MiB: stb grows its block for all of it unless capped
        byte[] bomb = ImageFixtures.pngFile(1, 1, 6, deflate(new byte[8 << 20], true, 9));
        byte[] fine = ImageFixtures.pngFile(2, 1, 6,
                deflate(ImageFixtures.unfilteredRows(2, 1, 4, new byte[] {1, 2, 3, 4, 5, 6, 7, 8}), true, 9));
        try (NativeBytes in = new NativeBytes(bomb); NativeBytes small = new NativeBytes(fine);
                NativeBlock out = new NativeBlock(ImageDecoding.OUT_BYTES)) {
            assertEquals(0, decode(in, out, 1 << 20));
            assertEquals(OVER_LIMIT, NativeMemory.readUtf8(NativeMemory.getLong(out.address + ImageDecoding.REASON)));
            assertTrue(CountingAllocators.calls(Allocators.REALLOC) > 0, "grown up to the cap");
            assertEquals(0, CountingAllocators.liveBlocks());
            long pixels = decode(small, out, 1 << 20);
            assertTrue(pixels != 0, "data within the cap decodes");
            assertArrayEquals(new byte[] {1, 2, 3, 4, 5, 6, 7, 8}, NativeMemory.getBytes(pixels, 8));
            ImageDecoding.free(pixels);
            long whole = decode(in, out, -1);
            assertTrue(whole != 0, "without the cap stb inflates all 8 MiB and takes the first row");
            ImageDecoding.free(whole);
            long rawWhole = STBImage.nstbi_load_from_memory(in.address, in.length, out.address, out.address + 4,
                    out.address + 8, 0);
            assertTrue(rawWhole != 0, "the raw native has no cap");
            STBImage.nstbi_image_free(rawWhole);
            assertEquals(0, CountingAllocators.liveBlocks());
        }
    }

    private static long decode(NativeBytes in, NativeBlock out, int limit) {
        return ImageDecoding.decode(in.address, in.length, out.address, 0, 8, 0, 2.2f, 1f, 2.2f, 1f, limit, 0, -1);
    }
}

package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.test.support.ImageFixtures.failure;
import static org.zarvik.stb.test.support.ImageFixtures.primeFailure;
import static org.zarvik.stb.test.support.TestSupport.deflate;
import static org.zarvik.stb.test.raw.ZlibDecodeTest.DATA;
import static org.zarvik.stb.test.raw.ZlibDecodeTest.grow;

import java.util.concurrent.atomic.AtomicReference;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.support.ImageFixtures;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;
import org.zarvik.stb.test.support.TestSupport;

/**
 * The calling thread's cap on what the growable inflaters and the PNG decoder inflate to: growth
 * stops at it, the first block is used only up to it, and it belongs to one thread.
 */
class ZlibOutputLimitTest {
    static final String OVER_LIMIT = "Inflated data over the limit";

    @BeforeEach
    void install() {
        CountingAllocators.install();
    }

    @AfterEach
    void lift() {
        STBImage.stbi_zlib_set_output_limit_thread(-1);
    }

    static byte[] growWithin(int limit, int initialSize, byte[] zlib) {
        STBImage.stbi_zlib_set_output_limit_thread(limit);
        return grow((b, l, o) -> STBImage.nstbi_zlib_decode_malloc_guesssize_headerflag(b, l, initialSize, o, 1), zlib);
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
            primeFailure();
            CountingAllocators.reset();
            byte[] out = growWithin(limit, initial, zlib);
            if ((Boolean) c[2]) {
                assertArrayEquals(DATA, out, name);
            } else {
                assertNull(out, name);
                assertEquals(OVER_LIMIT, failure(), name);
            }
            assertEquals((long) c[3], CountingAllocators.bytesRequested(), name);
            assertEquals(0, CountingAllocators.liveBlocks(), name + ": the block went back");
        }
    }

    @Test
    void theCapLeavesFixedBuffersAndOtherThreadsAlone() throws Exception {
        byte[] zlib = deflate(DATA, true, 6);
        STBImage.stbi_zlib_set_output_limit_thread(100);
        try (NativeBytes in = new NativeBytes(zlib); NativeBlock out = new NativeBlock(DATA.length)) {
            assertEquals(DATA.length, STBImage.nstbi_zlib_decode_buffer(out.address, DATA.length, in.address, in.length),
                    "a caller's fixed buffer is its own bound");
        }
        AtomicReference<byte[]> other = new AtomicReference<>();
        Thread thread = new Thread(() -> other.set(grow(STBImage::nstbi_zlib_decode_malloc, zlib)));
        thread.start();
        thread.join();
        assertArrayEquals(DATA, other.get(), "another thread decodes without this thread's cap");
        assertNull(grow(STBImage::nstbi_zlib_decode_malloc, zlib), "this thread keeps its cap");
        assertNull(grow(STBImage::nstbi_zlib_decode_noheader_malloc, deflate(DATA, false, 6)));
        STBImage.stbi_zlib_set_output_limit_thread(-1);
        assertArrayEquals(DATA, grow(STBImage::nstbi_zlib_decode_malloc, zlib), "lifted");
    }

    @Test
    void pngDecodesStopAtTheCap() {
        // a 1 x 1 RGBA PNG whose data inflates to 8 MiB: stb grows its block for all of it unless capped
        byte[] bomb = ImageFixtures.pngFile(1, 1, 6, deflate(new byte[8 << 20], true, 9));
        byte[] fine = ImageFixtures.pngFile(2, 1, 6,
                deflate(ImageFixtures.unfilteredRows(2, 1, 4, new byte[] {1, 2, 3, 4, 5, 6, 7, 8}), true, 9));
        try (NativeBytes in = new NativeBytes(bomb); NativeBytes small = new NativeBytes(fine);
                NativeBlock out = new NativeBlock(12)) {
            STBImage.stbi_zlib_set_output_limit_thread(1 << 20);
            primeFailure();
            CountingAllocators.reset();
            assertEquals(0, STBImage.nstbi_load_from_memory(in.address, in.length, out.address, out.address + 4,
                    out.address + 8, 0));
            assertEquals(OVER_LIMIT, failure());
            assertTrue(CountingAllocators.calls(Allocators.REALLOC) > 0, "grown up to the cap");
            assertEquals(0, CountingAllocators.liveBlocks());
            long pixels = STBImage.nstbi_load_from_memory(small.address, small.length, out.address, out.address + 4,
                    out.address + 8, 0);
            assertTrue(pixels != 0, "data within the cap decodes");
            assertArrayEquals(new byte[] {1, 2, 3, 4, 5, 6, 7, 8}, NativeMemory.getBytes(pixels, 8));
            STBImage.nstbi_image_free(pixels);
            STBImage.stbi_zlib_set_output_limit_thread(-1);
            long whole = STBImage.nstbi_load_from_memory(in.address, in.length, out.address, out.address + 4,
                    out.address + 8, 0);
            assertTrue(whole != 0, "without the cap stb inflates all 8 MiB and takes the first row");
            STBImage.nstbi_image_free(whole);
        }
    }
}

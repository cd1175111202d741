package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;
import org.zarvik.stb.LibSTB;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.support.ImageFixtures;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;

class AllocatorTableTest {
    static final String[] ENTRIES = {"org_zarvik_malloc", "org_zarvik_calloc", "org_zarvik_realloc",
        "org_zarvik_free", "org_zarvik_aligned_alloc", "org_zarvik_aligned_free"};

    static long[] exportedTable() {
        long[] values = new long[ENTRIES.length];
        for (int i = 0; i < ENTRIES.length; i++) {
            values[i] = CountingAllocators.exportedEntry(System.getProperty("zarvik.stb.library"), ENTRIES[i]);
        }
        return values;
    }

    static byte[] png() {
        return ImageFixtures.encode(ImageFixtures.argb(3, 2, ImageFixtures.RGBA_3X2), "png");
    }

    @Test
    void setupMallocStoresEachArgumentInItsNamedEntry() {
        LibSTB.setupMalloc(0x1010, 0x2020, 0x3030, 0x4040, 0x5050, 0x6060);
        assertArrayEquals(new long[] {0x1010, 0x2020, 0x3030, 0x4040, 0x5050, 0x6060}, exportedTable());
        CountingAllocators.install();
        assertArrayEquals(CountingAllocators.table(), exportedTable(), "a later call replaces all six");
    }

    @Test
    void decodingAllocatesThroughTheTableAndImageFreeReleasesExactlyTheResult() {
        CountingAllocators.install();
        try (NativeBytes data = new NativeBytes(png())) {
            long pixels = STBImage.nstbi_load_from_memory(data.address, data.length, new int[1], new int[1],
                    new int[1], 0);
            assertNotEquals(0, pixels);
            assertTrue(CountingAllocators.calls(Allocators.MALLOC) >= 1);
            assertEquals(1, CountingAllocators.liveBlocks(), "only the result outlives the call");
            long freesBefore = CountingAllocators.calls(Allocators.FREE);
            STBImage.nstbi_image_free(pixels);
            assertEquals(freesBefore + 1, CountingAllocators.calls(Allocators.FREE), "one free");
            assertEquals(pixels, CountingAllocators.lastFreed(), "of the returned address");
            assertEquals(0, CountingAllocators.liveBlocks());

            STBImage.nstbi_image_free(0);
            assertEquals(freesBefore + 2, CountingAllocators.calls(Allocators.FREE), "0 is handed to free as well");
        }
    }

    @Test
    void callocAndAlignedEntriesAreNeverCalled() {
        CountingAllocators.install();
        byte[][] inputs = {png(), ImageFixtures.encode(ImageFixtures.rgb(3, 2, ImageFixtures.RGBA_3X2), "jpeg"),
            ImageFixtures.encode(ImageFixtures.rgb(3, 2, ImageFixtures.RGBA_3X2), "gif"),
            ImageFixtures.hdr(2, 1, ImageFixtures.bytes(128, 64, 32, 129, 0, 0, 0, 0))};
        for (byte[] input : inputs) {
            try (NativeBytes data = new NativeBytes(input)) {
                for (int desired = 0; desired <= 4; desired++) {
                    STBImage.nstbi_image_free(STBImage.nstbi_load_from_memory(data.address, data.length, new int[1],
                            new int[1], new int[1], desired));
                    STBImage.nstbi_image_free(STBImage.nstbi_loadf_from_memory(data.address, data.length, new int[1],
                            new int[1], new int[1], desired));
                    STBImage.nstbi_image_free(STBImage.nstbi_load_16_from_memory(data.address, data.length,
                            new int[1], new int[1], new int[1], desired));
                }
            }
        }
        assertTrue(CountingAllocators.calls(Allocators.MALLOC) > 0);
        assertEquals(0, CountingAllocators.calls(Allocators.CALLOC));
        assertEquals(0, CountingAllocators.calls(Allocators.ALIGNED_ALLOC));
        assertEquals(0, CountingAllocators.calls(Allocators.ALIGNED_FREE));
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    @Test
    void aSecondSetupMallocTakesEffectForTheNextAllocation() {
        try (NativeBytes data = new NativeBytes(png())) {
            CountingAllocators.install();
            Allocators.installLibc();
            long pixels = STBImage.nstbi_load_from_memory(data.address, data.length, new int[1], new int[1],
                    new int[1], 0);
            assertNotEquals(0, pixels);
            STBImage.nstbi_image_free(pixels);
            assertEquals(0, CountingAllocators.calls(Allocators.MALLOC), "counting table no longer installed");

            CountingAllocators.install();
            pixels = STBImage.nstbi_load_from_memory(data.address, data.length, new int[1], new int[1], new int[1], 0);
            STBImage.nstbi_image_free(pixels);
            assertTrue(CountingAllocators.calls(Allocators.MALLOC) > 0);
            assertEquals(pixels, CountingAllocators.lastFreed());
        }
    }

    @Test
    void theTableIsSharedByAllThreads() throws Exception {
        CountingAllocators.install();
        try (NativeBytes data = new NativeBytes(png())) {
            long[] results = new long[4];
            Thread[] threads = new Thread[results.length];
            for (int i = 0; i < threads.length; i++) {
                int index = i;
                threads[i] = new Thread(() -> results[index] = STBImage.nstbi_load_from_memory(data.address,
                        data.length, new int[1], new int[1], new int[1], 4));
                threads[i].start();
            }
            for (Thread t : threads) {
                t.join();
            }
            assertEquals(results.length, CountingAllocators.liveBlocks());
            for (long r : results) {
                assertArrayEquals(ImageFixtures.RGBA_3X2, NativeMemory.getBytes(r, 24));
                STBImage.nstbi_image_free(r);
            }
            assertEquals(0, CountingAllocators.liveBlocks());
        }
    }
}

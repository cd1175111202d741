package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertEquals;

import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.test.support.ImageFixtures;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;

/** Runs in a VM that never installs the allocator table (each test class has its own VM). */
class UninstalledTableTest {
    @Test
    void allocationFailsAndFreeDoesNothingBeforeSetupMalloc() {
        try (NativeBytes data = new NativeBytes(
                ImageFixtures.encode(ImageFixtures.argb(3, 2, ImageFixtures.RGBA_3X2), "png"))) {
            assertEquals(0, STBImage.nstbi_load_from_memory(data.address, data.length, new int[1], new int[1],
                    new int[1], 0));
            assertEquals("Out of memory", NativeMemory.readUtf8(STBImage.nstbi_failure_reason()));
        }
        // A real block of the JVM's own: were it handed to any free, the free below would fail.
        long block = NativeMemory.calloc(64);
        STBImage.nstbi_image_free(block);
        NativeMemory.putInt(block, 42);
        assertEquals(42, NativeMemory.getInt(block));
        NativeMemory.free(block);
    }
}

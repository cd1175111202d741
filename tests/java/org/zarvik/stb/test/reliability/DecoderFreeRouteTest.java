package org.zarvik.stb.test.reliability;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.api.Allocator;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.image.AnimatedImage;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.api.image.Zlib;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.support.DecodedBytes;
import org.zarvik.stb.test.support.TestSupport;

/**
 * The API's decoder allocates through the table the program installed through {@link Allocator}
 * and frees every block it returned (pixels, GIF frames and delays, inflated data) through that
 * same copy, whatever the raw layer installs into the library afterwards. This class's VM installs
 * the counting table the way a program installs its own.
 */
class DecoderFreeRouteTest {
    @BeforeAll
    static void installCountingTable() {
        long[] t = CountingAllocators.table();
        Allocator.install(t[0], t[1], t[2], t[3], t[4], t[5]);
    }

    @Test
    void everyDecodedBlockGoesBackThroughItsOwnCopyWhateverTheLibraryTableBecomes() throws Exception {
        CountingAllocators.reset();
        ImageDecoder decoder = ImageDecoder.standard();
        List<AutoCloseable> owners = new ArrayList<>();
        for (String file : new String[] {"rgba.png", "baseline.jpg", "rle.tga", "flat.hdr", "grey16.png"}) {
            byte[] data = DecodedBytes.fixture(file);
            for (PixelType type : new PixelType[] {PixelType.UINT8, PixelType.UINT16, PixelType.FLOAT}) {
                owners.add(decoder.decode(data, type, 0));
            }
        }
        AnimatedImage frames = decoder.decodeFrames(DecodedBytes.fixture("animated.gif"), 0);
        owners.add(frames);
        byte[] zeros = new byte[1 << 20];
        assertArrayEquals(zeros, Zlib.inflate(TestSupport.deflate(zeros, true, 9)), "the growing inflate");
        long obtained = CountingAllocators.calls(Allocators.MALLOC);
        assertTrue(obtained >= owners.size(), obtained + " blocks from the installed table");
        assertTrue(CountingAllocators.liveBlocks() >= owners.size(), "the images hold their blocks");
        // the raw layer puts libc's table into the library: a block freed through the library's
        // free would now miss the counting table
        Allocators.installLibc();
        try {
            for (AutoCloseable owner : owners) {
                owner.close();
            }
            assertEquals(0, CountingAllocators.liveBlocks(), "every block went back through the counting table");
        } finally {
            Allocators.install(CountingAllocators.table());
        }
    }

    @Test
    void aFailedAllocationInTheDecoderIsStbsOutOfMemory() throws Exception {
        byte[] png = DecodedBytes.fixture("rgba.png");
        // a PNG decode obtains at least its decoder, the inflated data and the pixels
        for (int k = 1; k <= 3; k++) {
            CountingAllocators.reset();
            CountingAllocators.failAllocation(k);
            try {
                StbException e = assertThrows(StbException.class, () -> ImageDecoder.standard().decode(png).close(),
                        "allocation " + k);
                assertTrue(e.getMessage().contains("Out of memory"), "allocation " + k + ": " + e.getMessage());
            } finally {
                CountingAllocators.failAllocation(0);
            }
            assertEquals(0, CountingAllocators.liveBlocks(), "allocation " + k + " failed: nothing left");
        }
    }
}

package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.test.support.ImageFixtures.UNKNOWN;
import static org.zarvik.stb.test.support.ImageFixtures.failure;
import static org.zarvik.stb.test.support.ImageFixtures.primeFailure;
import static org.zarvik.stb.test.support.TestSupport.concat;
import static org.zarvik.stb.test.support.TestSupport.deflate;

import java.util.Arrays;
import java.util.Random;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;

/** The six zlib and raw DEFLATE decoders, against streams made by the JDK's Deflater. */
class ZlibDecodeTest {
    /** 81920 bytes (five times 16384): text-like runs with some noise, so it compresses but not to nothing. */
    static final byte[] DATA = sample(5 * 16384);

    static byte[] sample(int length) {
        Random random = new Random(1234);
        byte[] data = new byte[length];
        for (int i = 0; i < length; i++) {
            data[i] = random.nextInt(8) == 0 ? (byte) random.nextInt(256) : (byte) ('a' + (i / 7) % 26);
        }
        return data;
    }

    /** Decodes with a growable native; returns the bytes, or null when it returned 0. Frees the block. */
    interface Growable {
        long decode(long buffer, int len, long outlen);
    }

    static byte[] grow(Growable decoder, byte[] stream) {
        try (NativeBytes in = new NativeBytes(stream); NativeBlock outlen = new NativeBlock(4)) {
            NativeMemory.putInt(outlen.address, -7);
            long block = decoder.decode(in.address, in.length, outlen.address);
            if (block == 0) {
                assertEquals(-7, NativeMemory.getInt(outlen.address), "no length stored on failure");
                return null;
            }
            byte[] out = NativeMemory.getBytes(block, NativeMemory.getInt(outlen.address));
            STBImage.nstbi_image_free(block);
            return out;
        }
    }

    @BeforeEach
    void install() {
        CountingAllocators.install();
    }

    @Test
    void growableDecodersDoubleTheirBlockFrom16384() {
        byte[] zlib = deflate(DATA, true, 6);
        byte[] raw = deflate(DATA, false, 6);
        Growable[] fromDefault = {
            (b, l, o) -> STBImage.nstbi_zlib_decode_malloc(b, zlib.length, o),
            (b, l, o) -> STBImage.nstbi_zlib_decode_noheader_malloc(b, raw.length, o)};
        byte[][] streams = {zlib, raw};
        for (int i = 0; i < 2; i++) {
            CountingAllocators.reset();
            assertArrayEquals(DATA, grow(fromDefault[i], streams[i]));
            // 16384, then one realloc per doubling: 32768, 65536, 131072 for 81920 bytes.
            assertEquals(1, CountingAllocators.calls(Allocators.MALLOC));
            assertEquals(3, CountingAllocators.calls(Allocators.REALLOC));
            assertEquals(16384L + 32768 + 65536 + 131072, CountingAllocators.bytesRequested());
            assertEquals(0, CountingAllocators.liveBlocks(), "the block went back through the table's free");
        }
    }

    @Test
    void guessSizeDecodersStartFromTheGivenSize() {
        byte[] zlib = deflate(DATA, true, 9);
        byte[] raw = deflate(DATA, false, 1);
        Object[][] cases = {
            // stream, parse_header (-1: the form without the flag)
            {zlib, -1}, {zlib, 1}, {zlib, 5}, {raw, 0}};
        for (Object[] c : cases) {
            byte[] stream = (byte[]) c[0];
            int flag = (Integer) c[1];
            CountingAllocators.reset();
            byte[] out = grow((b, l, o) -> flag < 0
                    ? STBImage.nstbi_zlib_decode_malloc_guesssize(b, l, 1000, o)
                    : STBImage.nstbi_zlib_decode_malloc_guesssize_headerflag(b, l, 1000, o, flag), stream);
            assertArrayEquals(DATA, out, "parse_header " + flag);
            // 1000 doubled seven times: 128000 is the first capacity above 81920.
            assertEquals(7, CountingAllocators.calls(Allocators.REALLOC), "parse_header " + flag);
            assertEquals(1000L * (1 + 2 + 4 + 8 + 16 + 32 + 64 + 128), CountingAllocators.bytesRequested());
        }
    }

    @Test
    void anExactInitialSizeNeedsNoRealloc() {
        byte[] zlib = deflate(DATA, true, 6);
        assertArrayEquals(DATA, grow((b, l, o) -> STBImage.nstbi_zlib_decode_malloc_guesssize(b, l, DATA.length, o),
                zlib));
        assertEquals(0, CountingAllocators.calls(Allocators.REALLOC));
    }

    @Test
    void strippedZlibStreamDecodesWithTheNoheaderForms() {
        byte[] zlib = deflate(DATA, true, 6);
        byte[] stripped = Arrays.copyOfRange(zlib, 2, zlib.length - 4);
        assertArrayEquals(DATA, grow(STBImage::nstbi_zlib_decode_noheader_malloc, stripped));
        try (NativeBytes in = new NativeBytes(stripped); NativeBlock out = new NativeBlock(DATA.length)) {
            assertEquals(DATA.length,
                    STBImage.nstbi_zlib_decode_noheader_buffer(out.address, DATA.length, in.address, in.length));
            assertArrayEquals(DATA, NativeMemory.getBytes(out.address, DATA.length));
        }
    }

    @Test
    void fixedBuffersTakeTheExactSizeAndFailOneByteShort() {
        byte[] zlib = deflate(DATA, true, 6);
        byte[] raw = deflate(DATA, false, 6);
        for (boolean header : new boolean[] {true, false}) {
            byte[] stream = header ? zlib : raw;
            try (NativeBytes in = new NativeBytes(stream); NativeBlock out = new NativeBlock(DATA.length)) {
                int exact = header
                        ? STBImage.nstbi_zlib_decode_buffer(out.address, DATA.length, in.address, in.length)
                        : STBImage.nstbi_zlib_decode_noheader_buffer(out.address, DATA.length, in.address, in.length);
                assertEquals(DATA.length, exact);
                assertArrayEquals(DATA, NativeMemory.getBytes(out.address, DATA.length));
            }
            try (NativeBytes in = new NativeBytes(stream); NativeBlock out = new NativeBlock(DATA.length)) {
                int olen = DATA.length - 1;
                int shorter = header
                        ? STBImage.nstbi_zlib_decode_buffer(out.address, olen, in.address, in.length)
                        : STBImage.nstbi_zlib_decode_noheader_buffer(out.address, olen, in.address, in.length);
                assertEquals(-1, shorter);
                assertEquals("Corrupt PNG", failure());
                // Output is written in order; at most one match (258 bytes) is cut short.
                int kept = olen - 258;
                assertArrayEquals(Arrays.copyOf(DATA, kept), NativeMemory.getBytes(out.address, kept));
                assertEquals(0, NativeMemory.getByte(out.address + olen), "nothing beyond olen");
            }
        }
        assertEquals(0, CountingAllocators.calls(Allocators.MALLOC), "fixed forms allocate nothing");
    }

    @Test
    void outlenZeroIsAccepted() {
        byte[] zlib = deflate(DATA, true, 6);
        byte[] raw = deflate(DATA, false, 6);
        try (NativeBytes z = new NativeBytes(zlib); NativeBytes r = new NativeBytes(raw)) {
            long[] blocks = {
                STBImage.nstbi_zlib_decode_malloc(z.address, z.length, 0),
                STBImage.nstbi_zlib_decode_noheader_malloc(r.address, r.length, 0),
                STBImage.nstbi_zlib_decode_malloc_guesssize(z.address, z.length, 100, 0),
                STBImage.nstbi_zlib_decode_malloc_guesssize_headerflag(r.address, r.length, 100, 0, 0)};
            for (long block : blocks) {
                assertNotEquals(0, block);
                assertArrayEquals(DATA, NativeMemory.getBytes(block, DATA.length));
                STBImage.nstbi_image_free(block);
            }
        }
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    @Test
    void damagedStreamsFailWithCorruptPng() {
        byte[] small = "hello, hello, hello, zlib".getBytes();
        byte[] good = deflate(small, true, 6);
        byte[] badCheck = good.clone();
        badCheck[1] ^= 1; // first two bytes no longer a multiple of 31
        byte[] method7 = good.clone();
        method7[0] = 0x77; // compression method 7, check bits recomputed below
        method7[1] = (byte) (31 - (0x7700 % 31));
        byte[] presetDictionary = good.clone();
        presetDictionary[1] = (byte) (0x20 | (31 - ((0x7820) % 31)));
        byte[] stored = deflate(small, true, 0);
        byte[] truncated = Arrays.copyOf(stored, stored.length - 10); // a stored block cut short
        byte[] storedLengthMismatch = {0x78, (byte) 0x9c, 0x01, 0x05, 0x00, 0x00, 0x00, 'a', 'b', 'c', 'd', 'e'};
        // Fixed codes: a copy of length 3 at distance 1 before any output.
        byte[] distanceTooFar = {0x78, (byte) 0x9c, 0x03, 0x02, 0x00};
        byte[][] damaged = {badCheck, method7, presetDictionary, truncated, storedLengthMismatch, distanceTooFar,
            new byte[0]};
        for (int k = 0; k < damaged.length; k++) {
            byte[] stream = damaged[k];
            primeFailure();
            assertEquals(null, grow((b, l, o) -> STBImage.nstbi_zlib_decode_malloc(b, stream.length, o), stream),
                    "stream " + k);
            assertEquals("Corrupt PNG", failure(), "stream " + k);
            primeFailure();
            try (NativeBytes in = new NativeBytes(stream.length == 0 ? new byte[1] : stream);
                    NativeBlock out = new NativeBlock(256)) {
                assertEquals(-1, STBImage.nstbi_zlib_decode_buffer(out.address, 256, in.address, stream.length),
                        "stream " + k);
            }
            assertEquals("Corrupt PNG", failure(), "stream " + k);
        }
        assertEquals(0, CountingAllocators.liveBlocks(), "failed decodes release their block");
    }

    @Test
    void blockType3FailsWithoutAMessage() {
        // stb rejects the reserved block type without recording a message of its own.
        byte[] blockType3 = {0x78, (byte) 0x9c, 0x07, 0x00}; // final block, type 3
        primeFailure();
        assertEquals(null, grow((b, l, o) -> STBImage.nstbi_zlib_decode_malloc(b, l, o), blockType3));
        assertEquals(UNKNOWN, failure());
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    @Test
    void aCodedStreamCutShortCanEndAtZeroPadding() {
        // At the end of the input stb supplies zero bits once before it reports the end; in fixed
        // codes seven zero bits are the end-of-block code, so this cut stream decodes to a prefix.
        byte[] small = "hello, hello, hello, zlib".getBytes();
        byte[] good = deflate(small, true, 6);
        byte[] cut = Arrays.copyOf(good, good.length - 8);
        byte[] out = grow((b, l, o) -> STBImage.nstbi_zlib_decode_malloc(b, l, o), cut);
        assertTrue(out != null && out.length < small.length, "a shorter output");
        assertArrayEquals(Arrays.copyOf(small, out.length), out);
    }

    @Test
    void inputAfterTheFinalBlockIsNotRead() {
        byte[] junk = new byte[64];
        Arrays.fill(junk, (byte) 0xff); // would be a corrupt block if it were read
        byte[] zlib = deflate(DATA, true, 6);
        byte[] zlibJunk = concat(Arrays.copyOf(zlib, zlib.length - 4), junk); // check value replaced too
        byte[] rawJunk = concat(deflate(DATA, false, 6), junk);
        assertArrayEquals(DATA, grow((b, l, o) -> STBImage.nstbi_zlib_decode_malloc(b, l, o), zlibJunk));
        assertArrayEquals(DATA, grow(STBImage::nstbi_zlib_decode_noheader_malloc, rawJunk));
    }

    @Test
    void guessSizeOfZeroOrLessReturnsZeroWithoutAllocating() {
        byte[] zlib = deflate(DATA, true, 6);
        byte[] raw = deflate(DATA, false, 6);
        try (NativeBytes z = new NativeBytes(zlib); NativeBytes r = new NativeBytes(raw);
                NativeBlock outlen = new NativeBlock(4)) {
            for (int size : new int[] {0, -1, Integer.MIN_VALUE}) {
                assertEquals(0, STBImage.nstbi_zlib_decode_malloc_guesssize(z.address, z.length, size, outlen.address));
                assertEquals(0, STBImage.nstbi_zlib_decode_malloc_guesssize_headerflag(r.address, r.length, size,
                        outlen.address, 0));
                assertEquals(0, STBImage.nstbi_zlib_decode_malloc_guesssize_headerflag(z.address, z.length, size,
                        outlen.address, 1));
            }
            assertEquals(0, NativeMemory.getInt(outlen.address));
        }
        assertEquals(0, CountingAllocators.calls(Allocators.MALLOC));
        assertEquals(0, CountingAllocators.calls(Allocators.REALLOC));
    }

    @Test
    void allocationFailures() {
        byte[] zlib = deflate(DATA, true, 6);
        // The second allocation is the first realloc: "Out of memory", the first block released.
        CountingAllocators.failAllocation(2);
        assertEquals(null, grow((b, l, o) -> STBImage.nstbi_zlib_decode_malloc(b, l, o), zlib));
        assertEquals("Out of memory", failure());
        assertEquals(0, CountingAllocators.liveBlocks());
        assertTrue(CountingAllocators.calls(Allocators.FREE) >= 1);

        // The initial block itself: 0, and no message is recorded.
        primeFailure();
        CountingAllocators.failAllocation(1);
        assertEquals(null, grow((b, l, o) -> STBImage.nstbi_zlib_decode_malloc(b, l, o), zlib));
        assertEquals(UNKNOWN, failure());
    }
}

package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.test.support.ImageFixtures.failure;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.fixture.ReferenceStbImage;
import org.zarvik.stb.test.support.PngStreams;
import org.zarvik.stb.test.support.PngStreams.Blocks;
import org.zarvik.stb.test.support.PngStreams.Content;
import org.zarvik.stb.test.support.PngStreams.Png;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;

/**
 * The library's inflater and PNG decoder, sped up by its stb patches, against stb_image as built
 * before them ({@link ReferenceStbImage}): the same bytes for every PNG layout and zlib block kind,
 * at 8 and 16 bits and as floats, for every channel count asked, and the same result and failure
 * message for damaged data, cut streams above all (how stb reads past a stream's end is where the
 * faster loop hands over to stb's).
 */
class InflateSpeedUpsTest {
    static final int[][] COLOUR_DEPTHS = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1}, {3, 2},
        {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};

    @BeforeEach
    void install() {
        CountingAllocators.install();
    }

    /** Every colour type and depth, each filter, with and without transparency, Adam7, odd and 1-pixel sizes. */
    static List<Png> layouts() {
        List<Png> pngs = new ArrayList<>();
        int[][] sizes = {{1, 1}, {37, 23}, {1, 40}, {64, 9}};
        long seed = 1;
        for (int[] cd : COLOUR_DEPTHS) {
            for (int filter = 0; filter <= Png.EVERY_FILTER; filter++) {
                int[] size = sizes[filter % sizes.length];
                Blocks blocks = Blocks.values()[(int) (seed % Blocks.values().length)];
                Content content = Content.values()[(int) (seed % Content.values().length)];
                pngs.add(new Png(size[0], size[1], cd[0], cd[1], filter == 3, filter, filter % 2 == 1, blocks, content,
                        seed++));
            }
        }
        return pngs;
    }

    /** Larger images, so that most of their data goes through the faster loop, in every block kind. */
    static List<Png> streams() {
        List<Png> pngs = new ArrayList<>();
        long seed = 100;
        for (Blocks blocks : Blocks.values()) {
            for (Content content : Content.values()) {
                pngs.add(new Png(97, 61, 2, 8, false, Png.EVERY_FILTER, false, blocks, content, seed++));
            }
        }
        pngs.add(new Png(300, 200, 6, 8, false, 4, false, Blocks.DYNAMIC, Content.SKEWED, seed++));
        pngs.add(new Png(257, 130, 0, 16, true, Png.EVERY_FILTER, true, Blocks.DYNAMIC, Content.RUNS, seed++));
        return pngs;
    }

    record Decoded(byte[] pixels, int[] xyc, String failure) {
        void assertSame(Decoded reference, String what) {
            assertEquals(reference.failure, failure, what + ": failure");
            assertArrayEquals(reference.xyc, xyc, what + ": size and channels");
            assertArrayEquals(reference.pixels, pixels, what + ": pixels");
        }
    }

    static int bytesPerSample(int bits) {
        return bits / 8;
    }

    static Decoded library(NativeBytes file, int channels, int bits) {
        try (NativeBlock xyc = new NativeBlock(12)) {
            long p = bits == 16
                    ? STBImage.nstbi_load_16_from_memory(file.address, file.length, xyc.address, xyc.address + 4,
                            xyc.address + 8, channels)
                    : bits == 32 ? STBImage.nstbi_loadf_from_memory(file.address, file.length, xyc.address,
                            xyc.address + 4, xyc.address + 8, channels)
                    : STBImage.nstbi_load_from_memory(file.address, file.length, xyc.address, xyc.address + 4,
                            xyc.address + 8, channels);
            return decoded(p, xyc.address, channels, bits, p == 0 ? failure() : null, STBImage::nstbi_image_free);
        }
    }

    static Decoded reference(NativeBytes file, int channels, int bits) {
        try (NativeBlock xyc = new NativeBlock(12)) {
            long p = ReferenceStbImage.load(file.address, file.length, xyc.address, channels, bits);
            return decoded(p, xyc.address, channels, bits, p == 0 ? ReferenceStbImage.failureReason() : null,
                    ReferenceStbImage::free);
        }
    }

    static Decoded decoded(long p, long xyc, int channels, int bits, String failure,
            java.util.function.LongConsumer free) {
        int[] size = {NativeMemory.getInt(xyc), NativeMemory.getInt(xyc + 4), NativeMemory.getInt(xyc + 8)};
        if (p == 0) return new Decoded(null, size, failure);
        int n = size[0] * size[1] * (channels == 0 ? size[2] : channels) * bytesPerSample(bits);
        byte[] pixels = NativeMemory.getBytes(p, n);
        free.accept(p);
        return new Decoded(pixels, size, null);
    }

    static void assertDecodesAsBefore(byte[] file, String what, int[] bitsList, int maxChannels) {
        try (NativeBytes in = new NativeBytes(file)) {
            for (int bits : bitsList) {
                for (int channels = 0; channels <= maxChannels; channels++) {
                    Decoded reference = reference(in, channels, bits);
                    library(in, channels, bits).assertSame(reference, what + ", " + bits + " bits, " + channels
                            + " channels");
                }
            }
        }
    }

    @Test
    void everyLayoutDecodesToTheSameBytesAtEveryDepthAndChannelCount() {
        for (Png png : layouts()) {
            byte[] file = PngStreams.file(png);
            try (NativeBytes in = new NativeBytes(file)) {
                assertTrue(reference(in, 0, 8).pixels != null, png + " decodes");
            }
            assertDecodesAsBefore(file, png.toString(), new int[] {8, 16, 32}, 4);
        }
    }

    @Test
    void largerStreamsOfEveryBlockKindDecodeToTheSameBytes() {
        for (Png png : streams()) {
            assertDecodesAsBefore(PngStreams.file(png), png.toString(), new int[] {8, 16}, 4);
        }
    }

    /** The library's and the reference's zlib decoders on one stream: output, length or -1, message. */
    static void assertInflatesAsBefore(byte[] stream, String what) {
        byte[] bare = Arrays.copyOfRange(stream, Math.min(2, stream.length), Math.max(2, stream.length - 4));
        try (NativeBytes withHeader = new NativeBytes(stream); NativeBytes without = new NativeBytes(bare);
                NativeBlock length = new NativeBlock(8)) {
            for (boolean header : new boolean[] {true, false}) {
                NativeBytes in = header ? withHeader : without;
                String kind = what + (header ? "" : ", no header");
                NativeMemory.putInt(length.address, -1);
                long ours = header ? STBImage.nstbi_zlib_decode_malloc(in.address, in.length, length.address)
                        : STBImage.nstbi_zlib_decode_noheader_malloc(in.address, in.length, length.address);
                String ourFailure = ours == 0 ? failure() : null;
                int ourLength = NativeMemory.getInt(length.address);
                NativeMemory.putInt(length.address, -1);
                long theirs = ReferenceStbImage.zlibDecodeMalloc(in.address, in.length, length.address, header);
                String theirFailure = theirs == 0 ? ReferenceStbImage.failureReason() : null;
                int theirLength = NativeMemory.getInt(length.address);
                assertEquals(theirFailure, ourFailure, kind + ": failure");
                assertEquals(theirLength, ourLength, kind + ": length");
                if (theirs != 0) {
                    assertArrayEquals(NativeMemory.getBytes(theirs, theirLength), NativeMemory.getBytes(ours, ourLength),
                            kind + ": bytes");
                    STBImage.nstbi_image_free(ours);
                    ReferenceStbImage.free(theirs);
                }
                // fixed buffers: exactly the size, one byte short, roomy; the whole buffer compared
                int full = theirs != 0 ? theirLength : 4096;
                for (int capacity : new int[] {full, Math.max(0, full - 1), full + 300}) {
                    try (NativeBlock a = new NativeBlock(capacity + 1); NativeBlock b = new NativeBlock(capacity + 1)) {
                        byte[] fill = new byte[capacity + 1];
                        Arrays.fill(fill, (byte) 0xa5);
                        NativeMemory.putBytes(a.address, fill);
                        NativeMemory.putBytes(b.address, fill);
                        int got = header ? STBImage.nstbi_zlib_decode_buffer(a.address, capacity, in.address, in.length)
                                : STBImage.nstbi_zlib_decode_noheader_buffer(a.address, capacity, in.address, in.length);
                        String gotFailure = got < 0 ? failure() : null;
                        int want = ReferenceStbImage.zlibDecodeBuffer(b.address, capacity, in.address, in.length, header);
                        String wantFailure = want < 0 ? ReferenceStbImage.failureReason() : null;
                        assertEquals(want, got, kind + ", buffer of " + capacity);
                        assertEquals(wantFailure, gotFailure, kind + ", buffer of " + capacity + ": failure");
                        assertArrayEquals(NativeMemory.getBytes(b.address, capacity + 1),
                                NativeMemory.getBytes(a.address, capacity + 1), kind + ", buffer of " + capacity);
                    }
                }
            }
        }
    }

    @Test
    void zlibDecodersInflateEveryBlockKindAsBefore() {
        for (Png png : streams()) {
            assertInflatesAsBefore(PngStreams.zlib(PngStreams.imageData(png), png.blocks()), png.toString());
        }
    }

    /**
     * A few hundred damaged streams: cut at every byte of their last 48 and at random places, bytes and
     * bits changed at random. Each decodes, or fails with the same message, as before, alone and as
     * the image data of a PNG.
     */
    @Test
    void damagedStreamsFailOrDecodeAsBefore() {
        Png[] bases = {
            new Png(61, 37, 2, 8, false, Png.EVERY_FILTER, false, Blocks.FIXED, Content.RUNS, 7),
            new Png(61, 37, 2, 8, false, 1, false, Blocks.MIXED, Content.NOISE, 8),
            new Png(80, 50, 6, 8, false, 4, false, Blocks.DYNAMIC, Content.SKEWED, 9),
            new Png(40, 30, 0, 8, false, 2, false, Blocks.STORED, Content.RUNS, 10)};
        Random random = new Random(23);
        int mutants = 0;
        for (Png base : bases) {
            byte[] stream = PngStreams.zlib(PngStreams.imageData(base), base.blocks()), file = PngStreams.file(base);
            List<byte[]> damaged = new ArrayList<>();
            for (int cut = Math.max(0, stream.length - 48); cut < stream.length; cut++) {
                damaged.add(Arrays.copyOf(stream, cut));
            }
            for (int i = 0; i < 8; i++) damaged.add(Arrays.copyOf(stream, random.nextInt(stream.length)));
            for (int i = 0; i < 40; i++) {
                byte[] d = stream.clone();
                int at = 2 + random.nextInt(d.length - 2);
                if (i % 2 == 0) d[at] = (byte) random.nextInt(256);
                else d[at] ^= (byte) (1 << random.nextInt(8));
                damaged.add(d);
            }
            for (byte[] d : damaged) {
                String what = base + ", damaged #" + mutants++;
                assertInflatesAsBefore(d, what);
                assertDecodesAsBefore(PngStreams.withImageData(file, d), what + " in a PNG", new int[] {8}, 0);
            }
        }
        assertTrue(mutants >= 300, mutants + " damaged streams");
    }
}

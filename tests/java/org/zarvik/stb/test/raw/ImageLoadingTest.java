package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.test.support.ImageFixtures.failure;
import static org.zarvik.stb.test.support.ImageFixtures.RGBA_3X2;
import static org.zarvik.stb.test.support.ImageFixtures.bytes;

import java.awt.image.BufferedImage;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.atomic.AtomicLong;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.fixture.MemoryReader;
import org.zarvik.stb.test.support.ImageFixtures;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;
import org.zarvik.stb.test.support.TestSupport;

class ImageLoadingTest {
    static final byte[] RGB_3X2 = rgbOf(RGBA_3X2);

    @BeforeEach
    void installCountingAllocator() {
        CountingAllocators.install();
    }

    static byte[] rgbOf(byte[] rgba) {
        byte[] rgb = new byte[rgba.length / 4 * 3];
        for (int i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
            System.arraycopy(rgba, i, rgb, j, 3);
        }
        return rgb;
    }

    /** Loads 8-bit pixels from memory through the array form; frees them. */
    static byte[] load(byte[] encoded, int desired, int[] size) {
        try (NativeBytes data = new NativeBytes(encoded)) {
            int[] x = {-1}, y = {-1}, n = {-1};
            long pixels = STBImage.nstbi_load_from_memory(data.address, data.length, x, y, n, desired);
            assertNotEquals(0, pixels, () -> "load failed: " + failure());
            size[0] = x[0];
            size[1] = y[0];
            size[2] = n[0];
            int components = desired == 0 ? n[0] : desired;
            byte[] out = NativeMemory.getBytes(pixels, x[0] * y[0] * components);
            STBImage.nstbi_image_free(pixels);
            return out;
        }
    }

    static Stream<Arguments> formats() {
        BufferedImage grey = new BufferedImage(2, 2, BufferedImage.TYPE_BYTE_GRAY);
        grey.getRaster().setPixels(0, 0, 2, 2, new int[] {0, 64, 128, 255});
        return Stream.of(
                Arguments.of("PNG RGBA", ImageFixtures.encode(ImageFixtures.argb(3, 2, RGBA_3X2), "png"), 3, 2, 4,
                        RGBA_3X2),
                Arguments.of("PNG grey", ImageFixtures.encode(grey, "png"), 2, 2, 1, bytes(0, 64, 128, 255)),
                Arguments.of("BMP", ImageFixtures.encode(ImageFixtures.rgb(3, 2, RGBA_3X2), "bmp"), 3, 2, 3, RGB_3X2),
                Arguments.of("TGA", ImageFixtures.tga24(3, 2, RGB_3X2), 3, 2, 3, RGB_3X2),
                Arguments.of("PGM", ImageFixtures.pnm("P5", 2, 2, 255, bytes(0, 64, 128, 255)), 2, 2, 1,
                        bytes(0, 64, 128, 255)),
                Arguments.of("PPM", ImageFixtures.pnm("P6", 3, 2, 255, RGB_3X2), 3, 2, 3, RGB_3X2),
                // stb's PSD loader always reports four channels and fills alpha.
                Arguments.of("PSD", ImageFixtures.psdRgb(3, 2, RGB_3X2), 3, 2, 4, withOpaqueAlpha(RGB_3X2)),
                // 1.0, 0.5, 0.25 through the default HDR-to-LDR mapping (gamma 1/2.2, scale 1).
                Arguments.of("HDR", ImageFixtures.hdr(2, 1, bytes(128, 64, 32, 129, 0, 0, 0, 0)), 2, 1, 3,
                        bytes(hdrToLdr(1.0f), hdrToLdr(0.5f), hdrToLdr(0.25f), 0, 0, 0)),
                Arguments.of("GIF", ImageFixtures.animatedGif(2, 1, new int[] {0xff0000, 0x00ff00},
                        new byte[][] {bytes(1, 0)}, new int[] {0}), 2, 1, 4, bytes(0, 255, 0, 255, 255, 0, 0, 255)));
    }

    static byte[] withOpaqueAlpha(byte[] rgb) {
        byte[] rgba = new byte[rgb.length / 3 * 4];
        for (int i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
            System.arraycopy(rgb, i, rgba, j, 3);
            rgba[j + 3] = (byte) 255;
        }
        return rgba;
    }

    static int hdrToLdr(float value) {
        float z = (float) Math.pow(value, 1 / 2.2f) * 255 + 0.5f;
        return (int) Math.max(0, Math.min(255, z));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("formats")
    void eachFormatDecodesToItsPixels(String name, byte[] encoded, int width, int height, int channels,
            byte[] expected) {
        int[] size = new int[3];
        byte[] pixels = load(encoded, 0, size);
        assertArrayEquals(new int[] {width, height, channels}, size);
        assertArrayEquals(expected, pixels);
    }

    @Test
    void jpegDecodesCloseToItsSource() {
        BufferedImage flat = new BufferedImage(16, 16, BufferedImage.TYPE_3BYTE_BGR);
        for (int y = 0; y < 16; y++) {
            for (int x = 0; x < 16; x++) {
                flat.setRGB(x, y, 0x4080c0);
            }
        }
        int[] size = new int[3];
        byte[] pixels = load(ImageFixtures.encode(flat, "jpeg"), 0, size);
        assertArrayEquals(new int[] {16, 16, 3}, size);
        for (int i = 0; i < pixels.length; i += 3) {
            assertEquals(0x40, pixels[i] & 0xff, 4);
            assertEquals(0x80, pixels[i + 1] & 0xff, 4);
            assertEquals(0xc0, pixels[i + 2] & 0xff, 4);
        }
    }

    static int luma(byte[] p, int i) {
        return ((p[i] & 0xff) * 77 + (p[i + 1] & 0xff) * 150 + (p[i + 2] & 0xff) * 29) >> 8;
    }

    @Test
    void desiredChannelsConvertAndChannelsInFileStays() {
        byte[] png = ImageFixtures.encode(ImageFixtures.argb(3, 2, RGBA_3X2), "png");
        for (int desired = 0; desired <= 4; desired++) {
            int[] size = new int[3];
            byte[] pixels = load(png, desired, size);
            assertEquals(4, size[2], "channels in the file");
            int n = desired == 0 ? 4 : desired;
            assertEquals(6 * n, pixels.length);
            for (int i = 0; i < 6; i++) {
                byte[] expected = switch (n) {
                    case 1 -> bytes(luma(RGBA_3X2, 4 * i));
                    case 2 -> bytes(luma(RGBA_3X2, 4 * i), RGBA_3X2[4 * i + 3] & 0xff);
                    case 3 -> java.util.Arrays.copyOfRange(RGBA_3X2, 4 * i, 4 * i + 3);
                    default -> java.util.Arrays.copyOfRange(RGBA_3X2, 4 * i, 4 * i + 4);
                };
                assertArrayEquals(expected, java.util.Arrays.copyOfRange(pixels, n * i, n * i + n),
                        "desired " + desired + ", pixel " + i);
            }
        }
    }

    interface Loader {
        long load(long x, long y, long n);
    }

    interface ArrayLoader {
        long load(int[] x, int[] y, int[] n);
    }

    /** The element types of the load variants: 8-bit, 16-bit and float. */
    static final String[] KINDS = {"8", "16", "f"};

    /**
     * Every load variant of one element type (an index into {@link #KINDS}) through file, memory and
     * callbacks, the address forms then the array forms; the callbacks read users[0], then users[1].
     */
    static long[] variants(int kind, long name, long buffer, int len, long clbk, long[] users, long ints) {
        Loader[] address = new Loader[][] {
            {(x, y, n) -> STBImage.nstbi_load(name, x, y, n, 0),
                (x, y, n) -> STBImage.nstbi_load_from_memory(buffer, len, x, y, n, 0),
                (x, y, n) -> STBImage.nstbi_load_from_callbacks(clbk, users[0], x, y, n, 0)},
            {(x, y, n) -> STBImage.nstbi_load_16(name, x, y, n, 0),
                (x, y, n) -> STBImage.nstbi_load_16_from_memory(buffer, len, x, y, n, 0),
                (x, y, n) -> STBImage.nstbi_load_16_from_callbacks(clbk, users[0], x, y, n, 0)},
            {(x, y, n) -> STBImage.nstbi_loadf(name, x, y, n, 0),
                (x, y, n) -> STBImage.nstbi_loadf_from_memory(buffer, len, x, y, n, 0),
                (x, y, n) -> STBImage.nstbi_loadf_from_callbacks(clbk, users[0], x, y, n, 0)}}[kind];
        ArrayLoader[] arrays = new ArrayLoader[][] {
            {(x, y, n) -> STBImage.nstbi_load(name, x, y, n, 0),
                (x, y, n) -> STBImage.nstbi_load_from_memory(buffer, len, x, y, n, 0),
                (x, y, n) -> STBImage.nstbi_load_from_callbacks(clbk, users[1], x, y, n, 0)},
            {(x, y, n) -> STBImage.nstbi_load_16(name, x, y, n, 0),
                (x, y, n) -> STBImage.nstbi_load_16_from_memory(buffer, len, x, y, n, 0),
                (x, y, n) -> STBImage.nstbi_load_16_from_callbacks(clbk, users[1], x, y, n, 0)},
            {(x, y, n) -> STBImage.nstbi_loadf(name, x, y, n, 0),
                (x, y, n) -> STBImage.nstbi_loadf_from_memory(buffer, len, x, y, n, 0),
                (x, y, n) -> STBImage.nstbi_loadf_from_callbacks(clbk, users[1], x, y, n, 0)}}[kind];
        long[] results = new long[6];
        for (int i = 0; i < 3; i++) {
            NativeMemory.putInt(ints, -1);
            NativeMemory.putInt(ints + 4, -1);
            NativeMemory.putInt(ints + 8, -1);
            results[i] = address[i].load(ints, ints + 4, ints + 8);
            assertArrayEquals(new int[] {3, 2, 4}, NativeMemory.getInts(ints, 3), KINDS[kind] + " address form " + i);
            int[] x = {-1}, y = {-1}, n = {-1};
            results[3 + i] = arrays[i].load(x, y, n);
            assertArrayEquals(new int[] {3, 2, 4}, new int[] {x[0], y[0], n[0]}, KINDS[kind] + " array form " + i);
        }
        return results;
    }

    @Test
    void fileMemoryAndCallbackFormsAgree() throws Exception {
        byte[] png = ImageFixtures.encode(ImageFixtures.argb(3, 2, RGBA_3X2), "png");
        Path file = TestSupport.workDir("image-loading").resolve("forms.png");
        Files.write(file, png);
        long name = NativeMemory.utf8(file.toString());
        try (NativeBytes data = new NativeBytes(png); NativeBlock ints = new NativeBlock(12)) {
            for (int kind = 0; kind < KINDS.length; kind++) {
                int bytesPer = new int[] {1, 2, 4}[kind];
                long[] users = {MemoryReader.open(data.address, data.length),
                    MemoryReader.open(data.address, data.length)};
                long[] results = variants(kind, name, data.address, data.length, MemoryReader.callbacks(), users,
                        ints.address);
                assertTrue(MemoryReader.reads(users[0]) > 0, "the callbacks were used");
                byte[] first = NativeMemory.getBytes(results[0], 24 * bytesPer);
                for (long result : results) {
                    assertNotEquals(0, result);
                    assertArrayEquals(first, NativeMemory.getBytes(result, 24 * bytesPer), KINDS[kind]);
                    STBImage.nstbi_image_free(result);
                }
                MemoryReader.close(users[0]);
                MemoryReader.close(users[1]);
            }
            assertArrayEquals(RGBA_3X2, load(png, 0, new int[3]));
        } finally {
            NativeMemory.free(name);
        }
    }

    @Test
    void sixteenBitLoadsKeepOrWidenSamples() {
        BufferedImage png16 = new BufferedImage(2, 1, BufferedImage.TYPE_USHORT_GRAY);
        png16.getRaster().setPixels(0, 0, 2, 1, new int[] {0x1234, 0xfedc});
        try (NativeBytes png = new NativeBytes(ImageFixtures.encode(png16, "png"));
                NativeBytes pgm16 = new NativeBytes(ImageFixtures.pnm("P5", 2, 1, 65535, bytes(0x12, 0x34, 0xfe, 0xdc)));
                NativeBytes pgm8 = new NativeBytes(ImageFixtures.pnm("P5", 2, 1, 255, bytes(0x12, 0xfe)))) {
            int[] x = new int[1], y = new int[1], n = new int[1];
            long wide = STBImage.nstbi_load_16_from_memory(png.address, png.length, x, y, n, 0);
            assertArrayEquals(new short[] {0x1234, (short) 0xfedc}, NativeMemory.getShorts(wide, 2));
            long narrowed = STBImage.nstbi_load_from_memory(png.address, png.length, x, y, n, 0);
            assertArrayEquals(bytes(0x12, 0xfe), NativeMemory.getBytes(narrowed, 2), "8-bit load keeps the high byte");
            // stb takes 16-bit PNM samples in the machine's byte order, not most significant byte first.
            long pnm = STBImage.nstbi_load_16_from_memory(pgm16.address, pgm16.length, x, y, n, 0);
            assertArrayEquals(new short[] {0x3412, (short) 0xdcfe}, NativeMemory.getShorts(pnm, 2));
            long widened = STBImage.nstbi_load_16_from_memory(pgm8.address, pgm8.length, x, y, n, 0);
            assertArrayEquals(new short[] {0x1212, (short) 0xfefe}, NativeMemory.getShorts(widened, 2), "v * 257");
            for (long block : new long[] {wide, narrowed, pnm, widened}) {
                STBImage.nstbi_image_free(block);
            }
        }
    }

    @Test
    void floatLoadsOfHdrAreExactAndOf8BitApplyTheDefaultGamma() {
        try (NativeBytes hdr = new NativeBytes(ImageFixtures.hdr(2, 1, bytes(128, 64, 32, 129, 0, 0, 0, 0)));
                NativeBytes pgm = new NativeBytes(ImageFixtures.pnm("P5", 2, 1, 255, bytes(51, 255)))) {
            int[] x = new int[1], y = new int[1], n = new int[1];
            long floats = STBImage.nstbi_loadf_from_memory(hdr.address, hdr.length, x, y, n, 0);
            assertArrayEquals(new float[] {1.0f, 0.5f, 0.25f, 0, 0, 0}, NativeMemory.getFloats(floats, 6));
            long grey = STBImage.nstbi_loadf_from_memory(pgm.address, pgm.length, x, y, n, 2);
            float[] greyAlpha = NativeMemory.getFloats(grey, 4);
            assertEquals(Math.pow(0.2, 2.2), greyAlpha[0], 1e-6, "grey through gamma 2.2");
            assertEquals(1.0f, greyAlpha[1], "alpha added as 1, not gamma-mapped");
            assertEquals(1.0f, greyAlpha[2], 1e-6);
            STBImage.nstbi_image_free(floats);
            STBImage.nstbi_image_free(grey);
        }
    }

    @Test
    void failuresReturnZeroWithTheirMessage() {
        long missing = NativeMemory.utf8(TestSupport.workDir("image-loading").resolve("absent.png").toString());
        try {
            int[] x = {-7}, y = {-7}, n = {-7};
            assertEquals(0, STBImage.nstbi_load(missing, x, y, n, 0));
            assertEquals("Unable to open file", failure());
            assertArrayEquals(new int[] {-7, -7, -7}, new int[] {x[0], y[0], n[0]}, "out-parameters untouched");
            assertEquals(0, STBImage.nstbi_loadf(missing, x, y, n, 0));
            assertEquals(0, STBImage.nstbi_load_16(missing, x, y, n, 0));
        } finally {
            NativeMemory.free(missing);
        }
        Object[][] cases = {
            {bytes(1, 2, 3, 4, 5, 6, 7, 8, 9, 10), "Image not of any known type, or corrupt"},
            {ImageFixtures.pnm("P5", 16777217, 1, 255, new byte[0]), "Very large image (corrupt?)"},
            {ImageFixtures.pnm("P5", 1, 16777217, 255, new byte[0]), "Very large image (corrupt?)"},
            // The largest accepted width passes the size check and fails only on the missing samples.
            {ImageFixtures.pnm("P5", 16777216, 1, 255, new byte[0]), "PNM file truncated"},
        };
        for (Object[] c : cases) {
            try (NativeBytes data = new NativeBytes((byte[]) c[0])) {
                CountingAllocators.reset();
                assertEquals(0, STBImage.nstbi_load_from_memory(data.address, data.length, new int[1], new int[1],
                        new int[1], 1));
                assertEquals(c[1], failure());
                if (c[1].equals("Very large image (corrupt?)")) {
                    // Format probes may allocate their small decoder state; no pixel buffer is asked for.
                    assertTrue(CountingAllocators.bytesRequested() < 1 << 20, "rejected before any pixel memory");
                }
                assertEquals(0, CountingAllocators.liveBlocks(), "nothing leaked");
            }
        }
    }

    @Test
    void anAllocationFailureIsReportedAsOutOfMemory() {
        byte[] png = ImageFixtures.encode(ImageFixtures.argb(3, 2, RGBA_3X2), "png");
        try (NativeBytes data = new NativeBytes(png)) {
            for (int k = 1; k <= 3; k++) {
                CountingAllocators.reset();
                CountingAllocators.failAllocation(k);
                long pixels = STBImage.nstbi_load_from_memory(data.address, data.length, new int[1], new int[1],
                        new int[1], 0);
                if (pixels == 0) {
                    assertEquals("Out of memory", failure(), "failing allocation " + k);
                    assertEquals(0, CountingAllocators.liveBlocks(), "partial work released");
                } else {
                    STBImage.nstbi_image_free(pixels);
                }
            }
            CountingAllocators.reset();
            CountingAllocators.failAllocation(1);
            assertEquals(0, STBImage.nstbi_load_from_memory(data.address, data.length, new int[1], new int[1],
                    new int[1], 0), "the first allocation always matters");
        }
    }

    @Test
    void failureMessagesArePerThreadAndSurviveSuccess() throws Exception {
        byte[] png = ImageFixtures.encode(ImageFixtures.argb(3, 2, RGBA_3X2), "png");
        AtomicLong otherThreadReason = new AtomicLong(-1);
        try (NativeBytes junk = new NativeBytes(bytes(9, 9, 9, 9, 9, 9, 9, 9)); NativeBytes good = new NativeBytes(png)) {
            Thread failing = new Thread(() -> STBImage.nstbi_load_from_memory(junk.address, junk.length, new int[1],
                    new int[1], new int[1], 0));
            failing.start();
            failing.join();
            Thread fresh = new Thread(() -> otherThreadReason.set(STBImage.nstbi_failure_reason()));
            fresh.start();
            fresh.join();
            assertEquals(0, otherThreadReason.get(), "a thread that never failed has no message");

            assertEquals(0, STBImage.nstbi_load_from_memory(junk.address, junk.length, new int[1], new int[1],
                    new int[1], 0));
            long pixels = STBImage.nstbi_load_from_memory(good.address, good.length, new int[1], new int[1],
                    new int[1], 0);
            assertNotEquals(0, pixels);
            STBImage.nstbi_image_free(pixels);
            assertNotEquals(0, STBImage.nstbi_failure_reason(), "success does not clear the message");
        }
    }

    static final int[] PALETTE = {0xff0000, 0x00ff00, 0x0000ff};

    static byte[] threeFrameGif() {
        return ImageFixtures.animatedGif(2, 2, PALETTE,
                new byte[][] {bytes(0, 0, 0, 0), bytes(1, 1, 1, 1), bytes(2, 1, 0, 2)}, new int[] {10, 20, 30});
    }

    @Test
    void gifFramesAndDelays() {
        try (NativeBytes gif = new NativeBytes(threeFrameGif()); NativeBlock delays = new NativeBlock(8);
                NativeBlock ints = new NativeBlock(16)) {
            long frames = STBImage.nstbi_load_gif_from_memory(gif.address, gif.length, delays.address, ints.address,
                    ints.address + 4, ints.address + 8, ints.address + 12, 0);
            assertNotEquals(0, frames, () -> failure());
            assertArrayEquals(new int[] {2, 2, 3, 4}, NativeMemory.getInts(ints.address, 4), "x, y, z, comp");
            long delayArray = NativeMemory.getAddress(delays.address);
            assertArrayEquals(new int[] {100, 200, 300}, NativeMemory.getInts(delayArray, 3), "milliseconds");
            byte[] pixels = NativeMemory.getBytes(frames, 3 * 2 * 2 * 4);
            int[][] expectedColours = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 1, 0, 2}};
            for (int f = 0; f < 3; f++) {
                for (int p = 0; p < 4; p++) {
                    int rgb = PALETTE[expectedColours[f][p]];
                    int at = (f * 4 + p) * 4;
                    assertArrayEquals(bytes(rgb >> 16 & 0xff, rgb >> 8 & 0xff, rgb & 0xff, 255),
                            java.util.Arrays.copyOfRange(pixels, at, at + 4), "frame " + f + " pixel " + p);
                }
            }
            assertEquals("", failure(), "a well-formed GIF leaves the empty message");
            STBImage.nstbi_image_free(delayArray);
            STBImage.nstbi_image_free(frames);

            int[] x = new int[1], y = new int[1], z = new int[1], comp = new int[1];
            CountingAllocators.reset();
            long rgb = STBImage.nstbi_load_gif_from_memory(gif.address, gif.length, 0, x, y, z, comp, 3);
            assertArrayEquals(new int[] {2, 2, 3, 4}, new int[] {x[0], y[0], z[0], comp[0]});
            byte[] last = NativeMemory.getBytes(rgb + 2 * 4 * 3, 4 * 3);
            assertArrayEquals(bytes(0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 255), last, "third frame as RGB");
            STBImage.nstbi_image_free(rgb);
            assertEquals(0, CountingAllocators.liveBlocks(), "no delay array made for delays 0");
        }
    }

    @Test
    void gifLoaderRejectsOtherDataAndReleasesEverythingOnAllocationFailure() {
        byte[] png = ImageFixtures.encode(ImageFixtures.argb(3, 2, RGBA_3X2), "png");
        try (NativeBytes notGif = new NativeBytes(png); NativeBytes gif = new NativeBytes(threeFrameGif());
                NativeBlock delays = new NativeBlock(8)) {
            assertEquals(0, STBImage.nstbi_load_gif_from_memory(notGif.address, notGif.length, delays.address,
                    new int[1], new int[1], new int[1], new int[1], 0));
            assertEquals("Image was not as a gif type.", failure());

            CountingAllocators.reset();
            long frames = STBImage.nstbi_load_gif_from_memory(gif.address, gif.length, delays.address, new int[1],
                    new int[1], new int[1], new int[1], 0);
            assertNotEquals(0, frames, () -> failure());
            long allocations = CountingAllocators.calls(Allocators.MALLOC) + CountingAllocators.calls(Allocators.REALLOC);
            STBImage.nstbi_image_free(NativeMemory.getAddress(delays.address));
            STBImage.nstbi_image_free(frames);
            // The frames and the delays are blocks of their own, so the loop below has failures to inject.
            assertTrue(allocations >= 2, allocations + " allocations");
            int failed = 0;
            for (int k = 2; k <= allocations; k++) {
                CountingAllocators.reset();
                CountingAllocators.failAllocation(k);
                long result = STBImage.nstbi_load_gif_from_memory(gif.address, gif.length, delays.address,
                        new int[1], new int[1], new int[1], new int[1], 0);
                if (result == 0) {
                    failed++;
                    assertEquals("Out of memory", failure(), "allocation " + k);
                    assertEquals(0, CountingAllocators.liveBlocks(), "frames and delays released, allocation " + k);
                } else {
                    STBImage.nstbi_image_free(NativeMemory.getAddress(delays.address));
                    STBImage.nstbi_image_free(result);
                }
            }
            assertTrue(failed > 0, "an allocation after the first failed the load");
        }
    }
}

package org.zarvik.stb.test.reliability;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.image.BufferedImage;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.function.Supplier;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.STBImageResize;
import org.zarvik.stb.STBTruetype;
import org.zarvik.stb.test.fixture.ResizeRecord;
import org.zarvik.stb.test.support.CountsAllocations;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.ImageFixtures;
import org.zarvik.stb.test.support.ResizeImages;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;
import org.zarvik.stb.test.support.TestSupport;

/**
 * Sixteen threads at once, each with its own mix of image decodes under its own per-thread flip
 * flag, one-call resizes, splits of one shared built resize, glyph renders from one shared font
 * record, zlib decodes and failing loads. Every result must equal the one computed on a single
 * thread first, and no thread may see another's flip flag or failure message.
 * tools/tsan.sh runs this class against the ThreadSanitizer build.
 */
class ConcurrencyTest implements CountsAllocations {
    private static final int THREADS = 16, ROUNDS = 12;

    /** A piece of work and the result it had on one thread. */
    private record Job(String name, Supplier<byte[]> work, byte[] expected) {}

    @Test
    void sixteenThreadsGetTheirSingleThreadResultsFlagsAndMessages() throws Exception {
        byte[] png = ImageFixtures.encode(ImageFixtures.pattern(23, 17, BufferedImage.TYPE_INT_ARGB), "png");
        byte[] jpeg = ImageFixtures.encode(ImageFixtures.pattern(31, 19, BufferedImage.TYPE_INT_RGB), "jpg");
        byte[] gif = ImageFixtures.animatedGif(5, 4, new int[] {0x102030, 0xff0000, 0x00ff00, 0x0000ff},
                new byte[][] {{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3},
                        {3, 2, 1, 0, 3, 2, 1, 0, 3, 2, 1, 0, 3, 2, 1, 0, 3, 2, 1, 0}}, new int[] {4, 9});
        byte[] tga = ImageFixtures.tga24(9, 6, ramp(9 * 6 * 3));
        byte[] text = ImageFixtures.ascii("sixteen threads of zlib ".repeat(200));
        byte[] zlib = TestSupport.deflate(text, true, 9);
        // Failing inputs with different messages: a truncated PNG and bytes of no format.
        byte[] truncated = java.util.Arrays.copyOf(png, 40);
        byte[] junk = ImageFixtures.bytes(1, 2, 3, 4, 5, 6, 7, 8, 9);

        try (NativeBytes pngData = new NativeBytes(png); NativeBytes jpegData = new NativeBytes(jpeg);
                NativeBytes gifData = new NativeBytes(gif); NativeBytes tgaData = new NativeBytes(tga);
                NativeBytes zlibData = new NativeBytes(zlib); NativeBytes truncatedData = new NativeBytes(truncated);
                NativeBytes junkData = new NativeBytes(junk); Fonts.Loaded font = new Fonts.Loaded(Fonts.DEJAVU_SANS);
                SharedSplits splits = new SharedSplits(THREADS)) {
            Source source = new Source(load(pngData, 4));
            List<Supplier<byte[]>> decodes = List.of(() -> load(pngData, 4), () -> load(jpegData, 3),
                    () -> loadGif(gifData), () -> load(tgaData, 0), () -> load(pngData, 1));
            String unknown = failureOf(junkData), corrupt = failureOf(truncatedData);
            assertTrue(!unknown.equals(corrupt), "the two failing inputs leave different messages");

            // Each thread's jobs, with their results computed here, on this thread, under its flag.
            List<List<Job>> plans = new ArrayList<>();
            for (int t = 0; t < THREADS; t++) {
                int thread = t;
                boolean flip = t % 2 == 1;
                List<Job> plan = new ArrayList<>();
                STBImage.stbi_set_flip_vertically_on_load_thread(flip ? 1 : 0);
                Supplier<byte[]> decode = decodes.get(t % decodes.size());
                plan.add(new Job("decode", decode, decode.get()));
                Supplier<byte[]> resize = () -> resizeOneCall(source, 3 + thread, 2 + thread / 2, thread % 3);
                plan.add(new Job("resize", resize, resize.get()));
                Supplier<byte[]> glyph = () -> glyph(font, "AgQ&ß€9xW@jÆ%fyk".charAt(thread), 10 + thread,
                        thread / 16f);
                plan.add(new Job("glyph", glyph, glyph.get()));
                Supplier<byte[]> inflate = () -> inflate(zlibData, text.length);
                plan.add(new Job("zlib", inflate, inflate.get()));
                NativeBytes failing = flip ? junkData : truncatedData;
                String message = flip ? unknown : corrupt;
                plan.add(new Job("failure", () -> failing(failing, message), new byte[0]));
                plan.add(new Job("flip", () -> flipFlagStays(pngData, flip), new byte[0]));
                plans.add(plan);
            }
            STBImage.stbi_set_flip_vertically_on_load_thread(0);
            byte[] whole = splits.runAlone();

            CyclicBarrier start = new CyclicBarrier(THREADS);
            ExecutorService pool = Executors.newFixedThreadPool(THREADS);
            try {
                List<Future<?>> running = new ArrayList<>();
                for (int t = 0; t < THREADS; t++) {
                    int thread = t;
                    running.add(pool.submit(() -> {
                        STBImage.stbi_set_flip_vertically_on_load_thread(thread % 2);
                        start.await();
                        List<Job> plan = plans.get(thread);
                        for (int round = 0; round < ROUNDS; round++) {
                            for (int j = 0; j < plan.size(); j++) {
                                // Threads walk their jobs from different starting points.
                                Job job = plan.get((j + thread + round) % plan.size());
                                assertArrayEquals(job.expected(), job.work().get(),
                                        "thread " + thread + ", round " + round + ": " + job.name());
                            }
                            if (thread < splits.count) {
                                splits.run(thread);
                            }
                        }
                        return null;
                    }));
                }
                for (Future<?> future : running) {
                    future.get();
                }
            } finally {
                // Every thread must be out of the natives before the shared memory goes.
                pool.shutdown();
                assertTrue(pool.awaitTermination(5, TimeUnit.MINUTES), "threads finished");
            }
            assertArrayEquals(whole, splits.output(), "the splits resized at once on their threads");
            NativeMemory.free(source.address());
        }
    }

    /** Bytes 0, 37, 74, ... wrapping: pixel content for the formats built from raw samples. */
    private static byte[] ramp(int length) {
        byte[] bytes = new byte[length];
        for (int i = 0; i < length; i++) {
            bytes[i] = (byte) (i * 37);
        }
        return bytes;
    }

    // ---- the jobs ----------------------------------------------------------------------

    private static byte[] load(NativeBytes file, int wanted) {
        int[] x = new int[1], y = new int[1], n = new int[1];
        long pixels = STBImage.nstbi_load_from_memory(file.address, file.length, x, y, n, wanted);
        assertTrue(pixels != 0, ImageFixtures::failure);
        byte[] bytes = NativeMemory.getBytes(pixels, x[0] * y[0] * (wanted == 0 ? n[0] : wanted));
        STBImage.nstbi_image_free(pixels);
        return bytes;
    }

    private static byte[] loadGif(NativeBytes file) {
        int[] x = new int[1], y = new int[1], z = new int[1], n = new int[1];
        long delays = NativeMemory.calloc(8);
        long pixels = STBImage.nstbi_load_gif_from_memory(file.address, file.length, delays, x, y, z, n, 4);
        assertTrue(pixels != 0, ImageFixtures::failure);
        byte[] bytes = NativeMemory.getBytes(pixels, x[0] * y[0] * 4 * z[0]);
        STBImage.nstbi_image_free(pixels);
        STBImage.nstbi_image_free(NativeMemory.getAddress(delays));
        NativeMemory.free(delays);
        return bytes;
    }

    private static String failureOf(NativeBytes file) {
        assertEquals(0, STBImage.nstbi_load_from_memory(file.address, file.length, new int[1], new int[1],
                new int[1], 0));
        return ImageFixtures.failure();
    }

    /** Fails a load and reads the message back on the same thread: it must be this load's. */
    private static byte[] failing(NativeBytes file, String message) {
        assertEquals(message, failureOf(file));
        return new byte[0];
    }

    /** The thread's flag is still its own: a 1-row-per-pixel check of the first row's orientation. */
    private static byte[] flipFlagStays(NativeBytes png, boolean flip) {
        STBImage.stbi_set_flip_vertically_on_load_thread(flip ? 1 : 0);
        byte[] loaded = load(png, 4);
        STBImage.stbi_set_flip_vertically_on_load_thread(0);
        byte[] upright = load(png, 4);
        STBImage.stbi_set_flip_vertically_on_load_thread(flip ? 1 : 0);
        int row = 23 * 4;
        byte[] firstRow = java.util.Arrays.copyOfRange(loaded, 0, row);
        byte[] lastRow = java.util.Arrays.copyOfRange(upright, upright.length - row, upright.length);
        assertArrayEquals(flip ? lastRow : java.util.Arrays.copyOfRange(upright, 0, row), firstRow,
                "flip flag " + flip);
        return new byte[0];
    }

    /** The 23 x 17 RGBA picture all one-call resizes read, shared by every thread. */
    private record Source(long address) {
        Source(byte[] pixels) {
            this(NativeMemory.copyOf(pixels));
        }
    }

    private static byte[] resizeOneCall(Source source, int w, int h, int kind) {
        long in = source.address();
        long out = switch (kind) {
            case 0 -> STBImageResize.nstbir_resize_uint8_srgb(in, 23, 17, 0, 0, w, h, 0, STBImageResize.STBIR_RGBA);
            case 1 -> STBImageResize.nstbir_resize_uint8_linear(in, 23, 17, 0, 0, w, h, 0,
                    STBImageResize.STBIR_4CHANNEL);
            default -> STBImageResize.nstbir_resize(in, 23, 17, 0, 0, w, h, 0, STBImageResize.STBIR_RGBA_PM,
                    STBImageResize.STBIR_TYPE_UINT8, STBImageResize.STBIR_EDGE_WRAP, STBImageResize.STBIR_FILTER_BOX);
        };
        assertTrue(out != 0, "resize to " + w + " x " + h);
        byte[] bytes = NativeMemory.getBytes(out, w * h * 4);
        STBImage.nstbi_image_free(out);
        return bytes;
    }

    private static byte[] glyph(Fonts.Loaded font, int codepoint, float pixels, float shift) {
        int[] w = new int[1], h = new int[1], xoff = new int[1], yoff = new int[1];
        float scale = STBTruetype.nstbtt_ScaleForPixelHeight(font.info, pixels);
        long bitmap = STBTruetype.nstbtt_GetCodepointBitmapSubpixel(font.info, scale, scale, shift, 0, codepoint, w, h,
                xoff, yoff);
        assertTrue(bitmap != 0, "glyph " + codepoint);
        byte[] bytes = TestSupport.concat(NativeMemory.getBytes(bitmap, w[0] * h[0]),
                new byte[] {(byte) xoff[0], (byte) yoff[0], (byte) w[0], (byte) h[0]});
        STBTruetype.nstbtt_FreeBitmap(bitmap, 0);
        return bytes;
    }

    private static byte[] inflate(NativeBytes zlib, int size) {
        long out = NativeMemory.calloc(size);
        try {
            assertEquals(size, STBImage.nstbi_zlib_decode_buffer(out, size, zlib.address, zlib.length));
            return NativeMemory.getBytes(out, size);
        } finally {
            NativeMemory.free(out);
        }
    }

    /** One resize built once with a split per thread, each split resized by its own thread. */
    private static final class SharedSplits implements AutoCloseable {
        private static final int IW = 40, IH = 200, OW = 17, OH = 96;
        private final long in = ResizeImages.filled(IW * IH * 4, 0), out = NativeMemory.calloc(OW * OH * 4);
        private final ResizeRecord record = new ResizeRecord();
        final int count;

        SharedSplits(int wanted) {
            for (int i = 0; i < IW * IH * 4; i++) {
                NativeMemory.putByte(in + i, (byte) (i * 7 + i / 160));
            }
            // A shrink: splitting an enlargement is a known stb fault of its own.
            STBImageResize.nstbir_resize_init(record.address, in, IW, IH, 0, out, OW, OH, 0,
                    STBImageResize.STBIR_RGBA, STBImageResize.STBIR_TYPE_UINT8);
            count = STBImageResize.nstbir_build_samplers_with_splits(record.address, wanted);
            assertEquals(wanted, count, "one split per thread");
        }

        /** The same resize done whole on this thread, before the threads start. */
        byte[] runAlone() {
            assertEquals(1, STBImageResize.nstbir_resize_extended_split(record.address, 0, count));
            byte[] whole = output();
            NativeMemory.putBytes(out, new byte[OW * OH * 4]);
            return whole;
        }

        void run(int split) {
            assertEquals(1, STBImageResize.nstbir_resize_extended_split(record.address, split, 1));
        }

        byte[] output() {
            return NativeMemory.getBytes(out, OW * OH * 4);
        }

        @Override
        public void close() {
            STBImageResize.nstbir_free_samplers(record.address);
            record.close();
            NativeMemory.free(out);
            NativeMemory.free(in);
        }
    }
}

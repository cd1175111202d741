package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTimeoutPreemptively;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.ByteBuffer;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.Executor;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.RejectedExecutionException;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.api.image.EdgeMode;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.PixelLayout;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.api.image.ResizeDataType;
import org.zarvik.stb.api.image.ResizeFilter;
import org.zarvik.stb.api.image.Resizer;

/** Resizing through the API: an image's own layout, buffers, and split resizes against the one call. */
class ImageResizeApiTest {
    private static final ImageDecoder DECODER = ImageDecoder.standard();
    private static ExecutorService pool;

    @BeforeAll
    static void startPool() {
        pool = Executors.newFixedThreadPool(4);
    }

    @AfterAll
    static void stopPool() {
        pool.shutdown();
    }

    private static byte[] pixels(Image image) {
        byte[] out = new byte[(int) image.byteSize()];
        image.pixels().get(out);
        return out;
    }

    @Test
    void aThreeChannelJpegResizesInItsOwnLayout() {
        // the raw example that crashed: a JPEG loaded with its own 3 channels, resized as RGBA
        try (Image jpeg = DECODER.decode(ApiSamples.jpegRgb(40, 30));
                Image small = Resizer.standard().resize(jpeg, 20, 15)) {
            assertEquals(3, jpeg.channels());
            assertEquals(3, small.channels());
            assertEquals(20 * 15 * 3, small.byteSize());
        }
    }

    static Stream<Arguments> splitCases() {
        return Stream.of(
                Arguments.of(PixelType.UINT8, 4, ResizeFilter.DEFAULT, EdgeMode.CLAMP, 37, 71),
                Arguments.of(PixelType.UINT8, 3, ResizeFilter.MITCHELL, EdgeMode.REFLECT, 130, 90),
                Arguments.of(PixelType.UINT8, 1, ResizeFilter.BOX, EdgeMode.WRAP, 16, 16),
                Arguments.of(PixelType.UINT16, 2, ResizeFilter.CATMULL_ROM, EdgeMode.ZERO, 55, 120),
                Arguments.of(PixelType.FLOAT, 4, ResizeFilter.TRIANGLE, EdgeMode.CLAMP, 90, 45));
    }

    @ParameterizedTest(name = "{0} x{1} {2} {3} to {4} x {5}")
    @MethodSource("splitCases")
    void splitResizesGiveTheOneCallBytes(PixelType type, int channels, ResizeFilter filter, EdgeMode edge, int w,
            int h) {
        Resizer resizer = Resizer.standard().withFilter(filter).withEdgeMode(edge);
        try (Image image = DECODER.decode(ApiSamples.pngRgba(64, 60), type, channels);
                Image once = resizer.resize(image, w, h);
                Image onPool = resizer.resize(image, w, h, pool, 8);
                Image onThreads = resizer.resize(image, w, h, 3)) {
            assertEquals(type, once.type());
            assertEquals(channels, once.channels());
            byte[] expected = pixels(once);
            assertEquals((long) w * h * channels * type.bytes(), expected.length);
            assertArrayEquals(expected, pixels(onPool));
            assertArrayEquals(expected, pixels(onThreads));
        }
    }

    /** Executors that do not run what they are given: each resize must still finish with the one call's bytes. */
    static Stream<Arguments> unreliableExecutors() {
        List<Runnable> held = new ArrayList<>();
        AtomicInteger calls = new AtomicInteger();
        return Stream.of(
                Arguments.of("drops every task", (Executor) task -> {}, null),
                Arguments.of("rejects every task", (Executor) task -> {
                    throw new RejectedExecutionException("full");
                }, null),
                Arguments.of("drops every other task", (Executor) task -> {
                    if (calls.getAndIncrement() % 2 == 0) {
                        pool.execute(task);
                    }
                }, null),
                Arguments.of("holds the tasks and runs them after the call", (Executor) held::add, held));
    }

    @ParameterizedTest(name = "an executor that {0}")
    @MethodSource("unreliableExecutors")
    void theCallingThreadTakesEverySplitNoWorkerStarted(String what, Executor executor, List<Runnable> held) {
        try (Image image = DECODER.decode(ApiSamples.pngRgba(64, 60));
                Image once = Resizer.standard().resize(image, 50, 80)) {
            byte[] expected = pixels(once);
            try (Image split = assertTimeoutPreemptively(Duration.ofMinutes(2),
                    () -> Resizer.standard().resize(image, 50, 80, executor, 8))) {
                assertArrayEquals(expected, pixels(split), what);
            }
            try (Image linear = Resizer.standard().resize(image.pixels(), 64, 60, 256, PixelLayout.RGBA,
                    ResizeDataType.UINT8_LINEAR, 50, 80)) {
                ByteBuffer into = ByteBuffer.allocateDirect(expected.length);
                assertTimeoutPreemptively(Duration.ofMinutes(2), () -> Resizer.standard().resizeInto(image.pixels(),
                        64, 60, 256, PixelLayout.RGBA, ResizeDataType.UINT8_LINEAR, into, 50, 80, 200, executor, 8));
                byte[] intoBytes = new byte[expected.length];
                into.get(intoBytes);
                assertArrayEquals(pixels(linear), intoBytes, what + ", into a buffer");
            }
            if (held != null) {
                // the resize's record is gone: a task that starts late must claim nothing and touch nothing
                assertEquals(16, held.size(), "two resizes of eight splits");
                held.forEach(Runnable::run);
            }
        }
    }

    @Test
    void theSplitsRunOnTheCallersExecutor() {
        AtomicInteger tasks = new AtomicInteger();
        try (Image image = DECODER.decode(ApiSamples.pngRgba(64, 64));
                Image out = Resizer.standard().resize(image, 32, 64, task -> {
                    tasks.incrementAndGet();
                    pool.execute(task);
                }, 4)) {
            assertEquals(4, tasks.get(), "64 output rows give four splits of 16");
            assertEquals(32, out.width());
        }
        AtomicInteger fewer = new AtomicInteger();
        try (Image image = DECODER.decode(ApiSamples.pngRgba(8, 8));
                Image out = Resizer.standard().resize(image, 8, 6, task -> {
                    fewer.incrementAndGet();
                    task.run();
                }, 8)) {
            assertEquals(1, fewer.get(), "stb keeps at least four rows per split");
        }
    }

    @Test
    void resizingIntoABufferGivesTheNewImagesBytesAndLeavesTheRestAlone() {
        byte[] rgba = ApiSamples.rgba(40, 30);
        ByteBuffer input = ByteBuffer.allocateDirect(rgba.length).put(rgba).flip();
        Resizer resizer = Resizer.standard().withFilter(ResizeFilter.MITCHELL);
        try (Image expected = resizer.resize(input, 40, 30, 160, PixelLayout.RGBA, ResizeDataType.UINT8_SRGB, 23, 17)) {
            byte[] rows = pixels(expected);
            int stride = 23 * 4 + 6, offset = 5, size = offset + 16 * stride + 23 * 4 + 3;
            for (boolean split : new boolean[] {false, true}) {
                ByteBuffer out = ByteBuffer.allocateDirect(size);
                for (int i = 0; i < size; i++) {
                    out.put(i, (byte) 0x5a);
                }
                out.position(offset);
                if (split) {
                    resizer.resizeInto(ByteBuffer.wrap(rgba), 40, 30, 160, PixelLayout.RGBA,
                            ResizeDataType.UINT8_SRGB, out, 23, 17, stride, pool, 4);
                } else {
                    resizer.resizeInto(input, 40, 30, 160, PixelLayout.RGBA, ResizeDataType.UINT8_SRGB, out, 23, 17,
                            stride);
                }
                assertEquals(offset, out.position(), "the destination's position stays");
                for (int i = 0; i < size; i++) {
                    int at = i - offset, y = at / stride, x = at % stride;
                    byte want = at >= 0 && y < 17 && x < 23 * 4 ? rows[y * 23 * 4 + x] : 0x5a;
                    assertEquals(want, out.get(i), (split ? "split" : "one call") + ", byte " + i);
                }
            }
        }
        assertEquals(0, input.position(), "the input's position stays");
    }

    @Test
    void buffersResizeInTheNamedLayoutAndType() {
        byte[] rgba = ApiSamples.rgba(8, 6);
        ByteBuffer strided = ByteBuffer.allocateDirect(6 * 40);
        for (int y = 0; y < 6; y++) {
            strided.put(y * 40, rgba, y * 32, 32);
        }
        try (Image image = DECODER.decode(ApiSamples.pngRgba(8, 6));
                Image fromImage = Resizer.standard().withUint8Type(ResizeDataType.UINT8_LINEAR).resize(image, 5, 4);
                Image fromBuffer = Resizer.standard().resize(strided, 8, 6, 40, PixelLayout.RGBA,
                        ResizeDataType.UINT8_LINEAR, 5, 4);
                Image fromHeap = Resizer.standard().resize(ByteBuffer.wrap(rgba), 8, 6, 32, PixelLayout.RGBA,
                        ResizeDataType.UINT8_LINEAR, 5, 4, pool, 2)) {
            assertArrayEquals(pixels(fromImage), pixels(fromBuffer));
            assertArrayEquals(pixels(fromImage), pixels(fromHeap));
        }
        ByteBuffer halves = ByteBuffer.allocateDirect(4 * 4 * 2).order(java.nio.ByteOrder.nativeOrder());
        for (int i = 0; i < 16; i++) {
            halves.putShort(2 * i, (short) 0x3c00); // 1.0
        }
        try (Image half = Resizer.standard().resize(halves, 4, 4, 8, PixelLayout.ONE_CHANNEL,
                ResizeDataType.HALF_FLOAT, 2, 2)) {
            assertEquals(PixelType.HALF_FLOAT, half.type());
            float[] values = new float[4];
            half.toBufferedImage().getRaster().getPixels(0, 0, 2, 2, values);
            for (float value : values) {
                assertTrue(Math.abs(value - 1f) < 1e-3f, "resized ones stay 1: " + value);
            }
        }
    }
}

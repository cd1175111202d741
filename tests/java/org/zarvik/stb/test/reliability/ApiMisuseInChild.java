package org.zarvik.stb.test.reliability;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import org.zarvik.stb.api.font.Font;
import org.zarvik.stb.api.font.GlyphBitmap;
import org.zarvik.stb.api.image.AnimatedImage;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.ImageWriter;
import org.zarvik.stb.api.image.PixelData;
import org.zarvik.stb.api.image.ResizePlan;
import org.zarvik.stb.api.image.Resizer;
import org.zarvik.stb.test.support.ChildVm;
import org.zarvik.stb.test.support.Fonts;

/**
 * Misuses of the API that crashed the VM before it guarded against them, each run in a JVM of its
 * own (so a crash fails its case only): views kept past close, an executor that fails part-way
 * through a split resize. Run as a program, it runs the named case and prints "survived: NAME".
 */
public final class ApiMisuseInChild {
    /** The cases by name; each asserts what the call gives now. */
    public static final Map<String, Runnable> CASES = new LinkedHashMap<>();

    static {
        // 2000 x 2000 RGBA is larger than glibc's mapping threshold: a freed block is unmapped
        CASES.put("imagePixelViewReadAfterClose", () -> {
            Image image = ImageDecoder.standard().decode(png(2000, 2000));
            ByteBuffer view = image.pixels();
            image.close();
            assertEquals(0, sum(view), "the closed image's pages read as zeros");
        });
        CASES.put("gifFrameViewReadAfterClose", () -> {
            AnimatedImage frames = ImageDecoder.standard().decodeFrames(onePixelFrames(2000, 2000, 2), 4);
            ByteBuffer view = frames.frame(1);
            frames.close();
            assertEquals(0, sum(view), "the closed frames' pages read as zeros");
        });
        CASES.put("glyphBitmapViewReadAfterClose", () -> {
            try (Font font = Font.open(Fonts.DEJAVU_DIR.resolve("DejaVuSans.ttf"))) {
                GlyphBitmap glyph = font.glyphBitmap(font.glyphIndex('@'), 1, 1);
                ByteBuffer view = glyph.pixels();
                glyph.close();
                sum(view);
                assertThrows(IllegalStateException.class, glyph::pixels);
            } catch (java.io.IOException e) {
                throw new AssertionError(e);
            }
        });
        CASES.put("splitResizeExecutorFailsPartWay", () -> {
            ExecutorService pool = Executors.newFixedThreadPool(2);
            AtomicInteger taken = new AtomicInteger();
            try (Image image = ImageDecoder.standard().decode(png(1000, 1000))) {
                IllegalStateException e = assertThrows(IllegalStateException.class,
                        () -> Resizer.standard().resize(image, 1500, 1500, task -> {
                            if (taken.getAndIncrement() >= 2) {
                                throw new IllegalStateException("pool full");
                            }
                            pool.execute(task);
                        }, 16));
                assertEquals("pool full", e.getMessage());
            } finally {
                pool.shutdown();
            }
            try {
                assertTrue(pool.awaitTermination(1, TimeUnit.MINUTES), "the splits the pool took ended");
            } catch (InterruptedException e) {
                throw new AssertionError(e);
            }
        });
    }

    static {
        CASES.put("resizePlanClosedWhileResizing", ApiMisuseInChild::resizePlanClosedWhileResizing);
    }

    /**
     * Threads resize with one plan, by every form, while two others close it: each resize either
     * gives the plan's bytes or is refused as closed, and every sampler is freed exactly once.
     */
    static void resizePlanClosedWhileResizing() {
        int w = 300, h = 200, ow = 170, oh = 130;
        ByteBuffer in = ByteBuffer.allocateDirect(w * h * 4);
        for (int i = 0; i < in.capacity(); i++) {
            in.put(i, (byte) (i * 13 + 5));
        }
        ExecutorService splits = Executors.newFixedThreadPool(3);
        ExecutorService threads = Executors.newFixedThreadPool(6);
        try {
            for (int round = 0; round < 4; round++) {
                ResizePlan plan = ResizePlan.builder(w, h, ow, oh).splits(4).build();
                byte[] expected = new byte[ow * oh * 4];
                try (Image first = plan.resize(in, w * 4)) {
                    first.pixels().get(expected);
                }
                java.util.concurrent.CountDownLatch started = new java.util.concurrent.CountDownLatch(4);
                List<java.util.concurrent.Future<Integer>> resizers = new java.util.ArrayList<>();
                for (int t = 0; t < 4; t++) {
                    int form = t;
                    resizers.add(threads.submit(() -> {
                        ByteBuffer out = ByteBuffer.allocateDirect(ow * oh * 4);
                        byte[] got = new byte[expected.length];
                        for (int done = 0; ; done++) {
                            try {
                                switch (form) {
                                    case 0 -> plan.resizeInto(in, w * 4, out, ow * 4);
                                    case 1 -> plan.resizeInto(in, w * 4, out, ow * 4, splits);
                                    case 2 -> {
                                        try (Image image = plan.resize(in, w * 4)) {
                                            image.pixels().get(got);
                                            out.put(0, got);
                                        }
                                    }
                                    default -> {
                                        try (Image image = plan.resize(in, w * 4)) {
                                            try (ResizePlan same = ResizePlan.builder(ow, oh, ow, oh).build();
                                                    Image again = same.resize(image)) {
                                                again.pixels().get(got);
                                            }
                                        }
                                    }
                                }
                            } catch (IllegalStateException e) {
                                assertEquals("resize plan is closed", e.getMessage());
                                return done;
                            }
                            if (form != 3) {
                                out.get(0, got);
                                assertTrue(java.util.Arrays.equals(expected, got), "form " + form + " resize " + done);
                            }
                            if (done == 1) {
                                started.countDown();
                            }
                        }
                    }));
                }
                started.await();
                java.util.concurrent.Future<?> other = threads.submit(plan::close);
                plan.close();
                other.get();
                for (java.util.concurrent.Future<Integer> resizer : resizers) {
                    assertTrue(resizer.get() >= 2, "each thread resized before the close");
                }
            }
        } catch (InterruptedException | java.util.concurrent.ExecutionException e) {
            throw new AssertionError(e);
        } finally {
            splits.shutdown();
            threads.shutdown();
        }
    }

    private ApiMisuseInChild() {}

    static byte[] png(int width, int height) {
        byte[] rgba = new byte[width * height * 4];
        for (int i = 0; i < rgba.length; i++) {
            rgba[i] = (byte) (i * 7 + 1);
        }
        return ImageWriter.PNG.encode(PixelData.of(rgba, width, height, 4));
    }

    /** A GIF whose logical screen is {@code width × height}, with frames of one pixel each. */
    public static byte[] onePixelFrames(int width, int height, int frames) {
        java.io.ByteArrayOutputStream out = new java.io.ByteArrayOutputStream();
        out.writeBytes("GIF89a".getBytes(StandardCharsets.US_ASCII));
        out.writeBytes(new byte[] {(byte) width, (byte) (width >> 8), (byte) height, (byte) (height >> 8), (byte) 0x80, 0, 0});
        out.writeBytes(new byte[] {0, 0, 0, -1, -1, -1});
        for (int i = 0; i < frames; i++) {
            out.writeBytes(new byte[] {0x21, (byte) 0xf9, 4, 0, 1, 0, 0, 0}); // graphic control: 10 ms
            out.writeBytes(new byte[] {0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0}); // a 1 x 1 frame at the origin
            out.writeBytes(new byte[] {2, 2, 0x4c, 0x01, 0}); // LZW: clear, index 1, end
        }
        out.write(0x3b);
        return out.toByteArray();
    }

    static long sum(ByteBuffer view) {
        long sum = 0;
        for (int i = 4096; i + 4096 < view.limit(); i += 4096) {
            sum += view.get(i) & 0xff;
        }
        return sum;
    }

    /** Runs the named case. */
    public static void main(String[] args) {
        CASES.get(args[0]).run();
        System.out.println("survived: " + args[0]);
    }

    /** Runs {@code name} in a child JVM and fails unless it ends normally. */
    public static void runInChild(String name) throws Exception {
        ProcessBuilder builder = ChildVm.dirtyHeap(new ProcessBuilder(ChildVm.testMain(List.of(), ApiMisuseInChild.class, name)));
        ChildVm.Run child = ChildVm.run(builder);
        String output = child.output();
        assertEquals(0, child.status(), output);
        assertTrue(output.contains("survived: " + name), output);
    }
}

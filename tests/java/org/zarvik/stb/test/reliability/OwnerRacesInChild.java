package org.zarvik.stb.test.reliability;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.image.BufferedImage;
import java.awt.image.DataBufferByte;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Objects;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.atomic.AtomicReference;
import java.util.function.Function;
import java.util.function.Supplier;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.api.audio.VorbisPushDecoder;
import org.zarvik.stb.api.font.BakedAtlas;
import org.zarvik.stb.api.font.Font;
import org.zarvik.stb.api.font.GlyphAtlas;
import org.zarvik.stb.api.font.GlyphBitmap;
import org.zarvik.stb.api.font.PackedAtlas;
import org.zarvik.stb.api.font.Quad;
import org.zarvik.stb.api.image.AnimatedImage;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.ImageWriter;
import org.zarvik.stb.api.image.ResizePlan;
import org.zarvik.stb.api.image.Resizer;
import org.zarvik.stb.api.internal.NativeBuffer;
import org.zarvik.stb.test.support.ChildVm;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.TestSupport;

/**
 * Owners closed while other threads call them, and closed by several threads at once, each case
 * in a JVM of its own that unmaps large blocks on free (so that a use after free faults). A race
 * case computes what a call gives on the open owner, starts {@value #WORKERS} threads that repeat
 * the call and check every result against it, closes the owner once each thread has made
 * {@value #CALLS_BEFORE_CLOSE} calls, and then requires every thread to stop with the owner's
 * IllegalStateException. Run as a program, it runs the named case and prints "survived: NAME".
 */
public final class OwnerRacesInChild {
    static final int WORKERS = 4;
    static final int CALLS_BEFORE_CLOSE = 3;
    /** Rounds of several threads closing one fresh owner at once (owners that take long to make: fewer). */
    static final int CLOSE_ROUNDS = 5000;
    static final int SLOW_CLOSE_ROUNDS = 200;

    static final byte[] STEREO = Fonts.read(TestSupport.sourceDir().resolve("tests/fixtures/vorbis/stereo.ogg"));

    private static final Object TURNS = new Object();

    /** The race cases: the owner, the call and what it must give, by name. */
    public static final Map<String, Runnable> CASES = new LinkedHashMap<>();

    static {
        race("font: render a glyph", OwnerRacesInChild::font, "font",
                font -> copyAndClose(font.glyphBitmap(font.glyphIndex('@'), 0.1f, 0.1f)));
        race("font: render prefiltered into an array", OwnerRacesInChild::font, "font", font -> {
            byte[] area = new byte[120 * 120];
            font.renderPrefilteredGlyph(font.glyphIndex('@'), 0.1f, 0.1f, 0, 0, 2, 2, area, 0, 120, 120, 120);
            return area;
        });
        race("glyph atlas: add from a font closing", OwnerRacesInChild::font, "font", font -> {
            try (GlyphAtlas atlas = GlyphAtlas.create(64, 64, 0)) {
                return atlas.addForPixelHeight(font, 20, 1, 1, '@').quad(0, 0, 0, false).nextX();
            }
        });
        race("font: kern", OwnerRacesInChild::font, "font", font -> {
            int sum = 0;
            for (char c : "AVAWAYATo".toCharArray()) {
                sum += font.codepointKernAdvance('A', c) + font.codepointHMetrics(c).advanceWidth();
            }
            return sum;
        });
        race("font: render into an array", OwnerRacesInChild::font, "font", font -> {
            byte[] canvas = new byte[64 * 64];
            font.renderGlyph(font.glyphIndex('@'), 0.03f, 0.03f, 0.25f, 0.5f, canvas, 0, 64, 64, 64);
            return canvas;
        });
        race("font: shape", OwnerRacesInChild::font, "font", font -> font.glyphShape(font.glyphIndex('&')));
        race("font: bake an atlas", OwnerRacesInChild::font, "font", font -> {
            try (BakedAtlas atlas = font.bake(16, 128, 128, 32, 64)) {
                return atlas.toArray();
            }
        });
        race("font: pack an atlas", OwnerRacesInChild::font, "font", font -> {
            try (PackedAtlas atlas = PackedAtlas.builder(128, 128).add(font, 16, 32, 64).build()) {
                return atlas.toArray();
            }
        });
        race("image: resize", OwnerRacesInChild::image, "image", image -> {
            try (Image small = Resizer.standard().resize(image, 130, 90)) {
                return copy(small.pixels());
            }
        });
        race("image: convert to BufferedImage", OwnerRacesInChild::image, "image",
                image -> bytes(image.toBufferedImage()));
        race("image: encode", OwnerRacesInChild::image, "image", ImageWriter.BMP::encode);
        race("image: view its pixels", OwnerRacesInChild::image, "image", image -> {
            ByteBuffer view = image.pixels();
            view.get(view.limit() - 1); // read at once: a view read after close sees zeros
            return view.capacity();
        });
        race("animated image: frame", OwnerRacesInChild::frames, "animated image",
                frames -> bytes(frames.frameAsBufferedImage(1)));
        race("animated image: view a frame", OwnerRacesInChild::frames, "animated image",
                frames -> frames.frame(1).capacity());
        race("glyph bitmap: copy its pixels", OwnerRacesInChild::glyph, "glyph bitmap", GlyphBitmap::toArray);
        race("glyph bitmap: view its pixels", OwnerRacesInChild::glyph, "glyph bitmap",
                glyph -> glyph.pixels().capacity());
        race("baked atlas: quad", () -> withFont(font -> font.bake(20, 256, 256, 32, 95)), "baked atlas",
                atlas -> atlas.quad(33, 10, 40, true));
        race("packed atlas: quad", () -> withFont(font -> PackedAtlas.builder(256, 256).add(font, 20, 32, 95)
                .build()), "packed atlas", atlas -> atlas.quad(0, 33, 10, 40, false));
        race("resize plan: resize", () -> ResizePlan.builder(400, 300, 170, 130).splits(2).build(), "resize plan",
                plan -> {
                    try (Image small = plan.resize(ByteBuffer.allocateDirect(400 * 300 * 4), 400 * 4)) {
                        return copy(small.pixels());
                    }
                });
        race("glyph atlas: view its pixels", () -> {
            GlyphAtlas atlas = GlyphAtlas.create(512, 512, 0); // 256 KiB: its pages go back to the system on close
            try (Font font = font()) {
                atlas.addForPixelHeight(font, 40, 1, 1, '@');
            }
            return atlas;
        }, "glyph atlas", atlas -> {
            ByteBuffer view = atlas.pixels();
            view.get(view.limit() - 1); // read at once: a view read after close sees zeros
            return view.capacity();
        });
        // every add takes new room, of which the atlas holds tens of thousands
        race("glyph atlas: add and quad", () -> GlyphAtlas.create(2048, 2048, 0), "glyph atlas", atlas -> {
            try (Font font = font()) {
                Quad q = atlas.addForPixelHeight(font, 8, 1, 1, 'W').quad(0, 0, 0, false);
                return q.nextX();
            }
        });
        // A decoder has a position: the callers take turns for each sequence (close does not).
        race("Vorbis decoder: read samples", OwnerRacesInChild::vorbis, "the Vorbis decoder of", decoder -> {
            synchronized (TURNS) {
                decoder.seekStart();
                float[] samples = new float[2048 * decoder.channels()];
                decoder.readInterleaved(samples);
                return samples;
            }
        });
        race("Vorbis decoder: seek", OwnerRacesInChild::vorbis, "the Vorbis decoder of", decoder -> {
            synchronized (TURNS) {
                decoder.seek(5000);
                return decoder.readFrame();
            }
        });
        race("Vorbis push decoder: decode", OwnerRacesInChild::pushed, "the Vorbis push decoder", decoder -> {
            synchronized (TURNS) {
                decoder.flush();
                decoder.feed(STEREO);
                List<float[][]> frames = new ArrayList<>();
                for (float[][] frame; frames.size() < 4 && (frame = decoder.nextFrame()) != null;) {
                    frames.add(frame);
                }
                return frames.toArray();
            }
        });

        // Small owners, whose blocks glibc checks for a second free
        byte[] smallPng = ImageWriter.PNG.encode(org.zarvik.stb.api.image.PixelData.of(new byte[64], 4, 4, 4));
        byte[] smallGif = ApiMisuseInChild.onePixelFrames(4, 4, 2);
        byte[] smallFont = Fonts.read(Fonts.fixture("kern.ttf"));
        closeAtOnce("image", () -> ImageDecoder.standard().decode(smallPng), Image::width);
        closeAtOnce("animated image", () -> ImageDecoder.standard().decodeFrames(smallGif, 4), frames -> frames.frame(0));
        closeAtOnce("font", () -> Font.of(smallFont), font -> font.glyphIndex('A'));
        closeAtOnce("glyph bitmap", () -> withFont(smallFont, font -> font.codepointBitmap('A', 0.02f, 0.02f)),
                GlyphBitmap::toArray);
        closeAtOnce("baked atlas", () -> withFont(smallFont, font -> font.bake(10, 32, 32, 65, 2)),
                atlas -> atlas.quad(0, 0, 0, true));
        closeAtOnce("packed atlas", () -> withFont(smallFont, font -> PackedAtlas.builder(32, 32).add(font, 10, 65, 2)
                .build()), atlas -> atlas.quad(0, 0, 0, 0, true));
        closeAtOnce("resize plan", () -> ResizePlan.builder(4, 4, 2, 2).build(), ResizePlan::splits);
        closeAtOnce("glyph atlas", () -> GlyphAtlas.create(16, 16, 0), GlyphAtlas::toArray);
        closeAtOnce("Vorbis decoder", SLOW_CLOSE_ROUNDS, OwnerRacesInChild::vorbis, VorbisDecoder::readFrame);
        closeAtOnce("Vorbis push decoder", SLOW_CLOSE_ROUNDS, OwnerRacesInChild::pushed, VorbisPushDecoder::nextFrame);

        CASES.put("native bytes: counted exactly by owners made, closed elsewhere and forgotten on 8 threads",
                OwnerRacesInChild::countedExactly);
    }

    /**
     * 8 threads each make native blocks of varied sizes; of each run of four, one is closed at
     * once, one by two threads racing, one by the next thread over (whose stripe differs), one
     * forgotten for the collector. The count of unclosed bytes, which lives in per-thread stripes
     * that several threads update, never reads negative and comes back exactly to where it started
     * once the forgotten blocks are collected: a lost or doubled update shows as a difference.
     */
    static void countedExactly() {
        int threads = 8, perThread = 20_000;
        long before = org.zarvik.stb.api.internal.Budget.unclosedBytes();
        List<java.util.concurrent.ConcurrentLinkedQueue<NativeBuffer>> handOver = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            handOver.add(new java.util.concurrent.ConcurrentLinkedQueue<>());
        }
        java.util.concurrent.ExecutorService racers = java.util.concurrent.Executors.newFixedThreadPool(2);
        CyclicBarrier start = new CyclicBarrier(threads);
        AtomicReference<Throwable> failure = new AtomicReference<>();
        List<Thread> workers = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            int self = t;
            Thread worker = new Thread(() -> {
                try {
                    await(start);
                    for (int i = 0; i < perThread; i++) {
                        NativeBuffer block = NativeBuffer.allocate(1 + (i * 7919L + self) % 4096);
                        switch (i % 4) {
                            case 0 -> block.close();
                            case 1 -> {
                                java.util.concurrent.Future<?> other = racers.submit(block::close);
                                block.close();
                                other.get();
                            }
                            case 2 -> handOver.get((self + 1) % threads).add(block);
                            default -> { } // forgotten
                        }
                        for (NativeBuffer given; (given = handOver.get(self).poll()) != null;) {
                            given.close();
                        }
                        if (i % 1000 == 0 && org.zarvik.stb.api.internal.Budget.unclosedBytes() < 0) {
                            throw new AssertionError("unclosed bytes read negative");
                        }
                    }
                } catch (Throwable e) {
                    failure.compareAndSet(null, e);
                }
            }, "maker-" + t);
            worker.start();
            workers.add(worker);
        }
        join(workers);
        racers.shutdown();
        handOver.forEach(queue -> queue.forEach(NativeBuffer::close));
        if (failure.get() != null) {
            throw new AssertionError(failure.get());
        }
        long now = 0;
        for (int i = 0; i < 500 && (now = org.zarvik.stb.api.internal.Budget.unclosedBytes()) != before; i++) {
            System.gc();
            try {
                Thread.sleep(10);
            } catch (InterruptedException e) {
                throw new AssertionError(e);
            }
        }
        assertEquals(before, now, "unclosed native bytes after every block was closed or collected");
    }


    private OwnerRacesInChild() {}

    // ---- owners: each has blocks past the mapping threshold where it can ----------------------------

    static Font font() {
        return Font.of(Fonts.read(Fonts.DEJAVU_SANS)); // 700 KB of font data
    }

    static <T> T withFont(Function<Font, T> make) {
        try (Font font = font()) {
            return make.apply(font);
        }
    }

    static <T> T withFont(byte[] data, Function<Font, T> make) {
        try (Font font = Font.of(data)) {
            return make.apply(font);
        }
    }

    static Image image() {
        byte[] rgba = new byte[400 * 300 * 4];
        for (int i = 0; i < rgba.length; i++) {
            rgba[i] = (byte) (i * 31 + i / 1600);
        }
        return ImageDecoder.standard().decode(ImageWriter.PNG.encode(
                org.zarvik.stb.api.image.PixelData.of(rgba, 400, 300, 4)));
    }

    static AnimatedImage frames() {
        return ImageDecoder.standard().decodeFrames(ApiMisuseInChild.onePixelFrames(300, 300, 3), 4);
    }

    static GlyphBitmap glyph() {
        return withFont(font -> font.glyphBitmap(font.glyphIndex('@'), 0.2f, 0.2f)); // about 400 x 400
    }

    static VorbisDecoder vorbis() {
        return VorbisDecoder.open(STEREO);
    }

    static VorbisPushDecoder pushed() {
        VorbisPushDecoder decoder = VorbisPushDecoder.create();
        decoder.feed(STEREO);
        assertTrue(decoder.headersRead(), "the whole stream holds its headers");
        return decoder;
    }

    // ---- the two kinds of case ---------------------------------------------------------------------

    /**
     * Threads repeat {@code call} on one owner while it is closed: every call gives what it gave
     * before the race or throws IllegalStateException naming the owner, and every thread ends so.
     */
    static <T extends AutoCloseable> void race(String name, Supplier<T> make, String ownerName, Function<T, Object> call) {
        CASES.put(name, () -> {
            T owner = make.get();
            Object expected = call.apply(owner);
            CountDownLatch warmedUp = new CountDownLatch(WORKERS);
            AtomicReference<Throwable> failure = new AtomicReference<>();
            List<Thread> threads = new ArrayList<>();
            for (int w = 0; w < WORKERS; w++) {
                Thread thread = new Thread(() -> {
                    for (int calls = 0;; calls++) {
                        if (calls == CALLS_BEFORE_CLOSE) {
                            warmedUp.countDown();
                        }
                        Object result;
                        try {
                            result = call.apply(owner);
                        } catch (IllegalStateException e) {
                            if (!e.getMessage().startsWith(ownerName) || !e.getMessage().endsWith(" is closed")) {
                                failure.compareAndSet(null, e);
                            }
                            warmedUp.countDown(); // closed before this thread warmed up: nothing to wait for
                            return;
                        } catch (Throwable e) {
                            failure.compareAndSet(null, e);
                            warmedUp.countDown();
                            return;
                        }
                        if (!Objects.deepEquals(expected, result)) {
                            failure.compareAndSet(null, new AssertionError("call " + calls + " gave " + describe(result)
                                    + ", not " + describe(expected)));
                        }
                    }
                }, "caller-" + w);
                thread.start();
                threads.add(thread);
            }
            await(warmedUp);
            close(owner);
            join(threads);
            if (failure.get() != null) {
                throw new AssertionError(name, failure.get());
            }
            IllegalStateException after = assertThrows(IllegalStateException.class, () -> call.apply(owner));
            assertTrue(after.getMessage().startsWith(ownerName), after.getMessage());
        });
    }

    /**
     * Several threads close one owner at once, round after round: one frees it, none twice (glibc
     * aborts on a double free), and {@code use} is refused afterwards.
     */
    static <T extends AutoCloseable> void closeAtOnce(String ownerName, Supplier<T> make, Function<T, Object> use) {
        closeAtOnce(ownerName, CLOSE_ROUNDS, make, use);
    }

    static <T extends AutoCloseable> void closeAtOnce(String ownerName, int rounds, Supplier<T> make,
            Function<T, Object> use) {
        CASES.put(ownerName + ": closed by " + WORKERS + " threads at once", () -> {
            AtomicReference<T> current = new AtomicReference<>();
            CyclicBarrier start = new CyclicBarrier(WORKERS + 1), end = new CyclicBarrier(WORKERS + 1);
            List<Thread> threads = new ArrayList<>();
            for (int w = 0; w < WORKERS; w++) {
                Thread thread = new Thread(() -> {
                    for (int round = 0; round < rounds; round++) {
                        await(start);
                        close(current.get());
                        await(end);
                    }
                }, "closer-" + w);
                thread.start();
                threads.add(thread);
            }
            for (int round = 0; round < rounds; round++) {
                T owner = make.get();
                current.set(owner);
                await(start);
                await(end);
                assertThrows(IllegalStateException.class, () -> use.apply(owner), ownerName);
            }
            join(threads);
        });
    }

    // ---- helpers ------------------------------------------------------------------------------------

    static byte[] copyAndClose(GlyphBitmap bitmap) {
        try (bitmap) {
            return bitmap.toArray();
        }
    }

    static byte[] copy(ByteBuffer view) {
        byte[] bytes = new byte[view.remaining()];
        view.get(bytes);
        return bytes;
    }

    static byte[] bytes(BufferedImage image) {
        return ((DataBufferByte) image.getRaster().getDataBuffer()).getData();
    }

    static String describe(Object value) {
        if (value instanceof byte[]) {
            return "bytes of sum " + TestSupport.unsignedSum((byte[]) value);
        }
        if (value instanceof float[]) {
            return "samples " + Arrays.toString(Arrays.copyOf((float[]) value, 4)) + "...";
        }
        return String.valueOf(value);
    }

    static void close(AutoCloseable owner) {
        try {
            owner.close();
        } catch (Exception e) {
            throw new AssertionError(e);
        }
    }

    static void await(CountDownLatch latch) {
        try {
            latch.await();
        } catch (InterruptedException e) {
            throw new AssertionError(e);
        }
    }

    static void await(CyclicBarrier barrier) {
        try {
            barrier.await();
        } catch (Exception e) {
            throw new AssertionError(e);
        }
    }

    static void join(List<Thread> threads) {
        for (Thread thread : threads) {
            try {
                thread.join();
            } catch (InterruptedException e) {
                throw new AssertionError(e);
            }
        }
    }

    /** Runs the named case. */
    public static void main(String[] args) {
        CASES.get(args[0]).run();
        System.out.println("survived: " + args[0]);
    }

    /** Runs {@code name} in a child JVM in which glibc unmaps every freed block of 64 KiB or more. */
    static ChildVm.Run runInChild(String name) throws IOException, InterruptedException {
        ProcessBuilder builder = new ProcessBuilder(ChildVm.testMain(List.of(), OwnerRacesInChild.class, name));
        builder.environment().put("GLIBC_TUNABLES", "glibc.malloc.mmap_threshold=65536");
        return ChildVm.run(builder);
    }
}

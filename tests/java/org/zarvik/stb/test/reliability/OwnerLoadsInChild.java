package org.zarvik.stb.test.reliability;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.lang.reflect.Method;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.logging.Handler;
import java.util.logging.LogRecord;
import java.util.logging.Logger;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.api.font.Font;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.ImageWriter;
import org.zarvik.stb.api.image.PixelData;
import org.zarvik.stb.api.text.EasyFont;
import org.zarvik.stb.api.texture.Dxt;
import org.zarvik.stb.api.texture.DxtFormat;
import org.zarvik.stb.api.texture.DxtMode;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.TestSupport;

/**
 * Programs that forget to close owners or start a thread per task, each in a JVM of its own with a
 * 256 MB heap, measured by the resident memory the system reports for the process: it must stay
 * flat where before it grew with every forgotten owner and every dead thread. Run as a program,
 * it runs the named case, prints its figures and "survived: NAME".
 */
public final class OwnerLoadsInChild {
    /** JVM options of every case. */
    static final List<String> JVM_OPTIONS = List.of("-Xmx256m", "-XX:+UseSerialGC");

    static final Map<String, Runnable> CASES = new LinkedHashMap<>();

    static {
        // 20,000 decodes of 64 KiB each, never closed, no System.gc: 1.25 GiB if nothing frees them
        CASES.put("unclosed images", () -> {
            byte[] png = png(128, 128, false);
            ImageDecoder decoder = ImageDecoder.standard();
            for (int i = 0; i < 2_000; i++) {
                decoder.decode(png);
            }
            long before = residentBytes();
            for (int i = 0; i < 20_000; i++) {
                decoder.decode(png);
            }
            assertGrowth("20,000 unclosed 64 KiB images", before, 400 << 20);
        });
        // 3,000 threads, one after another, each using every per-thread block once
        CASES.put("platform threads", () -> {
            try (Font font = Font.of(Fonts.read(Fonts.DEJAVU_SANS))) {
                Runnable task = perThreadTask(font);
                runThreads(200, OwnerLoadsInChild::platformThread, task);
                long before = residentBytes();
                runThreads(3_000, OwnerLoadsInChild::platformThread, task);
                assertGrowth("3,000 dead platform threads", before, 48 << 20);
            }
        });
        // 1,280 threads, 64 at a time, each decoding a Vorbis stream with the default 4 MiB budget
        CASES.put("Vorbis threads", () -> {
            byte[] stream = Fonts.read(TestSupport.sourceDir().resolve("tests/fixtures/vorbis/stereo.ogg"));
            Runnable task = () -> VorbisDecoder.decode(stream);
            runThreads(128, OwnerLoadsInChild::platformThread, task);
            long before = residentBytes();
            runThreads(1_280, OwnerLoadsInChild::platformThread, task);
            assertGrowth("1,280 threads decoding Vorbis", before, 48 << 20);
        });
        // 20,000 virtual threads, 64 at a time (a JDK with virtual threads only)
        CASES.put("virtual threads", () -> {
            try (Font font = Font.of(Fonts.read(Fonts.DEJAVU_SANS))) {
                Runnable task = perThreadTask(font);
                runThreads(2_000, OwnerLoadsInChild::virtualThread, task);
                long before = residentBytes();
                runThreads(20_000, OwnerLoadsInChild::virtualThread, task);
                assertGrowth("20,000 dead virtual threads", before, 64 << 20);
            }
        });
        // with -Dzarvik.stb.leakReport=true: the forgotten image is reported with where it was made
        CASES.put("leak report", () -> {
            List<LogRecord> records = new CopyOnWriteArrayList<>();
            Logger logger = Logger.getLogger("org.zarvik.stb");
            logger.addHandler(new Handler() {
                @Override
                public void publish(LogRecord record) {
                    records.add(record);
                }

                @Override
                public void flush() {}

                @Override
                public void close() {}
            });
            byte[] png = png(8, 8, false);
            forgetOneImage(png);
            ImageDecoder.standard().decode(png).close();
            for (int i = 0; i < 1000 && records.isEmpty(); i++) {
                collect();
            }
            for (int i = 0; i < 10; i++) {
                collect(); // the closed image must never be reported, however often the collector runs
            }
            assertEquals(1, records.size(), "one report, for the forgotten image only");
            LogRecord record = records.get(0);
            assertTrue(record.getMessage().startsWith("image was never closed; the collector freed its 256 native bytes"),
                    record.getMessage());
            assertTrue(Arrays.stream(record.getThrown().getStackTrace())
                    .anyMatch(frame -> frame.getMethodName().equals("forgetOneImage")), "made in forgetOneImage");
            System.out.println(record.getMessage());
        });
        // with a limit that is not a byte count the first owner fails, naming the property and the value
        CASES.put("bad limit", () -> {
            Throwable failure = null;
            try {
                ImageDecoder.standard().decode(png(2, 2, false)).close();
            } catch (Throwable e) {
                failure = e;
            }
            assertTrue(failure instanceof ExceptionInInitializerError, String.valueOf(failure));
            String message = failure.getCause().getMessage();
            assertTrue(message.contains("zarvik.stb.maxUnclosedBytes") && message.contains("\"12x\""), message);
        });
    }

    private OwnerLoadsInChild() {}

    static void forgetOneImage(byte[] png) {
        Image forgotten = ImageDecoder.standard().decode(png);
        assertEquals(8, forgotten.width());
    }

    static void collect() {
        System.gc();
        try {
            Thread.sleep(5);
        } catch (InterruptedException e) {
            throw new AssertionError(e);
        }
    }

    /** A PNG of RGBA pixels, flat or of noise (which barely compresses). */
    static byte[] png(int width, int height, boolean noise) {
        byte[] rgba = new byte[width * height * 4];
        java.util.Random random = new java.util.Random(width);
        for (int i = 0; i < rgba.length; i++) {
            rgba[i] = noise ? (byte) random.nextInt() : (byte) 0x5a;
        }
        return ImageWriter.PNG.encode(PixelData.of(rgba, width, height, 4));
    }

    /**
     * Uses every block a thread may get: a decode of an input of about 37 KB (the decode block grows
     * for it), font metrics, a DXT block and an EasyFont layout (the shared scratch).
     */
    static Runnable perThreadTask(Font font) {
        byte[] png = png(96, 96, true);
        byte[] texels = new byte[64];
        return () -> {
            ImageDecoder.standard().decode(png).close();
            font.codepointHMetrics('A');
            Dxt.compressBlock(DxtFormat.BC1, texels, 0, new byte[8], 0, DxtMode.NORMAL);
            EasyFont.quadCount("per-thread scratch");
        };
    }

    interface Starter {
        Thread start(Runnable task) throws Exception;
    }

    static Thread platformThread(Runnable task) {
        Thread thread = new Thread(task);
        thread.start();
        return thread;
    }

    static Thread virtualThread(Runnable task) throws ReflectiveOperationException {
        Method start = Thread.class.getMethod("startVirtualThread", Runnable.class); // JDK 21 and later
        return (Thread) start.invoke(null, task);
    }

    /** Runs {@code count} threads of {@code task}, at most 64 alive at once. */
    static void runThreads(int count, Starter starter, Runnable task) {
        try {
            for (int done = 0; done < count;) {
                List<Thread> batch = new ArrayList<>();
                for (int i = 0; i < 64 && done < count; i++, done++) {
                    batch.add(starter.start(task));
                }
                for (Thread thread : batch) {
                    thread.join();
                }
            }
        } catch (Exception e) {
            throw new AssertionError(e);
        }
    }

    static void assertGrowth(String what, long before, long bound) {
        // the sanitizer's shadow and quarantine add to what the process holds: there twice the
        // bound (the normal build keeps the exact one, which every case's leak exceeds)
        if (System.getenv("ASAN_OPTIONS") != null) {
            bound *= 2;
        }
        long after = residentBytes();
        System.out.println(what + ": resident " + (before >> 20) + " MiB before, " + (after >> 20) + " MiB after");
        assertTrue(after - before < bound, what + " grew the process by " + ((after - before) >> 20)
                + " MiB; the bound is " + (bound >> 20) + " MiB");
    }

    /** The process's resident set, from /proc/self/status. */
    static long residentBytes() {
        try {
            for (String line : Files.readAllLines(Paths.get("/proc/self/status"))) {
                if (line.startsWith("VmRSS:")) {
                    return Long.parseLong(line.replaceAll("[^0-9]", "")) << 10;
                }
            }
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        throw new IllegalStateException("no VmRSS in /proc/self/status");
    }

    /** Runs the named case. */
    public static void main(String[] args) {
        CASES.get(args[0]).run();
        System.out.println("survived: " + args[0]);
    }
}

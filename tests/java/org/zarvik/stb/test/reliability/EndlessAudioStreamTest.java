package org.zarvik.stb.test.reliability;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.test.support.ChildVm;
import org.zarvik.stb.test.support.TestSupport;

/**
 * Ogg Vorbis streams of no end, in child JVMs: read through AudioSystem under a 32 MiB heap for
 * many times the heap with resident memory flat; closed while another thread reads them.
 */
class EndlessAudioStreamTest {
    /** Source bytes of the endless read; ZARVIK_ENDLESS_AUDIO_BYTES sets more for a long run (100 heaps: 3355443200). */
    static long sourceBytes() {
        String set = System.getenv("ZARVIK_ENDLESS_AUDIO_BYTES");
        if (set != null) {
            return Long.parseLong(set);
        }
        return (TestSupport.emulator().isEmpty() ? 8L : 2L) * HEAP;
    }

    /** Filler pages per link; ZARVIK_ENDLESS_AUDIO_FILLER=0 makes a run of audio only (about 21 PCM bytes a source byte). */
    static String fillerPages() {
        return System.getenv().getOrDefault("ZARVIK_ENDLESS_AUDIO_FILLER", "16");
    }

    static final long HEAP = 32L << 20;
    /** Growth of resident memory allowed after the first tenth of the read: no memory is kept per page or per link. */
    static final long RSS_GROWTH_KB = 12 * 1024;

    @Test
    void anEndlessStreamReadsForManyHeapsInBoundedMemory() throws Exception {
        long target = sourceBytes();
        ProcessBuilder builder = new ProcessBuilder(ChildVm.testMain(List.of("-Xms32m", "-Xmx32m", "-XX:+AlwaysPreTouch",
                "-XX:+UseSerialGC"), EndlessAudioInChild.class, "endless", Long.toString(target),
                fillerPages()));
        // under the sanitizer: a small quarantine, so that freed memory is given back, and twice the bound for its shadow
        String asan = builder.environment().get("ASAN_OPTIONS");
        long bound = RSS_GROWTH_KB;
        if (asan != null) {
            builder.environment().put("ASAN_OPTIONS", asan + ":quarantine_size_mb=8");
            bound *= 2;
        }
        ChildVm.Run run = ChildVm.run(builder);
        assertEquals(0, run.status(), run.describe());
        Matcher m = Pattern.compile("source (\\d+) pcm (\\d+) rss-warm (\\d+) rss-end (\\d+)").matcher(run.output());
        assertTrue(m.find(), run.output());
        long source = Long.parseLong(m.group(1)), pcm = Long.parseLong(m.group(2));
        long warm = Long.parseLong(m.group(3)), end = Long.parseLong(m.group(4));
        System.out.println("endless audio: " + source + " source bytes (" + source / HEAP + " heaps), " + pcm
                + " PCM bytes; resident " + warm + " KiB after a tenth, " + end + " KiB at the end");
        assertTrue(source >= target && pcm > source / 10, run.output());
        System.out.println("endless audio: " + pcm / HEAP + " heaps of PCM");
        // under qemu-user the process holds the emulator's translations too, which grow as the JIT's code does
        assertTrue(!TestSupport.emulator().isEmpty() || end - warm < bound, "resident memory grew by " + (end - warm) + " KiB: " + run.output());
    }

    @Test
    void closingWhileAnotherThreadReadsEndsTheRead() throws Exception {
        ChildVm.Run run = ChildVm.run(new ProcessBuilder(ChildVm.testMain(List.of("-Xcheck:jni"), EndlessAudioInChild.class,
                "close-race")));
        assertEquals(0, run.status(), run.describe());
        assertTrue(run.output().contains("races 203"), run.output());
    }
}

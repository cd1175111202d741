package org.zarvik.stb.api.image;

import java.util.concurrent.locks.Condition;
import java.util.function.LongUnaryOperator;
import java.util.concurrent.locks.ReentrantLock;
import org.zarvik.stb.STBImageWrite;
import org.zarvik.stb.host.Memory;

/**
 * Owns stb_image_write's four process-wide options (PNG compression level and filter, TGA
 * run-length encoding, flip on write) for the encodes of {@link ImageWriter} that read them (all
 * but PNG, which takes its options per call). Any number of
 * encodes that share one set of options run at once; an encode with another set waits until those
 * drain, and while it waits no encode of the set in force starts, so every set gets its turn.
 * When no encode runs, stb's globals hold the raw layer's values ({@link WriterSettings}), so
 * raw calls see what was set for them. Thread-safe; the wait is uninterruptible (an interrupt is
 * kept for the caller).
 */
final class WriteOptionsGate {
    /** stb's initial values: level 8, adaptive filter, run-length encoded TGA, no flip. */
    static final long STB_DEFAULTS = pack(8, PngFilter.ADAPTIVE.value, true, false);

    private static final ReentrantLock LOCK = new ReentrantLock();
    private static final Condition DRAINED = LOCK.newCondition();
    private static long inForce; // the options of the running encodes, while any runs
    private static int running;
    private static boolean draining; // an encode of other options waits: none of these starts
    private static long raw = STB_DEFAULTS; // the raw layer's values, in stb's globals while none runs
    private static long inGlobals = STB_DEFAULTS;

    private WriteOptionsGate() {}

    /** The options packed into one value: the level, the filter + 1, and two flags. */
    static long pack(int level, int filter, boolean runLength, boolean flip) {
        return (long) level << 32 | (filter + 1L & 0xffff) << 16 | (runLength ? 2 : 0) | (flip ? 1 : 0);
    }

    static int level(long options) {
        return (int) (options >>> 32);
    }

    static int filter(long options) {
        return (int) (options >>> 16 & 0xffff) - 1;
    }

    static boolean runLength(long options) {
        return (options & 2) != 0;
    }

    static boolean flip(long options) {
        return (options & 1) != 0;
    }

    /** The options each format's encoder reads. */
    static final long TGA_READS = 3, OTHERS_READ = 1;

    /**
     * Waits until stb's globals hold {@code options} in the fields that {@code reads} selects, for
     * one encode; {@link #leave} must follow. Encodes that differ only in fields their format does
     * not read run together.
     */
    static void enter(long options, long reads) {
        LOCK.lock();
        try {
            while (running > 0 && (((inForce ^ options) & reads) != 0 || draining)) {
                if (((inForce ^ options) & reads) != 0) {
                    draining = true;
                }
                DRAINED.awaitUninterruptibly();
            }
            if (running == 0) {
                store(options);
                inForce = options;
            }
            running++;
        } finally {
            LOCK.unlock();
        }
    }

    /** Ends an encode; the last one out gives the globals back to the raw layer. */
    static void leave() {
        LOCK.lock();
        try {
            if (--running == 0) {
                store(raw);
                draining = false;
                DRAINED.signalAll();
            }
        } finally {
            LOCK.unlock();
        }
    }

    /** The raw layer's values, as {@link WriterSettings} set them. */
    static long raw() {
        LOCK.lock();
        try {
            return raw;
        } finally {
            LOCK.unlock();
        }
    }

    /** Changes the raw values: in stb's globals at once when no encode runs, else when they drain. */
    static void updateRaw(LongUnaryOperator change) {
        LOCK.lock();
        try {
            raw = change.applyAsLong(raw);
            if (running == 0) {
                store(raw);
            }
        } finally {
            LOCK.unlock();
        }
    }

    private static void store(long options) {
        if (options == inGlobals) {
            return;
        }
        Memory.putInt(STBImageWrite.nstbi_write_png_compression_level(), level(options));
        Memory.putInt(STBImageWrite.nstbi_write_force_png_filter(), filter(options));
        Memory.putInt(STBImageWrite.nstbi_write_tga_with_rle(), runLength(options) ? 1 : 0);
        STBImageWrite.nstbi_flip_vertically_on_write(flip(options) ? 1 : 0);
        inGlobals = options;
    }
}

package org.zarvik.stb.api.internal;

import java.util.Locale;

/**
 * The count of native bytes that unclosed owners hold, and what happens past its limit. Owners
 * are small on the heap, so the collector may never run in a program that forgets to close them
 * while their native memory grows without bound; past the limit, making an owner first asks for a
 * collection and waits a little for the cleaner thread to free what was forgotten, as the JDK does
 * for direct buffers. It then goes on either way: the limit bounds what forgotten owners hold, it
 * does not refuse owners that are in use, and the next collection is asked for once another limit's
 * worth of bytes has been taken. Not part of the public API.
 *
 * <p>The count lives in {@link Lifetime}'s stripes, each under the lock that links its owners,
 * so that owners made on several threads share no counter. The total is checked against the
 * limit when a stripe has taken {@link #checkInterval()} bytes (1/64 of the limit) since its last
 * check, and at once for an owner that large: forgotten owners may pass the limit by at most a
 * quarter of it (16 stripes) before the collection is asked for.
 *
 * <p>Properties (read once, when the first owner is made):
 * <ul>
 * <li>{@value #LIMIT_PROPERTY}: the limit in bytes, with an optional suffix k, m or g (1024-based);
 *     default {@value #DEFAULT_LIMIT} (128 MiB); 0 turns the collection requests off.
 * <li>{@value #LEAK_REPORT_PROPERTY}: {@code true} records where each owner was made and logs it
 *     (System.Logger {@code org.zarvik.stb}, level WARNING) when the collector frees an owner
 *     that was never closed.
 * </ul>
 *
 * <p>Thread safety: every method may run on any thread.
 */
public final class Budget {
    /** The system property that sets the limit. */
    public static final String LIMIT_PROPERTY = "zarvik.stb.maxUnclosedBytes";
    /** The system property that turns the leak report on. */
    public static final String LEAK_REPORT_PROPERTY = "zarvik.stb.leakReport";
    /** The default limit in bytes. */
    public static final long DEFAULT_LIMIT = 128L << 20;
    private static final int MAX_SLEEPS = 9; // 1 + 2 + ... + 256 ms: about half a second at most

    private static final long LIMIT = limit(System.getProperty(LIMIT_PROPERTY));
    private static final boolean LEAK_REPORT = Boolean.getBoolean(LEAK_REPORT_PROPERTY);
    /** Bytes a stripe may take between two checks of the total. */
    private static final long CHECK_INTERVAL = LIMIT > 0 ? Math.max(1, LIMIT / 64) : Long.MAX_VALUE;
    private static final Object COLLECTING = new Object();
    /** The total at which the next collection is asked for. */
    private static volatile long trigger = LIMIT;

    private Budget() {}

    /**
     * The native bytes that unclosed owners hold now.
     *
     * @return the count in bytes
     */
    public static long unclosedBytes() {
        return Lifetime.heldBytes();
    }

    /**
     * The limit past which making an owner asks for a collection.
     *
     * @return the limit in bytes, 0 if off
     */
    public static long limit() {
        return LIMIT;
    }

    static boolean leakReport() {
        return LEAK_REPORT;
    }

    /** The bytes a stripe takes between two checks of the total against the limit. */
    static long checkInterval() {
        return CHECK_INTERVAL;
    }

    /** A stripe took {@link #checkInterval()} bytes since its last check: past the trigger, collects. */
    static void collectIfOver() {
        if (LIMIT > 0 && Lifetime.heldBytes() > trigger) {
            collect();
        }
    }

    /** Owners' bytes were taken off: once they are well under the limit, the trigger comes back to it. */
    static void credited() {
        if (trigger != LIMIT && Lifetime.heldBytes() < LIMIT / 2) {
            trigger = LIMIT; // the owners in use that raised it are gone
        }
    }

    /**
     * Asks for a collection and waits, with growing sleeps, until the total is under the limit or
     * the cleaner stops freeing; one thread at a time, the others wait for its result.
     */
    private static void collect() {
        synchronized (COLLECTING) {
            if (Lifetime.heldBytes() <= trigger) {
                return; // another thread collected meanwhile
            }
            System.gc();
            long held = Lifetime.heldBytes();
            boolean interrupted = false;
            for (int sleep = 0, millis = 1; sleep < MAX_SLEEPS && held > LIMIT; sleep++, millis <<= 1) {
                try {
                    Thread.sleep(millis);
                } catch (InterruptedException e) {
                    interrupted = true;
                }
                long now = Lifetime.heldBytes();
                if (now >= held && millis >= 8) {
                    break; // the cleaner has freed nothing more
                }
                held = now;
            }
            if (interrupted) {
                Thread.currentThread().interrupt();
            }
            // Owners in use stay: the next request comes once another limit's worth is taken.
            trigger = Math.max(LIMIT, Lifetime.heldBytes() + LIMIT / 2);
        }
    }

    static void reportLeak(String owner, long bytes, Throwable madeAt) {
        System.getLogger("org.zarvik.stb").log(System.Logger.Level.WARNING,
                owner + " was never closed; the collector freed its " + bytes + " native bytes. It was made here:",
                madeAt);
    }

    static long limit(String text) {
        if (text == null || text.isBlank()) {
            return DEFAULT_LIMIT;
        }
        String value = text.trim().toLowerCase(Locale.ROOT);
        int shift = switch (value.charAt(value.length() - 1)) {
            case 'k' -> 10;
            case 'm' -> 20;
            case 'g' -> 30;
            default -> 0;
        };
        try {
            long number = Long.parseLong(shift == 0 ? value : value.substring(0, value.length() - 1));
            if (number < 0 || number > Long.MAX_VALUE >> shift) {
                throw new NumberFormatException();
            }
            return number << shift;
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException("system property " + LIMIT_PROPERTY + " is \"" + text
                    + "\"; expected a byte count from 0 to " + Long.MAX_VALUE + ", optionally followed by k, m or g");
        }
    }
}

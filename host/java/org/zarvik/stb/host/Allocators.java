package org.zarvik.stb.host;

import org.zarvik.stb.LibSTB;

/**
 * Allocator tables for {@link LibSTB#setupMalloc}: libc's functions, and counting wrappers
 * around them for tests (call counts, bytes, the last block freed, live blocks, and a switch that
 * makes the k-th allocation from now on fail).
 */
public final class Allocators {
    static {
        HostSupport.load();
    }

    /** Indices into a table and into the call counters. */
    public static final int MALLOC = 0, CALLOC = 1, REALLOC = 2, FREE = 3, ALIGNED_ALLOC = 4, ALIGNED_FREE = 5;

    private Allocators() {}

    /** libc's malloc, calloc, realloc, free, aligned_alloc and free (as aligned_free), in table order. */
    public static native long[] libcTable();

    /** The counting wrappers, in table order. */
    public static native long[] countingTable();

    /** Clears every counter and the failure switch. */
    public static native void resetCounts();

    /** Calls made to the entry at {@code index} since the last reset. */
    public static native long calls(int index);

    /** Bytes requested by malloc and realloc since the last reset. */
    public static native long bytesRequested();

    /** Blocks obtained and not yet freed through the counting table since the last reset. */
    public static native long liveBlocks();

    /** The last non-null address passed to the counting free. */
    public static native long lastFreed();

    /** Makes the {@code k}-th malloc or realloc from now on (1 = the next) return null; 0 turns it off. */
    public static native void failAllocation(int k);

    /**
     * The current value of an exported allocator pointer ({@code org_zarvik_malloc}, ...) of the
     * loaded library file {@code library}, read by its name at version ZARVIK; -1 if not found.
     */
    public static native long exportedEntry(String library, String symbol);

    private static void install(long[] table) {
        LibSTB.setupMalloc(table[MALLOC], table[CALLOC], table[REALLOC], table[FREE], table[ALIGNED_ALLOC],
                table[ALIGNED_FREE]);
    }

    /** Installs libc's allocator into the library's table. */
    public static void installLibc() {
        install(libcTable());
    }

    /** Installs the counting wrappers and resets their counters. */
    public static void installCounting() {
        resetCounts();
        install(countingTable());
    }
}

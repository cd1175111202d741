package org.zarvik.stb.host;

import org.zarvik.stb.LibSTB;

/**
 * Allocator tables for {@link LibSTB#setupMalloc}: six native function addresses in the order of
 * its parameters, and libc's own table. Install one before any native that allocates or frees
 * through the table, and before several threads use the library (the table is read without
 * synchronisation).
 */
public final class Allocators {
    static {
        HostSupport.load();
    }

    /** Indices of the entries in a table. */
    public static final int MALLOC = 0, CALLOC = 1, REALLOC = 2, FREE = 3, ALIGNED_ALLOC = 4, ALIGNED_FREE = 5;

    /** Number of entries in a table. */
    public static final int ENTRIES = 6;

    private Allocators() {}

    /**
     * libc's malloc, calloc, realloc, free, aligned_alloc and free (as aligned_free), in table order.
     *
     * @return a new table of the six function addresses
     */
    public static native long[] libcTable();

    /**
     * Installs a table of {@link #ENTRIES} function addresses, indexed by {@link #MALLOC} to
     * {@link #ALIGNED_FREE}, into the library's allocator table.
     *
     * @param table the function addresses, in the order of {@link LibSTB#setupMalloc}'s parameters
     * @throws IllegalArgumentException if the table does not have six entries
     */
    public static void install(long[] table) {
        if (table.length != ENTRIES) {
            throw new IllegalArgumentException("an allocator table has " + ENTRIES + " entries, not " + table.length);
        }
        LibSTB.setupMalloc(table[MALLOC], table[CALLOC], table[REALLOC], table[FREE], table[ALIGNED_ALLOC],
                table[ALIGNED_FREE]);
    }

    /** Installs libc's allocator into the library's table. */
    public static void installLibc() {
        install(libcTable());
    }
}

package org.zarvik.stb;

/**
 * The library itself: installs the allocator table that stb's image, resize and font modules use.
 *
 * <p>Thread safety: the table is one for the process; install it before any thread calls a native
 * that allocates.
 */
public final class LibSTB {
    static {
        Library.load();
    }

    private LibSTB() {}

    /**
     * Installs the six allocator functions (native function addresses) that the library's
     * allocating natives use. Call once, before any native that allocates or frees through it;
     * a later call replaces all six entries.
     */
    public static native void setupMalloc(long malloc, long calloc, long realloc, long free, long aligned_alloc,
            long aligned_free);
}

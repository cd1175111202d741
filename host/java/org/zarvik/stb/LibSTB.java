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
     * a later call replaces all six entries. stb's modules in this build call only malloc, realloc
     * and free; the other three are kept in the table.
     *
     * @param malloc address of {@code void *malloc(size_t size)}
     * @param calloc address of {@code void *calloc(size_t count, size_t size)}
     * @param realloc address of {@code void *realloc(void *block, size_t size)}
     * @param free address of {@code void free(void *block)}, which must accept null
     * @param aligned_alloc address of {@code void *aligned_alloc(size_t alignment, size_t size)}
     * @param aligned_free address of the function that frees blocks from {@code aligned_alloc}
     */
    public static native void setupMalloc(long malloc, long calloc, long realloc, long free, long aligned_alloc,
            long aligned_free);
}

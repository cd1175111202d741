package org.zarvik.stb.api;

import org.zarvik.stb.LibSTB;
import org.zarvik.stb.host.Allocators;

/**
 * The allocator table through which stb's image, resize and font code obtain and release memory.
 *
 * <p>Nothing needs to be done to use the API: the first call that needs the table installs libc's
 * allocator. A program that wants its own allocator installs it with {@link #install} before that
 * first call; once the table is in use it cannot change, since blocks already handed out must be
 * freed by the allocator that made them.
 *
 * <p>Thread safety: all methods may be called from any thread; installation happens exactly once.
 */
public final class Allocator {
    private static volatile boolean installed;

    private Allocator() {}

    /**
     * Installs libc's allocator if no table is installed yet. The API calls this before every call
     * that allocates or frees through the table; callers of the API never need to.
     */
    public static void ensureInstalled() {
        if (!installed) {
            synchronized (Allocator.class) {
                if (!installed) {
                    long[] libc = Allocators.libcTable();
                    LibSTB.setupMalloc(libc[0], libc[1], libc[2], libc[3], libc[4], libc[5]);
                    installed = true;
                }
            }
        }
    }

    /**
     * Installs a table of native allocator functions, given by address, for all later use.
     *
     * @param malloc address of a {@code void *(size_t)} malloc
     * @param calloc address of a {@code void *(size_t, size_t)} calloc
     * @param realloc address of a {@code void *(void *, size_t)} realloc
     * @param free address of a {@code void (void *)} free
     * @param alignedAlloc address of a {@code void *(size_t alignment, size_t size)} aligned allocation
     * @param alignedFree address of the {@code void (void *)} that frees aligned blocks
     * @throws IllegalArgumentException if any address is 0
     * @throws IllegalStateException if a table is already installed (explicitly or by first use)
     */
    public static void install(long malloc, long calloc, long realloc, long free, long alignedAlloc,
            long alignedFree) {
        long[] table = {malloc, calloc, realloc, free, alignedAlloc, alignedFree};
        String[] names = {"malloc", "calloc", "realloc", "free", "alignedAlloc", "alignedFree"};
        for (int i = 0; i < table.length; i++) {
            if (table[i] == 0) {
                throw new IllegalArgumentException(names[i] + " address is 0; every entry of the table must be a function");
            }
        }
        synchronized (Allocator.class) {
            if (installed) {
                throw new IllegalStateException("the allocator table is already installed and in use; install before the first API call");
            }
            LibSTB.setupMalloc(malloc, calloc, realloc, free, alignedAlloc, alignedFree);
            installed = true;
        }
    }

    /**
     * Whether a table has been installed, by {@link #install} or by first use.
     *
     * @return true once the table is installed
     */
    public static boolean isInstalled() {
        return installed;
    }
}

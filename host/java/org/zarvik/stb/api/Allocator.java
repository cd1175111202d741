package org.zarvik.stb.api;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import org.zarvik.stb.LibSTB;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.host.ImageDecoding;

/**
 * The allocator table through which stb's image, resize and font code obtain and release memory,
 * the API's image decoder (its own copy of stb_image in the host support) included.
 *
 * <p>Nothing needs to be done to use the API: the first call that needs the table installs libc's
 * allocator. A program that wants its own allocator installs it with {@link #install} before that
 * first call; once the table is in use it cannot change, since blocks already handed out must be
 * freed by the allocator that made them.
 *
 * <p>Thread safety: all methods may be called from any thread; installation happens exactly once.
 */
public final class Allocator {
    private static final String MAPS = "/proc/self/maps";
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
                    use(libc[0], libc[1], libc[2], libc[3], libc[4], libc[5]);
                }
            }
        }
    }

    /**
     * Installs a table of native allocator functions, given by address, for all later use. Each
     * address must lie in the executable code of a library loaded from a file (checked against the
     * process's memory map), so a number that is no function is refused rather than jumped to;
     * that each is the allocator function it claims to be remains the caller's promise.
     *
     * @param malloc address of a {@code void *(size_t)} malloc
     * @param calloc address of a {@code void *(size_t, size_t)} calloc
     * @param realloc address of a {@code void *(void *, size_t)} realloc
     * @param free address of a {@code void (void *)} free
     * @param alignedAlloc address of a {@code void *(size_t alignment, size_t size)} aligned allocation
     * @param alignedFree address of the {@code void (void *)} that frees aligned blocks
     * @throws IllegalArgumentException if any address is 0 or lies outside the code of every
     *     library loaded from a file (the raw layer's {@link Allocators#install} takes any table)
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
        for (int i = 0; i < table.length; i++) {
            if (!inLoadedCode(table[i])) {
                throw new IllegalArgumentException(names[i] + " address 0x" + Long.toHexString(table[i])
                        + " is not in the code of any library loaded from a file (" + MAPS
                        + "); the table must hold functions. A table of other addresses can only be installed"
                        + " through the raw layer, org.zarvik.stb.host.Allocators");
            }
        }
        synchronized (Allocator.class) {
            if (installed) {
                throw new IllegalStateException("the allocator table is already installed and in use; install before the first API call");
            }
            use(malloc, calloc, realloc, free, alignedAlloc, alignedFree);
        }
    }

    /** Installs the table into the library and into the API's own image decoder, once. */
    private static void use(long malloc, long calloc, long realloc, long free, long alignedAlloc, long alignedFree) {
        ImageDecoding.useAllocator(malloc, realloc, free);
        LibSTB.setupMalloc(malloc, calloc, realloc, free, alignedAlloc, alignedFree);
        installed = true;
    }

    /**
     * Whether {@code address} lies in an executable mapping of a file, as the process's memory map
     * lists it: the least a function of a loaded library satisfies.
     */
    private static boolean inLoadedCode(long address) {
        List<String> maps;
        try {
            maps = Files.readAllLines(Path.of(MAPS));
        } catch (IOException e) {
            throw new UncheckedIOException("cannot read " + MAPS + " to check the allocator table", e);
        }
        for (String line : maps) {
            // start-end perms offset dev inode path
            String[] fields = line.trim().split("\\s+", 6);
            if (fields.length < 6 || fields[1].length() < 3 || fields[1].charAt(2) != 'x'
                    || !fields[5].startsWith("/")) {
                continue;
            }
            int dash = fields[0].indexOf('-');
            long start = Long.parseUnsignedLong(fields[0].substring(0, dash), 16);
            long end = Long.parseUnsignedLong(fields[0].substring(dash + 1), 16);
            if (Long.compareUnsigned(address, start) >= 0 && Long.compareUnsigned(address, end) < 0) {
                return true;
            }
        }
        return false;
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

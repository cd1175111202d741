package org.zarvik.stb.host;

/**
 * libc's allocator functions, for memory that stb obtains from libc directly rather than through
 * the library's allocator table: the sample buffers of the whole-stream Vorbis decoders.
 */
public final class Libc {
    static {
        HostSupport.load();
    }

    private Libc() {}

    /**
     * The address of libc's {@code free}.
     *
     * @return the function's address
     */
    public static native long freeAddress();

    /**
     * Calls libc's {@code free} on a block that libc's {@code malloc} or {@code realloc} returned (0 is accepted).
     *
     * @param block the block's address, or 0
     */
    public static native void free(long block);

    /**
     * libc's {@code malloc_usable_size} of a live block: at least the size that was asked for.
     *
     * @param block the address of a block libc allocated and has not freed
     * @return the usable size in bytes
     */
    public static native long mallocUsableSize(long block);
}

package org.zarvik.stb.api.internal;


/**
 * Per-thread native scratch memory for the out-parameters of the address forms of the natives
 * (metrics, boxes, sizes): cheaper than pinning Java arrays, which costs two VM calls per array.
 * Not part of the public API.
 *
 * <p>Each thread has its own block, which grows on demand and lives as long as the thread's
 * {@link ThreadLocal} entry (a few hundred bytes for the common calls); the collector frees it
 * after the thread ends. A caller must not hold an address across another call that may use the
 * scratch on the same thread.
 */
public final class Scratch {
    private static final int INITIAL_SIZE = 256;
    private static final ThreadLocal<Scratch> PER_THREAD = ThreadLocal.withInitial(Scratch::new);

    private NativeBuffer block;
    private long address;
    private long size;

    private Scratch() {}

    /**
     * The calling thread's scratch block, at least {@code bytes} bytes long and 16-byte aligned.
     * Its content is unspecified.
     *
     * @param bytes the bytes needed
     * @return the block's address, valid until the next call on this thread that needs more
     * @throws OutOfMemoryError if libc has no memory for it
     */
    public static long of(long bytes) {
        Scratch scratch = PER_THREAD.get();
        if (bytes > scratch.size) {
            long size = Math.max(INITIAL_SIZE, Long.highestOneBit(Math.max(1, bytes - 1)) << 1);
            NativeBuffer larger = NativeBuffer.allocate(size);
            if (scratch.block != null) {
                scratch.block.close();
            }
            scratch.block = larger;
            scratch.address = larger.address();
            scratch.size = size;
        }
        return scratch.address;
    }
}

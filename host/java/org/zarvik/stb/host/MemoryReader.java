package org.zarvik.stb.host;

/**
 * An {@code stbi_io_callbacks} record whose read, skip and eof functions read from a block of
 * native memory. {@link #open} makes a user pointer over a block; pass {@link #callbacks()} and that
 * pointer to the callback loaders.
 */
public final class MemoryReader {
    static {
        HostSupport.load();
    }

    private MemoryReader() {}

    /** Address of a static {@code stbi_io_callbacks} record reading from a user pointer of {@link #open}. */
    public static native long callbacks();

    /** A new reader state over {@code length} bytes at {@code data}; release with {@link #close}. */
    public static native long open(long data, int length);

    /** Number of read calls made on the reader. */
    public static native int reads(long reader);

    /** Current read position in bytes. */
    public static native int position(long reader);

    public static native void close(long reader);
}

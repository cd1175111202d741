package org.zarvik.stb.host;

/**
 * A write function for the {@code STBImageWrite} {@code _to_func} natives: {@link #function()} is
 * an {@code stbi_write_func} address, {@link #open()} a context for it that collects every block
 * it receives, in order, and counts the calls.
 */
public final class WriteBuffer implements AutoCloseable {
    static {
        HostSupport.load();
    }

    /** The context address to pass with {@link #function()}. */
    public final long context;

    public WriteBuffer() {
        context = open();
        if (context == 0) {
            throw new OutOfMemoryError("write buffer");
        }
    }

    /** Address of the write function. */
    public static native long function();

    /** A new, empty context; release with {@link #close(long)}. */
    public static native long open();

    /** Number of times the write function was called with the context. */
    public static native int calls(long context);

    /** Everything written so far, or null if the buffer could not grow. */
    public static native byte[] contents(long context);

    public static native void close(long context);

    /**
     * Calls a function of the type {@code unsigned char *(unsigned char *data, int data_len,
     * int *out_len, int quality)} at {@code function} (stb_image_write's zlib compressor).
     */
    public static native long callZlibCompress(long function, long data, int data_len, long out_len, int quality);

    public int calls() {
        return calls(context);
    }

    public byte[] contents() {
        return contents(context);
    }

    @Override
    public void close() {
        close(context);
    }
}

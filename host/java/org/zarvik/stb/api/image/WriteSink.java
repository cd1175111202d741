package org.zarvik.stb.api.image;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.ByteBuffer;
import org.zarvik.stb.api.internal.Lifetime;
import org.zarvik.stb.host.HostSupport;
import org.zarvik.stb.host.Memory;

/**
 * The write function the encoders write through: a growing libc block in the host-support library
 * that collects what stb_image_write produces. Not thread-safe: one encode uses one sink.
 */
final class WriteSink implements AutoCloseable {
    static {
        HostSupport.load();
    }

    private static final long FUNCTION = writeFunction();
    private final long context;
    private final Lifetime life;

    WriteSink() {
        context = open();
        if (context == 0) {
            throw new OutOfMemoryError("no native memory for an image write buffer");
        }
        life = Lifetime.of(this, "image write buffer", 0, new Free(context));
    }

    private static native long writeFunction();

    private static native long open();

    private static native long length(long sink);

    private static native long data(long sink);

    private static native boolean failed(long sink);

    private static native void close(long sink);

    /** The {@code stbi_write_func} address. */
    long function() {
        return FUNCTION;
    }

    /** The context to pass with {@link #function()}. */
    long context() {
        return context;
    }

    /** Throws if a block could not be kept; what was collected is then incomplete. */
    private void checkComplete() {
        if (failed(context)) {
            throw new OutOfMemoryError("no native memory to hold the encoded image");
        }
    }

    byte[] toByteArray() {
        checkComplete();
        long length = length(context);
        if (length > Integer.MAX_VALUE - 8) {
            throw new OutOfMemoryError("encoded image of " + length + " bytes does not fit a Java array");
        }
        byte[] bytes = new byte[(int) length];
        if (length > 0) {
            Memory.getBytes(data(context), bytes, 0, (int) length);
        }
        return bytes;
    }

    /** What was written, as a view valid until close. */
    ByteBuffer view() {
        checkComplete();
        long length = length(context);
        return length == 0 ? ByteBuffer.allocate(0) : Memory.view(data(context), length);
    }

    void writeTo(OutputStream out) throws IOException {
        ByteBuffer view = view();
        byte[] chunk = new byte[(int) Math.min(view.remaining(), 1 << 16)];
        while (view.hasRemaining()) {
            int n = Math.min(chunk.length, view.remaining());
            view.get(chunk, 0, n);
            out.write(chunk, 0, n);
        }
    }

    @Override
    public void close() {
        life.close();
    }

    /** Frees the buffer; refers to it, never to the sink. */
    private static final class Free implements Runnable {
        private final long context;

        Free(long context) {
            this.context = context;
        }

        @Override
        public void run() {
            close(context);
        }
    }
}

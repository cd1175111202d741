package org.zarvik.stb.api.image;

import java.io.IOException;
import java.io.InputStream;
import java.lang.ref.Reference;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.channels.FileChannel;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.Objects;
import org.zarvik.stb.api.internal.MappedMemory;
import org.zarvik.stb.api.internal.NativeBuffer;
import org.zarvik.stb.host.Memory;

/**
 * Encoded bytes in native memory for the memory forms of the natives: a direct buffer's own
 * memory, a copy in the call's {@link DecodeScratch} (small arrays), or a copy the API owns; with
 * the call's scratch block for the out-parameters. Not thread-safe; used for one call on one
 * thread, and closed after it.
 */
final class EncodedData implements AutoCloseable {
    private final long address;
    private final int length;
    private final NativeBuffer owned;
    private final Object keepAlive;
    /** The call's block: it holds the data when {@link #lent}, and the out-parameters always. */
    private final DecodeScratch scratch;
    private final boolean lent;
    private ByteBuffer view;

    private EncodedData(long address, int length, NativeBuffer owned, Object keepAlive, DecodeScratch scratch,
            boolean lent) {
        this.address = address;
        this.length = length;
        this.owned = owned;
        this.keepAlive = keepAlive;
        this.scratch = scratch;
        this.lent = lent;
    }

    private EncodedData(long address, int length, NativeBuffer owned, Object keepAlive) {
        this(address, length, owned, keepAlive, DecodeScratch.take(), false);
    }

    static EncodedData of(byte[] data) {
        Objects.requireNonNull(data, "data");
        DecodeScratch scratch = DecodeScratch.take();
        long lent = scratch.lend(data);
        if (lent != 0) {
            return new EncodedData(lent, data.length, null, null, scratch, true);
        }
        scratch.giveBack();
        return copy(NativeBuffer.copyOf(data, 0, data.length, 0), data.length);
    }

    static EncodedData of(ByteBuffer data) {
        Objects.requireNonNull(data, "data");
        if (data.isDirect()) {
            long base = Memory.address(data);
            if (base != 0 && MappedMemory.usableInPlace(base + data.position(), data.remaining())) {
                return new EncodedData(base + data.position(), data.remaining(), null, data);
            }
        }
        return copy(NativeBuffer.copyOf(data, 0), data.remaining());
    }

    static EncodedData of(Path path) throws IOException {
        Objects.requireNonNull(path, "path");
        try (FileChannel channel = FileChannel.open(path, StandardOpenOption.READ)) {
            long size = channel.size();
            if (size > Integer.MAX_VALUE) {
                throw new IllegalArgumentException(path + " holds " + size + " bytes; at most "
                        + Integer.MAX_VALUE + " can be decoded");
            }
            NativeBuffer block = NativeBuffer.allocate(size);
            try {
                ByteBuffer view = block.view(0, size);
                while (view.hasRemaining() && channel.read(view) >= 0) {
                    // a file that shrinks while read ends early; stb sees what was read
                }
                return copy(block, view.position());
            } catch (IOException | RuntimeException | Error e) {
                block.close();
                throw e;
            }
        }
    }

    static EncodedData of(InputStream in) throws IOException {
        Objects.requireNonNull(in, "in");
        return of(in.readAllBytes());
    }

    private static EncodedData copy(NativeBuffer block, int length) {
        return new EncodedData(block.address(), length, block, null);
    }

    long address() {
        return address;
    }

    int length() {
        return length;
    }

    /** The call's block: the one that holds the data, if it does. */
    DecodeScratch scratch() {
        return scratch;
    }

    /** A big-endian view for reading headers, made once (making one through JNI costs more than a small decode). */
    ByteBuffer view() {
        if (view == null) {
            view = length == 0 ? ByteBuffer.allocate(0) : lent ? scratch.inputView(length)
                    : Memory.view(address, length).order(ByteOrder.BIG_ENDIAN);
        }
        return view;
    }

    @Override
    public void close() {
        if (owned != null) {
            owned.close();
        }
        scratch.giveBack();
        Reference.reachabilityFence(keepAlive);
    }
}

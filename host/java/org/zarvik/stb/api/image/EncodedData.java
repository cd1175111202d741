package org.zarvik.stb.api.image;

import java.io.IOException;
import java.io.InputStream;
import java.lang.ref.Reference;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Path;
import java.util.Objects;
import org.zarvik.stb.api.internal.FileBytes;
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
    private String origin;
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

    /** The bytes of a file, read through its file system; at most {@link Integer#MAX_VALUE}, stb's limit. */
    static EncodedData of(Path path) throws IOException {
        NativeBuffer block = FileBytes.readNative(path, Integer.MAX_VALUE, "an image", 0);
        EncodedData data = copy(block, (int) block.size());
        data.origin = path.toString();
        return data;
    }

    static EncodedData of(InputStream in) throws IOException {
        Objects.requireNonNull(in, "in");
        return of(in.readAllBytes());
    }

    private static EncodedData copy(NativeBuffer block, int length) {
        return new EncodedData(block.address(), length, block, null);
    }

    /** The file the bytes came from, for messages, or null. */
    String origin() {
        return origin;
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

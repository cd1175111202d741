package org.zarvik.stb.api.image;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import org.zarvik.stb.host.Memory;

/**
 * The calling thread's native block for the decoders: {@value #OUT_BYTES} bytes of out-parameters
 * (sizes, channels, the GIF delay pointer) followed by room for an input of up to
 * {@value #MAX_INPUT} bytes, with a view that reads and writes both without a native call. A small
 * image then costs no allocation and no JNI copy per decode; larger inputs get a block of their own.
 * The block grows on demand to at most {@code OUT_BYTES + MAX_INPUT} bytes and lives as long as the
 * thread's entry.
 */
final class DecodeScratch {
    /** Bytes of out-parameters at the start of the block. */
    static final int OUT_BYTES = 32;
    /** The largest input copied into the block. */
    static final int MAX_INPUT = 64 << 10;
    private static final int FIRST_INPUT = 4 << 10;
    private static final ThreadLocal<DecodeScratch> PER_THREAD = ThreadLocal.withInitial(DecodeScratch::new);

    private long address;
    private ByteBuffer view;
    private ByteBuffer input;
    private int inputCapacity;
    private boolean lent;

    private DecodeScratch() {
        grow(FIRST_INPUT);
    }

    static DecodeScratch get() {
        return PER_THREAD.get();
    }

    /** The out-parameters' address: {@value #OUT_BYTES} bytes. */
    long out() {
        return address;
    }

    /** Reads an out-parameter int at {@code offset}. */
    int outInt(int offset) {
        return view.getInt(offset);
    }

    /**
     * Copies {@code data} behind the out-parameters and returns its address, or 0 when it is larger
     * than {@link #MAX_INPUT} or the block is lent already; {@link #giveBack} ends the loan.
     */
    long lend(byte[] data) {
        if (lent || data.length > MAX_INPUT) {
            return 0;
        }
        if (data.length > inputCapacity) {
            grow(Math.min(MAX_INPUT, Integer.highestOneBit(data.length - 1) << 1));
        }
        view.put(OUT_BYTES, data);
        lent = true;
        return address + OUT_BYTES;
    }

    /**
     * A big-endian view of the lent input, {@code length} bytes: the thread's one view, whose
     * position and limit its readers leave alone.
     */
    ByteBuffer inputView(int length) {
        return input.limit(length);
    }

    void giveBack() {
        lent = false;
    }

    private void grow(int capacity) {
        long block = Memory.malloc(OUT_BYTES + capacity);
        if (block == 0) {
            throw new OutOfMemoryError("no native memory for a " + (OUT_BYTES + capacity) + "-byte decode block");
        }
        Memory.free(address);
        address = block;
        view = Memory.view(block, OUT_BYTES + capacity);
        input = view.slice(OUT_BYTES, capacity).order(ByteOrder.BIG_ENDIAN);
        inputCapacity = capacity;
    }
}

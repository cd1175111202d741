package org.zarvik.stb.api.image;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.concurrent.atomic.AtomicReferenceArray;
import org.zarvik.stb.api.internal.NativeBuffer;

/**
 * A native block for one decode: {@value #OUT_BYTES} bytes of out-parameters (sizes, channels, the
 * GIF delay pointer) followed by room for an input of up to {@value #MAX_INPUT} bytes, with a view
 * that reads and writes both without a native call. A small image then costs no allocation and no
 * JNI copy per decode; larger inputs get a block of their own. A block grows on demand to at most
 * {@code OUT_BYTES + MAX_INPUT} bytes.
 *
 * <p>Blocks come from a small shared pool, taken for one decode and given back after it, not from
 * the threads: a program that starts a thread (or a virtual thread) per task keeps no block per
 * thread. The pool keeps at most {@link #SLOTS} blocks; a block given back to a full pool is freed.
 */
final class DecodeScratch {
    /** Bytes of out-parameters at the start of the block. */
    static final int OUT_BYTES = 48;
    /** The largest input copied into the block. */
    static final int MAX_INPUT = 64 << 10;
    private static final int FIRST_INPUT = 4 << 10;
    /** Blocks kept: two per processor (a power of two), for decodes on every core at once. */
    static final int SLOTS = Integer.highestOneBit(Math.max(1, 2 * Runtime.getRuntime().availableProcessors() - 1)) << 1;
    /** Slots tried on each side before a new block is made or a given-back one freed. */
    private static final int PROBES = Math.min(4, SLOTS);
    private static final AtomicReferenceArray<DecodeScratch> POOL = new AtomicReferenceArray<>(SLOTS);

    private NativeBuffer block;
    private long address;
    private ByteBuffer view;
    private ByteBuffer input;
    private int inputCapacity;
    /** The slot this block was taken from, where it goes back first. */
    private int slot;

    private DecodeScratch() {
        grow(FIRST_INPUT);
    }

    /** A block for one decode, the caller's alone until {@link #giveBack}. */
    static DecodeScratch take() {
        int first = (int) Thread.currentThread().getId();
        for (int i = 0; i < PROBES; i++) {
            int slot = (first + i) & (SLOTS - 1);
            DecodeScratch scratch;
            if (POOL.get(slot) != null && (scratch = POOL.getAndSet(slot, null)) != null) {
                scratch.slot = slot;
                return scratch;
            }
        }
        DecodeScratch made = new DecodeScratch();
        made.slot = first & (SLOTS - 1);
        return made;
    }

    /** Ends the decode's use of the block: back to the pool, or freed when the pool is full. */
    void giveBack() {
        for (int i = 0; i < PROBES; i++) {
            int at = (slot + i) & (SLOTS - 1);
            if (POOL.get(at) == null && POOL.compareAndSet(at, null, this)) {
                return;
            }
        }
        block.close();
    }

    /** The out-parameters' address: {@value #OUT_BYTES} bytes. */
    long out() {
        return address;
    }

    /** Reads an out-parameter int at {@code offset}. */
    int outInt(int offset) {
        return view.getInt(offset);
    }

    /** Reads an out-parameter address at {@code offset}. */
    long outLong(int offset) {
        return view.getLong(offset);
    }

    /**
     * Copies {@code data} behind the out-parameters and returns its address, or 0 when it is larger
     * than {@link #MAX_INPUT}.
     */
    long lend(byte[] data) {
        if (data.length > MAX_INPUT) {
            return 0;
        }
        room(data.length);
        view.put(OUT_BYTES, data);
        return address + OUT_BYTES;
    }

    /**
     * Copies the remaining bytes of {@code data}, at most {@value #MAX_INPUT}, into the block
     * without moving its position.
     *
     * @return the copy's address
     */
    long lend(ByteBuffer data) {
        int length = data.remaining();
        room(length);
        view.put(OUT_BYTES, data, data.position(), length);
        return address + OUT_BYTES;
    }

    private void room(int length) {
        if (length > inputCapacity) {
            grow(Math.min(MAX_INPUT, Integer.highestOneBit(length - 1) << 1));
        }
    }

    /**
     * A big-endian view of the lent input, {@code length} bytes: the block's one view, whose
     * position and limit its readers leave alone.
     */
    ByteBuffer inputView(int length) {
        return input.limit(length);
    }

    private void grow(int capacity) {
        NativeBuffer larger = NativeBuffer.allocate(OUT_BYTES + capacity);
        if (block != null) {
            block.close();
        }
        block = larger;
        address = larger.address();
        view = larger.view(0, OUT_BYTES + capacity);
        input = view.slice(OUT_BYTES, capacity).order(ByteOrder.BIG_ENDIAN);
        inputCapacity = capacity;
    }
}

package org.zarvik.stb.api.internal;

import java.nio.ByteBuffer;
import org.zarvik.stb.host.Memory;

/**
 * A block of native memory from libc that this object owns: its address for the natives and a
 * direct-buffer view for Java. Used inside the API for inputs, records and scratch space; it is
 * not part of the public API.
 *
 * <p>Its memory has a {@link Lifetime}: {@link #close} may be called any number of times from any
 * thread and frees once, a block that becomes unreachable unclosed is freed by the collector, and
 * its bytes count towards the unclosed total. An owner that keeps blocks guards their use with its
 * own lifetime (or with {@link #acquire}/{@link #release}), since {@link #address} hands out a
 * bare address.
 */
public final class NativeBuffer implements AutoCloseable {
    private final long address;
    private final long size;
    private final Lifetime life;

    private NativeBuffer(long address, long size, Runnable free) {
        this.address = address;
        this.size = size;
        this.life = Lifetime.of(this, "native block", size, free);
    }

    /** A block of libc's, freed by {@link Memory#free}: no action object per block. */
    private NativeBuffer(long address, long size) {
        this.address = address;
        this.size = size;
        this.life = Lifetime.of(this, "native block", size, address, Memory::free);
    }

    /**
     * A zero-filled block of {@code size} bytes (at least one byte is allocated).
     *
     * @param size the size in bytes, 0 or more
     * @return the new block
     * @throws IllegalArgumentException if {@code size} is negative
     * @throws OutOfMemoryError if libc has no memory for it
     */
    public static NativeBuffer allocate(long size) {
        if (size < 0) {
            throw new IllegalArgumentException("native block size " + size + " is negative");
        }
        long address = Memory.calloc(Math.max(1, size));
        if (address == 0) {
            throw new OutOfMemoryError("native allocation of " + size + " bytes failed");
        }
        return new NativeBuffer(address, size);
    }

    /**
     * A zero-filled block of {@code size} bytes in pages of its own from the system, given back
     * whole on close: only the pages written are ever committed, and none stays behind in a
     * thread's malloc arena. For large work areas made per task: glibc serves a block of a few
     * MiB from the heap of the thread's arena once its mmap threshold has risen (after the first
     * such block is freed), and keeps the pages written there when it is freed, so that a program
     * starting a thread per task grows by such a block per arena.
     *
     * @param size the size in bytes, 1 or more
     * @return the new block
     * @throws IllegalArgumentException if {@code size} is below 1
     * @throws OutOfMemoryError if the system has no memory for it
     */
    public static NativeBuffer mapped(long size) {
        if (size < 1) {
            throw new IllegalArgumentException("mapped block size " + size + " is below 1");
        }
        long address = Memory.map(size);
        if (address == 0) {
            throw new OutOfMemoryError("mapping " + size + " bytes failed");
        }
        return new NativeBuffer(address, size, () -> Memory.unmap(address, size)); // refers to no block object
    }

    /**
     * A native copy of {@code length} bytes of {@code bytes} from {@code offset}, followed by
     * {@code padding} zero bytes.
     *
     * @param bytes the source
     * @param offset first byte copied
     * @param length bytes copied
     * @param padding zero bytes after the copy
     * @return the new block, {@code length + padding} bytes long
     */
    public static NativeBuffer copyOf(byte[] bytes, int offset, int length, int padding) {
        Checks.fromIndexSize(offset, length, bytes.length);
        NativeBuffer block = allocate((long) length + padding);
        Memory.putBytes(block.address, bytes, offset, length);
        return block;
    }

    /**
     * A native copy of the remaining bytes of {@code buffer} (its position is not changed), followed
     * by {@code padding} zero bytes.
     *
     * @param buffer the source
     * @param padding zero bytes after the copy
     * @return the new block, {@code buffer.remaining() + padding} bytes long
     * @throws IllegalStateException if the buffer's memory faults while read (a truncated mapped file)
     */
    public static NativeBuffer copyOf(ByteBuffer buffer, int padding) {
        int length = buffer.remaining();
        NativeBuffer block = allocate((long) length + padding);
        try {
            MappedMemory.copy("the buffer of " + length + " bytes", block.view(0, length), buffer, buffer.position(),
                    length);
        } catch (RuntimeException e) {
            block.close();
            throw e;
        }
        return block;
    }

    /**
     * The block's address.
     *
     * @return the address
     * @throws IllegalStateException after close
     */
    public long address() {
        life.ensureOpen();
        return address;
    }

    /**
     * Starts a use of the block for a native call: pair it with {@link #release} in a finally.
     *
     * @return the block's address
     * @throws IllegalStateException after close
     */
    public long acquire() {
        life.acquire();
        return address;
    }

    /** Ends a use started by {@link #acquire}. */
    public void release() {
        life.release();
    }

    /**
     * The block's size in bytes, as asked for.
     *
     * @return the size
     */
    public long size() {
        return size;
    }

    /**
     * A direct buffer over {@code length} bytes from {@code offset}, in the machine's byte order,
     * valid until close.
     *
     * @param offset first byte
     * @param length bytes in the view
     * @return the view
     */
    public ByteBuffer view(long offset, long length) {
        Checks.fromIndexSize(offset, length, size);
        return Memory.view(address() + offset, length);
    }

    /** Frees the block, at once or when the uses in flight end; later calls do nothing. */
    @Override
    public void close() {
        life.close();
    }

    /**
     * An owner's free action that closes its blocks: it refers to the blocks only, never to the
     * owner.
     *
     * @param blocks the owner's blocks
     * @return an action that closes each
     */
    public static Runnable closer(NativeBuffer... blocks) {
        NativeBuffer[] all = blocks.clone();
        return () -> {
            for (NativeBuffer block : all) {
                block.close();
            }
        };
    }
}

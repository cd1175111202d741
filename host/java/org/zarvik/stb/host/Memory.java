package org.zarvik.stb.host;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;

/**
 * Native memory through standard JNI: libc blocks, the addresses of direct buffers, direct-buffer
 * views of native blocks, and typed reads and writes at addresses. Addresses are plain
 * {@code long}s; 0 is null.
 *
 * <p>This is the low-level layer beside the raw natives: nothing here checks an address or a
 * length, and a wrong one can crash the VM. The API in {@code org.zarvik.stb.api} never hands
 * addresses to its callers. All methods may be called from any thread.
 */
public final class Memory {
    static {
        HostSupport.load();
    }

    private Memory() {}

    /** libc's {@code malloc}: a block of {@code bytes} bytes, or 0 when libc has no memory. */
    public static native long malloc(long bytes);

    /** libc's {@code calloc}: a zero-filled block of {@code bytes} bytes, or 0 when libc has no memory. */
    public static native long calloc(long bytes);

    /** libc's {@code free} (0 is accepted). */
    public static native void free(long address);

    /**
     * Pages of their own from the system ({@code mmap}, anonymous and private): {@code bytes}
     * zero bytes, of which only the pages written are ever committed, given back whole by {@link
     * #unmap}. For large blocks that libc would otherwise keep in a thread's arena after their free.
     *
     * @return the address, or 0 when the system has no memory
     */
    public static native long map(long bytes);

    /** Gives back {@code bytes} bytes at {@code address} obtained from {@link #map} ({@code munmap}). */
    public static native void unmap(long address, long bytes);

    /** The address of a direct buffer's first byte (not of its position), or 0 for a heap buffer. */
    public static native long address(ByteBuffer buffer);

    private static native ByteBuffer newView(long address, long length);

    /**
     * A direct buffer over {@code length} bytes at {@code address}, in the machine's byte order.
     * The buffer does not own the memory: it is valid as long as the block is.
     *
     * @throws IllegalArgumentException if {@code length} is negative or above {@link Integer#MAX_VALUE}
     */
    public static ByteBuffer view(long address, long length) {
        if (length < 0 || length > Integer.MAX_VALUE) {
            throw new IllegalArgumentException("view length " + length + " is outside 0.." + Integer.MAX_VALUE);
        }
        return newView(address, length).order(ByteOrder.nativeOrder());
    }

    /** Copies {@code bytes} bytes from {@code from} to {@code to}; the ranges may overlap. */
    public static native void copy(long from, long to, long bytes);

    /** Sets {@code bytes} bytes at {@code address} to {@code value}. */
    public static native void fill(long address, long bytes, byte value);

    /**
     * Gives the system back the memory pages lying wholly inside {@code bytes} bytes at {@code
     * address}, keeping them mapped: later reads there see zeros. For a block that must stay
     * allocated a while longer but whose content is no longer needed.
     */
    public static native void discard(long address, long bytes);

    /** The length of the NUL-terminated string at {@code address}. */
    public static native long strlen(long address);

    /** Copies {@code length} bytes at {@code address} into {@code array} from {@code offset}. */
    public static native void getBytes(long address, byte[] array, int offset, int length);

    /** Copies {@code length} bytes of {@code array} from {@code offset} to {@code address}. */
    public static native void putBytes(long address, byte[] array, int offset, int length);

    /** Reads a byte. */
    public static native byte getByte(long address);
    /** Writes a byte. */
    public static native void putByte(long address, byte value);
    /** Reads a {@code short} in the machine's byte order. */
    public static native short getShort(long address);
    /** Writes a {@code short} in the machine's byte order. */
    public static native void putShort(long address, short value);
    /** Reads an {@code int} in the machine's byte order. */
    public static native int getInt(long address);
    /** Writes an {@code int} in the machine's byte order. */
    public static native void putInt(long address, int value);
    /** Reads a {@code long} in the machine's byte order. */
    public static native long getLong(long address);
    /** Writes a {@code long} in the machine's byte order. */
    public static native void putLong(long address, long value);
    /** Reads a {@code float}. */
    public static native float getFloat(long address);
    /** Writes a {@code float}. */
    public static native void putFloat(long address, float value);
    /** Reads a {@code double}. */
    public static native double getDouble(long address);
    /** Writes a {@code double}. */
    public static native void putDouble(long address, double value);
}

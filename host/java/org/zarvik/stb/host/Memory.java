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

    /**
     * libc's {@code malloc}: a block of {@code bytes} bytes, or 0 when libc has no memory.
     *
     * @param bytes the size of the block
     * @return the block's address, or 0
     */
    public static native long malloc(long bytes);

    /**
     * libc's {@code calloc}: a zero-filled block of {@code bytes} bytes, or 0 when libc has no memory.
     *
     * @param bytes the size of the block
     * @return the block's address, or 0
     */
    public static native long calloc(long bytes);

    /**
     * libc's {@code free} (0 is accepted).
     *
     * @param address the block's address, or 0
     */
    public static native void free(long address);

    /**
     * Pages of their own from the system ({@code mmap}, anonymous and private): {@code bytes}
     * zero bytes, of which only the pages written are ever committed, given back whole by {@link
     * #unmap}. For large blocks that libc would otherwise keep in a thread's arena after their free.
     *
     * @param bytes the size of the mapping
     * @return the address, or 0 when the system has no memory
     */
    public static native long map(long bytes);

    /**
     * Gives back {@code bytes} bytes at {@code address} obtained from {@link #map} ({@code munmap}).
     *
     * @param address the mapping's address
     * @param bytes the size it was mapped with
     */
    public static native void unmap(long address, long bytes);

    /**
     * The address of a direct buffer's first byte (not of its position), or 0 for a heap buffer.
     *
     * @param buffer the buffer
     * @return the address, or 0
     */
    public static native long address(ByteBuffer buffer);

    private static native ByteBuffer newView(long address, long length);

    /**
     * A direct buffer over {@code length} bytes at {@code address}, in the machine's byte order.
     * The buffer does not own the memory: it is valid as long as the block is.
     *
     * @param address where the bytes start
     * @param length the number of bytes
     * @return the new view
     * @throws IllegalArgumentException if {@code length} is negative or above {@link Integer#MAX_VALUE}
     */
    public static ByteBuffer view(long address, long length) {
        if (length < 0 || length > Integer.MAX_VALUE) {
            throw new IllegalArgumentException("view length " + length + " is outside 0.." + Integer.MAX_VALUE);
        }
        return newView(address, length).order(ByteOrder.nativeOrder());
    }

    /**
     * Copies {@code bytes} bytes from {@code from} to {@code to}; the ranges may overlap.
     *
     * @param from where the bytes are
     * @param to where they go
     * @param bytes the number of bytes
     */
    public static native void copy(long from, long to, long bytes);

    /**
     * Sets {@code bytes} bytes at {@code address} to {@code value}.
     *
     * @param address where the bytes start
     * @param bytes the number of bytes
     * @param value the byte stored in each
     */
    public static native void fill(long address, long bytes, byte value);

    /**
     * Gives the system back the memory pages lying wholly inside {@code bytes} bytes at {@code
     * address}, keeping them mapped: later reads there see zeros. For a block that must stay
     * allocated a while longer but whose content is no longer needed.
     *
     * @param address where the range starts
     * @param bytes the length of the range
     */
    public static native void discard(long address, long bytes);

    /**
     * The length of the NUL-terminated string at {@code address}.
     *
     * @param address where the string starts
     * @return the number of bytes before the NUL
     */
    public static native long strlen(long address);

    /**
     * Copies {@code length} bytes at {@code address} into {@code array} from {@code offset}.
     *
     * @param address where the bytes are
     * @param array the array that receives them
     * @param offset the first index written
     * @param length the number of bytes
     */
    public static native void getBytes(long address, byte[] array, int offset, int length);

    /**
     * Copies {@code length} bytes of {@code array} from {@code offset} to {@code address}.
     *
     * @param address where the bytes go
     * @param array the array they come from
     * @param offset the first index read
     * @param length the number of bytes
     */
    public static native void putBytes(long address, byte[] array, int offset, int length);

    /**
     * Reads a byte.
     *
     * @param address where the byte is
     * @return the byte
     */
    public static native byte getByte(long address);

    /**
     * Writes a byte.
     *
     * @param address where the byte goes
     * @param value the byte
     */
    public static native void putByte(long address, byte value);

    /**
     * Reads a {@code short} in the machine's byte order.
     *
     * @param address where the short is
     * @return the short
     */
    public static native short getShort(long address);

    /**
     * Writes a {@code short} in the machine's byte order.
     *
     * @param address where the short goes
     * @param value the short
     */
    public static native void putShort(long address, short value);

    /**
     * Reads an {@code int} in the machine's byte order.
     *
     * @param address where the int is
     * @return the int
     */
    public static native int getInt(long address);

    /**
     * Writes an {@code int} in the machine's byte order.
     *
     * @param address where the int goes
     * @param value the int
     */
    public static native void putInt(long address, int value);

    /**
     * Reads a {@code long} in the machine's byte order.
     *
     * @param address where the long is
     * @return the long
     */
    public static native long getLong(long address);

    /**
     * Writes a {@code long} in the machine's byte order.
     *
     * @param address where the long goes
     * @param value the long
     */
    public static native void putLong(long address, long value);

    /**
     * Reads a {@code float}.
     *
     * @param address where the float is
     * @return the float
     */
    public static native float getFloat(long address);

    /**
     * Writes a {@code float}.
     *
     * @param address where the float goes
     * @param value the float
     */
    public static native void putFloat(long address, float value);

    /**
     * Reads a {@code double}.
     *
     * @param address where the double is
     * @return the double
     */
    public static native double getDouble(long address);

    /**
     * Writes a {@code double}.
     *
     * @param address where the double goes
     * @param value the double
     */
    public static native void putDouble(long address, double value);
}

package org.zarvik.stb;

import java.nio.charset.StandardCharsets;
import org.zarvik.stb.host.Memory;

/**
 * Raw native memory for callers of the natives: allocation and typed reads and writes at addresses,
 * through the host-support library's JNI functions ({@link Memory}). Addresses are plain
 * {@code long}s, 0 is null. Blocks come from libc's allocator; nothing is checked.
 * All methods may be called from any thread.
 */
public final class NativeMemory {
    private NativeMemory() {}

    /**
     * Allocates {@code bytes} bytes (at least one), zero-filled.
     *
     * @param bytes the size of the block; 0 or less allocates one byte
     * @return the address of the block, to release with {@link #free}
     * @throws OutOfMemoryError if libc has no memory for the block
     */
    public static long calloc(long bytes) {
        long address = Memory.calloc(Math.max(1, bytes));
        if (address == 0) {
            throw new OutOfMemoryError("native allocation of " + bytes + " bytes failed");
        }
        return address;
    }

    /**
     * Frees a block from {@link #calloc} and its kin (0 is accepted).
     *
     * @param address the address of the block, or 0
     */
    public static void free(long address) { Memory.free(address); }

    /**
     * Reads a byte.
     *
     * @param address where the byte is, in native byte order
     * @return the byte
     */
    public static byte getByte(long address) { return Memory.getByte(address); }

    /**
     * Writes a byte.
     *
     * @param address where the byte goes, in native byte order
     * @param value the byte
     */
    public static void putByte(long address, byte value) { Memory.putByte(address, value); }

    /**
     * Reads a short.
     *
     * @param address where the short is, in native byte order
     * @return the short
     */
    public static short getShort(long address) { return Memory.getShort(address); }

    /**
     * Writes a short.
     *
     * @param address where the short goes, in native byte order
     * @param value the short
     */
    public static void putShort(long address, short value) { Memory.putShort(address, value); }

    /**
     * Reads an int.
     *
     * @param address where the int is, in native byte order
     * @return the int
     */
    public static int getInt(long address) { return Memory.getInt(address); }

    /**
     * Writes an int.
     *
     * @param address where the int goes, in native byte order
     * @param value the int
     */
    public static void putInt(long address, int value) { Memory.putInt(address, value); }

    /**
     * Reads a long.
     *
     * @param address where the long is, in native byte order
     * @return the long
     */
    public static long getLong(long address) { return Memory.getLong(address); }

    /**
     * Writes a long.
     *
     * @param address where the long goes, in native byte order
     * @param value the long
     */
    public static void putLong(long address, long value) { Memory.putLong(address, value); }

    /**
     * Reads a float.
     *
     * @param address where the float is, in native byte order
     * @return the float
     */
    public static float getFloat(long address) { return Memory.getFloat(address); }

    /**
     * Writes a float.
     *
     * @param address where the float goes, in native byte order
     * @param value the float
     */
    public static void putFloat(long address, float value) { Memory.putFloat(address, value); }

    /**
     * Reads a double.
     *
     * @param address where the double is, in native byte order
     * @return the double
     */
    public static double getDouble(long address) { return Memory.getDouble(address); }

    /**
     * Writes a double.
     *
     * @param address where the double goes, in native byte order
     * @param value the double
     */
    public static void putDouble(long address, double value) { Memory.putDouble(address, value); }

    /**
     * Reads a pointer.
     *
     * @param address where the pointer is
     * @return the pointer as an address, 0 for null
     */
    public static long getAddress(long address) { return Memory.getLong(address); }

    /**
     * Writes a pointer.
     *
     * @param address where the pointer goes
     * @param value the address to store, 0 for null
     */
    public static void putAddress(long address, long value) { Memory.putLong(address, value); }

    /**
     * Copies {@code length} bytes out of native memory.
     *
     * @param address where the bytes start
     * @param length the number of bytes
     * @return a new array of the bytes
     */
    public static byte[] getBytes(long address, int length) {
        byte[] bytes = new byte[length];
        Memory.getBytes(address, bytes, 0, length);
        return bytes;
    }

    /**
     * Copies the bytes into native memory at {@code address}.
     *
     * @param address where the bytes go; {@code bytes.length} bytes there are written
     * @param bytes the bytes
     */
    public static void putBytes(long address, byte[] bytes) {
        Memory.putBytes(address, bytes, 0, bytes.length);
    }

    /**
     * A new native copy of the bytes; free it with {@link #free}.
     *
     * @param bytes the bytes
     * @return the address of the copy (a one-byte block for an empty array)
     * @throws OutOfMemoryError if libc has no memory for the block
     */
    public static long copyOf(byte[] bytes) {
        long address = calloc(bytes.length);
        putBytes(address, bytes);
        return address;
    }

    /**
     * A new NUL-terminated UTF-8 copy of the text (for file names and other strings); free it with
     * {@link #free}.
     *
     * @param text the text
     * @return the address of the copy
     * @throws OutOfMemoryError if libc has no memory for the block
     */
    public static long utf8(String text) {
        byte[] bytes = text.getBytes(StandardCharsets.UTF_8);
        long address = calloc(bytes.length + 1L);
        putBytes(address, bytes);
        return address;
    }

    /**
     * The NUL-terminated UTF-8 string at {@code address}, or null for address 0.
     *
     * @param address where the string starts, or 0
     * @return the string (malformed UTF-8 replaced), or null for address 0
     */
    public static String readUtf8(long address) {
        if (address == 0) {
            return null;
        }
        return new String(getBytes(address, Math.toIntExact(Memory.strlen(address))), StandardCharsets.UTF_8);
    }

    /**
     * Reads {@code count} ints.
     *
     * @param address where the ints start, in native byte order
     * @param count the number of ints (4 bytes each)
     * @return a new array of the ints
     */
    public static int[] getInts(long address, int count) {
        int[] values = new int[count];
        if (count > 0) Memory.view(address, 4L * count).asIntBuffer().get(values);
        return values;
    }

    /**
     * Reads {@code count} floats.
     *
     * @param address where the floats start, in native byte order
     * @param count the number of floats (4 bytes each)
     * @return a new array of the floats
     */
    public static float[] getFloats(long address, int count) {
        float[] values = new float[count];
        if (count > 0) Memory.view(address, 4L * count).asFloatBuffer().get(values);
        return values;
    }

    /**
     * Reads {@code count} shorts.
     *
     * @param address where the shorts start, in native byte order
     * @param count the number of shorts (2 bytes each)
     * @return a new array of the shorts
     */
    public static short[] getShorts(long address, int count) {
        short[] values = new short[count];
        if (count > 0) Memory.view(address, 2L * count).asShortBuffer().get(values);
        return values;
    }
}

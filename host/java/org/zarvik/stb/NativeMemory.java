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
     * @throws OutOfMemoryError if libc has no memory for the block
     */
    public static long calloc(long bytes) {
        long address = Memory.calloc(Math.max(1, bytes));
        if (address == 0) {
            throw new OutOfMemoryError("native allocation of " + bytes + " bytes failed");
        }
        return address;
    }

    /** Frees a block from {@link #calloc} and its kin (0 is accepted). */
    public static void free(long address) { Memory.free(address); }

    /** Reads a byte. */
    public static byte getByte(long address) { return Memory.getByte(address); }
    /** Writes a byte. */
    public static void putByte(long address, byte value) { Memory.putByte(address, value); }
    /** Reads a short. */
    public static short getShort(long address) { return Memory.getShort(address); }
    /** Writes a short. */
    public static void putShort(long address, short value) { Memory.putShort(address, value); }
    /** Reads an int. */
    public static int getInt(long address) { return Memory.getInt(address); }
    /** Writes an int. */
    public static void putInt(long address, int value) { Memory.putInt(address, value); }
    /** Reads a long. */
    public static long getLong(long address) { return Memory.getLong(address); }
    /** Writes a long. */
    public static void putLong(long address, long value) { Memory.putLong(address, value); }
    /** Reads a float. */
    public static float getFloat(long address) { return Memory.getFloat(address); }
    /** Writes a float. */
    public static void putFloat(long address, float value) { Memory.putFloat(address, value); }
    /** Reads a double. */
    public static double getDouble(long address) { return Memory.getDouble(address); }
    /** Writes a double. */
    public static void putDouble(long address, double value) { Memory.putDouble(address, value); }
    /** Reads a pointer. */
    public static long getAddress(long address) { return Memory.getLong(address); }
    /** Writes a pointer. */
    public static void putAddress(long address, long value) { Memory.putLong(address, value); }

    /** Copies {@code length} bytes out of native memory. */
    public static byte[] getBytes(long address, int length) {
        byte[] bytes = new byte[length];
        Memory.getBytes(address, bytes, 0, length);
        return bytes;
    }

    /** Copies the bytes into native memory at {@code address}. */
    public static void putBytes(long address, byte[] bytes) {
        Memory.putBytes(address, bytes, 0, bytes.length);
    }

    /** A new native copy of the bytes; free it with {@link #free}. */
    public static long copyOf(byte[] bytes) {
        long address = calloc(bytes.length);
        putBytes(address, bytes);
        return address;
    }

    /** A new NUL-terminated UTF-8 copy of the text (for file names and other strings). */
    public static long utf8(String text) {
        byte[] bytes = text.getBytes(StandardCharsets.UTF_8);
        long address = calloc(bytes.length + 1L);
        putBytes(address, bytes);
        return address;
    }

    /** The NUL-terminated UTF-8 string at {@code address}, or null for address 0. */
    public static String readUtf8(long address) {
        if (address == 0) {
            return null;
        }
        return new String(getBytes(address, Math.toIntExact(Memory.strlen(address))), StandardCharsets.UTF_8);
    }

    /** Reads {@code count} ints. */
    public static int[] getInts(long address, int count) {
        int[] values = new int[count];
        if (count > 0) Memory.view(address, 4L * count).asIntBuffer().get(values);
        return values;
    }

    /** Reads {@code count} floats. */
    public static float[] getFloats(long address, int count) {
        float[] values = new float[count];
        if (count > 0) Memory.view(address, 4L * count).asFloatBuffer().get(values);
        return values;
    }

    /** Reads {@code count} shorts. */
    public static short[] getShorts(long address, int count) {
        short[] values = new short[count];
        if (count > 0) Memory.view(address, 2L * count).asShortBuffer().get(values);
        return values;
    }
}

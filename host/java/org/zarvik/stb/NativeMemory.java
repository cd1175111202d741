package org.zarvik.stb;

import java.lang.reflect.Field;
import java.nio.charset.StandardCharsets;

/**
 * Raw native memory for Java 17 callers of the natives: allocation and typed reads and writes at
 * addresses, over {@code sun.misc.Unsafe}. Addresses are plain {@code long}s, 0 is null.
 */
public final class NativeMemory {
    private static final sun.misc.Unsafe UNSAFE = unsafe();

    private NativeMemory() {}

    private static sun.misc.Unsafe unsafe() {
        try {
            Field field = sun.misc.Unsafe.class.getDeclaredField("theUnsafe");
            field.setAccessible(true);
            return (sun.misc.Unsafe) field.get(null);
        } catch (ReflectiveOperationException e) {
            throw new ExceptionInInitializerError(e);
        }
    }

    /** Allocates {@code bytes} bytes (at least one), zero-filled. */
    public static long calloc(long bytes) {
        long address = UNSAFE.allocateMemory(Math.max(1, bytes));
        UNSAFE.setMemory(address, Math.max(1, bytes), (byte) 0);
        return address;
    }

    public static void free(long address) {
        if (address != 0) {
            UNSAFE.freeMemory(address);
        }
    }

    public static byte getByte(long address) { return UNSAFE.getByte(address); }
    public static void putByte(long address, byte value) { UNSAFE.putByte(address, value); }
    public static short getShort(long address) { return UNSAFE.getShort(address); }
    public static void putShort(long address, short value) { UNSAFE.putShort(address, value); }
    public static int getInt(long address) { return UNSAFE.getInt(address); }
    public static void putInt(long address, int value) { UNSAFE.putInt(address, value); }
    public static long getLong(long address) { return UNSAFE.getLong(address); }
    public static void putLong(long address, long value) { UNSAFE.putLong(address, value); }
    public static float getFloat(long address) { return UNSAFE.getFloat(address); }
    public static void putFloat(long address, float value) { UNSAFE.putFloat(address, value); }
    public static double getDouble(long address) { return UNSAFE.getDouble(address); }
    public static void putDouble(long address, double value) { UNSAFE.putDouble(address, value); }
    public static long getAddress(long address) { return UNSAFE.getAddress(address); }
    public static void putAddress(long address, long value) { UNSAFE.putAddress(address, value); }

    /** Copies {@code length} bytes out of native memory. */
    public static byte[] getBytes(long address, int length) {
        byte[] bytes = new byte[length];
        UNSAFE.copyMemory(null, address, bytes, sun.misc.Unsafe.ARRAY_BYTE_BASE_OFFSET, length);
        return bytes;
    }

    /** Copies the bytes into native memory at {@code address}. */
    public static void putBytes(long address, byte[] bytes) {
        UNSAFE.copyMemory(bytes, sun.misc.Unsafe.ARRAY_BYTE_BASE_OFFSET, null, address, bytes.length);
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
        int length = 0;
        while (UNSAFE.getByte(address + length) != 0) {
            length++;
        }
        return new String(getBytes(address, length), StandardCharsets.UTF_8);
    }

    public static int[] getInts(long address, int count) {
        int[] values = new int[count];
        for (int i = 0; i < count; i++) {
            values[i] = UNSAFE.getInt(address + 4L * i);
        }
        return values;
    }

    public static float[] getFloats(long address, int count) {
        float[] values = new float[count];
        for (int i = 0; i < count; i++) {
            values[i] = UNSAFE.getFloat(address + 4L * i);
        }
        return values;
    }

    public static short[] getShorts(long address, int count) {
        short[] values = new short[count];
        for (int i = 0; i < count; i++) {
            values[i] = UNSAFE.getShort(address + 2L * i);
        }
        return values;
    }
}

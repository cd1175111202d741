package org.zarvik.stb.host;

import java.util.concurrent.ConcurrentHashMap;
import org.zarvik.stb.NativeMemory;

/**
 * Native memory for stb_image_resize2's {@code STBIR_RESIZE} record, and typed reads of its fields at
 * the offsets that stb's header gives them (reported by the host-support library, field by name).
 */
public final class ResizeRecord implements AutoCloseable {
    static {
        HostSupport.load();
    }

    private static final ConcurrentHashMap<String, Integer> OFFSETS = new ConcurrentHashMap<>();

    /** The record's address. */
    public final long address;

    /** A zero-filled record; closing releases its memory (not its samplers). */
    public ResizeRecord() {
        this.address = NativeMemory.calloc(size());
    }

    /** {@code sizeof(STBIR_RESIZE)}. */
    public static native int size();

    /** {@code offsetof(STBIR_RESIZE, field)}, or -1 for a name the record does not have. */
    public static native int offsetOf(String field);

    private static long at(long record, String field) {
        int offset = OFFSETS.computeIfAbsent(field, ResizeRecord::offsetOf);
        if (offset < 0) {
            throw new IllegalArgumentException("STBIR_RESIZE has no field " + field);
        }
        return record + offset;
    }

    /** An {@code int} or enumeration field. */
    public int getInt(String field) {
        return NativeMemory.getInt(at(address, field));
    }

    /** A {@code double} field. */
    public double getDouble(String field) {
        return NativeMemory.getDouble(at(address, field));
    }

    /** A pointer field (data or function), as an address. */
    public long getAddress(String field) {
        return NativeMemory.getAddress(at(address, field));
    }

    /** Writes a pointer field directly, bypassing stb's setters. */
    public void putAddress(String field, long value) {
        NativeMemory.putAddress(at(address, field), value);
    }

    @Override
    public void close() {
        NativeMemory.free(address);
    }
}

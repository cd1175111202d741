package org.zarvik.stb.api.internal;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import org.zarvik.stb.host.Memory;

/**
 * Direct buffers whose memory can vanish under stb. A buffer mapped from a file faults (SIGBUS)
 * on every page past the file's end once the file is truncated; in native code that ends the VM,
 * while the JVM turns a fault in its own reads and writes of a buffer into an
 * {@link InternalError}. JDK 17 tells a mapped buffer (or a slice or duplicate of one) from any
 * other direct buffer by nothing public, so the process's memory map decides: memory of a file
 * mapping is read or written through Java, never by stb. Reading the map costs about as much as
 * copying a few megabytes, so smaller buffers are always copied and the map is read only for
 * larger ones. Not part of the public API.
 */
public final class MappedMemory {
    /** Buffers up to this many bytes are always copied through Java: cheaper than reading the map. */
    public static final long ALWAYS_COPIED = 4L << 20;
    private static final Path MAPS = Path.of("/proc/self/maps");
    /** A direct buffer for a native call that does nothing but return. */
    private static final ByteBuffer CHECK = ByteBuffer.allocateDirect(1);

    private MappedMemory() {}

    /**
     * Whether stb may use {@code length} bytes at {@code address} (a direct buffer's) in place:
     * they are more than {@link #ALWAYS_COPIED} and lie in no mapping of a file.
     *
     * @param address the first byte
     * @param length the bytes stb would use
     * @return false when they must go through Java
     */
    public static boolean usableInPlace(long address, long length) {
        return length > ALWAYS_COPIED && !touchesFileMapping(address, length);
    }

    /** Whether the range overlaps a mapping that the memory map lists with a path. */
    static boolean touchesFileMapping(long address, long length) {
        String maps;
        try {
            maps = new String(Files.readAllBytes(MAPS), StandardCharsets.US_ASCII);
        } catch (IOException e) {
            throw new UncheckedIOException("cannot read " + MAPS + " to tell a mapped buffer from others", e);
        }
        long end = address + length;
        for (int at = 0; at < maps.length(); ) {
            int newline = maps.indexOf('\n', at);
            int lineEnd = newline < 0 ? maps.length() : newline;
            int dash = maps.indexOf('-', at), space = maps.indexOf(' ', at);
            int slash = maps.indexOf('/', at);
            if (slash >= 0 && slash < lineEnd && dash > at && dash < space) {
                long start = Long.parseUnsignedLong(maps, at, dash, 16);
                long stop = Long.parseUnsignedLong(maps, dash + 1, space, 16);
                if (Long.compareUnsigned(address, stop) < 0 && Long.compareUnsigned(start, end) < 0) {
                    return true;
                }
            }
            at = lineEnd + 1;
        }
        return false;
    }

    /**
     * The exception for a fault the JVM reported while it copied a buffer's memory.
     *
     * @param what the buffer, as the caller named it
     * @param fault the JVM's report
     * @return the exception to throw
     */
    public static IllegalStateException vanished(String what, InternalError fault) {
        drain();
        return new IllegalStateException(what + ": its memory faulted while it was read or written (as memory mapped"
                + " from a file faults once the file is truncated): " + fault.getMessage(), fault);
    }

    /**
     * Takes the reports of any further faults of the same copy, which the JVM would otherwise
     * raise at some later, unrelated call of this thread.
     */
    private static void drain() {
        for (int i = 0; i < 16; i++) {
            try {
                Memory.address(CHECK);
                return;
            } catch (InternalError again) {
                // one more fault of the copy that failed
            }
        }
    }

    /**
     * Copies {@code length} bytes from a buffer's absolute index into a native block's view,
     * turning a fault into {@link #vanished}.
     *
     * @param what the buffer, as the caller names it
     * @param target where the bytes go
     * @param source the buffer read
     * @param from the first index read
     * @param length bytes copied
     */
    public static void copy(String what, ByteBuffer target, ByteBuffer source, int from, int length) {
        try {
            put(target, source, from, length);
        } catch (InternalError fault) {
            throw vanished(what, fault);
        }
    }

    /**
     * The copy, then a native call: in compiled code the JVM raises a fault's error only at a later
     * check of the thread, and the return from a native call is one, inside the caller's catch.
     */
    private static void put(ByteBuffer target, ByteBuffer source, int from, int length) {
        target.put(target.position(), source, from, length);
        Memory.address(target);
    }

    /**
     * Copies rows that stb wrote packed into a native block out to a destination buffer, row by
     * row at the buffer's stride (so the bytes between its rows stay as they were), turning a fault
     * into {@link #vanished}. The way out of stb for a destination that is not
     * {@link #usableInPlace}.
     *
     * @param what the buffer, as the caller names it
     * @param destination the buffer written; its position is not changed
     * @param index the absolute index of the first row's first byte
     * @param strideBytes distance between the buffer's rows
     * @param rows the packed rows' address
     * @param count the number of rows
     * @param rowBytes bytes per row
     */
    public static void copyRows(String what, ByteBuffer destination, int index, int strideBytes, long rows, int count,
            int rowBytes) {
        ByteBuffer packed = Memory.view(rows, (long) count * rowBytes);
        guarded(what, () -> {
            for (int y = 0; y < count; y++) {
                destination.put(index + y * strideBytes, packed, y * rowBytes, rowBytes);
            }
        });
    }

    /**
     * Runs a copy of the caller's through Java, turning a fault into {@link #vanished}; the copy
     * runs in a method of its own for the reason {@link #copy} gives.
     *
     * @param what the buffer, as the caller names it
     * @param copy the copy
     */
    public static void guarded(String what, Runnable copy) {
        try {
            copy.run();
            Memory.address(CHECK);
        } catch (InternalError fault) {
            throw vanished(what, fault);
        }
    }
}

package org.zarvik.stb.api.internal;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.SeekableByteChannel;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.Objects;

/**
 * Reads whole input files for the API through the path's own {@link java.nio.file.FileSystem}
 * (default, zip, in-memory), so what is checked and decoded is what the path names there: no
 * native ever opens a path by its name. The size is known and bounded before a byte is read: a
 * directory, an empty file, a file larger than the caller's limit and anything that is not a
 * regular file (a device such as /dev/zero, a pipe, a socket) are refused at once with a
 * {@link FileSystemException} naming the path and the reason. Not part of the public API.
 * Stateless.
 */
public final class FileBytes {
    private FileBytes() {}

    /**
     * The file's bytes in a native block, followed by {@code padding} zero bytes.
     *
     * @param path the file
     * @param limit the most bytes the file may hold
     * @param what what the bytes are for, in the message of a file over the limit ("an image")
     * @param padding zero bytes after the data
     * @return the block; its data length is its size less {@code padding}
     * @throws IOException if the file cannot be read, or is refused as described
     */
    public static NativeBuffer readNative(Path path, long limit, String what, int padding) throws IOException {
        try (SeekableByteChannel channel = open(path)) {
            long size = checkedSize(path, channel.size(), limit, what);
            NativeBuffer block = NativeBuffer.allocate(size + padding);
            try {
                fill(path, channel, block.view(0, size), size);
                return block;
            } catch (IOException | RuntimeException | Error e) {
                block.close();
                throw e;
            }
        }
    }

    /**
     * The file's bytes in an array.
     *
     * @param path the file
     * @param limit the most bytes the file may hold, at most {@link Integer#MAX_VALUE} less a few
     * @param what what the bytes are for, in the message of a file over the limit ("a font")
     * @return the bytes
     * @throws IOException if the file cannot be read, or is refused as described
     */
    public static byte[] read(Path path, long limit, String what) throws IOException {
        try (SeekableByteChannel channel = open(path)) {
            long size = checkedSize(path, channel.size(), Math.min(limit, Integer.MAX_VALUE - 8), what);
            byte[] bytes = new byte[(int) size];
            fill(path, channel, ByteBuffer.wrap(bytes), size);
            return bytes;
        }
    }

    /** Opens a regular file for reading, after refusing what is not one. */
    private static SeekableByteChannel open(Path path) throws IOException {
        Objects.requireNonNull(path, "path");
        BasicFileAttributes attributes = Files.readAttributes(path, BasicFileAttributes.class);
        if (attributes.isDirectory()) {
            throw new FileSystemException(path.toString(), null, "is a directory");
        }
        if (!attributes.isRegularFile()) {
            // a device or pipe has no size to bound the read by, and may never end
            throw new FileSystemException(path.toString(), null,
                    "is not a regular file (a device, pipe or socket), so its size is unknown");
        }
        return Files.newByteChannel(path, StandardOpenOption.READ);
    }

    private static long checkedSize(Path path, long size, long limit, String what) throws IOException {
        if (size == 0) {
            throw new FileSystemException(path.toString(), null, "empty file");
        }
        if (size > limit) {
            throw new FileSystemException(path.toString(), null, "holds " + size + " bytes, which exceeds the limit of "
                    + limit + " bytes for " + what);
        }
        return size;
    }

    /** Reads exactly {@code size} bytes; a file that shrinks while read fails, one that grows is read to its old size. */
    private static void fill(Path path, SeekableByteChannel channel, ByteBuffer into, long size) throws IOException {
        while (into.hasRemaining()) {
            if (channel.read(into) < 0) {
                throw new FileSystemException(path.toString(), null, "shrank from " + size + " to "
                        + into.position() + " bytes while it was read");
            }
        }
    }
}

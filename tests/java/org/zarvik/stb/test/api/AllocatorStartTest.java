package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.MappedByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.api.Allocator;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.host.Memory;

/**
 * The API installs libc's table once, refuses a later change of table, and refuses a table whose
 * entries are not in any loaded library's code.
 */
class AllocatorStartTest {
    @Test
    void onlyATableOfLoadedCodeIsInstalledAndThenItIsFixed() throws IOException {
        assertFalse(Allocator.isInstalled(), "this VM starts without a table");
        long[] libc = Allocators.libcTable();
        Path file = Files.createTempFile("allocator", ".bin");
        try (FileChannel channel = FileChannel.open(file, StandardOpenOption.READ, StandardOpenOption.WRITE)) {
            channel.write(ByteBuffer.allocate(4096));
            MappedByteBuffer mapped = channel.map(FileChannel.MapMode.READ_ONLY, 0, 4096);
            long heap = Memory.malloc(64);
            long[][] refused = {
                {libc[0], 0, libc[2], libc[3], libc[4], libc[5]},
                {1, 2, 3, 4, 5, 6},
                {libc[0], libc[1], libc[2], heap, libc[4], libc[5]}, // the C heap: data, not code
                {libc[0], libc[1], libc[2], libc[3], libc[4], Memory.address(mapped)}, // a file, but not code
                {libc[0], libc[1], -1L, libc[3], libc[4], libc[5]},
            };
            for (long[] table : refused) {
                IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                        () -> Allocator.install(table[0], table[1], table[2], table[3], table[4], table[5]));
                assertFalse(Allocator.isInstalled(), "a refused table installs nothing: " + e.getMessage());
            }
            Memory.free(heap);
        } finally {
            Files.delete(file);
        }

        Allocator.install(libc[0], libc[1], libc[2], libc[3], libc[4], libc[5]);
        assertTrue(Allocator.isInstalled());
        Allocator.ensureInstalled();
        IllegalStateException late = assertThrows(IllegalStateException.class,
                () -> Allocator.install(libc[0], libc[1], libc[2], libc[3], libc[4], libc[5]));
        assertTrue(late.getMessage().contains("already installed"));
    }
}

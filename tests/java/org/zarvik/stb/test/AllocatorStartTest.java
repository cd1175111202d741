package org.zarvik.stb.test;

import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;
import org.zarvik.stb.api.Allocator;
import org.zarvik.stb.host.Allocators;

/** The API installs libc's table on first use, once, and refuses a later change of table. */
class AllocatorStartTest {
    @Test
    void tableIsInstalledOnceAndThenFixed() {
        assertFalse(Allocator.isInstalled(), "this VM starts without a table");
        long[] libc = Allocators.libcTable();
        assertThrows(IllegalArgumentException.class, () -> Allocator.install(libc[0], 0, libc[2], libc[3], libc[4], libc[5]));
        assertFalse(Allocator.isInstalled(), "a refused table installs nothing");

        Allocator.ensureInstalled();
        assertTrue(Allocator.isInstalled());
        Allocator.ensureInstalled();
        IllegalStateException late = assertThrows(IllegalStateException.class,
                () -> Allocator.install(libc[0], libc[1], libc[2], libc[3], libc[4], libc[5]));
        assertTrue(late.getMessage().contains("already installed"));
    }
}

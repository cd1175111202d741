package org.zarvik.stb.test.support;

import static org.junit.jupiter.api.Assertions.assertEquals;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.test.fixture.CountingAllocators;

/**
 * The leak check for test classes whose every test runs under the counting allocator table: the
 * table is installed before the class's own set-up, and after its own tear-down every block
 * obtained through it must have been released; then libc's table is put back.
 */
public interface CountsAllocations {
    @BeforeEach
    default void installCountingAllocator() {
        CountingAllocators.install();
    }

    @AfterEach
    default void everyBlockWasReleased() {
        assertEquals(0, CountingAllocators.liveBlocks(), "blocks left in the allocator table");
        Allocators.installLibc();
    }
}

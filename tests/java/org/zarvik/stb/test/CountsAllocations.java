package org.zarvik.stb.test;

import static org.junit.jupiter.api.Assertions.assertEquals;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.zarvik.stb.host.Allocators;

/**
 * For test classes whose every test runs under the counting allocator table: after each test, every
 * block obtained through it must have been released, and the libc table is put back.
 */
interface CountsAllocations {
    @BeforeEach
    default void installCountingAllocator() {
        Allocators.installCounting();
    }

    @AfterEach
    default void everyBlockWasReleased() {
        assertEquals(0, Allocators.liveBlocks(), "blocks left in the allocator table");
        Allocators.installLibc();
    }
}

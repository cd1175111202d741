package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.api.internal.Checks;
import org.zarvik.stb.api.internal.NativeBuffer;
import org.zarvik.stb.host.Memory;

/** The JNI memory layer and the API's owned native blocks and argument checks. */
class MemoryTest {
    @Test
    void viewsAndAddressesSeeTheSameBytes() {
        ByteBuffer direct = ByteBuffer.allocateDirect(16);
        long address = Memory.address(direct);
        assertTrue(address != 0);
        assertEquals(0, Memory.address(ByteBuffer.allocate(16)), "a heap buffer has no address");

        Memory.putInt(address + 1, 0x11223344); // unaligned
        assertEquals(0x11223344, direct.order(ByteOrder.nativeOrder()).getInt(1));
        ByteBuffer view = Memory.view(address, 16);
        assertEquals(16, view.capacity());
        assertEquals(ByteOrder.nativeOrder(), view.order());
        view.putLong(8, -5L);
        assertEquals(-5L, Memory.getLong(address + 8));

        byte[] bytes = {1, 2, 3, 4};
        Memory.putBytes(address, bytes, 1, 3);
        byte[] back = new byte[5];
        Memory.getBytes(address, back, 2, 3);
        assertArrayEquals(new byte[] {0, 0, 2, 3, 4}, back);
        Memory.copy(address, address + 1, 3); // overlapping
        assertEquals(2, Memory.getByte(address + 1));
        assertEquals(4, Memory.getByte(address + 3));
        Memory.fill(address, 4, (byte) 0);
        assertEquals(0, Memory.strlen(address));

        assertThrows(IllegalArgumentException.class, () -> Memory.view(address, -1));
        assertThrows(IllegalArgumentException.class, () -> Memory.view(address, 1L << 31));
    }

    @Test
    void nativeBufferOwnsItsBlockUntilClose() {
        NativeBuffer block = NativeBuffer.copyOf(new byte[] {9, 8, 7}, 1, 2, 3);
        assertEquals(5, block.size());
        ByteBuffer view = block.view(0, 5);
        assertEquals(8, view.get(0));
        assertEquals(7, view.get(1));
        assertEquals(0, view.get(4), "padding is zero");
        assertThrows(IndexOutOfBoundsException.class, () -> block.view(3, 3));

        ByteBuffer source = ByteBuffer.wrap(new byte[] {1, 2, 3, 4});
        source.position(1);
        try (NativeBuffer copy = NativeBuffer.copyOf(source, 0)) {
            assertEquals(3, copy.size());
            assertEquals(2, copy.view(0, 3).get(0));
            assertEquals(1, source.position(), "the source position is kept");
        }

        block.close();
        block.close();
        IllegalStateException closed = assertThrows(IllegalStateException.class, block::address);
        assertTrue(closed.getMessage().contains("closed"));
        assertThrows(IllegalArgumentException.class, () -> NativeBuffer.allocate(-1));
    }

    @Test
    void checksNameTheValueAndTheLimit() {
        assertEquals(4, Checks.range("channels", 4, 1, 4));
        assertEquals("channels 5 is outside 1..4",
                assertThrows(IllegalArgumentException.class, () -> Checks.range("channels", 5, 1, 4)).getMessage());
        assertEquals("pixels holds 3 elements; 4 are needed",
                assertThrows(IllegalArgumentException.class, () -> Checks.atLeast("pixels", 3, 4)).getMessage());
        assertThrows(IndexOutOfBoundsException.class, () -> Checks.fromIndexSize(Long.MAX_VALUE, 2, 10));
        assertThrows(IndexOutOfBoundsException.class, () -> Checks.fromIndexSize(0, -1, 10));
        Checks.fromIndexSize(10, 0, 10);
        assertEquals(24, Checks.product("pixels", 100, 2, 3, 4));
        assertThrows(IllegalArgumentException.class, () -> Checks.product("pixels", Long.MAX_VALUE, 1L << 40, 1L << 40));
        assertThrows(IllegalArgumentException.class, () -> Checks.product("pixels", 23, 2, 3, 4));
        assertThrows(IllegalArgumentException.class, () -> Checks.finite("scale", Float.NaN));
    }
}

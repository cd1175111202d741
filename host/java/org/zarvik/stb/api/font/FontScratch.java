package org.zarvik.stb.api.font;

import java.nio.ByteBuffer;
import org.zarvik.stb.api.internal.NativeBuffer;

/**
 * The calling thread's native block for the out-parameters of the font natives, with a view that
 * reads them without a native call each. 256 bytes a thread, kept as long as the thread's entry and
 * freed by the collector after the thread ends.
 */
final class FontScratch {
    static final int SIZE = 256;
    private static final ThreadLocal<FontScratch> PER_THREAD = ThreadLocal.withInitial(FontScratch::new);

    /** Held so that the block lives exactly as long as this thread's entry. */
    private final NativeBuffer block;
    final long address;
    final ByteBuffer view;

    private FontScratch() {
        block = NativeBuffer.allocate(SIZE);
        address = block.address();
        view = block.view(0, SIZE);
    }

    static FontScratch get() {
        return PER_THREAD.get();
    }
}

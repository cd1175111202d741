package org.zarvik.stb.api.internal;

import java.lang.ref.Cleaner;
import java.nio.ByteBuffer;
import org.zarvik.stb.host.Memory;

/**
 * The direct views that an owner hands out of its native block, and the block's release. A view
 * is a plain direct buffer that cannot be invalidated, so a view kept past {@code close} would
 * read freed memory, or unmapped memory for a large block, and crash the VM. Every view handed out
 * is derived from one root buffer, which every derived buffer references; so once a view has been
 * handed out, closing gives the block's whole pages back to the system at once (a view then reads
 * zeros there) and frees the block itself once no view is reachable any more. Not part of the
 * public API.
 *
 * <p>Thread safety: {@link #view} may run on several threads at once; {@link #release} must not
 * overlap it.
 */
public final class ViewedBlock {
    private static final Cleaner CLEANER = Cleaner.create();

    private final long address;
    private final long size;
    private volatile ByteBuffer root;

    /**
     * Views of {@code size} bytes at {@code address}.
     *
     * @param address the block
     * @param size its length in bytes, at most {@link Integer#MAX_VALUE}
     */
    public ViewedBlock(long address, long size) {
        this.address = address;
        this.size = size;
    }

    /**
     * A view of {@code length} bytes from {@code offset}, in the machine's byte order.
     *
     * @param offset first byte
     * @param length bytes in the view
     * @return a new buffer over the block, which keeps the block allocated while it is reachable
     */
    public ByteBuffer view(long offset, long length) {
        Checks.fromIndexSize(offset, length, size);
        ByteBuffer base = root;
        if (base == null) {
            synchronized (this) {
                base = root;
                if (base == null) {
                    base = Memory.view(address, size);
                    root = base;
                }
            }
        }
        return base.duplicate().position((int) offset).limit((int) (offset + length)).slice().order(base.order());
    }

    /**
     * Releases the block: now, when no view was handed out; or else its pages at once and the block
     * once every view is unreachable. Call it once.
     *
     * @param release frees the block; it must not refer to the owner or to a view
     */
    public void release(Runnable release) {
        ByteBuffer base = root;
        if (base == null) {
            release.run(); // no view, nothing to clear: a volatile write would cost a fence per owner
        } else {
            root = null;
            Memory.discard(address, size);
            CLEANER.register(base, release);
        }
    }
}

package org.zarvik.stb.api.font;

import java.nio.ByteBuffer;
import java.util.function.LongConsumer;
import org.zarvik.stb.STBTruetype;
import org.zarvik.stb.api.internal.Lifetime;
import org.zarvik.stb.host.Memory;

/**
 * An 8-bit coverage bitmap (or signed distance field) of one glyph that stb_truetype allocated:
 * {@link #width()} × {@link #height()} bytes, rows from the top, placed at ({@link #xOffset()},
 * {@link #yOffset()}) from the pen on the baseline, y growing downwards. A glyph without outline
 * gives an empty bitmap (width or height 0) that owns nothing.
 *
 * <p>Closing releases the block through its own route ({@code stbtt_FreeBitmap} for bitmaps,
 * {@code stbtt_FreeSDF} for distance fields); any other use after close throws {@link
 * IllegalStateException}. A bitmap that becomes unreachable unclosed is freed by the collector.
 *
 * <p>Thread safety: every method may run on several threads at once, {@link #close} included: a
 * call that started before close finishes on the pixels, and a view of them stays safe to use.
 */
public final class GlyphBitmap implements AutoCloseable {
    private final int width, height, xOffset, yOffset;
    private final boolean distanceField;
    private final long address;
    private final Lifetime life;

    GlyphBitmap(long address, int width, int height, int xOffset, int yOffset, boolean distanceField) {
        this.address = address;
        this.width = width;
        this.height = height;
        this.xOffset = xOffset;
        this.yOffset = yOffset;
        this.distanceField = distanceField;
        this.life = Lifetime.of(this, distanceField ? "glyph distance field" : "glyph bitmap", (long) width * height,
                address, distanceField ? FREE_DISTANCE_FIELD : FREE_BITMAP);
    }

    private void ensureOpen() {
        life.ensureOpen();
    }

    /**
     * The width in pixels.
     *
     * @return the width, 0 for an empty glyph
     */
    public int width() {
        ensureOpen();
        return width;
    }

    /**
     * The height in pixels.
     *
     * @return the height, 0 for an empty glyph
     */
    public int height() {
        ensureOpen();
        return height;
    }

    /**
     * The bitmap's left edge relative to the pen.
     *
     * @return the x offset in pixels
     */
    public int xOffset() {
        ensureOpen();
        return xOffset;
    }

    /**
     * The bitmap's top edge relative to the baseline (negative above it).
     *
     * @return the y offset in pixels
     */
    public int yOffset() {
        ensureOpen();
        return yOffset;
    }

    /**
     * Whether this is a signed distance field rather than a coverage bitmap.
     *
     * @return true for a distance field
     * @throws IllegalStateException after close
     */
    public boolean isDistanceField() {
        ensureOpen();
        return distanceField;
    }

    /**
     * A read-only direct view of exactly the pixel bytes. A view kept past {@link #close} stays safe
     * to read: close gives the block's whole pages back to the system, where the view then reads
     * zeros, while a bitmap smaller than a page (most are) and the partial pages at its ends keep
     * their bytes; the block is freed once no view of it is reachable.
     *
     * @return the view, empty for an empty glyph
     */
    public ByteBuffer pixels() {
        life.acquire();
        try {
            if (address == 0) {
                return ByteBuffer.allocateDirect(0).asReadOnlyBuffer();
            }
            return life.views(address, (long) width * height).view(0, (long) width * height).asReadOnlyBuffer();
        } finally {
            life.release();
        }
    }

    /**
     * A copy of the pixel bytes.
     *
     * @return {@code width * height} bytes, rows from the top
     */
    public byte[] toArray() {
        return copy();
    }

    /**
     * A copy of the pixel bytes as a {@link java.awt.image.BufferedImage#TYPE_BYTE_GRAY} image.
     *
     * @return the image
     * @throws IllegalStateException after close, or for an empty bitmap (an image is at least 1 × 1)
     */
    public java.awt.image.BufferedImage toBufferedImage() {
        return GreyImages.of(copy(), width, height);
    }

    private byte[] copy() {
        life.acquire();
        try {
            byte[] copy = new byte[width * height];
            if (address != 0) {
                Memory.getBytes(address, copy, 0, copy.length);
            }
            return copy;
        } finally {
            life.release();
        }
    }

    /**
     * Releases stb's block, at once or when the calls in flight on other threads return; later calls
     * do nothing.
     */
    @Override
    public void close() {
        life.close();
    }

    /** How the pixels are freed: one function object for every bitmap, none per bitmap. */
    private static final LongConsumer FREE_BITMAP = block -> {
        if (block != 0) {
            STBTruetype.nstbtt_FreeBitmap(block, 0);
        }
    };
    private static final LongConsumer FREE_DISTANCE_FIELD = block -> {
        if (block != 0) {
            STBTruetype.nstbtt_FreeSDF(block, 0);
        }
    };
}

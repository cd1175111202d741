package org.zarvik.stb.api.texture;

/**
 * The block formats stb_dxt writes, with what one 4×4 block reads and writes.
 *
 * <p>Thread safety: an enum; immutable.
 */
public enum DxtFormat {
    /** BC1 (DXT1): RGB from 4 bytes per texel (R, G, B, A; A is used only to detect uniform blocks), 8 bytes per block. */
    BC1(4, 8),
    /** BC3 (DXT5): RGBA from 4 bytes per texel, 16 bytes per block (the alpha block, then the colour block). */
    BC3(4, 16),
    /** BC4: one channel from 1 byte per texel, 8 bytes per block. */
    BC4(1, 8),
    /** BC5: two channels from 2 bytes per texel, 16 bytes per block (first channel, then second). */
    BC5(2, 16);

    private final int bytesPerTexel;
    private final int blockBytes;

    DxtFormat(int bytesPerTexel, int blockBytes) {
        this.bytesPerTexel = bytesPerTexel;
        this.blockBytes = blockBytes;
    }

    /**
     * Bytes per source texel.
     *
     * @return 1, 2 or 4
     */
    public int bytesPerTexel() {
        return bytesPerTexel;
    }

    /**
     * Bytes of one source block of 16 texels.
     *
     * @return 16 × {@link #bytesPerTexel()}
     */
    public int sourceBlockBytes() {
        return 16 * bytesPerTexel;
    }

    /**
     * Bytes of one compressed block.
     *
     * @return 8 or 16
     */
    public int blockBytes() {
        return blockBytes;
    }
}

package org.zarvik.stb;

/**
 * stb_dxt: compresses one 4x4 block of texels at a time to the BC1 (DXT1), BC3 (DXT5), BC4 and
 * BC5 block formats. Source texels are row by row, left to right. Nothing is allocated; the
 * result is the block written at {@code dest}.
 *
 * <p>Thread safety: stb_dxt keeps no state (its tables are constant), so any threads may compress
 * at once, each into its own block.
 */
public final class STBDXT {
    static {
        Library.load();
    }

    /** Mode flag: the default single refinement pass. */
    public static final int STB_DXT_NORMAL = 0;
    /** Mode flag: accepted for compatibility; stb_dxt no longer dithers. */
    public static final int STB_DXT_DITHER = 1;
    /** Mode flag: refine the colour endpoints in two passes instead of one. */
    public static final int STB_DXT_HIGHQUAL = 2;

    private STBDXT() {}

    /**
     * Compresses 16 RGBA texels (64 bytes at {@code src}). With {@code alpha} 0 writes an 8-byte
     * BC1 block; otherwise a 16-byte BC3 block (the alpha block, then the colour block).
     *
     * @param dest address of the 8 or 16 bytes that receive the block
     * @param src address of the 16 texels, 4 bytes each (R, G, B, A)
     * @param alpha nonzero to encode alpha (BC3), 0 to ignore it (BC1)
     * @param mode {@link #STB_DXT_NORMAL}, or {@link #STB_DXT_HIGHQUAL} for the slower refinement
     *     ({@link #STB_DXT_DITHER} may be or-ed in and has no effect)
     */
    public static native void nstb_compress_dxt_block(long dest, long src, int alpha, int mode);

    /**
     * Compresses 16 one-byte values (16 bytes at {@code src}) into an 8-byte BC4 block.
     *
     * @param dest address of the 8 bytes that receive the block
     * @param src address of the 16 values
     */
    public static native void nstb_compress_bc4_block(long dest, long src);

    /**
     * Compresses 16 two-byte texels (32 bytes at {@code src}) into a 16-byte BC5 block: the BC4
     * block of the first bytes, then that of the second bytes.
     *
     * @param dest address of the 16 bytes that receive the block
     * @param src address of the 16 texels, 2 bytes each
     */
    public static native void nstb_compress_bc5_block(long dest, long src);
}

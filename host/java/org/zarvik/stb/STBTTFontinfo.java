package org.zarvik.stb;

/**
 * stb_truetype's font-info record. Allocate {@link #SIZEOF} bytes (aligned to {@link #ALIGNOF}),
 * fill the record with {@link STBTruetype#nstbtt_InitFont}, and keep the font data alive for as
 * long as the record is used.
 *
 * <p>Thread safety: stb_truetype's lookups and renderers only read a filled record, so any
 * threads may use one at once; filling it is the one write.
 */
public final class STBTTFontinfo {
    static {
        Library.load();
    }

    /** Size of the record in bytes. */
    public static final int SIZEOF;

    /** Alignment of the record in bytes; also the offset of its {@code data} pointer. */
    public static final int ALIGNOF;

    static {
        long buffer = NativeMemory.calloc(4);
        try {
            SIZEOF = offsets(buffer);
            ALIGNOF = NativeMemory.getInt(buffer);
        } finally {
            NativeMemory.free(buffer);
        }
    }

    private STBTTFontinfo() {}

    /**
     * Stores the record's alignment into the int at {@code buffer} and returns its size.
     *
     * @param buffer address of an int that receives the record's alignment in bytes
     * @return the record's size in bytes
     */
    public static native int offsets(long buffer);
}

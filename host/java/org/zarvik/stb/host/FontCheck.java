package org.zarvik.stb.host;

/**
 * The structural font check of the host-support library ({@code host/native/font_check.c}): before
 * stb_truetype reads font data, which it trusts without knowing its length, the check walks the
 * structures stb follows and makes sure every read stb can make lies within the data or within the
 * {@link #PADDING} zero bytes that must follow it.
 *
 * <p>Thread safety: stateless; any thread may call it, on data that no thread writes meanwhile.
 */
public final class FontCheck {
    static {
        HostSupport.load();
    }

    private FontCheck() {}

    /** Zero bytes that checked font data needs after its end before stb reads it. */
    public static final int PADDING = padding();

    /**
     * Checks one face.
     *
     * @param data address of the font data, followed by at least {@link #PADDING} zero bytes
     * @param length the length of the font data, padding not counted
     * @param offset the byte offset of the face's table directory (0 for a plain font file)
     * @return null when stb can use the face, else the reason, naming the table
     */
    public static native String check(long data, long length, int offset);

    /**
     * Checks the collection header, or that the data starts like a single font.
     *
     * @param data address of the font data, followed by at least {@link #PADDING} zero bytes
     * @param length the length of the font data, padding not counted
     * @return the number of faces (1 for a single font), or -1 if the header is damaged; then
     *     {@link #check} with offset 0 gives the reason
     */
    public static native int faces(long data, long length);

    /**
     * Checks what finding a face by name reads: the collection header, and each face's table
     * directory, {@code head} table and name records.
     *
     * @param data address of the font data, followed by at least {@link #PADDING} zero bytes
     * @param length the length of the font data, padding not counted
     * @return null when the faces can be searched by name, else the reason
     */
    public static native String checkNames(long data, long length);

    /**
     * Measures the work stb's rasteriser does for an outline ({@code host/native/glyph_work.c}): it
     * flattens the curves as stb does, counting the segments, and charges each segment for the
     * bitmap rows and pixels stb visits for it.
     *
     * @param vertices address of {@code count} {@code stbtt_vertex} records
     * @param count the number of vertices
     * @param scaleX the horizontal scale given to the rasteriser
     * @param scaleY the vertical scale
     * @param shiftX the horizontal subpixel shift
     * @param shiftY the vertical subpixel shift
     * @param xOff the bitmap's left edge in pixels
     * @param yOff the bitmap's top edge in pixels
     * @param width the bitmap's width
     * @param height the bitmap's height
     * @param maxSegments the most segments accepted
     * @param maxWork the most work accepted
     * @return the work, or -1 as soon as either limit is passed
     */
    public static native long outlineWork(long vertices, int count, float scaleX, float scaleY, float shiftX,
            float shiftY, int xOff, int yOff, int width, int height, long maxSegments, long maxWork);

    private static native int padding();
}

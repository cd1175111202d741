package org.zarvik.stb;

/**
 * stb_easy_font: measures ASCII text and turns it into quads of a built-in segment font. Text is
 * the address of a NUL-terminated string holding only newlines and characters 32 to 126. A quad
 * is four 16-byte vertices (float x, y, z, then four colour bytes); y grows downward and a line
 * is 12 units high.
 *
 * <p>Thread safety: the quads are pure functions of their arguments, on any threads at once, but
 * {@code stb_easy_font_spacing} sets one process-wide spacing that every thread's later calls
 * use.
 */
public final class STBEasyFont {
    static {
        Library.load();
    }

    /** Bytes of one quad in the vertex buffer: four vertices of 16 bytes. */
    public static final int QUAD_BYTES = 64;

    private STBEasyFont() {}

    /**
     * The width of the widest line, rounded up, including the spacing after every character.
     *
     * @param text address of the NUL-terminated text
     * @return the width, in the units of the quads' coordinates
     */
    public static native int nstb_easy_font_width(long text);

    /**
     * 12 per newline, plus 12 when the text does not end with one (rounded up).
     *
     * @param text address of the NUL-terminated text
     * @return the height, in the units of the quads' coordinates
     */
    public static native int nstb_easy_font_height(long text);

    /**
     * Writes the quads of the text, starting at (x, y), into {@code vbuf_size} bytes at
     * {@code vertex_buffer}; {@code color} is the address of four bytes (RGBA) or 0 for opaque
     * white. Quads that do not fit are dropped. Returns the number of quads written.
     *
     * @param x left edge of the first character
     * @param y top edge of the first line
     * @param text address of the NUL-terminated text
     * @param color address of four bytes (R, G, B, A) copied into every vertex, or 0 for opaque white
     * @param vertex_buffer address of the buffer that receives the quads
     * @param vbuf_size size of the buffer in bytes
     * @return the number of quads written
     */
    public static native int nstb_easy_font_print(float x, float y, long text, long color, long vertex_buffer,
            int vbuf_size);

    /**
     * Sets the extra advance after every character (process-wide, shared by all threads; initially
     * 0). Width and print use it; height does not.
     *
     * @param spacing the extra advance, in the units of the quads' coordinates; negative values narrow the text
     */
    public static native void stb_easy_font_spacing(float spacing);
}

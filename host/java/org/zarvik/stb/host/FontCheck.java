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

    private static native int padding();
}

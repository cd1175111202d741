package org.zarvik.stb.api.text;

import static org.zarvik.stb.STBEasyFont.*;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.Objects;
import org.zarvik.stb.api.internal.Checks;
import org.zarvik.stb.api.internal.MappedMemory;
import org.zarvik.stb.api.internal.Scratch;
import org.zarvik.stb.host.Memory;

/**
 * stb_easy_font: a small segment font that turns text into quads, one per stroke, for drawing
 * without a font file. Coordinates are in font units: y grows downward, a line is 12 units high.
 *
 * <p>The font has glyphs for the printable ASCII characters 32 to 126; a newline starts a new
 * line. Text with any other character is refused with {@link IllegalArgumentException}, since
 * stb would read outside its glyph tables.
 *
 * <p>A quad is four corners, clockwise from the top-left in screen terms: (x, y), (x + w, y),
 * (x + w, y + h), (x, y + h). {@link #quads} gives the corners as floats; {@link #print} writes
 * stb's own vertex layout into a buffer.
 *
 * <p>Thread safety: measuring and printing may run on any number of threads. The spacing
 * ({@link #setSpacing}) is one process-wide setting of stb, shared by every thread and every user
 * of stb_easy_font in the process; a change shows at once in the widths and quads of all threads.
 */
public final class EasyFont {
    /** Bytes of one quad in stb's vertex layout: four vertices of {@link #VERTEX_BYTES}. */
    public static final int QUAD_BYTES = 64;
    /** Bytes of one vertex in stb's layout: x, y, z as floats (z is 0), then R, G, B, A bytes. */
    public static final int VERTEX_BYTES = 16;
    /** Floats per quad in {@link #quads}: x and y of the four corners. */
    public static final int QUAD_FLOATS = 8;
    /** Height of a line in font units. */
    public static final int LINE_HEIGHT = 12;

    private static final int FIRST = 32, LAST = 126;
    /** The largest advance stb's glyph table can hold: four bits. */
    private static final int MAX_ADVANCE = 15;
    /** Quads per printable character, measured once from stb's tables. */
    private static final byte[] SEGMENTS = new byte[LAST - FIRST + 1];
    private static volatile float spacing;

    static {
        int room = 64 * QUAD_BYTES;
        long text = Scratch.of(16 + room);
        long vertices = text + 16;
        for (int c = FIRST; c <= LAST; c++) {
            Memory.putByte(text, (byte) c);
            Memory.putByte(text + 1, (byte) 0);
            SEGMENTS[c - FIRST] = (byte) nstb_easy_font_print(0, 0, text, 0, vertices, room);
        }
    }

    private EasyFont() {}

    /** Copies the text to native memory, NUL-terminated, after checking its characters; returns its address. */
    private static long nativeText(String text, long extra) {
        Objects.requireNonNull(text, "text");
        int length = text.length();
        long address = Scratch.of(align(length + 1) + extra);
        for (int i = 0; i < length; i++) {
            char c = text.charAt(i);
            if (c != '\n' && (c < FIRST || c > LAST)) {
                throw new IllegalArgumentException("text character " + i + " is U+" + String.format("%04X", (int) c)
                        + "; stb_easy_font draws only newline and characters U+0020 to U+007E");
            }
            Memory.putByte(address + i, (byte) c);
        }
        Memory.putByte(address + length, (byte) 0);
        return address;
    }

    private static long align(long bytes) {
        return (bytes + 15) & ~15L;
    }

    /**
     * The width of the widest line, with the current spacing.
     *
     * @param text newlines and printable ASCII
     * @return the width in font units, rounded up; 0 for empty text
     * @throws IllegalArgumentException if the text holds another character, or a line is so long
     *     that its width at the current spacing could pass {@code Integer.MAX_VALUE / 2} (about
     *     71 million characters at spacing 0)
     */
    public static int width(String text) {
        long address = nativeText(text, 0);
        checkFits("width", text, longestLine(text) * (double) (MAX_ADVANCE + Math.abs(spacing)));
        return nstb_easy_font_width(address);
    }

    /** The most characters on one line of the text. */
    private static long longestLine(String text) {
        long longest = 0, line = 0;
        for (int i = 0; i < text.length(); i++) {
            line = text.charAt(i) == '\n' ? 0 : line + 1;
            longest = Math.max(longest, line);
        }
        return longest;
    }

    /**
     * Refuses text whose measure could reach an int's range: stb sums in floats, whose rounding can
     * at most double a sum, and converts the sum to an int, which wraps to -2147483648 past it.
     */
    private static void checkFits(String what, String text, double bound) {
        if (2 * bound > Integer.MAX_VALUE) {
            throw new IllegalArgumentException("text of " + text.length() + " characters may have a " + what
                    + " of up to " + (long) bound + " font units (spacing " + spacing + "), past the limit of "
                    + Integer.MAX_VALUE / 2 + " that stb_easy_font measures without wrapping");
        }
    }

    /**
     * The height of the text: {@value #LINE_HEIGHT} units per line (the spacing does not change it).
     *
     * @param text newlines and printable ASCII
     * @return the height in font units; 0 for empty text
     * @throws IllegalArgumentException if the text holds another character, or more than about 89
     *     million lines, whose height could pass {@code Integer.MAX_VALUE / 2}
     */
    public static int height(String text) {
        long address = nativeText(text, 0);
        checkFits("height", text, (text.chars().filter(c -> c == '\n').count() + 1.0) * LINE_HEIGHT);
        return nstb_easy_font_height(address);
    }

    /**
     * The number of quads the text draws (newlines and spaces draw none).
     *
     * @param text newlines and printable ASCII
     * @return the quad count
     * @throws IllegalArgumentException if the text holds another character, or draws more than
     *     {@link Integer#MAX_VALUE} quads
     */
    public static int quadCount(String text) {
        Objects.requireNonNull(text, "text");
        long count = 0;
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c == '\n') {
                continue;
            }
            if (c < FIRST || c > LAST) {
                nativeText(text, 0); // throws, naming the character
            }
            count += SEGMENTS[c - FIRST];
        }
        if (count > Integer.MAX_VALUE) {
            throw new IllegalArgumentException("text of " + text.length() + " characters draws " + count
                    + " quads, past the limit of " + Integer.MAX_VALUE);
        }
        return (int) count;
    }

    /**
     * The quads of the text as corner coordinates: {@value #QUAD_FLOATS} floats per quad, x and y
     * of the four corners.
     *
     * @param x the left edge of the first character
     * @param y the top of the first line
     * @param text newlines and printable ASCII
     * @return {@code quadCount(text) × 8} floats
     * @throws IllegalArgumentException if the text holds another character, or its quads exceed a Java array
     */
    public static float[] quads(float x, float y, String text) {
        float[] corners = new float[(int) Checks.product("quad floats", Integer.MAX_VALUE - 8, quadCount(text), QUAD_FLOATS)];
        quads(x, y, text, corners, 0);
        return corners;
    }

    /**
     * Writes the quads of the text as corner coordinates into part of an array.
     *
     * @param x the left edge of the first character
     * @param y the top of the first line
     * @param text newlines and printable ASCII
     * @param corners the array; {@code quadCount(text) × 8} floats are written
     * @param offset first index written
     * @return the number of quads written
     * @throws IllegalArgumentException if the text holds another character
     * @throws IndexOutOfBoundsException if the quads do not fit from {@code offset}
     */
    public static int quads(float x, float y, String text, float[] corners, int offset) {
        Objects.requireNonNull(corners, "corners");
        int count = quadCount(text);
        Checks.fromIndexSize(offset, (long) count * QUAD_FLOATS, corners.length);
        long bytes = Checks.product("quad bytes", Integer.MAX_VALUE, count, QUAD_BYTES);
        long address = nativeText(text, bytes);
        long vertices = address + align(text.length() + 1);
        int written = nstb_easy_font_print(x, y, address, 0, vertices, (int) bytes);
        ByteBuffer view = Memory.view(vertices, bytes).order(ByteOrder.nativeOrder());
        for (int v = 0; v < 4 * written; v++) {
            corners[offset + 2 * v] = view.getFloat(VERTEX_BYTES * v);
            corners[offset + 2 * v + 1] = view.getFloat(VERTEX_BYTES * v + 4);
        }
        return written;
    }

    /**
     * Writes the quads of the text in stb's vertex layout ({@value #VERTEX_BYTES} bytes per
     * vertex, in the machine's byte order, {@value #QUAD_BYTES} per quad) at the buffer's
     * position, which advances past them.
     *
     * @param x the left edge of the first character
     * @param y the top of the first line
     * @param text newlines and printable ASCII
     * @param rgba the colour of every vertex, {@code 0xRRGGBBAA}
     * @param vertices the buffer, with at least {@code quadCount(text) × 64} bytes remaining
     * @return the number of quads written
     * @throws IllegalArgumentException if the text holds another character, or the buffer has too little room
     * @throws java.nio.ReadOnlyBufferException if the buffer is read-only
     */
    public static int print(float x, float y, String text, int rgba, ByteBuffer vertices) {
        Objects.requireNonNull(vertices, "vertices");
        if (vertices.isReadOnly()) {
            throw new java.nio.ReadOnlyBufferException();
        }
        int count = quadCount(text);
        long bytes = Checks.product("quad bytes", Integer.MAX_VALUE, count, QUAD_BYTES);
        Checks.atLeast("vertices", vertices.remaining(), bytes);
        long address = nativeText(text, 16 + bytes);
        long colour = address + align(text.length() + 1);
        Memory.putByte(colour, (byte) (rgba >>> 24));
        Memory.putByte(colour + 1, (byte) (rgba >>> 16));
        Memory.putByte(colour + 2, (byte) (rgba >>> 8));
        Memory.putByte(colour + 3, (byte) rgba);
        long base = vertices.isDirect() ? Memory.address(vertices) : 0;
        // a buffer that may be mapped from a file is written through Java: stb would fault on a truncated one
        boolean inPlace = base != 0 && MappedMemory.usableInPlace(base + vertices.position(), bytes);
        long out = inPlace ? base + vertices.position() : colour + 16;
        int written = nstb_easy_font_print(x, y, address, colour, out, (int) bytes);
        if (!inPlace) {
            MappedMemory.copy("vertices", vertices.duplicate(), Memory.view(out, (long) written * QUAD_BYTES), 0,
                    written * QUAD_BYTES);
        }
        vertices.position(vertices.position() + written * QUAD_BYTES);
        return written;
    }

    /**
     * Sets the extra advance after every character, for all later widths and quads.
     * <strong>Process-wide:</strong> stb keeps one spacing for the whole process, shared by all
     * threads; set it once at start-up, or order the calls yourself.
     *
     * @param units extra advance in font units, may be negative
     * @throws IllegalArgumentException if it is not finite
     */
    public static synchronized void setSpacing(float units) {
        Checks.finite("spacing", units);
        stb_easy_font_spacing(units);
        spacing = units;
    }

    /**
     * The spacing last set through {@link #setSpacing} (0 until then).
     *
     * @return the spacing in font units
     */
    public static float spacing() {
        return spacing;
    }
}

package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBEasyFont;

/** Text measurement and quads of the segment font through STBEasyFont. */
class TextQuadsTest {
    static final byte FILL = (byte) 0x5A;

    /** One quad as written: its four corners (x, y), the z values and the colour of each vertex. */
    record Quad(float[] xy, float[] z, byte[] colours) {
        float x() { return xy[0]; }
        float y() { return xy[1]; }
        float w() { return xy[2] - xy[0]; }
        float h() { return xy[5] - xy[1]; }

        /** x, y, w, h, for comparing with expected segments. */
        float[] box() { return new float[] {x(), y(), w(), h()}; }
    }

    /** The result of one print: its return value, the bytes written, and the whole buffer after. */
    record Printed(int quads, byte[] buffer) {
        List<Quad> decode() {
            List<Quad> out = new ArrayList<>();
            java.nio.ByteBuffer b = java.nio.ByteBuffer.wrap(buffer).order(java.nio.ByteOrder.nativeOrder());
            for (int q = 0; q < quads; q++) {
                float[] xy = new float[8], z = new float[4];
                byte[] colours = new byte[16];
                for (int v = 0; v < 4; v++) {
                    int at = 64 * q + 16 * v;
                    xy[2 * v] = b.getFloat(at);
                    xy[2 * v + 1] = b.getFloat(at + 4);
                    z[v] = b.getFloat(at + 8);
                    for (int c = 0; c < 4; c++) {
                        colours[4 * v + c] = buffer[at + 12 + c];
                    }
                }
                out.add(new Quad(xy, z, colours));
            }
            return out;
        }
    }

    static int width(String text) {
        long t = NativeMemory.utf8(text);
        try {
            return STBEasyFont.nstb_easy_font_width(t);
        } finally {
            NativeMemory.free(t);
        }
    }

    static int height(String text) {
        long t = NativeMemory.utf8(text);
        try {
            return STBEasyFont.nstb_easy_font_height(t);
        } finally {
            NativeMemory.free(t);
        }
    }

    /**
     * Prints into a buffer of {@code capacity} bytes filled with a marker, telling the native
     * {@code vbufSize}; returns what was written.
     */
    static Printed print(float x, float y, String text, byte[] colour, int vbufSize, int capacity) {
        long t = NativeMemory.utf8(text);
        long c = colour == null ? 0 : NativeMemory.copyOf(colour);
        long buffer = NativeMemory.calloc(capacity);
        try {
            byte[] fill = new byte[capacity];
            Arrays.fill(fill, FILL);
            NativeMemory.putBytes(buffer, fill);
            int quads = STBEasyFont.nstb_easy_font_print(x, y, t, c, buffer, vbufSize);
            if (colour != null) {
                assertArrayEquals(colour, NativeMemory.getBytes(c, 4), "colour is only read");
            }
            return new Printed(quads, NativeMemory.getBytes(buffer, capacity));
        } finally {
            NativeMemory.free(t);
            NativeMemory.free(c);
            NativeMemory.free(buffer);
        }
    }

    static List<Quad> quads(float x, float y, String text) {
        return print(x, y, text, null, 1 << 16, 1 << 16).decode();
    }

    static void assertShifted(List<Quad> expected, List<Quad> actual, float dx, float dy) {
        assertEquals(expected.size(), actual.size(), "quad count");
        for (int q = 0; q < expected.size(); q++) {
            float[] e = expected.get(q).xy(), a = actual.get(q).xy();
            for (int v = 0; v < 4; v++) {
                assertEquals(e[2 * v] + dx, a[2 * v], 1e-4, "quad " + q + " vertex " + v + " x");
                assertEquals(e[2 * v + 1] + dy, a[2 * v + 1], 1e-4, "quad " + q + " vertex " + v + " y");
            }
        }
    }

    @AfterEach
    void resetSpacing() {
        STBEasyFont.stb_easy_font_spacing(0);
    }

    @Test
    void quadsHaveCornersInOrderZeroZAndTheDefaultColour() {
        String text = "Hello, World! 0123456789 {}[]~";
        Printed printed = print(0, 0, text, null, 1 << 16, 1 << 16);
        assertTrue(printed.quads() > text.length(), "every visible character has segments");
        for (Quad q : printed.decode()) {
            float[] p = q.xy();
            float w = q.w(), h = q.h();
            assertArrayEquals(new float[] {q.x(), q.y(), q.x() + w, q.y(), q.x() + w, q.y() + h, q.x(), q.y() + h}, p,
                    "corners (x,y) (x+w,y) (x+w,y+h) (x,y+h)");
            assertTrue((w == 1 && h >= 1 && h <= 7) || (h == 1 && w >= 1 && w <= 7), "one unit thick: " + w + "x" + h);
            assertTrue(w == Math.rint(w) && h == Math.rint(h) && q.x() == Math.rint(q.x()) && q.y() == Math.rint(q.y()),
                    "on the font grid");
            assertArrayEquals(new float[4], q.z(), "z is 0");
            byte[] white = new byte[16];
            Arrays.fill(white, (byte) 255);
            assertArrayEquals(white, q.colours(), "colour address 0 stands for 255,255,255,255");
        }
    }

    @Test
    void glyphsAreTheirSegmentsHorizontalFirst() {
        Object[][] cases = {
            {"|", new float[][] {{0, 0, 1, 7}}},
            {"-", new float[][] {{0, 3, 4, 1}}},
            {"_", new float[][] {{0, 7, 4, 1}}},
            {".", new float[][] {{0, 6, 1, 1}}},
            {"L", new float[][] {{1, 6, 3, 1}, {0, 0, 1, 7}}},
            {"I", new float[][] {{0, 0, 3, 1}, {0, 6, 3, 1}, {1, 1, 1, 5}}},
        };
        for (Object[] c : cases) {
            float[][] expected = (float[][]) c[1];
            List<Quad> actual = quads(0, 0, (String) c[0]);
            assertEquals(expected.length, actual.size(), "segments of " + c[0]);
            for (int i = 0; i < expected.length; i++) {
                assertArrayEquals(expected[i], actual.get(i).box(), "segment " + i + " of " + c[0]);
            }
        }
    }

    @Test
    void colourBytesAreCopiedIntoEveryVertex() {
        byte[] colour = {(byte) 0x80, 0x01, (byte) 0xfe, 0x7f};
        List<Quad> quads = print(0, 0, "A#", colour, 4096, 4096).decode();
        assertTrue(quads.size() > 2);
        for (Quad q : quads) {
            for (int v = 0; v < 4; v++) {
                assertArrayEquals(colour, Arrays.copyOfRange(q.colours(), 4 * v, 4 * v + 4));
            }
        }
    }

    @Test
    void positionNewlinesAndTheOrderOfCharactersPlaceTheQuads() {
        List<Quad> one = quads(0, 0, "L");
        assertShifted(one, quads(10.5f, -3.25f, "L"), 10.5f, -3.25f);
        List<Quad> two = quads(5, 7, "L\nL");
        assertShifted(one, two.subList(0, one.size()), 5, 7);
        assertShifted(one, two.subList(one.size(), two.size()), 5, 19);
        // A line is the characters' quads one after another, each at the pen's advance.
        List<Quad> line = quads(0, 0, "L|");
        assertShifted(quads(0, 0, "|"), line.subList(one.size(), line.size()), width("L"), 0);
        assertEquals(quads(0, 0, "Hello").size(), "Hello".chars()
                .map(ch -> quads(0, 0, String.valueOf((char) ch)).size()).sum());
        assertEquals(0, quads(0, 0, "   \n ").size(), "blanks and newlines draw nothing");
    }

    @Test
    void smallBuffersHoldWholeQuadsOnly() {
        String text = "AB";
        Printed full = print(0, 0, text, null, 4096, 4096);
        int total = full.quads();
        assertTrue(total >= 4);
        int capacity = total * 64 + 128;
        for (int size : new int[] {-64, -1, 0, 1, 63, 64, 65, 127, 128, 129, 200, total * 64 - 1, total * 64,
            total * 64 + 1, capacity}) {
            Printed p = print(0, 0, text, null, size, capacity);
            int fit = Math.max(0, size / 64);
            assertEquals(Math.min(total, fit), p.quads(), "quads for vbuf_size " + size);
            assertTrue(p.quads() <= Math.max(0, size / 64), "never more than vbuf_size / 64");
            int written = 64 * p.quads();
            assertArrayEquals(Arrays.copyOf(full.buffer(), written), Arrays.copyOf(p.buffer(), written),
                    "the first quads of the full output, size " + size);
            for (int i = written; i < capacity; i++) {
                assertEquals(FILL, p.buffer()[i], "byte " + i + " untouched with vbuf_size " + size);
            }
        }
    }

    @Test
    void heightsAndWidthsOfLines() {
        Object[][] cases = {
            // text, width, height
            {"", 0, 0}, {"\n", 0, 12}, {"\n\n", 0, 24}, {"L", 6, 12}, {"L\n", 6, 12}, {"L\nL", 6, 24},
            {"LL", 12, 12}, {"|", 3, 12}, {"L\n|||\nI", 9, 36}, {"|\nLL\n", 12, 24}, {" ", 6, 12},
        };
        for (Object[] c : cases) {
            String text = (String) c[0];
            assertEquals((int) c[1], width(text), "width of " + text.replace("\n", "\\n"));
            assertEquals((int) c[2], height(text), "height of " + text.replace("\n", "\\n"));
        }
    }

    @Test
    void spacingChangesWidthAndPrintButNotHeight() {
        String text = "L|L";
        int plainWidth = width(text), plainHeight = height(text);
        List<Quad> plain = quads(0, 0, text);
        Object[][] cases = {
            // spacing, expected width: 3 characters, the ceiling of the sum
            {1.0f, plainWidth + 3}, {0.25f, plainWidth + 1}, {-0.5f, plainWidth - 1}, {2.5f, plainWidth + 8},
        };
        for (Object[] c : cases) {
            float spacing = (float) c[0];
            STBEasyFont.stb_easy_font_spacing(spacing);
            assertEquals((int) c[1], width(text), "width with spacing " + spacing);
            assertEquals(plainHeight, height(text), "height ignores spacing " + spacing);
            List<Quad> spaced = quads(0, 0, text);
            int first = quads(0, 0, "L").size(), second = quads(0, 0, "|").size();
            assertShifted(plain.subList(0, first), spaced.subList(0, first), 0, 0);
            assertShifted(plain.subList(first, first + second), spaced.subList(first, first + second), spacing, 0);
            assertShifted(plain.subList(first + second, plain.size()), spaced.subList(first + second, spaced.size()),
                    2 * spacing, 0);
        }
        int two = widthWithSpacing("LL", 0);
        assertEquals(two + 2, widthWithSpacing("LL", 1.0f), "two characters grow by 2 with spacing 1");
    }

    static int widthWithSpacing(String text, float spacing) {
        STBEasyFont.stb_easy_font_spacing(spacing);
        return width(text);
    }

    @Test
    void spacingIsOneValueForTheWholeProcess() throws Exception {
        int plain = width("LL");
        Thread setter = new Thread(() -> STBEasyFont.stb_easy_font_spacing(3.0f));
        setter.start();
        setter.join();
        assertEquals(plain + 6, width("LL"), "set on another thread, seen here");

        int[] seen = new int[1];
        STBEasyFont.stb_easy_font_spacing(-1.0f);
        Thread reader = new Thread(() -> seen[0] = width("LL"));
        reader.start();
        reader.join();
        assertEquals(plain - 2, seen[0], "set here, seen on another thread");
    }
}

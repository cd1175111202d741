package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.ByteBuffer;
import java.util.Arrays;
import java.util.Optional;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.api.font.Box;
import org.zarvik.stb.api.font.Font;
import org.zarvik.stb.api.font.GlyphBitmap;
import org.zarvik.stb.api.font.GlyphPlacement;
import org.zarvik.stb.api.font.PrefilteredBitmap;
import org.zarvik.stb.api.font.ScaledVerticalMetrics;
import org.zarvik.stb.api.font.VerticalMetrics;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.Mistakes;

/**
 * Glyphs rendered into the caller's buffers and arrays against the bitmaps the font allocates,
 * fonts opened from buffers, name strings and metrics at a scale.
 */
class FontIntoBuffersTest {
    private static Font sans;
    private static Font cff;

    @BeforeAll
    static void open() {
        sans = Font.of(Fonts.read(Fonts.DEJAVU_SANS));
        cff = Font.of(Fonts.read(Fonts.fixture("cff.otf")));
    }

    @AfterAll
    static void close() {
        sans.close();
        cff.close();
    }

    static Stream<Arguments> glyphs() {
        return Stream.of(
                Arguments.of("A at 12 px", false, 'A', 0.0059f, 0.0059f, 0f, 0f),
                Arguments.of("@ shifted, squeezed", false, '@', 0.03f, 0.02f, 0.3f, 0.7f),
                Arguments.of("a space (no outline)", false, ' ', 0.02f, 0.02f, 0.5f, 0f),
                Arguments.of("a CFF glyph, shifted", true, -1, 0.05f, 0.05f, 0.25f, 0.5f));
    }

    private static int glyphOf(Font font, boolean isCff, int codepoint) {
        return isCff ? 1 : font.glyphIndex(codepoint);
    }

    private static byte[] pixels(GlyphBitmap bitmap) {
        byte[] out = new byte[bitmap.width() * bitmap.height()];
        bitmap.pixels().get(out);
        return out;
    }

    /** The w × h area at offset with stride, out of a larger array. */
    private static byte[] area(byte[] canvas, int offset, int w, int h, int stride) {
        byte[] out = new byte[w * h];
        for (int y = 0; y < h; y++) {
            System.arraycopy(canvas, offset + y * stride, out, y * w, w);
        }
        return out;
    }

    /** Asserts that the canvas keeps its filling outside the area. */
    private static void assertOutsideUntouched(byte[] canvas, int offset, int w, int h, int stride, String what) {
        for (int i = 0; i < canvas.length; i++) {
            int at = i - offset, y = Math.floorDiv(at, stride), x = Math.floorMod(at, stride);
            if (at < 0 || y >= h || x >= w) {
                assertEquals(0x5a, canvas[i] & 0xff, what + ": byte " + i + " outside the area");
            }
        }
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("glyphs")
    void intoBuffersAndArraysAsTheOwnedBitmap(String name, boolean isCff, int codepoint, float sx, float sy, float dx,
            float dy) {
        Font font = isCff ? cff : sans;
        int glyph = glyphOf(font, isCff, codepoint);
        try (GlyphBitmap owned = font.glyphBitmap(glyph, sx, sy, dx, dy)) {
            Box box = font.glyphBitmapBox(glyph, sx, sy, dx, dy);
            int w = box.width() + 3, h = box.height() + 2, stride = w + 5, offset = 7;
            int size = offset + (h - 1) * stride + w + 4;
            // the owned bitmap, in the top left of an area a little larger than the box
            byte[] expected = new byte[w * h];
            for (int y = 0; y < owned.height(); y++) {
                System.arraycopy(pixels(owned), y * owned.width(), expected, y * w, owned.width());
            }
            for (int form = 0; form < 3; form++) {
                byte[] canvas = new byte[size];
                Arrays.fill(canvas, (byte) 0x5a);
                GlyphPlacement placed;
                if (form == 0) {
                    ByteBuffer direct = ByteBuffer.allocateDirect(size).put(canvas).position(offset);
                    placed = font.renderGlyph(glyph, sx, sy, dx, dy, direct, w, h, stride);
                    assertEquals(offset, direct.position(), "the position stays");
                    direct.get(0, canvas);
                } else if (form == 1) {
                    placed = font.renderGlyph(glyph, sx, sy, dx, dy, canvas, offset, w, h, stride);
                } else {
                    ByteBuffer heap = ByteBuffer.wrap(canvas, 2, size - 2).slice().position(offset - 2);
                    placed = font.renderGlyph(glyph, sx, sy, dx, dy, heap, w, h, stride);
                }
                String what = name + ", form " + form;
                assertEquals(new GlyphPlacement(box.x0(), box.y0(), 0f, 0f), placed, what);
                assertArrayEquals(expected, area(canvas, offset, w, h, stride), what);
                assertOutsideUntouched(canvas, offset, w, h, stride, what);
            }
            if (owned.width() > 2 && owned.height() > 2) {
                byte[] small = new byte[(owned.width() - 2) * (owned.height() - 1)];
                font.renderGlyph(glyph, sx, sy, dx, dy, small, 0, owned.width() - 2, owned.height() - 1,
                        owned.width() - 2);
                assertArrayEquals(area(pixels(owned), 0, owned.width() - 2, owned.height() - 1, owned.width()), small,
                        name + ": an area smaller than the box gets the glyph's top left part");
            }
        }
    }

    @ParameterizedTest(name = "oversampled {0} x {1}")
    @MethodSource("oversampling")
    void prefilteredIntoABufferAsThePrefilteredBitmap(int ox, int oy) {
        int glyph = sans.glyphIndex('g');
        float scale = 0.02f;
        PrefilteredBitmap copy = sans.prefilteredBitmap(glyph, scale * ox, scale * oy, 0.5f, 0.25f, ox, oy);
        int stride = copy.width() + 3;
        ByteBuffer out = ByteBuffer.allocateDirect(copy.height() * stride);
        for (int i = 0; i < out.capacity(); i++) {
            out.put(i, (byte) 0x5a); // what the caller's canvas held before: the filter must not read it
        }
        GlyphPlacement placed = sans.renderPrefilteredGlyph(glyph, scale * ox, scale * oy, 0.5f, 0.25f, ox, oy, out,
                copy.width(), copy.height(), stride);
        byte[] canvas = new byte[out.capacity()];
        out.get(0, canvas);
        assertArrayEquals(copy.toArray(), area(canvas, 0, copy.width(), copy.height(), stride));
        assertEquals(new GlyphPlacement(copy.xOffset(), copy.yOffset(), copy.subX(), copy.subY()), placed);
        byte[] array = new byte[copy.width() * copy.height() + 1];
        Arrays.fill(array, (byte) 0x5a);
        sans.renderPrefilteredGlyph(glyph, scale * ox, scale * oy, 0.5f, 0.25f, ox, oy, array, 1, copy.width(),
                copy.height(), copy.width());
        assertArrayEquals(copy.toArray(), Arrays.copyOfRange(array, 1, array.length));
    }

    static Stream<Arguments> oversampling() {
        return Stream.of(Arguments.of(1, 1), Arguments.of(3, 1), Arguments.of(2, 4));
    }

    @Test
    void fontsOpenFromBuffersAsFromArrays() {
        byte[] bytes = Fonts.read(Fonts.fixture("collection.ttc"));
        ByteBuffer direct = ByteBuffer.allocateDirect(bytes.length + 5).position(5).put(bytes).position(5);
        ByteBuffer heap = ByteBuffer.wrap(new byte[bytes.length + 3]).position(3).put(bytes).position(3).slice();
        int faces = Font.faceCount(bytes);
        assertTrue(faces > 1, "a collection");
        for (int face = 0; face < faces; face++) {
            try (Font fromArray = Font.of(bytes, face); Font fromDirect = Font.of(direct, face);
                    Font fromHeap = Font.of(heap, face)) {
                for (Font font : new Font[] {fromDirect, fromHeap}) {
                    assertEquals(fromArray.glyphCount(), font.glyphCount());
                    assertEquals(fromArray.verticalMetrics(), font.verticalMetrics());
                    assertEquals(fromArray.familyName(), font.familyName());
                    assertEquals(fromArray.faceIndex(), font.faceIndex());
                }
            }
        }
        assertEquals(5, direct.position(), "the position stays");
        try (Font first = Font.of(direct)) {
            assertEquals(0, first.faceIndex());
        }
        assertThrows(IndexOutOfBoundsException.class, () -> Font.of(direct, faces));
    }

    @Test
    void namesComeBackAsStrings() {
        assertEquals(Optional.of("DejaVu Sans"), sans.familyName());
        assertEquals(Optional.of("Book"), sans.subfamilyName());
        assertEquals(Optional.of("DejaVu Sans"), sans.fullName());
        try (Font bold = Font.of(Fonts.read(Fonts.DEJAVU_DIR.resolve("DejaVuSans-BoldOblique.ttf")))) {
            assertEquals(Optional.of("DejaVu Sans"), bold.familyName());
            assertEquals(Optional.of("Bold Oblique"), bold.subfamilyName());
            assertEquals(Optional.of("DejaVu Sans Bold Oblique"), bold.fullName());
        }
    }

    @Test
    void verticalMetricsAtAScaleAreTheFontUnitsTimesIt() {
        float scale = sans.scaleForPixelHeight(40);
        VerticalMetrics units = sans.verticalMetrics();
        ScaledVerticalMetrics pixels = sans.scaledVerticalMetrics(scale);
        assertEquals(units.ascent() * scale, pixels.ascent());
        assertEquals(units.descent() * scale, pixels.descent());
        assertEquals(units.lineGap() * scale, pixels.lineGap());
        assertEquals(40f, pixels.ascent() - pixels.descent(), 1e-3f, "the pixel height spans ascent to descent");
        assertEquals(pixels.ascent() - pixels.descent() + pixels.lineGap(), pixels.lineHeight());
    }

    static Stream<Arguments> mistakes() {
        int glyph = 36;
        ByteBuffer direct = ByteBuffer.allocateDirect(100);
        return Stream.of(
                Mistakes.mistake("stride below the width", IllegalArgumentException.class, "strideBytes 9",
                        () -> sans.renderGlyph(glyph, 0.02f, 0.02f, 0, 0, direct, 10, 5, 9)),
                Mistakes.mistake("buffer one byte short", IllegalArgumentException.class, "destination holds 49",
                        () -> sans.renderGlyph(glyph, 0.02f, 0.02f, 0, 0, direct.duplicate().limit(49), 10, 5, 10)),
                Mistakes.mistake("area past the array's end", IndexOutOfBoundsException.class, "outside [0, 50)",
                        () -> sans.renderGlyph(glyph, 0.02f, 0.02f, 0, 0, new byte[50], 1, 10, 5, 10)),
                Mistakes.mistake("negative offset", IndexOutOfBoundsException.class, "range [-1",
                        () -> sans.renderGlyph(glyph, 0.02f, 0.02f, 0, 0, new byte[50], -1, 1, 1, 1)),
                Mistakes.mistake("negative width", IllegalArgumentException.class, "-1 × 5",
                        () -> sans.renderGlyph(glyph, 0.02f, 0.02f, 0, 0, direct, -1, 5, 10)),
                Mistakes.mistake("area past the pixel limit", IllegalArgumentException.class, "the limit is 16777216",
                        () -> sans.renderGlyph(glyph, 0.02f, 0.02f, 0, 0, direct, 5000, 5000, 5000)),
                Mistakes.mistake("read-only buffer", java.nio.ReadOnlyBufferException.class, "",
                        () -> sans.renderGlyph(glyph, 0.02f, 0.02f, 0, 0, direct.asReadOnlyBuffer(), 1, 1, 1)),
                Mistakes.mistake("null array", NullPointerException.class, "destination",
                        () -> sans.renderGlyph(glyph, 0.02f, 0.02f, 0, 0, (byte[]) null, 0, 1, 1, 1)),
                Mistakes.mistake("shift of 1", IllegalArgumentException.class, "shift x 1.0",
                        () -> sans.renderGlyph(glyph, 0.02f, 0.02f, 1, 0, direct, 1, 1, 1)),
                Mistakes.mistake("oversampling 9", IllegalArgumentException.class, "oversample x 9 is outside 1..8",
                        () -> sans.renderPrefilteredGlyph(glyph, 0.02f, 0.02f, 0, 0, 9, 1, direct, 1, 1, 1)),
                Mistakes.mistake("an area within the filter's margin", IllegalArgumentException.class,
                        "smaller than the filter's margin of 3 × 0",
                        () -> sans.renderPrefilteredGlyph(glyph, 0.02f, 0.02f, 0, 0, 4, 1, direct, 2, 5, 2)),
                Mistakes.mistake("glyph past the last", IndexOutOfBoundsException.class, "glyph 100000",
                        () -> sans.renderGlyph(100000, 0.02f, 0.02f, 0, 0, direct, 1, 1, 1)),
                Mistakes.mistake("scale of NaN", IllegalArgumentException.class, "scale NaN",
                        () -> sans.scaledVerticalMetrics(Float.NaN)),
                Mistakes.mistake("null font buffer", NullPointerException.class, "data",
                        () -> Font.of((ByteBuffer) null)),
                Mistakes.mistake("a buffer that is no font", org.zarvik.stb.api.StbException.class, "",
                        () -> Font.of(ByteBuffer.allocateDirect(64))));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("mistakes")
    void mistakesEndInTheirException(String what, Class<? extends Throwable> type, String message,
            org.junit.jupiter.api.function.Executable call) {
        Mistakes.assertGivesItsException(what, type, message, call);
    }

    @Test
    void aClosedFontRefusesToRender() {
        Font font = Font.of(Fonts.read(Fonts.DEJAVU_SANS));
        font.close();
        IllegalStateException e = assertThrows(IllegalStateException.class,
                () -> font.renderGlyph(36, 0.02f, 0.02f, 0, 0, new byte[4], 0, 2, 2, 2));
        assertEquals("font is closed", e.getMessage());
    }
}

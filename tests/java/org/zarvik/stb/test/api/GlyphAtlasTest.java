package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.stream.IntStream;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.api.font.Font;
import org.zarvik.stb.api.font.GlyphAtlas;
import org.zarvik.stb.api.font.PackedAtlas;
import org.zarvik.stb.api.font.Quad;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.Mistakes;

/** A glyph atlas grown add by add, against atlases packed at once, and what did not fit. */
class GlyphAtlasTest {
    private static Font sans;
    private static Font bold;
    private static final int[] UPPER = IntStream.rangeClosed('A', 'Z').toArray();
    private static final int[] LOWER = IntStream.rangeClosed('a', 'z').toArray();

    @BeforeAll
    static void open() {
        sans = Font.of(Fonts.read(Fonts.DEJAVU_SANS));
        bold = Font.of(Fonts.read(Fonts.DEJAVU_DIR.resolve("DejaVuSans-Bold.ttf")));
    }

    @AfterAll
    static void close() {
        sans.close();
        bold.close();
    }

    @Test
    void growingAddByAddGivesTheAtlasPackedAtOnce() {
        try (GlyphAtlas grown = GlyphAtlas.create(256, 128, 1);
                PackedAtlas first = PackedAtlas.builder(256, 128).oversampling(2, 2).addCodepoints(sans, 20, UPPER)
                        .build();
                PackedAtlas both = PackedAtlas.builder(256, 128).oversampling(2, 2).addCodepoints(sans, 20, UPPER)
                        .addCodepoints(bold, 14, LOWER).build()) {
            GlyphAtlas.Range upper = grown.addForPixelHeight(sans, 20, 2, 2, UPPER);
            assertArrayEquals(first.toArray(), grown.toArray(), "after the first add");
            GlyphAtlas.Range lower = grown.addForPixelHeight(bold, 14, 2, 2, LOWER);
            assertArrayEquals(both.toArray(), grown.toArray(), "after the second add");
            for (int i = 0; i < UPPER.length; i++) {
                assertEquals(both.quad(0, i, 3, 30, false), upper.quad(i, 3, 30, false), "upper " + (char) UPPER[i]);
                assertEquals(both.quad(1, i, 3, 30, true), lower.quad(i, 3, 30, true), "lower " + (char) LOWER[i]);
            }
            assertEquals(0, upper.missing().length);
            assertEquals('q', lower.codepoint(16));
        }
    }

    @Test
    void eachRangeHasItsOwnOversamplingAndLeavesTheEarlierOnesAlone() {
        try (GlyphAtlas grown = GlyphAtlas.create(256, 256, 1)) {
            GlyphAtlas.Range plain = grown.addForPixelHeight(sans, 18, 1, 1, UPPER);
            byte[] before = grown.toArray();
            GlyphAtlas.Range wide = grown.addForPixelHeight(sans, 18, 3, 1, UPPER);
            byte[] after = grown.toArray();
            for (int i = 0; i < UPPER.length; i++) {
                Quad q = plain.quad(i, 0, 0, false);
                for (int y = Math.round(q.t0() * 256); y < Math.round(q.t1() * 256); y++) {
                    for (int x = Math.round(q.s0() * 256); x < Math.round(q.s1() * 256); x++) {
                        assertEquals(before[y * 256 + x], after[y * 256 + x], "glyph " + (char) UPPER[i] + " kept");
                    }
                }
                Quad w = wide.quad(i, 0, 0, false);
                assertEquals(3 * (w.x1() - w.x0()), (w.s1() - w.s0()) * 256, 1e-3f,
                        "three atlas pixels per screen pixel across " + (char) UPPER[i]);
                assertEquals(w.y1() - w.y0(), (w.t1() - w.t0()) * 256, 1e-3f, "one down");
            }
        }
    }

    /**
     * The view is the atlas's memory: read-only, direct, equal to the copy, and live. One thread
     * adds a character at a time while another reads the same view throughout: every pixel of a
     * copy taken after an add returned must read the same in the view from then on (an add draws
     * into new room only), and at the end the view equals the atlas's copy.
     */
    @Test
    void theViewIsLiveAndAnAddNeverChangesWhatEarlierAddsDrew() throws Exception {
        int[] text = IntStream.rangeClosed('!', '~').toArray();
        try (GlyphAtlas atlas = GlyphAtlas.create(256, 256, 1)) {
            java.nio.ByteBuffer view = atlas.pixels();
            assertTrue(view.isDirect() && view.isReadOnly(), "a read-only view of native memory");
            assertEquals(256 * 256, view.remaining());
            java.util.concurrent.atomic.AtomicReference<byte[]> returned = new java.util.concurrent.atomic.AtomicReference<>(
                    new byte[256 * 256]);
            java.util.concurrent.atomic.AtomicBoolean done = new java.util.concurrent.atomic.AtomicBoolean();
            java.util.concurrent.atomic.AtomicReference<String> changed = new java.util.concurrent.atomic.AtomicReference<>();
            int[] drawn = new int[1];
            Thread reader = new Thread(() -> {
                while (!done.get() && changed.get() == null) {
                    byte[] known = returned.get(); // what the adds that returned drew: fixed from then on
                    for (int i = 0; i < known.length; i++) {
                        if (known[i] != 0 && view.get(i) != known[i]) {
                            changed.set("pixel " + i + " reads " + view.get(i) + " after an add drew " + known[i]);
                        }
                    }
                    drawn[0]++;
                }
            });
            reader.start();
            for (int codepoint : text) {
                assertEquals(0, atlas.addForPixelHeight(codepoint % 2 == 0 ? sans : bold, 14, 1, 1, codepoint).missing()
                        .length);
                returned.set(atlas.toArray());
            }
            done.set(true);
            reader.join();
            assertEquals(null, changed.get());
            assertTrue(drawn[0] > 0, "the reader ran");
            byte[] whole = new byte[256 * 256];
            view.duplicate().get(whole);
            assertArrayEquals(atlas.toArray(), whole, "the view shows every add");
            assertTrue(IntStream.range(0, whole.length).filter(i -> whole[i] != 0).count() > 2000, "glyphs drawn");
        }
    }

    @Test
    void emSizesAndPixelHeightsScaleAsTheFontSays() {
        int glyph = sans.glyphIndex('H');
        int advance = sans.glyphHMetrics(glyph).advanceWidth();
        try (GlyphAtlas grown = GlyphAtlas.create(128, 128, 1)) {
            Quad em = grown.addForEmSize(sans, 32, 1, 1, 'H').quad(0, 0, 0, false);
            Quad px = grown.addForPixelHeight(sans, 32, 1, 1, 'H').quad(0, 0, 0, false);
            assertEquals(advance * sans.scaleForEmToPixels(32), em.nextX(), 1e-3f);
            assertEquals(advance * sans.scaleForPixelHeight(32), px.nextX(), 1e-3f);
            assertTrue(em.nextX() > px.nextX(), "DejaVu's em is smaller than its ascent to descent");
        }
    }

    /**
     * A space has nothing to draw: it is placed at every padding and oversampling, with the advance
     * that moves the pen over it, where a glyph with pixels that finds no room is not.
     */
    @ParameterizedTest(name = "padding {0}, oversampling {1}")
    @MethodSource("paddingsAndOversamplings")
    void spacesArePlacedWithTheirAdvance(int padding, int oversampling) {
        int[] text = {'a', ' ', 'b'};
        float advance = sans.scaleForPixelHeight(20) * sans.advanceWidth(sans.glyphIndex(' '));
        try (GlyphAtlas grown = GlyphAtlas.create(64, 64, padding);
                PackedAtlas packed = PackedAtlas.builder(64, 64).padding(padding)
                        .oversampling(oversampling, oversampling).addCodepoints(sans, 20, text).build();
                PackedAtlas tooSmall = PackedAtlas.builder(4, 4).padding(0).addCodepoints(sans, 20, ' ', 'W')
                        .build()) {
            GlyphAtlas.Range range = grown.addForPixelHeight(sans, 20, oversampling, oversampling, text);
            assertArrayEquals(new int[0], range.missing());
            assertTrue(packed.allPacked());
            for (int i = 0; i < text.length; i++) {
                assertTrue(packed.isPacked(0, i), "character " + i);
                assertEquals(packed.quad(0, i, 5, 30, false), range.quad(i, 5, 30, false), "character " + i);
            }
            assertEquals(5 + advance, range.quad(1, 5, 30, false).nextX(), 1e-4f, "the pen moves over the space");
            assertTrue(tooSmall.isPacked(0, 0), "a space needs no room");
            assertFalse(tooSmall.isPacked(0, 1), "a W does not fit in 4 x 4 pixels");
            assertFalse(tooSmall.allPacked());
        }
    }

    private static final int ZERO_WIDTH_JOINER = 0x200D;
    /** A code point DejaVu Sans lacks: drawn as its missing glyph. */
    private static final int LACKING = 0x10FFFD;

    /**
     * Glyphs with nothing to draw, a zero width joiner (no pixels, no advance) and a space, are
     * placed at every padding and oversampling, with their own advance and a quad over no pixels,
     * in both atlases alike, also after a code point the font lacks: stb's packer places a
     * rectangle of no size at (0, 0) and then neither renders nor describes it, or gives it the
     * record of the missing glyph drawn before it.
     */
    @ParameterizedTest(name = "padding {0}, oversampling {1} x {2}")
    @MethodSource("emptyGlyphSettings")
    void glyphsWithNothingToDrawArePlacedAtEverySetting(int padding, int oversampleX, int oversampleY) {
        int joiner = sans.glyphIndex(ZERO_WIDTH_JOINER);
        assertTrue(joiner != 0 && sans.isGlyphEmpty(joiner) && sans.advanceWidth(joiner) == 0, "DejaVu's joiner");
        assertEquals(0, sans.glyphIndex(LACKING));
        int[] text = {'a', ZERO_WIDTH_JOINER, ' ', LACKING, ZERO_WIDTH_JOINER, ' ', LACKING, 'b'};
        float scale = sans.scaleForPixelHeight(20);
        try (GlyphAtlas grown = GlyphAtlas.create(64, 64, padding);
                PackedAtlas packed = PackedAtlas.builder(64, 64).padding(padding)
                        .oversampling(oversampleX, oversampleY).addCodepoints(sans, 20, text).build()) {
            GlyphAtlas.Range range = grown.addForPixelHeight(sans, 20, oversampleX, oversampleY, text);
            byte[] pixels = grown.toArray();
            assertArrayEquals(new int[0], range.missing());
            assertTrue(packed.allPacked());
            for (int i = 0; i < text.length; i++) {
                String what = "character " + i + " (U+" + Integer.toHexString(text[i]) + ")";
                assertTrue(range.isPacked(i), what);
                assertTrue(packed.isPacked(0, i), what);
                Quad quad = range.quad(i, 5, 30, false);
                assertEquals(packed.quad(0, i, 5, 30, false), quad, what);
                int glyph = sans.glyphIndex(text[i]);
                assertEquals(5 + scale * sans.advanceWidth(glyph), quad.nextX(), 1e-4f, what + ": its own advance");
                if (sans.isGlyphEmpty(glyph)) {
                    assertEquals(0, inkUnder(quad, pixels, 64, 64), what + ": its quad covers no pixels");
                    assertTrue(quad.x1() - quad.x0() < 1 && quad.y1() - quad.y0() < 1, what + ": " + quad);
                } else {
                    assertTrue(inkUnder(quad, pixels, 64, 64) > 0, what + ": its quad covers its pixels");
                }
            }
        }
    }

    /**
     * Ranges of one font pack in one call: a code point the font lacks in a later range is drawn
     * as the first one, which stb draws once, with its record (not the record at the same index of
     * the later range, nor past that range's end).
     */
    @ParameterizedTest(name = "padding {0}")
    @MethodSource("paddings")
    void aMissingCodePointInALaterRangeIsDrawnAsTheFirst(int padding) {
        assertEquals(0, sans.glyphIndex(LACKING - 1));
        int[] first = IntStream.range(0, 40).map(i -> i == 30 ? LACKING : 'a' + i % 26).toArray();
        try (PackedAtlas atlas = PackedAtlas.builder(256, 256).padding(padding).addCodepoints(sans, 20, first)
                .addCodepoints(sans, 14, LACKING - 1, 'b').build()) {
            assertTrue(atlas.allPacked());
            Quad drawn = atlas.quad(0, 30, 0, 0, false), copy = atlas.quad(1, 0, 0, 0, false);
            assertEquals(drawn, copy, "the later missing code point");
            assertTrue(drawn.s1() > drawn.s0() && drawn.t1() > drawn.t0(), drawn.toString());
        }
    }

    static Stream<Integer> paddings() {
        return Stream.of(0, 1);
    }

    /** The coverage summed over the atlas pixels a quad's texture rectangle spans. */
    private static int inkUnder(Quad quad, byte[] pixels, int width, int height) {
        int sum = 0;
        for (int y = Math.round(quad.t0() * height); y < Math.round(quad.t1() * height); y++) {
            for (int x = Math.round(quad.s0() * width); x < Math.round(quad.s1() * width); x++) {
                sum += pixels[y * width + x] & 0xff;
            }
        }
        return sum;
    }

    static Stream<Arguments> emptyGlyphSettings() {
        int[][] oversamplings = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}};
        return IntStream.rangeClosed(0, 2).boxed().flatMap(padding -> Stream.of(oversamplings)
                .map(o -> Arguments.of(padding, o[0], o[1])));
    }

    static Stream<Arguments> paddingsAndOversamplings() {
        return Stream.of(Arguments.of(0, 1), Arguments.of(1, 1), Arguments.of(0, 2));
    }

    @Test
    void whatDidNotFitIsReportedAndTheRestKept() {
        try (GlyphAtlas small = GlyphAtlas.create(48, 48, 1)) {
            GlyphAtlas.Range upper = small.addForPixelHeight(sans, 20, 1, 1, UPPER);
            int[] missing = upper.missing();
            assertTrue(missing.length > 0 && missing.length < UPPER.length, missing.length + " left out");
            int[] expected = IntStream.range(0, UPPER.length).filter(i -> !upper.isPacked(i)).map(i -> UPPER[i])
                    .toArray();
            assertArrayEquals(expected, missing);
            Quad empty = upper.quad(IntStream.range(0, UPPER.length).filter(i -> !upper.isPacked(i)).findFirst()
                    .getAsInt(), 0, 0, false);
            assertEquals(empty.s0(), empty.s1(), "a glyph left out has an empty quad");
            byte[] before = small.toArray();
            GlyphAtlas.Range more = small.addForPixelHeight(sans, 30, 1, 1, 'W', 'M');
            assertFalse(more.isPacked(0) && more.isPacked(1), "no room for two large glyphs");
            int packed = 0;
            for (int i = 0; i < UPPER.length; i++) {
                packed += upper.isPacked(i) ? 1 : 0;
            }
            assertEquals(UPPER.length - missing.length, packed, "what was packed stays packed");
            if (!more.isPacked(0) && !more.isPacked(1)) {
                assertArrayEquals(before, small.toArray(), "an add that packs nothing renders nothing");
            }
            assertEquals(48, small.toBufferedImage().getWidth());
        }
    }

    static Stream<Arguments> mistakes() {
        GlyphAtlas atlas = GlyphAtlas.create(32, 32, 1);
        Font closed = Font.of(Fonts.read(Fonts.DEJAVU_SANS));
        closed.close();
        GlyphAtlas gone = GlyphAtlas.create(8, 8, 0);
        GlyphAtlas.Range range = gone.addForPixelHeight(sans, 4, 1, 1, 'a');
        gone.close();
        return Stream.of(
                Mistakes.mistake("width 0", IllegalArgumentException.class, "atlas width 0",
                        () -> GlyphAtlas.create(0, 8, 0)),
                Mistakes.mistake("padding as wide as the atlas", IllegalArgumentException.class, "padding 8",
                        () -> GlyphAtlas.create(8, 16, 8)),
                Mistakes.mistake("oversampling 9", IllegalArgumentException.class, "oversample y 9",
                        () -> atlas.addForPixelHeight(sans, 12, 1, 9, 'a')),
                Mistakes.mistake("no code points", IllegalArgumentException.class, "codepoints is empty",
                        () -> atlas.addForPixelHeight(sans, 12, 1, 1)),
                Mistakes.mistake("code point past Unicode", IllegalArgumentException.class, "codepoints[1] 1114112",
                        () -> atlas.addForEmSize(sans, 12, 1, 1, 'a', 0x110000)),
                Mistakes.mistake("em size 0", IllegalArgumentException.class, "0.0",
                        () -> atlas.addForEmSize(sans, 0, 1, 1, 'a')),
                Mistakes.mistake("a closed font", IllegalStateException.class, "font is closed",
                        () -> atlas.addForPixelHeight(closed, 12, 1, 1, 'a')),
                Mistakes.mistake("an add to a closed atlas", IllegalStateException.class, "glyph atlas is closed",
                        () -> gone.addForPixelHeight(sans, 4, 1, 1, 'b')),
                Mistakes.mistake("a quad of a closed atlas", IllegalStateException.class, "glyph atlas is closed",
                        () -> range.quad(0, 0, 0, false)),
                Mistakes.mistake("a quad past the range", IndexOutOfBoundsException.class, "1",
                        () -> range.quad(1, 0, 0, false)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("mistakes")
    void mistakesEndInTheirException(String what, Class<? extends Throwable> type, String message,
            org.junit.jupiter.api.function.Executable call) {
        Mistakes.assertGivesItsException(what, type, message, call);
    }
}

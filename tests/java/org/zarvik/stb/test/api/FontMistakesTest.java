package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.test.support.Mistakes.mistake;

import java.nio.file.Path;
import java.util.Arrays;
import java.util.Set;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.font.BakedAtlas;
import org.zarvik.stb.api.font.Font;
import org.zarvik.stb.api.font.GlyphBitmap;
import org.zarvik.stb.api.font.PackedAtlas;
import org.zarvik.stb.test.reliability.ApiMisuseInChild;
import org.zarvik.stb.test.support.Fonts;

/**
 * Honest mistakes with the font API, each of which must give its exception with a message naming
 * the value and the limit (or, for damaged data, the table), in this JVM: a crash fails the class.
 */
class FontMistakesTest {
    static Font font;
    static Font closed;

    @BeforeAll
    static void open() throws Exception {
        font = Font.open(Fonts.DEJAVU_SANS);
        closed = Font.open(Fonts.fixture("kern.ttf"));
        closed.close();
    }

    @AfterAll
    static void close() {
        font.close();
    }

    static byte[] bytes(String fixture) {
        return Fonts.read(Fonts.fixture(fixture));
    }

    static Stream<Arguments> mistakes() {
        byte[] dejavu = Fonts.read(Fonts.DEJAVU_SANS);
        byte[] collection = bytes("collection.ttc");
        return Stream.of(
                mistake("TrueType file cut to 5000 bytes", StbException.class, "damaged",
                        () -> Font.of(Arrays.copyOf(dejavu, 5000))),
                mistake("collection cut inside its face list", StbException.class, "collection",
                        () -> Font.of(Arrays.copyOf(collection, 14), 0)),
                mistake("empty data", StbException.class, "shorter than 12 bytes", () -> Font.of(new byte[0])),
                mistake("text instead of a font", StbException.class, "neither",
                        () -> Font.of("not a font, just some text".getBytes())),
                mistake("null data", NullPointerException.class, "data", () -> Font.of((byte[]) null)),
                mistake("null path", NullPointerException.class, "path", () -> Font.open((Path) null)),
                mistake("face index past a collection", IndexOutOfBoundsException.class, "face index 3 is outside 0..2",
                        () -> Font.of(collection, 3)),
                mistake("negative face index", IndexOutOfBoundsException.class, "face index -1", () -> Font.of(dejavu, -1)),
                mistake("unknown face name", IllegalArgumentException.class, "no face named \"Zarvik Gamma\"",
                        () -> Font.of(collection, "Zarvik Gamma", Set.of())),
                mistake("name with a NUL", IllegalArgumentException.class, "NUL",
                        () -> Font.of(collection, "Zarvik\0Alpha", Set.of())),
                mistake("null style", NullPointerException.class, "style", () -> Font.of(collection, "Zarvik Alpha", null)),
                mistake("negative pixel height", IllegalArgumentException.class, "pixel height -12.0 is outside",
                        () -> font.scaleForPixelHeight(-12f)),
                mistake("NaN em size", IllegalArgumentException.class, "em size NaN", () -> font.scaleForEmToPixels(Float.NaN)),
                mistake("zero scale", IllegalArgumentException.class, "scale x 0.0 is outside", () -> font.glyphBitmap(36, 0f, 1f)),
                mistake("infinite scale", IllegalArgumentException.class, "scale y Infinity",
                        () -> font.glyphBitmap(36, 1f, Float.POSITIVE_INFINITY)),
                mistake("shift of a whole pixel", IllegalArgumentException.class, "shift x 1.5 is outside [0, 1)",
                        () -> font.glyphBitmap(36, 0.02f, 0.02f, 1.5f, 0f)),
                mistake("glyph past the last", IndexOutOfBoundsException.class, "glyph 1000000 is outside 0..",
                        () -> font.glyphHMetrics(1_000_000)),
                mistake("negative glyph", IndexOutOfBoundsException.class, "glyph -1 is outside", () -> font.glyphShape(-1)),
                mistake("code point past Unicode", IllegalArgumentException.class, "codepoint 1114112 is outside 0..1114111",
                        () -> font.glyphIndex(0x110000)),
                mistake("bitmap above the size limit", IllegalArgumentException.class, "the limit is 16777216 pixels",
                        () -> font.glyphBitmap(font.glyphIndex('W'), 512f, 512f)),
                mistake("oversampling 9", IllegalArgumentException.class, "oversample x 9 is outside 1..8",
                        () -> font.prefilteredBitmap(36, 0.02f, 0.02f, 0f, 0f, 9, 1)),
                mistake("oversampling 0 for an atlas", IllegalArgumentException.class, "oversample y 0 is outside 1..8",
                        () -> PackedAtlas.builder(64, 64).oversampling(2, 0)),
                mistake("negative padding", IllegalArgumentException.class, "padding -1 is outside 0..63",
                        () -> PackedAtlas.builder(64, 64).padding(-1)),
                mistake("padding as wide as the atlas", IllegalArgumentException.class, "padding 64 is outside 0..63",
                        () -> PackedAtlas.builder(64, 128).padding(64)),
                mistake("atlas of width 0", IllegalArgumentException.class, "atlas width 0 is outside 1..65535",
                        () -> PackedAtlas.builder(0, 64)),
                mistake("atlas above the pixel limit", IllegalArgumentException.class, "atlas pixels",
                        () -> PackedAtlas.builder(65535, 65535)),
                mistake("atlas without ranges", IllegalStateException.class, "no range",
                        () -> PackedAtlas.builder(64, 64).build()),
                mistake("null code points", NullPointerException.class, "codepoints",
                        () -> PackedAtlas.builder(64, 64).addCodepoints(font, 12f, (int[]) null)),
                mistake("empty code points", IllegalArgumentException.class, "codepoints is empty",
                        () -> PackedAtlas.builder(64, 64).addCodepoints(font, 12f)),
                mistake("negative code point in a list", IllegalArgumentException.class, "codepoints[1] -5 is outside",
                        () -> PackedAtlas.builder(64, 64).addCodepoints(font, 12f, 65, -5)),
                mistake("range past Unicode", IllegalArgumentException.class, "code point count 100 is outside 1..16",
                        () -> PackedAtlas.builder(64, 64).add(font, 12f, 0x10FFF0, 100)),
                mistake("atlas range with pixel height 0", IllegalArgumentException.class, "pixel height 0.0 is outside",
                        () -> PackedAtlas.builder(64, 64).add(font, 0f, 32, 10)),
                mistake("baked atlas of height 40000", IllegalArgumentException.class, "atlas height 40000 is outside 1..32767",
                        () -> font.bake(12f, 64, 40000, 32, 10)),
                mistake("baked run of no characters", IllegalArgumentException.class, "code point count 0 is outside",
                        () -> font.bake(12f, 64, 64, 32, 0)),
                mistake("distance field padding 300", IllegalArgumentException.class, "padding 300 is outside 0..255",
                        () -> font.glyphDistanceField(36, 0.05f, 300, 128, 8f)),
                mistake("distance field on-edge value 256", IllegalArgumentException.class, "on-edge value 256 is outside 0..255",
                        () -> font.glyphDistanceField(36, 0.05f, 2, 256, 8f)),
                mistake("name id past 16 bits", IllegalArgumentException.class, "name id 70000 is outside 0..65535",
                        () -> font.nameBytes(3, 1, 0x409, 70000)),
                mistake("a quad of a baked atlas where nothing fitted", IndexOutOfBoundsException.class,
                        "character index 0: no character fitted in the 1 × 1 atlas", () -> {
                            try (BakedAtlas tiny = font.bake(200f, 1, 1, 65, 3)) {
                                tiny.quad(0, 0, 0, true);
                            }
                        }),
                mistake("font used after close", IllegalStateException.class, "font is closed", () -> closed.glyphCount()),
                mistake("closed font in an atlas", IllegalStateException.class, "font is closed",
                        () -> PackedAtlas.builder(64, 64).add(closed, 12f, 32, 10)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("mistakes")
    void givesItsExceptionWithAClearMessage(String what, Class<? extends Throwable> type, String message, Executable call) {
        Throwable thrown = assertThrows(type, call, what);
        assertTrue(thrown.getMessage() != null && thrown.getMessage().contains(message),
                what + ": message \"" + thrown.getMessage() + "\" should contain \"" + message + "\"");
    }

    @Test
    void damagedFontsNameTheTable() {
        byte[] dejavu = Fonts.read(Fonts.DEJAVU_SANS);
        StbException cut = assertThrows(StbException.class, () -> Font.of(Arrays.copyOf(dejavu, 5000)));
        assertTrue(cut.getMessage().matches("font data is damaged: [A-Za-z/ ]{3,5}: .*"), cut.getMessage());
    }

    @Test
    void ownersCloseTwiceAndRefuseUseAfterClose() throws Exception {
        Font own = Font.open(Fonts.fixture("kern.ttf"));
        GlyphBitmap bitmap = own.glyphBitmap(2, 0.05f, 0.05f);
        GlyphBitmap field = own.glyphDistanceField(2, 0.05f, 3, 128, 16f);
        BakedAtlas baked = own.bake(20f, 64, 64, 32, 40);
        PackedAtlas packed = PackedAtlas.builder(64, 64).add(own, 20f, 65, 2).build();
        own.close();
        assertDoesNotThrow(own::close, "second close of a font");
        // What was made from the font outlives it.
        assertTrue(bitmap.width() > 0 && field.width() > bitmap.width(), "bitmap and field usable after the font closed");
        assertTrue(baked.quad(33, 0, 0, true).nextX() > 0, "baked quad after the font closed");
        assertTrue(packed.quad(0, 0, 0, 0, true).nextX() > 0, "packed quad after the font closed");
        for (AutoCloseable owner : new AutoCloseable[] {bitmap, field, baked, packed}) {
            owner.close();
            assertDoesNotThrow(owner::close, "second close of " + owner.getClass().getSimpleName());
        }
        assertEquals("glyph bitmap is closed", assertThrows(IllegalStateException.class, bitmap::toArray).getMessage());
        assertEquals("glyph distance field is closed", assertThrows(IllegalStateException.class, field::pixels).getMessage());
        assertEquals("baked atlas is closed",
                assertThrows(IllegalStateException.class, () -> baked.quad(0, 0, 0, true)).getMessage());
        assertEquals("packed atlas is closed", assertThrows(IllegalStateException.class, packed::pixels).getMessage());
        assertThrows(IllegalStateException.class, () -> own.glyphBitmap(2, 1f, 1f));
    }

    @Test
    void glyphBitmapViewReadAfterCloseSurvivesInAJvmOfItsOwn() throws Exception {
        ApiMisuseInChild.runInChild("glyphBitmapViewReadAfterClose");
    }

    @Test
    void quadsOfCharactersOutsideTheAtlasAreRefused() throws Exception {
        try (BakedAtlas baked = font.bake(20f, 64, 64, 32, 500);
                PackedAtlas packed = PackedAtlas.builder(64, 64).add(font, 12f, 65, 3).build()) {
            assertTrue(baked.bakedCount() < 500, "not all of 500 characters fit 64 × 64");
            assertThrows(IndexOutOfBoundsException.class, () -> baked.quad(baked.bakedCount(), 0, 0, true));
            assertEquals("character index 3 is outside 0..2 of range 0",
                    assertThrows(IndexOutOfBoundsException.class, () -> packed.quad(0, 3, 0, 0, true)).getMessage());
            assertEquals("range 1 is outside 0..0",
                    assertThrows(IndexOutOfBoundsException.class, () -> packed.quad(1, 0, 0, 0, true)).getMessage());
            assertThrows(IllegalArgumentException.class, () -> packed.quad(0, 0, Float.NaN, 0, true));
        }
    }
}

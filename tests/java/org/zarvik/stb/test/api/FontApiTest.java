package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Optional;
import java.util.Set;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBTruetype;
import org.zarvik.stb.api.font.BakedAtlas;
import org.zarvik.stb.api.font.Box;
import org.zarvik.stb.api.font.Font;
import org.zarvik.stb.api.font.FontStyle;
import org.zarvik.stb.api.font.GlyphBitmap;
import org.zarvik.stb.api.font.GlyphVertex;
import org.zarvik.stb.api.font.KerningPair;
import org.zarvik.stb.api.font.PackedAtlas;
import org.zarvik.stb.api.font.PrefilteredBitmap;
import org.zarvik.stb.api.font.Quad;
import org.zarvik.stb.host.Layouts;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.PackSupport.CharBox;
import org.zarvik.stb.test.support.PackSupport;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;
import org.zarvik.stb.test.support.TestSupport;

/**
 * The font API against the raw natives on the same data: metrics, kerning, boxes, bitmaps,
 * distance fields, outlines, SVG documents, face selection, baked and packed atlases and their
 * quads, and glyph renders from one font shared by several threads.
 */
class FontApiTest {
    static Stream<Path> fonts() {
        return Stream.of(Fonts.DEJAVU_SANS, Fonts.fixture("kern.ttf"), Fonts.fixture("gpos-kern.ttf"),
                Fonts.fixture("no-os2.ttf"), Fonts.fixture("cff.otf"), Fonts.fixture("svg.ttf"));
    }

    static int[] ints(int count, java.util.function.Consumer<long[]> call) {
        try (NativeBlock block = new NativeBlock(4L * count)) {
            long[] at = new long[count];
            for (int i = 0; i < count; i++) {
                at[i] = block.address + 4L * i;
            }
            call.accept(at);
            return NativeMemory.getInts(block.address, count);
        }
    }

    @ParameterizedTest
    @MethodSource("fonts")
    void metricsAndKerningMatchTheNatives(Path file) throws Exception {
        try (Font font = Font.open(file); Fonts.Loaded raw = new Fonts.Loaded(file)) {
            int[] v = ints(3, a -> STBTruetype.nstbtt_GetFontVMetrics(raw.info, a[0], a[1], a[2]));
            assertEquals(List.of(v[0], v[1], v[2]), List.of(font.verticalMetrics().ascent(),
                    font.verticalMetrics().descent(), font.verticalMetrics().lineGap()));
            int[] typo = new int[3];
            boolean hasOs2 = STBTruetype.nstbtt_GetFontVMetricsOS2(raw.info, new int[1], new int[1], new int[1]) != 0;
            STBTruetype.nstbtt_GetFontVMetricsOS2(raw.info, typo, new int[1], new int[1]);
            assertEquals(hasOs2, font.typoMetrics().isPresent(), "OS/2 presence");
            font.typoMetrics().ifPresent(t -> assertEquals(typo[0], t.ascent()));
            int[] bb = ints(4, a -> STBTruetype.nstbtt_GetFontBoundingBox(raw.info, a[0], a[1], a[2], a[3]));
            assertEquals(new Box(bb[0], bb[1], bb[2], bb[3]), font.boundingBox());
            assertEquals(STBTruetype.nstbtt_ScaleForPixelHeight(raw.info, 32f), font.scaleForPixelHeight(32f));
            assertEquals(STBTruetype.nstbtt_ScaleForMappingEmToPixels(raw.info, 32f), font.scaleForEmToPixels(32f));
            for (int cp = 32; cp < 127; cp++) {
                final int c = cp;
                int glyph = STBTruetype.nstbtt_FindGlyphIndex(raw.info, cp);
                assertEquals(glyph, font.glyphIndex(cp));
                int[] h = ints(2, a -> STBTruetype.nstbtt_GetCodepointHMetrics(raw.info, c, a[0], a[1]));
                assertEquals(h[0], font.codepointHMetrics(cp).advanceWidth(), "advance of " + cp);
                assertEquals(h[1], font.codepointHMetrics(cp).leftSideBearing(), "bearing of " + cp);
                assertEquals(h[0], font.advanceWidth(glyph));
                assertEquals(STBTruetype.nstbtt_GetCodepointKernAdvance(raw.info, cp, 'V'), font.codepointKernAdvance(cp, 'V'));
                assertEquals(STBTruetype.nstbtt_GetGlyphKernAdvance(raw.info, glyph, 3), font.kernAdvance(glyph, 3));
                int[] box = new int[5];
                box[4] = STBTruetype.nstbtt_GetGlyphBox(raw.info, glyph, new int[1], new int[1], new int[1], new int[1]);
                Optional<Box> apiBox = font.glyphBox(glyph);
                assertEquals(box[4] != 0, apiBox.isPresent(), "box presence of " + cp);
                assertEquals(STBTruetype.nstbtt_IsGlyphEmpty(raw.info, glyph) != 0, font.isGlyphEmpty(glyph));
            }
            int pairs = STBTruetype.nstbtt_GetKerningTableLength(raw.info);
            List<KerningPair> table = font.kerningTable();
            assertEquals(pairs, table.size(), "kerning pairs");
            if (pairs > 0) {
                try (NativeBlock entries = new NativeBlock(12L * pairs)) {
                    STBTruetype.nstbtt_GetKerningTable(raw.info, entries.address, pairs);
                    int[] e = NativeMemory.getInts(entries.address, 3 * pairs);
                    for (int i = 0; i < pairs; i++) {
                        assertEquals(new KerningPair(e[3 * i], e[3 * i + 1], e[3 * i + 2]), table.get(i));
                    }
                }
            }
        }
    }

    @Test
    void fixtureNumbersComeThrough() throws Exception {
        try (Font font = Font.open(Fonts.fixture("gpos-kern.ttf"))) {
            assertEquals(900, font.verticalMetrics().ascent());
            assertEquals(750, font.typoMetrics().orElseThrow().ascent());
            assertEquals(6, font.glyphCount());
            assertEquals(-50, font.codepointKernAdvance('A', 'V'), "GPOS before kern");
            assertEquals(4, font.kerningTable().size());
            assertEquals(new Box(100, 0, 900, 800), font.glyphBox(font.glyphIndex('A')).orElseThrow());
            assertTrue(font.glyphBox(font.glyphIndex(' ')).isEmpty(), "space has no box");
            assertEquals("Zarvik", new String(font.nameBytes(3, 1, 0x409, 1).orElseThrow(), StandardCharsets.UTF_16BE)
                    .substring(0, 6));
            assertTrue(font.nameBytes(3, 1, 0x409, 999).isEmpty());
        }
    }

    @ParameterizedTest
    @MethodSource("fonts")
    void bitmapsFieldsAndShapesMatchTheNatives(Path file) throws Exception {
        try (Font font = Font.open(file); Fonts.Loaded raw = new Fonts.Loaded(file)) {
            float scale = font.scaleForPixelHeight(40f);
            for (int cp : new int[] {'A', 'O', 'o', ' '}) {
                int glyph = font.glyphIndex(cp);
                int[] w = new int[1], h = new int[1], x = new int[1], y = new int[1];
                long pixels = STBTruetype.nstbtt_GetGlyphBitmapSubpixel(raw.info, scale, scale * 1.5f, 0.25f, 0.5f, glyph,
                        w, h, x, y);
                try (GlyphBitmap bitmap = font.glyphBitmap(glyph, scale, scale * 1.5f, 0.25f, 0.5f)) {
                    // stb leaves the bitmap of an empty glyph unwritten; the API clears it.
                    byte[] expected = pixels == 0 ? new byte[0]
                            : font.isGlyphEmpty(glyph) ? new byte[w[0] * h[0]] : NativeMemory.getBytes(pixels, w[0] * h[0]);
                    assertArrayEquals(expected, bitmap.toArray(), "bitmap of " + cp);
                    assertEquals(bitmap.toArray().length, bitmap.pixels().remaining());
                    if (pixels != 0) {
                        assertEquals(List.of(w[0], h[0], x[0], y[0]),
                                List.of(bitmap.width(), bitmap.height(), bitmap.xOffset(), bitmap.yOffset()));
                        assertEquals(new Box(x[0], y[0], x[0] + w[0], y[0] + h[0]),
                                font.glyphBitmapBox(glyph, scale, scale * 1.5f, 0.25f, 0.5f));
                    }
                } finally {
                    STBTruetype.nstbtt_FreeBitmap(pixels, 0);
                }
                long field = STBTruetype.nstbtt_GetGlyphSDF(raw.info, scale, glyph, 4, (byte) 128, 20f, w, h, x, y);
                try (GlyphBitmap sdf = font.glyphDistanceField(glyph, scale, 4, 128, 20f)) {
                    assertTrue(sdf.isDistanceField());
                    assertArrayEquals(field == 0 ? new byte[0] : NativeMemory.getBytes(field, w[0] * h[0]), sdf.toArray(),
                            "distance field of " + cp);
                } finally {
                    STBTruetype.nstbtt_FreeSDF(field, 0);
                }
                try (NativeBlock out = new NativeBlock(8)) {
                    int count = STBTruetype.nstbtt_GetGlyphShape(raw.info, glyph, out.address);
                    long vertices = NativeMemory.getAddress(out.address);
                    List<GlyphVertex> shape = font.glyphShape(glyph);
                    assertEquals(count, shape.size(), "vertices of " + cp);
                    for (int i = 0; i < count; i++) {
                        long v = vertices + 14L * i;
                        GlyphVertex g = shape.get(i);
                        assertEquals(NativeMemory.getByte(v + 12), g.type().ordinal() + 1);
                        assertEquals(List.of(NativeMemory.getShort(v), NativeMemory.getShort(v + 2),
                                NativeMemory.getShort(v + 4), NativeMemory.getShort(v + 6)),
                                List.of((short) g.x(), (short) g.y(), (short) g.cx(), (short) g.cy()));
                        if (g.type() != GlyphVertex.Type.CUBIC) {
                            assertEquals(List.of(0, 0), List.of(g.cx1(), g.cy1()), "unwritten second control point");
                        }
                    }
                    STBTruetype.nstbtt_FreeShape(raw.info, vertices);
                }
            }
            int glyph = font.glyphIndex('O');
            PrefilteredBitmap filtered = font.prefilteredBitmap(glyph, 2 * scale, scale, 0f, 0f, 2, 1);
            try (NativeBlock out = new NativeBlock((long) filtered.width() * filtered.height())) {
                float[] sx = new float[1], sy = new float[1];
                STBTruetype.nstbtt_MakeGlyphBitmapSubpixelPrefilter(raw.info, out.address, filtered.width(),
                        filtered.height(), filtered.width(), 2 * scale, scale, 0f, 0f, 2, 1, sx, sy, glyph);
                assertArrayEquals(NativeMemory.getBytes(out.address, filtered.toArray().length), filtered.toArray());
                assertEquals(sx[0], filtered.subX());
                assertEquals(-0.25f, filtered.subX(), "shift of a 2-wide box filter");
            }
        }
    }

    @Test
    void svgDocumentsAndFontsWithoutThem() throws Exception {
        try (Font svg = Font.open(Fonts.fixture("svg.ttf")); Fonts.Loaded raw = new Fonts.Loaded(Fonts.fixture("svg.ttf"));
                Font plain = Font.open(Fonts.fixture("cff.otf"))) {
            for (int cp : new int[] {'A', 'V', 'O', 'o'}) {
                int glyph = svg.glyphIndex(cp);
                try (NativeBlock out = new NativeBlock(8)) {
                    int size = STBTruetype.nstbtt_GetGlyphSVG(raw.info, glyph, out.address);
                    Optional<byte[]> document = svg.glyphSvg(glyph);
                    assertEquals(size > 0, document.isPresent(), "document for " + cp);
                    document.ifPresent(d -> assertArrayEquals(NativeMemory.getBytes(NativeMemory.getAddress(out.address), size), d));
                }
            }
            assertTrue(new String(svg.glyphSvg(svg.glyphIndex('A')).orElseThrow(), StandardCharsets.UTF_8).contains("<svg"));
            for (int glyph = 0; glyph < plain.glyphCount(); glyph++) {
                assertTrue(plain.glyphSvg(glyph).isEmpty(), "a CFF font without SVG table has no documents");
            }
        }
    }

    @Test
    void facesOfACollectionByIndexAndByName() throws Exception {
        byte[] ttc = Fonts.read(Fonts.fixture("collection.ttc"));
        assertEquals(3, Font.faceCount(ttc));
        assertEquals(1, Font.faceCount(Fonts.read(Fonts.DEJAVU_SANS)));
        String[] families = {"Zarvik Alpha", "Zarvik Alpha", "Zarvik Beta"};
        for (int i = 0; i < 3; i++) {
            try (Font face = Font.of(ttc, i)) {
                assertEquals(i, face.faceIndex());
                assertEquals(families[i], new String(face.nameBytes(3, 1, 0x409, 1).orElseThrow(), StandardCharsets.UTF_16BE));
            }
        }
        try (Font bold = Font.of(ttc, "Zarvik Alpha", Set.of(FontStyle.BOLD));
                Font italic = Font.of(ttc, "Zarvik Beta", Set.of(FontStyle.ITALIC));
                Font regular = Font.of(ttc, "Zarvik Alpha Regular", Set.of())) {
            assertEquals(List.of(1, 2, 0), List.of(bold.faceIndex(), italic.faceIndex(), regular.faceIndex()));
        }
    }

    @Test
    void bakedAtlasAndQuadsMatchTheNatives() throws Exception {
        byte[] bytes = Fonts.read(Fonts.DEJAVU_SANS);
        try (Font font = Font.of(bytes); BakedAtlas atlas = font.bake(24f, 256, 256, 32, 95);
                TestSupport.NativeBytes data = new TestSupport.NativeBytes(bytes);
                NativeBlock pixels = new NativeBlock(256 * 256); NativeBlock chars = new NativeBlock(95L * Layouts.StbttBakedchar.SIZEOF);
                NativeBlock quad = new NativeBlock(Layouts.StbttAlignedQuad.SIZEOF)) {
            int rows = STBTruetype.nstbtt_BakeFontBitmap(data.address, 0, 24f, pixels.address, 256, 256, 32, 95, chars.address);
            assertTrue(rows > 0, "all fit natively");
            assertEquals(95, atlas.bakedCount());
            assertEquals(rows, atlas.rowsUsed());
            assertArrayEquals(NativeMemory.getBytes(pixels.address, 256 * 256), atlas.toArray());
            for (int i = 0; i < 95; i++) {
                float[] x = {10.3f}, y = {50f};
                STBTruetype.nstbtt_GetBakedQuad(chars.address, 256, 256, i, x, y, quad.address, 0);
                Quad q = atlas.quad(i, 10.3f, 50f, false);
                assertArrayEquals(NativeMemory.getFloats(quad.address, 8),
                        new float[] {q.x0(), q.y0(), q.s0(), q.t0(), q.x1(), q.y1(), q.s1(), q.t1()});
                assertEquals(x[0], q.nextX());
            }
        }
    }

    @Test
    void aBakedAtlasReportsHowManyCharactersFit() throws Exception {
        byte[] bytes = Fonts.read(Fonts.DEJAVU_SANS);
        try (Font font = Font.of(bytes); TestSupport.NativeBytes data = new TestSupport.NativeBytes(bytes);
                NativeBlock pixels = new NativeBlock(40 * 20); NativeBlock chars = new NativeBlock(3L * Layouts.StbttBakedchar.SIZEOF)) {
            // One row of 'A' 'B' 'C' at 20 pixels: stb returns minus the number that fit, so -1 when
            // one fits, the same -1 as for a font it cannot initialise.
            for (int[] c : new int[][] {{20, 1}, {33, 2}}) {
                int raw = STBTruetype.nstbtt_BakeFontBitmap(data.address, 0, 20f, pixels.address, c[0], 20, 'A', 3,
                        chars.address);
                assertEquals(-c[1], raw, "native result for width " + c[0]);
                try (BakedAtlas atlas = font.bake(20f, c[0], 20, 'A', 3)) {
                    assertEquals(c[1], atlas.bakedCount(), "width " + c[0]);
                    assertEquals(20, atlas.rowsUsed());
                    atlas.quad(c[1] - 1, 0, 0, true);
                }
            }
        }
    }

    @Test
    void packedAtlasAndQuadsMatchTheNatives() throws Exception {
        byte[] bytes = Fonts.read(Fonts.DEJAVU_SANS);
        int[] list = {0x41, 0xE9, 0x263A, 0x3042}; // the last is missing from DejaVu Sans
        try (Font font = Font.of(bytes);
                PackedAtlas atlas = PackedAtlas.builder(256, 128).padding(2).oversampling(2, 1).skipMissing(true)
                        .add(font, 20f, 48, 10).addCodepoints(font, 30f, list).build();
                TestSupport.NativeBytes data = new TestSupport.NativeBytes(bytes);
                NativeBlock pixels = new NativeBlock(256 * 128); NativeBlock spc = new NativeBlock(Layouts.StbttPackContext.SIZEOF);
                NativeBlock ranges = new NativeBlock(2L * Layouts.StbttPackRange.SIZEOF);
                NativeBlock digits = new NativeBlock(10L * Layouts.StbttPackedchar.SIZEOF);
                NativeBlock others = new NativeBlock(4L * Layouts.StbttPackedchar.SIZEOF);
                NativeBlock codepoints = new NativeBlock(16); NativeBlock quad = new NativeBlock(Layouts.StbttAlignedQuad.SIZEOF)) {
            for (int i = 0; i < 4; i++) {
                NativeMemory.putInt(codepoints.address + 4L * i, list[i]);
            }
            assertEquals(1, STBTruetype.nstbtt_PackBegin(spc.address, pixels.address, 256, 128, 0, 2, 0));
            STBTruetype.nstbtt_PackSetOversampling(spc.address, 2, 1);
            STBTruetype.nstbtt_PackSetSkipMissingCodepoints(spc.address, 1);
            PackSupport.putRange(ranges.address, 20f, 48, 0, 10, digits.address);
            PackSupport.putRange(ranges.address + Layouts.StbttPackRange.SIZEOF, 30f, 0, codepoints.address, 4, others.address);
            int result = STBTruetype.nstbtt_PackFontRanges(spc.address, data.address, 0, ranges.address, 2);
            STBTruetype.nstbtt_PackEnd(spc.address);
            assertEquals(0, result, "the missing code point is skipped, which stb reports as a failure");
            assertFalse(atlas.allPacked());
            assertArrayEquals(NativeMemory.getBytes(pixels.address, 256 * 128), atlas.toArray());
            assertEquals(2, atlas.rangeCount());
            assertTrue(atlas.isPacked(1, 2) && !atlas.isPacked(1, 3), "the smiley is packed, the kana is not");
            long[] chardata = {digits.address, others.address};
            for (int range = 0; range < 2; range++) {
                for (int i = 0; i < (range == 0 ? 10 : 4); i++) {
                    assertEquals(!CharBox.packed(chardata[range], i).empty(), atlas.isPacked(range, i));
                    float[] x = {3.6f}, y = {40f};
                    STBTruetype.nstbtt_GetPackedQuad(chardata[range], 256, 128, i, x, y, quad.address, 1);
                    Quad q = atlas.quad(range, i, 3.6f, 40f, true);
                    assertArrayEquals(NativeMemory.getFloats(quad.address, 8),
                            new float[] {q.x0(), q.y0(), q.s0(), q.t0(), q.x1(), q.y1(), q.s1(), q.t1()});
                    assertEquals(x[0], q.nextX());
                }
            }
        }
    }

    @Test
    void oneFontRendersOnSeveralThreadsAtOnce() throws Exception {
        try (Font font = Font.open(Fonts.DEJAVU_SANS)) {
            float scale = font.scaleForPixelHeight(28f);
            List<byte[]> expected = new ArrayList<>();
            for (int cp = 33; cp < 127; cp++) {
                try (GlyphBitmap bitmap = font.glyphBitmap(font.glyphIndex(cp), scale, scale)) {
                    expected.add(bitmap.toArray());
                }
            }
            ExecutorService pool = Executors.newFixedThreadPool(4);
            try {
                List<Future<Integer>> runs = new ArrayList<>();
                for (int t = 0; t < 8; t++) {
                    runs.add(pool.submit(() -> {
                        int same = 0;
                        for (int round = 0; round < 5; round++) {
                            for (int cp = 33; cp < 127; cp++) {
                                try (GlyphBitmap bitmap = font.glyphBitmap(font.glyphIndex(cp), scale, scale)) {
                                    same += java.util.Arrays.equals(expected.get(cp - 33), bitmap.toArray()) ? 1 : 0;
                                }
                                font.codepointHMetrics(cp);
                                font.glyphSvg(font.glyphIndex(cp));
                            }
                        }
                        return same;
                    }));
                }
                for (Future<Integer> run : runs) {
                    assertEquals(5 * 94, run.get(), "every render on every thread equals the single-thread one");
                }
            } finally {
                pool.shutdown();
            }
        }
    }
}

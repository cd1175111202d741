package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBTruetype;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.host.Layouts.StbttVertex;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;

/** Glyph outlines as vertex lists, glyph boxes in font units and in pixels, and their release. */
class GlyphShapeTest {
    static final int VMOVE = 1, VLINE = 2, VCURVE = 3, VCUBIC = 4;
    static final int SENTINEL = FontMetricsTest.SENTINEL;

    /** One stbtt_vertex: x, y, cx, cy (16-bit) and type (8-bit). */
    record Vertex(int x, int y, int cx, int cy, int type) {}

    static List<Vertex> vertices(long address, int count) {
        List<Vertex> list = new ArrayList<>();
        for (int i = 0; i < count; i++) {
            long v = address + (long) StbttVertex.SIZEOF * i;
            list.add(new Vertex(NativeMemory.getShort(v + StbttVertex.X), NativeMemory.getShort(v + StbttVertex.Y),
                    NativeMemory.getShort(v + StbttVertex.CX), NativeMemory.getShort(v + StbttVertex.CY),
                    NativeMemory.getByte(v + StbttVertex.TYPE) & 0xFF));
        }
        return list;
    }

    /** Outline of a glyph through the glyph-index native, released again through the free native. */
    static List<Vertex> shape(Fonts.Loaded font, int glyph) {
        try (NativeBlock pointer = new NativeBlock(8)) {
            int count = STBTruetype.nstbtt_GetGlyphShape(font.info, glyph, pointer.address);
            long outline = NativeMemory.getAddress(pointer.address);
            List<Vertex> list = vertices(outline, count);
            STBTruetype.nstbtt_FreeShape(font.info, outline);
            return list;
        }
    }

    static Set<List<Integer>> corners(List<Vertex> outline) {
        Set<List<Integer>> points = new HashSet<>();
        for (Vertex v : outline) {
            points.add(List.of(v.x(), v.y()));
        }
        return points;
    }

    @Test
    void polygonOutlinesAreMovesAndLinesThroughTheirCorners() {
        for (String file : new String[] {"kern.ttf", "cff.otf"}) {
            Allocators.installLibc();
            try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture(file))) {
                List<Vertex> square = shape(font, 2); // A
                // A closed contour of four corners: a move, then four lines, the last back to the start.
                assertEquals(5, square.size(), file);
                assertEquals(VMOVE, square.get(0).type(), file);
                for (Vertex v : square.subList(1, 5)) {
                    assertEquals(VLINE, v.type(), file);
                }
                assertEquals(List.of(square.get(0).x(), square.get(0).y()),
                        List.of(square.get(4).x(), square.get(4).y()), "the contour closes");
                assertEquals(Set.of(List.of(100, 0), List.of(100, 800), List.of(900, 800), List.of(900, 0)),
                        corners(square), file);

                List<Vertex> triangle = shape(font, 3); // V
                assertEquals(4, triangle.size(), file);
                assertEquals(Set.of(List.of(100, 800), List.of(900, 800), List.of(500, 0)), corners(triangle), file);

                List<Vertex> ring = shape(font, 4); // O: two contours
                assertEquals(10, ring.size(), file);
                assertEquals(2, ring.stream().filter(v -> v.type() == VMOVE).count(), file);
            }
        }
    }

    @Test
    void curvedOutlinesUseQuadraticOrCubicSegmentsInsideTheGlyphBox() {
        Object[][] cases = {{"kern.ttf", VCURVE}, {"cff.otf", VCUBIC}};
        for (Object[] c : cases) {
            Allocators.installLibc();
            try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture((String) c[0]))) {
                List<Vertex> ring = shape(font, 5); // o: two rings of four arcs
                assertEquals(2, ring.stream().filter(v -> v.type() == VMOVE).count());
                assertEquals(8, ring.stream().filter(v -> v.type() == (Integer) c[1]).count(), (String) c[0]);
                for (Vertex v : ring) {
                    assertTrue(v.x() >= 200 && v.x() <= 800 && v.y() >= 100 && v.y() <= 700, v.toString());
                    // every on-curve point lies on one of the two circles' compass points
                    int dx = Math.abs(v.x() - 500), dy = Math.abs(v.y() - 400);
                    assertTrue((dx == 0 || dy == 0) && (dx + dy == 300 || dx + dy == 150), v.toString());
                }
            }
        }
    }

    /** Of the fixture fonts' glyphs 1 (space), 2 (A) and 5 (o), only the space is empty. */
    static void assertOnlyTheSpaceIsEmpty(Fonts.Loaded font) {
        assertEquals(1, STBTruetype.nstbtt_IsGlyphEmpty(font.info, 1));
        assertEquals(0, STBTruetype.nstbtt_IsGlyphEmpty(font.info, 2));
        assertEquals(0, STBTruetype.nstbtt_IsGlyphEmpty(font.info, 5));
    }

    @Test
    void anEmptyTrueTypeGlyphHasNoOutlineAndANullPointer() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("kern.ttf"));
                NativeBlock pointer = new NativeBlock(8)) {
            CountingAllocators.install();
            NativeMemory.putLong(pointer.address, 0x1234);
            assertEquals(0, STBTruetype.nstbtt_GetCodepointShape(font.info, ' ', pointer.address));
            assertEquals(0, NativeMemory.getAddress(pointer.address), "null outline stored");
            assertEquals(0, CountingAllocators.calls(Allocators.MALLOC));
            assertOnlyTheSpaceIsEmpty(font);
        } finally {
            Allocators.installLibc();
        }
    }

    @Test
    void anEmptyCffGlyphHasNoVerticesButAZeroByteBlockToFree() {
        // stb's CFF path allocates the counted vertices even when there are none.
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("cff.otf")); NativeBlock pointer = new NativeBlock(8)) {
            CountingAllocators.install();
            assertEquals(0, STBTruetype.nstbtt_GetCodepointShape(font.info, ' ', pointer.address));
            assertEquals(1, CountingAllocators.calls(Allocators.MALLOC));
            assertEquals(0, CountingAllocators.bytesRequested());
            long block = NativeMemory.getAddress(pointer.address);
            STBTruetype.nstbtt_FreeShape(font.info, block);
            assertEquals(0, CountingAllocators.liveBlocks());
            assertOnlyTheSpaceIsEmpty(font);
        } finally {
            Allocators.installLibc();
        }
    }

    @Test
    void codePointAndGlyphShapesAgree() {
        Allocators.installLibc();
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.DEJAVU_SANS); NativeBlock pointer = new NativeBlock(8)) {
            for (int codepoint : new int[] {'g', '&', 0x20AC, 0x416}) {
                int count = STBTruetype.nstbtt_GetCodepointShape(font.info, codepoint, pointer.address);
                long outline = NativeMemory.getAddress(pointer.address);
                List<Vertex> byCodepoint = vertices(outline, count);
                STBTruetype.nstbtt_FreeShape(font.info, outline);
                assertTrue(count > 4);
                assertEquals(byCodepoint, shape(font, STBTruetype.nstbtt_FindGlyphIndex(font.info, codepoint)));
            }
        }
    }

    @Test
    void outlinesComeFromAndReturnToTheAllocatorTable() {
        for (String file : new String[] {"kern.ttf", "cff.otf"}) {
            try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture(file)); NativeBlock pointer = new NativeBlock(8)) {
                CountingAllocators.install();
                int count = STBTruetype.nstbtt_GetGlyphShape(font.info, 5, pointer.address);
                long outline = NativeMemory.getAddress(pointer.address);
                assertTrue(count > 0 && outline != 0);
                assertTrue(CountingAllocators.calls(Allocators.MALLOC) >= 1, file);
                long frees = CountingAllocators.calls(Allocators.FREE);
                STBTruetype.nstbtt_FreeShape(font.info, outline);
                assertEquals(frees + 1, CountingAllocators.calls(Allocators.FREE), file);
                assertEquals(outline, CountingAllocators.lastFreed(), file);
                assertEquals(0, CountingAllocators.liveBlocks(), file);
            } finally {
                Allocators.installLibc();
            }
        }
    }

    @Test
    void aFailedAllocationGivesNoTrueTypeOutline() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("kern.ttf"));
                NativeBlock pointer = new NativeBlock(8)) {
            CountingAllocators.install();
            CountingAllocators.failAllocation(1);
            NativeMemory.putLong(pointer.address, 0x1234);
            assertEquals(0, STBTruetype.nstbtt_GetGlyphShape(font.info, 2, pointer.address));
            assertEquals(0, NativeMemory.getAddress(pointer.address));
        } finally {
            Allocators.installLibc();
        }
    }

    @Test
    void freeingNothingCallsTheTableFreeOnceWithNull() {
        try {
            CountingAllocators.install();
            STBTruetype.nstbtt_FreeShape(0, 0);
            assertEquals(1, CountingAllocators.calls(Allocators.FREE), "FreeShape");
            STBTruetype.nstbtt_FreeBitmap(0, 0);
            assertEquals(2, CountingAllocators.calls(Allocators.FREE), "FreeBitmap");
            STBTruetype.nstbtt_FreeSDF(0, 0);
            assertEquals(3, CountingAllocators.calls(Allocators.FREE), "FreeSDF");
            assertEquals(0, CountingAllocators.lastFreed(), "only null pointers were freed");
            assertEquals(0, CountingAllocators.calls(Allocators.MALLOC));
        } finally {
            Allocators.installLibc();
        }
    }

    @Test
    void glyphBoxesInFontUnits() {
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("kern.ttf"))) {
            int[][] cases = {{'A', 2, 100, 0, 900, 800}, {'o', 5, 200, 100, 800, 700}};
            for (int[] c : cases) {
                for (int mask = 0; mask < 16; mask++) {
                    try (FontMetricsTest.Outputs out = new FontMetricsTest.Outputs(4)) {
                        assertEquals(1, STBTruetype.nstbtt_GetCodepointBox(font.info, c[0], out.at(0, mask),
                                out.at(1, mask), out.at(2, mask), out.at(3, mask)));
                        out.assertWritten(mask, c[2], c[3], c[4], c[5]);
                    }
                    try (FontMetricsTest.Outputs out = new FontMetricsTest.Outputs(4)) {
                        assertEquals(1, STBTruetype.nstbtt_GetGlyphBox(font.info, c[1], out.at(0, mask),
                                out.at(1, mask), out.at(2, mask), out.at(3, mask)));
                        out.assertWritten(mask, c[2], c[3], c[4], c[5]);
                    }
                }
                int[] y1 = {SENTINEL};
                assertEquals(1, STBTruetype.nstbtt_GetGlyphBox(font.info, c[1], null, null, null, y1));
                assertEquals(c[5], y1[0]);
                int[] x0 = {0}, y0 = {0}, x1 = {0};
                assertEquals(1, STBTruetype.nstbtt_GetCodepointBox(font.info, c[0], x0, y0, x1, y1));
                assertArrayEquals(new int[] {c[2], c[3], c[4], c[5]}, new int[] {x0[0], y0[0], x1[0], y1[0]});
                assertEquals(1, STBTruetype.nstbtt_GetCodepointBox(font.info, c[0], (int[]) null, null, null, null));
            }
            try (FontMetricsTest.Outputs out = new FontMetricsTest.Outputs(4)) {
                assertEquals(0, STBTruetype.nstbtt_GetCodepointBox(font.info, ' ', out.at(0, 15), out.at(1, 15),
                        out.at(2, 15), out.at(3, 15)));
                out.assertWritten(0);
            }
        }
    }

    @Test
    void pixelBoxesScaleShiftAndFlipTheFontBox() {
        // A is 100..900 x 0..800; the pixel box is floor/ceil of the scaled box with y pointing down.
        Object[][] cases = { // scale_x, scale_y, shift_x, shift_y, ix0, iy0, ix1, iy1
            {0.05f, 0.05f, 0f, 0f, new int[] {5, -40, 45, 0}},
            {0.1f, 0.05f, 0f, 0f, new int[] {10, -40, 90, 0}},
            {0.05f, 0.05f, 0.5f, 0.25f, new int[] {5, -40, 46, 1}},
            {0.013f, 0.013f, 0f, 0f, new int[] {1, -11, 12, 0}},
        };
        try (Fonts.Loaded font = new Fonts.Loaded(Fonts.fixture("kern.ttf"))) {
            for (Object[] c : cases) {
                float sx = (Float) c[0], sy = (Float) c[1], hx = (Float) c[2], hy = (Float) c[3];
                int[] e = (int[]) c[4];
                boolean unshifted = hx == 0 && hy == 0;
                for (int mask = 0; mask < 16; mask += 5) {
                    try (FontMetricsTest.Outputs a = new FontMetricsTest.Outputs(4);
                            FontMetricsTest.Outputs b = new FontMetricsTest.Outputs(4)) {
                        STBTruetype.nstbtt_GetGlyphBitmapBoxSubpixel(font.info, 2, sx, sy, hx, hy, a.at(0, mask),
                                a.at(1, mask), a.at(2, mask), a.at(3, mask));
                        STBTruetype.nstbtt_GetCodepointBitmapBoxSubpixel(font.info, 'A', sx, sy, hx, hy,
                                b.at(0, mask), b.at(1, mask), b.at(2, mask), b.at(3, mask));
                        a.assertWritten(mask, e);
                        b.assertWritten(mask, e);
                    }
                    if (unshifted) {
                        try (FontMetricsTest.Outputs a = new FontMetricsTest.Outputs(4);
                                FontMetricsTest.Outputs b = new FontMetricsTest.Outputs(4)) {
                            STBTruetype.nstbtt_GetGlyphBitmapBox(font.info, 2, sx, sy, a.at(0, mask), a.at(1, mask),
                                    a.at(2, mask), a.at(3, mask));
                            STBTruetype.nstbtt_GetCodepointBitmapBox(font.info, 'A', sx, sy, b.at(0, mask),
                                    b.at(1, mask), b.at(2, mask), b.at(3, mask));
                            a.assertWritten(mask, e);
                            b.assertWritten(mask, e);
                        }
                    }
                }
                int[][] arrays = new int[4][];
                for (int i = 0; i < 4; i++) {
                    arrays[i] = new int[] {SENTINEL};
                }
                STBTruetype.nstbtt_GetGlyphBitmapBoxSubpixel(font.info, 2, sx, sy, hx, hy, arrays[0], arrays[1],
                        arrays[2], arrays[3]);
                assertArrayEquals(e, new int[] {arrays[0][0], arrays[1][0], arrays[2][0], arrays[3][0]});
                int[] iy1 = {SENTINEL};
                STBTruetype.nstbtt_GetCodepointBitmapBoxSubpixel(font.info, 'A', sx, sy, hx, hy, null, null, null,
                        iy1);
                assertEquals(e[3], iy1[0]);
                if (unshifted) {
                    int[] ix0 = {SENTINEL};
                    STBTruetype.nstbtt_GetGlyphBitmapBox(font.info, 2, sx, sy, ix0, null, null, null);
                    assertEquals(e[0], ix0[0]);
                    int[] all = new int[4];
                    int[] x = {0}, y = {0}, x1 = {0}, y1 = {0};
                    STBTruetype.nstbtt_GetCodepointBitmapBox(font.info, 'A', sx, sy, x, y, x1, y1);
                    all = new int[] {x[0], y[0], x1[0], y1[0]};
                    assertArrayEquals(e, all);
                    STBTruetype.nstbtt_GetCodepointBitmapBox(font.info, 'A', sx, sy, (int[]) null, null, null, null);
                }
            }
            try (FontMetricsTest.Outputs out = new FontMetricsTest.Outputs(4)) {
                STBTruetype.nstbtt_GetGlyphBitmapBox(font.info, 1, 0.05f, 0.05f, out.at(0, 15), out.at(1, 15),
                        out.at(2, 15), out.at(3, 15));
                out.assertWritten(15, 0, 0, 0, 0); // no outline: an all-zero box
            }
        }
    }
}

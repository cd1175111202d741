package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBDXT;
import org.zarvik.stb.STBEasyFont;
import org.zarvik.stb.STBPerlin;
import org.zarvik.stb.STBRectPack;
import org.zarvik.stb.api.noise.Perlin;
import org.zarvik.stb.api.pack.PackHeuristic;
import org.zarvik.stb.api.pack.PackedRect;
import org.zarvik.stb.api.pack.RectPacker;
import org.zarvik.stb.api.pack.RectSize;
import org.zarvik.stb.api.text.EasyFont;
import org.zarvik.stb.api.texture.Dxt;
import org.zarvik.stb.api.texture.DxtFormat;
import org.zarvik.stb.api.texture.DxtMode;
import org.zarvik.stb.host.Layouts.StbrpContext;
import org.zarvik.stb.host.Layouts.StbrpNode;
import org.zarvik.stb.host.Layouts.StbrpRect;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;

/**
 * Rectangle packing, DXT blocks, easy-font quads and Perlin noise through the API give what the
 * raw natives give for the same input, and what the API adds (padding, quad counts, continued
 * packing) holds.
 */
class PackDxtTextNoiseApiTest {
    static final Random RANDOM = new Random(1311);

    /** Packs with the raw natives: x, y and was_packed per rectangle. */
    static int[][] rawPack(int width, int height, int nodes, int heuristic, boolean allowOutOfMem, int[] w, int[] h) {
        try (NativeBlock context = new NativeBlock(StbrpContext.SIZEOF);
                NativeBlock pool = new NativeBlock((long) StbrpNode.SIZEOF * nodes);
                NativeBlock rects = new NativeBlock((long) StbrpRect.SIZEOF * w.length)) {
            STBRectPack.nstbrp_init_target(context.address, width, height, pool.address, nodes);
            STBRectPack.nstbrp_setup_heuristic(context.address, heuristic);
            STBRectPack.nstbrp_setup_allow_out_of_mem(context.address, allowOutOfMem ? 1 : 0);
            for (int i = 0; i < w.length; i++) {
                long r = rects.address + (long) StbrpRect.SIZEOF * i;
                NativeMemory.putInt(r + StbrpRect.W, w[i]);
                NativeMemory.putInt(r + StbrpRect.H, h[i]);
            }
            STBRectPack.nstbrp_pack_rects(context.address, rects.address, w.length);
            int[][] out = new int[w.length][];
            for (int i = 0; i < w.length; i++) {
                long r = rects.address + (long) StbrpRect.SIZEOF * i;
                out[i] = new int[] {NativeMemory.getInt(r + StbrpRect.X), NativeMemory.getInt(r + StbrpRect.Y),
                        NativeMemory.getInt(r + StbrpRect.WAS_PACKED)};
            }
            return out;
        }
    }

    @Test
    void packingPlacesRectanglesWhereTheRawPackerDoes() {
        int[] w = new int[60], h = new int[60];
        for (int i = 0; i < w.length; i++) {
            w[i] = i % 13 == 0 ? 0 : 1 + RANDOM.nextInt(40);
            h[i] = 1 + RANDOM.nextInt(40);
        }
        w[7] = 200; // wider than the target: left unpacked
        for (PackHeuristic heuristic : PackHeuristic.values()) {
            for (int nodes : new int[] {128, 16}) {
                for (boolean allow : new boolean[] {false, true}) {
                    int[][] raw = rawPack(128, 128, nodes, heuristic.ordinal(), allow, w, h);
                    List<PackedRect> placed;
                    try (RectPacker packer = new RectPacker(128, 128, nodes)) {
                        packer.setHeuristic(heuristic);
                        packer.setAllowOutOfMemory(allow);
                        placed = packer.pack(w, h);
                    }
                    String what = heuristic + ", " + nodes + " nodes, allow " + allow;
                    for (int i = 0; i < w.length; i++) {
                        PackedRect p = placed.get(i);
                        assertEquals(raw[i][2] != 0, p.packed(), what + ": rectangle " + i);
                        if (p.packed()) {
                            assertEquals(raw[i][0], p.x(), what);
                            assertEquals(raw[i][1], p.y(), what);
                        } else {
                            assertEquals(-1, p.x());
                            assertEquals(-1, p.y());
                        }
                        assertEquals(w[i], p.width());
                        assertEquals(h[i], p.height());
                    }
                    assertFalse(RectPacker.allPacked(placed), "rectangle 7 does not fit");
                    assertNoOverlap(placed, 128, 128);
                }
            }
        }
    }

    static void assertNoOverlap(List<PackedRect> placed, int width, int height) {
        List<PackedRect> real = new ArrayList<>();
        for (PackedRect p : placed) {
            if (p.packed() && p.width() > 0 && p.height() > 0) {
                assertTrue(p.x() >= 0 && p.y() >= 0 && p.x() + p.width() <= width && p.y() + p.height() <= height, p.toString());
                for (PackedRect q : real) {
                    boolean apart = p.x() + p.width() <= q.x() || q.x() + q.width() <= p.x()
                            || p.y() + p.height() <= q.y() || q.y() + q.height() <= p.y();
                    assertTrue(apart, p + " overlaps " + q);
                }
                real.add(p);
            }
        }
    }

    @Test
    void laterPacksUseTheSpaceLeftAndResetFreesIt() {
        try (RectPacker packer = new RectPacker(100, 100)) {
            assertEquals(List.of(new PackedRect(0, 0, 50, 50, true)), packer.pack(List.of(new RectSize(50, 50))));
            assertEquals(List.of(new PackedRect(50, 0, 50, 50, true)), packer.pack(List.of(new RectSize(50, 50))));
            assertEquals(List.of(), packer.pack(List.of()));
            packer.reset();
            assertEquals(List.of(new PackedRect(0, 0, 50, 50, true)), packer.pack(List.of(new RectSize(50, 50))));
        }
        assertTrue(RectPacker.allPacked(RectPacker.packOnce(10, 10, List.of(new RectSize(10, 10), new RectSize(0, 3)))));
    }

    @Test
    void dxtBlocksEqualTheRawCompressorsInEveryForm() {
        for (DxtFormat format : DxtFormat.values()) {
            for (DxtMode mode : DxtMode.values()) {
                for (int round = 0; round < 20; round++) {
                    byte[] source = new byte[format.sourceBlockBytes() + 3];
                    RANDOM.nextBytes(source);
                    byte[] expected = rawBlock(format, Arrays.copyOfRange(source, 3, source.length), mode);
                    byte[] fromArray = new byte[format.blockBytes() + 5];
                    Dxt.compressBlock(format, source, 3, fromArray, 5, mode);
                    assertArrayEquals(expected, Arrays.copyOfRange(fromArray, 5, fromArray.length), format + " " + mode);
                    for (boolean direct : new boolean[] {true, false}) {
                        ByteBuffer in = direct ? ByteBuffer.allocateDirect(source.length) : ByteBuffer.allocate(source.length);
                        ByteBuffer out = direct ? ByteBuffer.allocate(format.blockBytes() + 2) : ByteBuffer.allocateDirect(format.blockBytes() + 2);
                        in.put(source).position(3);
                        out.position(2);
                        Dxt.compressBlock(format, in, out, mode);
                        assertEquals(source.length, in.position());
                        assertEquals(out.capacity(), out.position());
                        byte[] got = new byte[format.blockBytes()];
                        out.position(2);
                        out.get(got);
                        assertArrayEquals(expected, got, format + " " + mode + " direct source " + direct);
                    }
                }
            }
        }
    }

    static byte[] rawBlock(DxtFormat format, byte[] source, DxtMode mode) {
        try (NativeBlock src = new NativeBlock(64); NativeBlock dest = new NativeBlock(16)) {
            NativeMemory.putBytes(src.address, source);
            int flags = mode == DxtMode.HIGH_QUALITY ? STBDXT.STB_DXT_HIGHQUAL : STBDXT.STB_DXT_NORMAL;
            switch (format) {
                case BC1 -> STBDXT.nstb_compress_dxt_block(dest.address, src.address, 0, flags);
                case BC3 -> STBDXT.nstb_compress_dxt_block(dest.address, src.address, 1, flags);
                case BC4 -> STBDXT.nstb_compress_bc4_block(dest.address, src.address);
                case BC5 -> STBDXT.nstb_compress_bc5_block(dest.address, src.address);
            }
            return NativeMemory.getBytes(dest.address, format.blockBytes());
        }
    }

    @Test
    void imagesAreCompressedBlockByBlockWithTheEdgesRepeated() {
        for (DxtFormat format : DxtFormat.values()) {
            int width = 6, height = 5, texel = format.bytesPerTexel();
            byte[] pixels = new byte[width * height * texel];
            RANDOM.nextBytes(pixels);
            byte[] blocks = Dxt.compressImage(format, pixels, width, height, DxtMode.HIGH_QUALITY);
            assertEquals(2 * 2 * format.blockBytes(), blocks.length);
            assertEquals(blocks.length, Dxt.compressedSize(format, width, height));
            for (int by = 0; by < 2; by++) {
                for (int bx = 0; bx < 2; bx++) {
                    byte[] tile = new byte[16 * texel];
                    for (int i = 0; i < 16; i++) {
                        int x = Math.min(4 * bx + i % 4, width - 1), y = Math.min(4 * by + i / 4, height - 1);
                        System.arraycopy(pixels, (y * width + x) * texel, tile, i * texel, texel);
                    }
                    int at = (2 * by + bx) * format.blockBytes();
                    assertArrayEquals(rawBlock(format, tile, DxtMode.HIGH_QUALITY),
                            Arrays.copyOfRange(blocks, at, at + format.blockBytes()), format + " block " + bx + "," + by);
                }
            }
        }
    }

    /** The raw print of a text: quads written and the vertex bytes. */
    static ByteBuffer rawPrint(float x, float y, String text, byte[] colour, int room, int[] quads) {
        long t = NativeMemory.utf8(text);
        try (NativeBlock c = new NativeBlock(4); NativeBlock out = new NativeBlock(room)) {
            if (colour != null) {
                NativeMemory.putBytes(c.address, colour);
            }
            quads[0] = STBEasyFont.nstb_easy_font_print(x, y, t, colour == null ? 0 : c.address, out.address, room);
            return ByteBuffer.wrap(NativeMemory.getBytes(out.address, quads[0] * 64)).order(ByteOrder.nativeOrder());
        } finally {
            NativeMemory.free(t);
        }
    }

    @Test
    void easyFontQuadsAndSizesEqualTheRawFunctions() {
        List<String> texts = new ArrayList<>(List.of("", "\n", "Hello, world!", "two\nlines", " ~{|}`", "a\n\nb"));
        StringBuilder all = new StringBuilder();
        for (char c = 32; c <= 126; c++) {
            all.append(c);
        }
        texts.add(all.toString());
        for (String text : texts) {
            long t = NativeMemory.utf8(text);
            assertEquals(STBEasyFont.nstb_easy_font_width(t), EasyFont.width(text), text);
            assertEquals(STBEasyFont.nstb_easy_font_height(t), EasyFont.height(text), text);
            NativeMemory.free(t);

            int[] quads = {0};
            ByteBuffer raw = rawPrint(10, 20, text, null, 64 * 4096, quads);
            assertEquals(quads[0], EasyFont.quadCount(text), text);
            float[] corners = EasyFont.quads(10, 20, text);
            assertEquals(8 * quads[0], corners.length);
            for (int v = 0; v < 4 * quads[0]; v++) {
                assertEquals(raw.getFloat(16 * v), corners[2 * v], text + " vertex " + v);
                assertEquals(raw.getFloat(16 * v + 4), corners[2 * v + 1], text + " vertex " + v);
            }
            for (boolean direct : new boolean[] {true, false}) {
                ByteBuffer out = direct ? ByteBuffer.allocateDirect(64 * quads[0] + 3) : ByteBuffer.allocate(64 * quads[0] + 3);
                out.position(3);
                assertEquals(quads[0], EasyFont.print(10, 20, text, 0x12345678, out));
                assertEquals(out.capacity(), out.position());
                ByteBuffer expected = rawPrint(10, 20, text, new byte[] {0x12, 0x34, 0x56, 0x78}, 64 * 4096, quads);
                out.position(3);
                assertEquals(expected, out.slice(), text + ", direct " + direct);
            }
        }
    }

    /**
     * Long lines and many lines: a measure the API returns is stb's own and never negative, and one
     * that could pass an int's range (stb's float-to-int conversion then gives -2147483648) is refused.
     */
    @Test
    void textMeasuresNeverWrap() {
        String longLine = "M".repeat(5_000_000);
        String manyLines = "\n".repeat(100_000_000);
        Object[][] cases = {
            // text, spacing, measure, refused
            {longLine, 0f, "width", false},
            {longLine, 1000f, "width", true},
            {longLine, -1000f, "width", true},
            {"ab\n" + longLine + "\nab", 150f, "width", false},
            {longLine + "\n" + longLine, 300f, "width", true},
            {manyLines, 0f, "height", true},
            {"\n".repeat(5_000_000), 0f, "height", false},
        };
        try {
            for (Object[] c : cases) {
                String text = (String) c[0];
                EasyFont.setSpacing((Float) c[1]);
                boolean height = c[2].equals("height");
                String what = c[2] + " of " + text.length() + " characters at spacing " + c[1];
                if ((Boolean) c[3]) {
                    IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                            () -> measure(text, height), what);
                    assertTrue(e.getMessage().contains("past the limit of 1073741823"), e.getMessage());
                } else {
                    long t = NativeMemory.utf8(text);
                    int raw = height ? STBEasyFont.nstb_easy_font_height(t) : STBEasyFont.nstb_easy_font_width(t);
                    NativeMemory.free(t);
                    int measured = measure(text, height);
                    assertEquals(raw, measured, what);
                    assertTrue(measured > 0, what + ": " + measured);
                }
            }
            EasyFont.setSpacing(1000);
            long t = NativeMemory.utf8(longLine);
            // stb's float-to-int conversion of a width past the int range: x86-64 gives the
            // "indefinite" value, aarch64 saturates; either way not the width
            int raw = STBEasyFont.nstb_easy_font_width(t);
            assertTrue(raw == Integer.MIN_VALUE || raw == Integer.MAX_VALUE, "stb's own width overflows: " + raw);
            NativeMemory.free(t);
        } finally {
            EasyFont.setSpacing(0);
        }
    }

    private static int measure(String text, boolean height) {
        return height ? EasyFont.height(text) : EasyFont.width(text);
    }

    @Test
    void theSpacingIsProcessWideAndMeasuredByTheRawFunctionsToo() {
        int plain = EasyFont.width("ab");
        try {
            EasyFont.setSpacing(1);
            assertEquals(1f, EasyFont.spacing());
            assertEquals(plain + 2, EasyFont.width("ab"));
            long t = NativeMemory.utf8("ab");
            assertEquals(plain + 2, STBEasyFont.nstb_easy_font_width(t), "the raw natives see the same setting");
            NativeMemory.free(t);
            assertEquals(12, EasyFont.height("ab"));
        } finally {
            EasyFont.setSpacing(0);
        }
        assertEquals(plain, EasyFont.width("ab"));
    }

    @Test
    void perlinNoiseEqualsTheRawFunctions() {
        for (int i = 0; i < 500; i++) {
            float x = RANDOM.nextFloat() * 600 - 300, y = RANDOM.nextFloat() * 40, z = RANDOM.nextFloat() * 3 - 1;
            int seed = RANDOM.nextInt(256), wrap = 1 << RANDOM.nextInt(9), tile = RANDOM.nextInt(257);
            assertEquals(STBPerlin.stb_perlin_noise3(x, y, z, 0, 0, 0), Perlin.noise(x, y, z));
            assertEquals(STBPerlin.stb_perlin_noise3_seed(x, y, z, 0, 0, 0, seed), Perlin.noise(x, y, z, seed));
            assertEquals(STBPerlin.stb_perlin_noise3_seed(x, y, z, wrap, 0, wrap, seed), Perlin.wrapped(x, y, z, wrap, 0, wrap, seed));
            assertEquals(STBPerlin.stb_perlin_noise3_wrap_nonpow2(x, y, z, tile, 256 - tile, 7, (byte) seed),
                    Perlin.tiled(x, y, z, tile, 256 - tile, 7, seed));
            int octaves = 1 + RANDOM.nextInt(Perlin.MAX_OCTAVES);
            // past 2^31 stb's lattice cell wraps: there the sums are refused instead of garbage
            double reach = Math.max(Math.abs(x), Math.max(y, Math.abs(z)));
            if (reach * Math.pow(2, octaves - 1) < 0x1p31) {
                assertEquals(STBPerlin.stb_perlin_fbm_noise3(x, y, z, 2, 0.5f, octaves), Perlin.fbm(x, y, z, 2, 0.5f, octaves));
                assertEquals(STBPerlin.stb_perlin_ridge_noise3(x, y, z, 2, 0.5f, 1, octaves), Perlin.ridge(x, y, z, 2, 0.5f, 1, octaves));
            } else {
                float cx = x, cy = y, cz = z;
                int n = octaves;
                assertThrows(IllegalArgumentException.class, () -> Perlin.fbm(cx, cy, cz, 2, 0.5f, n));
            }
            if (reach * Math.pow(2.1f, octaves - 1) < 0x1p31) {
                assertEquals(STBPerlin.stb_perlin_turbulence_noise3(x, y, z, 2.1f, 0.4f, octaves),
                        Perlin.turbulence(x, y, z, 2.1f, 0.4f, octaves));
            }
        }
        // a coordinate of 2^31 or more is a whole multiple of 256: the API reduces it, stb's int wraps
        for (float far : new float[] {0x1p31f, -0x1p31f, 3e9f, -7.5e37f}) {
            assertEquals(Perlin.noise(0, 0.3f, 0.6f), Perlin.noise(far, 0.3f, 0.6f));
            assertEquals(Perlin.wrapped(0, 0.3f, 0.6f, 16, 0, 0, 5), Perlin.wrapped(far, 0.3f, 0.6f, 16, 0, 0, 5));
            assertEquals(Perlin.tiled((float) (far % 7.0), 0.3f, 0.6f, 7, 0, 0, 5), Perlin.tiled(far, 0.3f, 0.6f, 7, 0, 0, 5));
            assertTrue(Math.abs(Perlin.noise(far, 0.3f, 0.6f)) <= 1, "noise at " + far);
        }
        assertTrue(Float.isNaN(Perlin.noise(Float.POSITIVE_INFINITY, 0.5f, 0.5f)), "noise at infinity");
        // the periods the API promises (x + period rounds the fraction of x a little)
        for (float x = 0.1f; x < 4; x += 0.37f) {
            assertEquals(Perlin.tiled(x, 0.3f, 0.6f, 3, 0, 0, 9), Perlin.tiled(x + 3, 0.3f, 0.6f, 3, 0, 0, 9), 1e-5f);
            assertEquals(Perlin.wrapped(x, 0.3f, 0.6f, 4, 0, 0, 9), Perlin.wrapped(x + 4, 0.3f, 0.6f, 4, 0, 0, 9), 1e-5f);
        }
    }
}

package org.zarvik.stb.test.api;

import static org.zarvik.stb.test.support.Mistakes.mistake;

import java.nio.ByteBuffer;
import java.nio.ReadOnlyBufferException;
import java.util.Arrays;
import java.util.stream.Stream;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.api.noise.Perlin;
import org.zarvik.stb.api.pack.RectPacker;
import org.zarvik.stb.api.pack.RectSize;
import org.zarvik.stb.api.text.EasyFont;
import org.zarvik.stb.api.texture.Dxt;
import org.zarvik.stb.api.texture.DxtFormat;
import org.zarvik.stb.api.texture.DxtMode;
import org.zarvik.stb.test.support.Mistakes;

/**
 * Honest mistakes with rectangle packing, DXT blocks, easy-font quads and Perlin noise: each gives
 * its exception with a message naming the value and the limit, instead of reaching stb with a
 * size or index that it would read or write past.
 */
class PackDxtTextNoiseMistakesTest {
    static Stream<Arguments> mistakes() {
        byte[] block = new byte[64], out = new byte[16];
        return Stream.of(
                // rectangle packing
                mistake("a target of width 0", IllegalArgumentException.class, "target width 0 is outside 1..1073741823",
                        () -> new RectPacker(0, 10)),
                mistake("a negative target height", IllegalArgumentException.class, "target height -4 is outside",
                        () -> new RectPacker(10, -4)),
                mistake("a target past the coordinate limit", IllegalArgumentException.class, "target width 1073741824",
                        () -> new RectPacker(1 << 30, 10)),
                mistake("no nodes", IllegalArgumentException.class, "nodes 0 is outside 1..16777216", () -> new RectPacker(10, 10, 0)),
                mistake("a rectangle of negative width", IllegalArgumentException.class, "rectangle width -1 is outside 0..1073741823",
                        () -> new RectSize(-1, 5)),
                mistake("a rectangle past the coordinate limit", IllegalArgumentException.class, "rectangle height 1073741824",
                        () -> new RectSize(5, 1 << 30)),
                mistake("a null rectangle", NullPointerException.class, "sizes[1]", () -> {
                    try (RectPacker packer = new RectPacker(10, 10)) {
                        packer.pack(Arrays.asList(new RectSize(1, 1), null));
                    }
                }),
                mistake("widths and heights of different counts", IllegalArgumentException.class, "2 widths but 3 heights", () -> {
                    try (RectPacker packer = new RectPacker(10, 10)) {
                        packer.pack(new int[2], new int[3]);
                    }
                }),
                mistake("a negative width in an array", IllegalArgumentException.class, "widths[1] -5 is outside", () -> {
                    try (RectPacker packer = new RectPacker(10, 10)) {
                        packer.pack(new int[] {1, -5}, new int[] {1, 1});
                    }
                }),
                mistake("a null heuristic", NullPointerException.class, "heuristic", () -> {
                    try (RectPacker packer = new RectPacker(10, 10)) {
                        packer.setHeuristic(null);
                    }
                }),
                // DXT
                mistake("a BC1 source of 63 bytes", IndexOutOfBoundsException.class, "range [0, 0 + 64) is outside [0, 63)",
                        () -> Dxt.compressBlock(DxtFormat.BC1, new byte[63], 0, out, 0, DxtMode.NORMAL)),
                mistake("a BC3 source block past the array's end", IndexOutOfBoundsException.class, "range [1, 1 + 64)",
                        () -> Dxt.compressBlock(DxtFormat.BC3, block, 1, out, 0, DxtMode.NORMAL)),
                mistake("a BC3 destination of 15 bytes", IndexOutOfBoundsException.class, "range [0, 0 + 16) is outside [0, 15)",
                        () -> Dxt.compressBlock(DxtFormat.BC3, block, 0, new byte[15], 0, DxtMode.NORMAL)),
                mistake("a BC4 source of 15 bytes", IndexOutOfBoundsException.class, "range [0, 0 + 16) is outside [0, 15)",
                        () -> Dxt.compressBlock(DxtFormat.BC4, new byte[15], 0, out, 0, DxtMode.NORMAL)),
                mistake("a BC5 destination offset past the end", IndexOutOfBoundsException.class, "range [9, 9 + 16)",
                        () -> Dxt.compressBlock(DxtFormat.BC5, new byte[32], 0, new byte[24], 9, DxtMode.NORMAL)),
                mistake("a null mode", NullPointerException.class, "mode",
                        () -> Dxt.compressBlock(DxtFormat.BC1, block, 0, out, 0, null)),
                mistake("a source buffer with 63 bytes left", IllegalArgumentException.class, "source holds 63 elements; 64 are needed",
                        () -> Dxt.compressBlock(DxtFormat.BC1, ByteBuffer.allocateDirect(64).position(1), ByteBuffer.allocate(8), DxtMode.NORMAL)),
                mistake("a read-only destination", ReadOnlyBufferException.class, "",
                        () -> Dxt.compressBlock(DxtFormat.BC4, ByteBuffer.allocate(16), ByteBuffer.allocate(8).asReadOnlyBuffer(), DxtMode.NORMAL)),
                mistake("an image shorter than its size", IllegalArgumentException.class, "pixels holds 63 elements; 64 are needed",
                        () -> Dxt.compressImage(DxtFormat.BC1, new byte[63], 4, 4, DxtMode.NORMAL)),
                mistake("an image of width 0", IllegalArgumentException.class, "width 0 is outside 1..",
                        () -> Dxt.compressImage(DxtFormat.BC4, new byte[16], 0, 4, DxtMode.NORMAL)),
                mistake("an image too large for an array", IllegalArgumentException.class, "compressed image bytes exceeds",
                        () -> Dxt.compressImage(DxtFormat.BC3, new byte[16], 1 << 20, 1 << 20, DxtMode.NORMAL)),
                // easy font
                mistake("a character outside ASCII", IllegalArgumentException.class, "text character 3 is U+00E9",
                        () -> EasyFont.width("caf\u00e9")),
                mistake("a tab", IllegalArgumentException.class, "text character 1 is U+0009", () -> EasyFont.quads(0, 0, "a\tb")),
                mistake("a carriage return", IllegalArgumentException.class, "U+000D", () -> EasyFont.height("line\r\n")),
                mistake("DEL", IllegalArgumentException.class, "U+007F", () -> EasyFont.quadCount("\u007f")),
                mistake("null text", NullPointerException.class, "text", () -> EasyFont.width(null)),
                mistake("corners with no room", IndexOutOfBoundsException.class, "is outside [0, 8)",
                        () -> EasyFont.quads(0, 0, "Hi", new float[8], 0)),
                mistake("a vertex buffer with no room", IllegalArgumentException.class, "vertices holds 64 elements;",
                        () -> EasyFont.print(0, 0, "Hi", 0xffffffff, ByteBuffer.allocateDirect(64))),
                mistake("a read-only vertex buffer", ReadOnlyBufferException.class, "",
                        () -> EasyFont.print(0, 0, "Hi", 0xffffffff, ByteBuffer.allocate(4096).asReadOnlyBuffer())),
                mistake("a spacing of NaN", IllegalArgumentException.class, "spacing NaN is not a finite number",
                        () -> EasyFont.setSpacing(Float.NaN)),
                // Perlin
                mistake("a seed of 256", IllegalArgumentException.class, "seed 256 is outside 0..255", () -> Perlin.noise(0.5f, 0, 0, 256)),
                mistake("a wrap of 3", IllegalArgumentException.class, "xWrap 3 is not 0 or a power of two up to 256",
                        () -> Perlin.wrapped(0.5f, 0, 0, 3, 0, 0, 0)),
                mistake("a wrap of 512", IllegalArgumentException.class, "zWrap 512 is not 0 or a power of two",
                        () -> Perlin.wrapped(0.5f, 0, 0, 0, 0, 512, 0)),
                mistake("a negative tile", IllegalArgumentException.class, "yWrap -3 is outside 0..256",
                        () -> Perlin.tiled(0.5f, 0, 0, 0, -3, 0, 0)),
                mistake("a tile past stb's table", IllegalArgumentException.class, "xWrap 600 is outside 0..256",
                        () -> Perlin.tiled(0.5f, 0, 0, 600, 0, 0, 0)),
                mistake("no octaves", IllegalArgumentException.class, "octaves 0 is outside 1..32",
                        () -> Perlin.fbm(0.5f, 0, 0, 2, 0.5f, 0)),
                mistake("a billion octaves", IllegalArgumentException.class, "octaves 1000000000 is outside 1..32",
                        () -> Perlin.turbulence(0.5f, 0, 0, 2, 0.5f, 1_000_000_000)),
                mistake("an infinite lacunarity", IllegalArgumentException.class, "lacunarity Infinity is not a finite number",
                        () -> Perlin.ridge(0.5f, 0, 0, Float.POSITIVE_INFINITY, 0.5f, 1, 4)),
                mistake("a NaN offset", IllegalArgumentException.class, "offset NaN is not a finite number",
                        () -> Perlin.ridge(0.5f, 0, 0, 2, 0.5f, Float.NaN, 4)),
                mistake("32 octaves of lacunarity 2 at x = 10.5", IllegalArgumentException.class,
                        "times the largest frequency 2.0^31 reach 2.2548578304E10; stb's lattice cells stop below 2^31",
                        () -> Perlin.fbm(10.5f, 0.5f, 0.5f, 2, 0.5f, 32)),
                mistake("a NaN coordinate in a sum", IllegalArgumentException.class, "coordinates (0.5, NaN, 0.0)",
                        () -> Perlin.turbulence(0.5f, Float.NaN, 0, 2, 0.5f, 4)),
                mistake("an amplitude past the largest float", IllegalArgumentException.class,
                        "the largest amplitude, gain 1.0E20^3, exceeds the largest float",
                        () -> Perlin.ridge(0.5f, 0, 0, 1, 1e20f, 1, 4)),
                mistake("a packer's size after close", IllegalStateException.class, "the rectangle packer is closed", () -> {
                    RectPacker packer = new RectPacker(10, 10);
                    packer.close();
                    packer.width();
                }));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("mistakes")
    void eachMistakeGivesItsException(String what, Class<? extends Throwable> type, String message, Executable call) {
        Mistakes.assertGivesItsException(what, type, message, call);
    }

}

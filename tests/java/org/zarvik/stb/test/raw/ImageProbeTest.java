package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.test.support.ImageFixtures.ascii;
import static org.zarvik.stb.test.support.ImageFixtures.UNKNOWN;
import static org.zarvik.stb.test.support.ImageFixtures.failure;
import static org.zarvik.stb.test.support.ImageFixtures.pattern;
import static org.zarvik.stb.test.support.ImageFixtures.primeFailure;
import static org.zarvik.stb.test.support.ImageFixtures.encode;
import static org.zarvik.stb.test.support.TestSupport.concat;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.fixture.MemoryReader;
import org.zarvik.stb.test.support.ImageFixtures;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;
import org.zarvik.stb.test.support.TestSupport;

/** Header probes: info, is_hdr and is_16_bit in their file, memory and callback forms. */
class ImageProbeTest {
    static final Path DIR = TestSupport.workDir("image-probe");
    static Path file(String name, byte[] bytes) throws IOException {
        Path path = DIR.resolve(name);
        Files.write(path, bytes);
        return path;
    }

    /** Each probe form on the bytes: {result, x, y, comp} of the memory array form, checked against the others. */
    static int[] info(String name, byte[] bytes) throws IOException {
        int[] x = {-1}, y = {-1}, comp = {-1};
        int result;
        try (NativeBytes in = new NativeBytes(bytes); NativeBlock out = new NativeBlock(12)) {
            result = STBImage.nstbi_info_from_memory(in.address, in.length, x, y, comp);
            int[] expected = {result, x[0], y[0], comp[0]};
            NativeMemory.putInt(out.address, -1);
            NativeMemory.putInt(out.address + 4, -1);
            NativeMemory.putInt(out.address + 8, -1);
            int byAddress = STBImage.nstbi_info_from_memory(in.address, in.length, out.address, out.address + 4,
                    out.address + 8);
            if (result == 1) {
                assertArrayEquals(expected, new int[] {byAddress, NativeMemory.getInt(out.address),
                    NativeMemory.getInt(out.address + 4), NativeMemory.getInt(out.address + 8)}, name + " by address");
                assertEquals(1, STBImage.nstbi_info_from_memory(in.address, in.length, 0, 0, 0), name + " null outs");
            } else {
                assertEquals(0, byAddress, name);
            }

            long reader = MemoryReader.open(in.address, in.length);
            try {
                int[] cx = {-1}, cy = {-1}, cc = {-1};
                int viaCallbacks = STBImage.nstbi_info_from_callbacks(MemoryReader.callbacks(), reader, cx, cy, cc);
                assertEquals(result, viaCallbacks, name + " callbacks");
                if (result == 1) {
                    assertArrayEquals(expected, new int[] {viaCallbacks, cx[0], cy[0], cc[0]}, name + " callbacks");
                }
                assertTrue(MemoryReader.reads(reader) > 0, "read through the callbacks");
            } finally {
                MemoryReader.close(reader);
            }

            long path = NativeMemory.utf8(file(name, bytes).toString());
            try {
                int[] fx = {-1}, fy = {-1}, fc = {-1};
                int fromFile = STBImage.nstbi_info(path, fx, fy, fc);
                assertEquals(result, fromFile, name + " file");
                if (result == 1) {
                    assertArrayEquals(expected, new int[] {fromFile, fx[0], fy[0], fc[0]}, name + " file");
                    assertEquals(1, STBImage.nstbi_info(path, out.address, out.address + 4, out.address + 8));
                }
            } finally {
                NativeMemory.free(path);
            }
            return expected;
        }
    }

    /** is_16_bit or is_hdr in all three forms, which must agree. */
    static int probe(boolean hdr, String name, byte[] bytes) throws IOException {
        try (NativeBytes in = new NativeBytes(bytes)) {
            int result = hdr ? STBImage.nstbi_is_hdr_from_memory(in.address, in.length)
                    : STBImage.nstbi_is_16_bit_from_memory(in.address, in.length);
            long reader = MemoryReader.open(in.address, in.length);
            try {
                assertEquals(result, hdr ? STBImage.nstbi_is_hdr_from_callbacks(MemoryReader.callbacks(), reader)
                        : STBImage.nstbi_is_16_bit_from_callbacks(MemoryReader.callbacks(), reader), name);
            } finally {
                MemoryReader.close(reader);
            }
            long path = NativeMemory.utf8(file(name, bytes).toString());
            try {
                assertEquals(result, hdr ? STBImage.nstbi_is_hdr(path) : STBImage.nstbi_is_16_bit(path), name);
            } finally {
                NativeMemory.free(path);
            }
            return result;
        }
    }

    static final byte[] GIF = encode(pattern(6, 4, BufferedImage.TYPE_BYTE_INDEXED), "gif");

    @BeforeEach
    void install() {
        CountingAllocators.install();
    }

    @Test
    void infoOfEveryFormat() throws IOException {
        Object[][] cases = {
            // name, bytes, width, height, comp
            {"rgba.png", encode(pattern(7, 5, BufferedImage.TYPE_INT_ARGB), "png"), 7, 5, 4},
            {"rgb.png", encode(pattern(9, 2, BufferedImage.TYPE_3BYTE_BGR), "png"), 9, 2, 3},
            {"grey.png", encode(pattern(3, 8, BufferedImage.TYPE_BYTE_GRAY), "png"), 3, 8, 1},
            {"grey16.png", encode(pattern(4, 4, BufferedImage.TYPE_USHORT_GRAY), "png"), 4, 4, 1},
            {"rgb.bmp", encode(pattern(10, 3, BufferedImage.TYPE_3BYTE_BGR), "bmp"), 10, 3, 3},
            {"rgb.jpg", encode(pattern(16, 9, BufferedImage.TYPE_3BYTE_BGR), "jpeg"), 16, 9, 3},
            {"grey.jpg", encode(pattern(8, 8, BufferedImage.TYPE_BYTE_GRAY), "jpeg"), 8, 8, 1},
            {"frames.gif", GIF, 6, 4, 4},
            {"rgb.tga", ImageFixtures.tga24(5, 3, new byte[5 * 3 * 3]), 5, 3, 3},
            {"rgb.psd", ImageFixtures.psdHeader(6, 2, 3, 8), 6, 2, 4}, // stb reports 4 for every PSD
            {"rgb.hdr", ImageFixtures.hdr(3, 2, new byte[24]), 3, 2, 3},
            {"rgba.pic", ImageFixtures.pic(4, 3, 0xf0), 4, 3, 4},
            {"rgb.pic", ImageFixtures.pic(2, 5, 0xe0), 2, 5, 3},
            {"rgb.ppm", ImageFixtures.pnm("P6", 5, 4, 255), 5, 4, 3},
            {"grey16.pgm", ImageFixtures.pnm("P5", 3, 7, 65535), 3, 7, 1}};
        for (Object[] c : cases) {
            String name = (String) c[0];
            assertArrayEquals(new int[] {1, (Integer) c[2], (Integer) c[3], (Integer) c[4]}, info(name, (byte[]) c[1]),
                    name);
        }
    }

    @Test
    void unknownDataAndMissingFiles() throws IOException {
        primeFailure();
        assertEquals(0, info("junk.bin", ascii("definitely not an image"))[0]);
        assertEquals(UNKNOWN, failure());

        long missing = NativeMemory.utf8(DIR.resolve("missing-file.png").toString());
        try {
            int[] x = {-5}, y = {-5}, comp = {-5};
            primeFailure();
            assertEquals(0, STBImage.nstbi_info(missing, x, y, comp));
            assertEquals("Unable to open file", failure());
            assertArrayEquals(new int[] {-5, -5, -5}, new int[] {x[0], y[0], comp[0]}, "out-parameters untouched");

            primeFailure();
            assertEquals(0, STBImage.nstbi_is_16_bit(missing));
            assertEquals("Unable to open file", failure());

            primeFailure();
            assertEquals(0, STBImage.nstbi_is_hdr(missing));
            assertEquals(UNKNOWN, failure(), "is_hdr leaves the message as it was");
        } finally {
            NativeMemory.free(missing);
        }
    }

    @Test
    void gifProbeLeavesTheEmptyMessage() throws IOException {
        primeFailure();
        assertEquals(4, info("probe.gif", GIF)[3]);
        assertEquals("", failure());
    }

    @Test
    void sixteenBitTest() throws IOException {
        Object[][] cases = {
            {"grey16.png", encode(pattern(4, 4, BufferedImage.TYPE_USHORT_GRAY), "png"), 1},
            // stb's PSD test skips the height and width with an expression that is never evaluated,
            // so it takes the upper half of the height for the depth: a 16-bit PSD of ordinary size
            // answers 0, and one 1048576 (16 << 16) rows tall answers 1.
            {"deep.psd", ImageFixtures.psdHeader(3, 3, 3, 16), 0},
            {"tall.psd", ImageFixtures.psdHeader(1, 16 << 16, 1, 8), 1},
            {"grey16.pgm", ImageFixtures.pnm("P5", 2, 2, 65535), 1},
            {"rgb16.ppm", ImageFixtures.pnm("P6", 2, 2, 1000), 1},
            {"rgba.png", encode(pattern(4, 4, BufferedImage.TYPE_INT_ARGB), "png"), 0},
            {"flat.psd", ImageFixtures.psdHeader(3, 3, 3, 8), 0},
            {"grey.pgm", ImageFixtures.pnm("P5", 2, 2, 255), 0},
            {"grey16.tiff", encode(pattern(4, 4, BufferedImage.TYPE_USHORT_GRAY), "tiff"), 0},
            {"rgb.jpg", encode(pattern(8, 8, BufferedImage.TYPE_3BYTE_BGR), "jpeg"), 0},
            {"rgb.hdr", ImageFixtures.hdr(1, 1, new byte[4]), 0},
            {"frames.gif", GIF, 0}};
        for (Object[] c : cases) {
            assertEquals((Integer) c[2], probe(false, (String) c[0], (byte[]) c[1]), (String) c[0]);
        }
    }

    @Test
    void radianceSignatureTest() throws IOException {
        Object[][] cases = {
            {"radiance", ascii("#?RADIANCE\n"), 1},
            {"rgbe", ascii("#?RGBE\n"), 1},
            {"whole.hdr", ImageFixtures.hdr(2, 2, new byte[16]), 1},
            {"no-newline", ascii("#?RADIANCE"), 0},
            {"carriage-return", ascii("#?RADIANCE\r\n"), 0},
            {"lowercase", ascii("#?radiance\n"), 0},
            {"png", encode(pattern(2, 2, BufferedImage.TYPE_INT_ARGB), "png"), 0},
            {"empty", new byte[1], 0}};
        for (Object[] c : cases) {
            assertEquals((Integer) c[2], probe(true, (String) c[0], (byte[]) c[1]), (String) c[0]);
        }
        try (NativeBytes in = new NativeBytes(ascii("#?RADIANCE\nFORMAT"))) {
            assertEquals(0, STBImage.nstbi_is_hdr_from_memory(in.address, 10), "only the first len bytes count");
            assertEquals(1, STBImage.nstbi_is_hdr_from_memory(in.address, 11));
        }
    }

    @Test
    void callbackProbesAdvanceTheCallersStream() {
        byte[] png = encode(pattern(5, 5, BufferedImage.TYPE_INT_ARGB), "png");
        try (NativeBytes in = new NativeBytes(concat(png, new byte[100000]))) {
            long reader = MemoryReader.open(in.address, in.length);
            try {
                int[] x = new int[1], y = new int[1], comp = new int[1];
                assertEquals(1, STBImage.nstbi_info_from_callbacks(MemoryReader.callbacks(), reader, x, y, comp));
                assertTrue(MemoryReader.position(reader) > 0, "the stream was read and is not rewound");
                assertTrue(MemoryReader.position(reader) < in.length, "only a read-ahead buffer, not everything");
            } finally {
                MemoryReader.close(reader);
            }
        }
    }
}

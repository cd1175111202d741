package org.zarvik.stb.test.cli;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.test.support.CliRunner.cli;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.test.support.ChildVm.Run;
import org.zarvik.stb.test.support.TestSupport;

/** The command-line tool's {@code convert}, run as users run it: a separate JVM. */
class ConvertCommandTest {
    static final Path DIR = TestSupport.workDir("convert-command");
    static final int W = 12, H = 8;
    static Path source;

    @BeforeAll
    static void sample() throws IOException {
        Allocators.installLibc();
        BufferedImage image = new BufferedImage(W, H, BufferedImage.TYPE_3BYTE_BGR);
        for (int y = 0; y < H; y++) {
            for (int x = 0; x < W; x++) {
                image.setRGB(x, y, (x * 20) << 16 | (y * 30) << 8 | 0x40);
            }
        }
        source = DIR.resolve("source.png");
        ImageIO.write(image, "png", source.toFile());
    }

    /** RGB pixels of a file as the library loads it. */
    static byte[] load(Path file) {
        long name = NativeMemory.utf8(file.toString());
        try {
            int[] x = new int[1], y = new int[1], n = new int[1];
            long pixels = STBImage.nstbi_load(name, x, y, n, 3);
            assertNotEquals(0, pixels, file.toString());
            assertEquals(W, x[0]);
            assertEquals(H, y[0]);
            byte[] out = NativeMemory.getBytes(pixels, W * H * 3);
            STBImage.nstbi_image_free(pixels);
            return out;
        } finally {
            NativeMemory.free(name);
        }
    }

    static float[] loadFloats(Path file) {
        long name = NativeMemory.utf8(file.toString());
        try {
            int[] x = new int[1], y = new int[1], n = new int[1];
            long pixels = STBImage.nstbi_loadf(name, x, y, n, 3);
            assertNotEquals(0, pixels, file.toString());
            float[] out = NativeMemory.getFloats(pixels, W * H * 3);
            STBImage.nstbi_image_free(pixels);
            return out;
        } finally {
            NativeMemory.free(name);
        }
    }

    @Test
    void writesEveryFormatThatItsExtensionNames() throws Exception {
        byte[] original = load(source);
        for (String ext : new String[] {"png", "bmp", "tga", "hdr", "jpg", "JPEG"}) {
            Path out = DIR.resolve("out." + ext);
            Files.deleteIfExists(out);
            Run run = cli("convert", source.toString(), out.toString());
            assertEquals(0, run.status(), run.output());
            assertTrue(run.output().contains("12 x 8"), run.output());
            byte[] head = Files.readAllBytes(out);
            switch (ext) {
                case "png": assertEquals('P', head[1]); break;
                case "bmp": assertEquals('B', head[0]); break;
                case "hdr": assertTrue(new String(head, 0, 10, StandardCharsets.ISO_8859_1).equals("#?RADIANCE")); break;
                case "tga": assertEquals(10, head[2], "run-length true colour"); break;
                default: assertEquals((byte) 0xff, head[0]); assertEquals((byte) 0xd8, head[1]);
            }
            if (ext.equals("hdr")) {
                // RGBE shares one exponent per pixel: each colour is kept to 1/128 of the pixel's largest.
                float[] linear = loadFloats(source), written = loadFloats(out);
                for (int p = 0; p < W * H; p++) {
                    float max = Math.max(linear[3 * p], Math.max(linear[3 * p + 1], linear[3 * p + 2]));
                    for (int c = 0; c < 3; c++) {
                        assertEquals(linear[3 * p + c], written[3 * p + c], max / 128, "hdr pixel " + p);
                    }
                }
                continue;
            }
            byte[] pixels = load(out);
            if (ext.equals("png") || ext.equals("bmp") || ext.equals("tga")) {
                assertArrayEquals(original, pixels, ext);
            } else {
                for (int i = 0; i < pixels.length; i++) {
                    assertEquals(original[i] & 0xff, pixels[i] & 0xff, 24, ext + " at " + i);
                }
            }
            if (!ext.equals("tga") && !ext.equals("hdr")) {
                assertNotNull(ImageIO.read(out.toFile()), ext + " read by ImageIO");
            }
        }
    }

    @Test
    void flipAndQuality() throws Exception {
        Path flipped = DIR.resolve("flipped.png");
        Files.deleteIfExists(flipped);
        Run run = cli("convert", "--flip", source.toString(), flipped.toString());
        assertEquals(0, run.status(), run.output());
        byte[] original = load(source), upsideDown = load(flipped);
        int row = W * 3;
        for (int y = 0; y < H; y++) {
            for (int i = 0; i < row; i++) {
                assertEquals(original[y * row + i], upsideDown[(H - 1 - y) * row + i]);
            }
        }
        Path low = DIR.resolve("low.jpg"), high = DIR.resolve("high.jpg");
        Files.deleteIfExists(low);
        Files.deleteIfExists(high);
        assertEquals(0, cli("convert", source.toString(), low.toString(), "--quality", "5").status());
        assertEquals(0, cli("convert", source.toString(), high.toString(), "--quality", "100").status());
        assertTrue(Files.size(low) < Files.size(high), Files.size(low) + " < " + Files.size(high));
    }

    @Test
    void refusals() throws Exception {
        Path out = DIR.resolve("refused.gif");
        Files.deleteIfExists(out);
        Run badExtension = cli("convert", source.toString(), out.toString());
        assertEquals(1, badExtension.status());
        assertFalse(Files.exists(out));
        assertEquals(1, cli("convert", source.toString(), DIR.resolve("q.jpg").toString(), "--quality", "x").status());
        assertEquals(1, cli("convert", source.toString(), DIR.resolve("q.jpg").toString(), "--quality", "0").status());
        assertEquals(1, cli("convert", source.toString()).status());

        Run missing = cli("convert", DIR.resolve("missing.png").toString(), DIR.resolve("m.bmp").toString());
        assertEquals(1, missing.status());
        assertTrue(missing.output().contains("missing.png: no such file"), missing.output());

        Run unwritable = cli("convert", source.toString(), DIR.resolve("no-such-dir").resolve("x.png").toString());
        assertEquals(1, unwritable.status(), unwritable.output());
    }

    @Test
    void demoWritesEveryFormat() throws Exception {
        Path demo = DIR.resolve("demo");
        String[] formats = {"png", "bmp", "tga", "hdr", "jpg"};
        for (String ext : formats) {
            Files.deleteIfExists(demo.resolve("convert-sample." + ext));
        }
        Run run = cli("demo", demo.toString());
        assertEquals(0, run.status(), run.output());
        for (String ext : formats) {
            Path file = demo.resolve("convert-sample." + ext);
            assertTrue(Files.size(file) > 0, file.toString());
            long name = NativeMemory.utf8(file.toString());
            try {
                int[] x = new int[1], y = new int[1], n = new int[1];
                assertEquals(1, STBImage.nstbi_info(name, x, y, n), file.toString());
                assertEquals(96, x[0]);
                assertEquals(64, y[0]);
            } finally {
                NativeMemory.free(name);
            }
        }
    }
}

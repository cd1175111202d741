package org.zarvik.stb.test.cli;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.test.support.CliRunner.cli;

import java.awt.image.BufferedImage;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.test.support.BlockDecoders;
import org.zarvik.stb.test.support.ChildVm.Run;
import org.zarvik.stb.test.support.TestSupport;

/** The command-line tool's dxt, noise and text --easy commands, run as a user runs them. */
class DxtNoiseTextCommandsTest {
    @Test
    void dxtWritesADdsFileForEachFormat() throws Exception {
        Path dir = TestSupport.workDir("cli-dxt");
        // 10 x 6: three by two blocks, the last column and row of blocks partial. Colours along
        // one line of colour space (as BC1 blocks hold them), alpha varying by row.
        BufferedImage image = new BufferedImage(10, 6, BufferedImage.TYPE_INT_ARGB);
        for (int y = 0; y < 6; y++) {
            for (int x = 0; x < 10; x++) {
                int t = x + y;
                image.setRGB(x, y, (40 + 20 * y) << 24 | (16 * t) << 16 | (200 - 12 * t) << 8 | 90);
            }
        }
        Path png = dir.resolve("in.png");
        ImageIO.write(image, "png", png.toFile());
        Object[][] formats = {{null, "DXT1", 8}, {"--alpha", "DXT5", 16}, {"--bc4", "ATI1", 8}, {"--bc5", "ATI2", 16}};
        for (Object[] f : formats) {
            Path dds = dir.resolve(f[1] + ".dds");
            Files.deleteIfExists(dds);
            Run r = f[0] == null ? cli("dxt", png.toString(), dds.toString())
                    : cli("dxt", png.toString(), dds.toString(), (String) f[0]);
            assertEquals(0, r.status(), r.output());
            byte[] file = Files.readAllBytes(dds);
            ByteBuffer h = ByteBuffer.wrap(file).order(ByteOrder.LITTLE_ENDIAN);
            int blockBytes = (int) f[2];
            assertEquals("DDS ", new String(file, 0, 4, StandardCharsets.US_ASCII));
            assertEquals(124, h.getInt(4), "header size");
            assertEquals(6, h.getInt(12), "height");
            assertEquals(10, h.getInt(16), "width");
            assertEquals(6 * blockBytes, h.getInt(20), "linear size of 3 x 2 blocks");
            assertEquals(32, h.getInt(76), "pixel format size");
            assertEquals(4, h.getInt(80), "FourCC flag");
            assertEquals(f[1], new String(file, 84, 4, StandardCharsets.US_ASCII));
            assertEquals(128 + 6 * blockBytes, file.length);

            // The first block decodes close to the first 4 x 4 texels of the image.
            double worst = 0;
            for (int i = 0; i < 16; i++) {
                int argb = image.getRGB(i % 4, i / 4);
                int[] rgba = {argb >> 16 & 0xff, argb >> 8 & 0xff, argb & 0xff, argb >>> 24};
                switch ((String) f[1]) {
                    case "DXT1", "DXT5" -> {
                        double[] c = BlockDecoders.decodeColour(file, f[1].equals("DXT5") ? 136 : 128,
                                f[1].equals("DXT5"))[i];
                        for (int ch = 0; ch < 3; ch++) {
                            worst = Math.max(worst, Math.abs(c[ch] - rgba[ch]));
                        }
                        if (f[1].equals("DXT5")) {
                            worst = Math.max(worst, Math.abs(BlockDecoders.decodeBc4(file, 128)[i] - rgba[3]));
                        }
                    }
                    case "ATI1" -> worst = Math.max(worst, Math.abs(BlockDecoders.decodeBc4(file, 128)[i] - rgba[0]));
                    default -> {
                        worst = Math.max(worst, Math.abs(BlockDecoders.decodeBc4(file, 128)[i] - rgba[0]));
                        worst = Math.max(worst, Math.abs(BlockDecoders.decodeBc4(file, 136)[i] - rgba[1]));
                    }
                }
            }
            assertTrue(worst <= 20, f[1] + ": worst channel error " + worst);
        }
        Run missing = cli("dxt", dir.resolve("missing.png").toString(), dir.resolve("x.dds").toString());
        assertEquals(1, missing.status());
        assertTrue(missing.output().contains("missing.png: no such file"), missing.output());
        assertEquals(1, cli("dxt", png.toString()).status(), "usage");
    }

    @Test
    void noiseWritesAGreyImageOfEachKind() throws Exception {
        Path dir = TestSupport.workDir("cli-noise");
        for (String kind : new String[] {"plain", "fbm", "ridge", "turbulence"}) {
            Path out = dir.resolve(kind + ".png");
            Files.deleteIfExists(out);
            Run r = cli("noise", "64", "32", out.toString(), "--kind", kind, "--cells", "4");
            assertEquals(0, r.status(), r.output());
            BufferedImage image = ImageIO.read(out.toFile());
            assertEquals(64, image.getWidth());
            assertEquals(32, image.getHeight());
            int min = 255, max = 0;
            for (int y = 0; y < 32; y++) {
                for (int x = 0; x < 64; x++) {
                    int grey = image.getRaster().getSample(x, y, 0);
                    min = Math.min(min, grey);
                    max = Math.max(max, grey);
                }
            }
            assertEquals(0, min, kind + " stretched to black");
            assertEquals(255, max, kind + " stretched to white");
        }
        assertEquals(1, cli("noise", "64", "32", dir.resolve("x.png").toString(), "--kind", "cloudy").status());
    }

    @Test
    void textEasyDrawsTheSegments() throws Exception {
        Path out = TestSupport.workDir("cli-text").resolve("bar.png");
        Files.deleteIfExists(out);
        Run r = cli("text", "--easy", "|", out.toString(), "--scale", "1");
        assertEquals(0, r.status(), r.output());
        BufferedImage image = ImageIO.read(out.toFile());
        // '|' is 3 units wide and one line (12) high, drawn with a margin of 2 units around it:
        // its one segment is the column x = 2, rows 2 to 8.
        assertEquals(3 + 4, image.getWidth());
        assertEquals(12 + 4, image.getHeight());
        for (int y = 0; y < image.getHeight(); y++) {
            for (int x = 0; x < image.getWidth(); x++) {
                boolean ink = (image.getRGB(x, y) & 0xffffff) != 0xffffff;
                assertEquals(x == 2 && y >= 2 && y < 9, ink, "pixel " + x + "," + y);
            }
        }
        assertEquals(1, cli("text", "|", out.toString()).status(), "--easy is required");
    }
}

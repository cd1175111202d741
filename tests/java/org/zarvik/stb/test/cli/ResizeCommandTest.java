package org.zarvik.stb.test.cli;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.test.support.CliRunner.cliSplit;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.test.support.ChildVm.SplitRun;
import org.zarvik.stb.test.support.TestSupport;

/** The command-line tool's {@code resize}, run as users run it: in its own JVM, on files. */
class ResizeCommandTest {
    static final Path DIR = TestSupport.workDir("resize-command");

    static Path png(String name, BufferedImage image) throws IOException {
        Path file = DIR.resolve(name);
        ImageIO.write(image, "png", file.toFile());
        return file;
    }

    /** 2 × 2 blocks of one colour each, so that halving with a box filter gives the block colours. */
    static int blockColour(int bx, int by) {
        return (40 * bx + 30) << 16 | (70 * by + 20) << 8 | (bx * 50 + by * 30 + 10);
    }

    @Test
    void halvingBlocksWithTheBoxFilterGivesTheBlockColours() throws Exception {
        BufferedImage blocks = new BufferedImage(8, 6, BufferedImage.TYPE_INT_RGB);
        for (int y = 0; y < 6; y++) {
            for (int x = 0; x < 8; x++) {
                blocks.setRGB(x, y, blockColour(x / 2, y / 2));
            }
        }
        Path in = png("blocks.png", blocks);
        Path out = DIR.resolve("blocks-half.png");
        Files.deleteIfExists(out);
        SplitRun run = cliSplit("resize", in.toString(), "4", "3", out.toString(), "--filter", "box");
        assertEquals(0, run.status(), run.err());
        assertTrue(run.out().contains("8 x 6") && run.out().contains("4 x 3"), run.out());
        BufferedImage result = ImageIO.read(out.toFile());
        assertEquals(4, result.getWidth());
        assertEquals(3, result.getHeight());
        for (int y = 0; y < 3; y++) {
            for (int x = 0; x < 4; x++) {
                assertEquals(Integer.toHexString(blockColour(x, y)), Integer.toHexString(result.getRGB(x, y) & 0xffffff),
                        "block " + x + "," + y);
            }
        }
    }

    @Test
    void pointSamplingDoublesEveryPixelAndKeepsAlpha() throws Exception {
        BufferedImage small = new BufferedImage(3, 2, BufferedImage.TYPE_INT_ARGB);
        int[] colours = {0xff102030, 0xff405060, 0xff708090, 0xffa0b0c0, 0xffd0e0f0, 0xff0a0b0c};
        for (int i = 0; i < 6; i++) {
            small.setRGB(i % 3, i / 3, colours[i]);
        }
        Path in = png("small.png", small);
        Path out = DIR.resolve("small-doubled.png");
        Files.deleteIfExists(out);
        SplitRun run = cliSplit("resize", "--filter", "point", in.toString(), "6", "4", out.toString());
        assertEquals(0, run.status(), run.err());
        BufferedImage result = ImageIO.read(out.toFile());
        assertTrue(result.getColorModel().hasAlpha(), "the output keeps its alpha channel");
        for (int y = 0; y < 4; y++) {
            for (int x = 0; x < 6; x++) {
                assertEquals(Integer.toHexString(colours[(y / 2) * 3 + x / 2]), Integer.toHexString(result.getRGB(x, y)),
                        "pixel " + x + "," + y);
            }
        }
    }

    /** Black on the left, white on the right: wrapping brings white in at the left edge. */
    @Test
    void theEdgeModeReachesTheResizer() throws Exception {
        BufferedImage halves = new BufferedImage(8, 1, BufferedImage.TYPE_BYTE_GRAY);
        for (int x = 4; x < 8; x++) {
            halves.setRGB(x, 0, 0xffffffff);
        }
        Path in = png("halves.png", halves);
        int[] left = new int[2];
        String[] edges = {"clamp", "wrap"};
        for (int i = 0; i < 2; i++) {
            Path out = DIR.resolve("halves-" + edges[i] + ".png");
            Files.deleteIfExists(out);
            SplitRun run = cliSplit("resize", in.toString(), "4", "1", out.toString(), "--edge", edges[i]);
            assertEquals(0, run.status(), run.err());
            left[i] = ImageIO.read(out.toFile()).getRGB(0, 0) & 0xff;
        }
        assertEquals(0, left[0], "clamped: black stays black at the left edge");
        assertTrue(left[1] > 0, "wrapped: the right edge's white reaches the left edge (" + left[1] + ")");
    }

    @Test
    void badArgumentsAndUnreadableInputsFail() throws Exception {
        Path in = png("one.png", new BufferedImage(2, 2, BufferedImage.TYPE_INT_RGB));
        String out = DIR.resolve("never.png").toString();
        Files.deleteIfExists(Paths.get(out));
        String[][] usage = {{"resize", in.toString(), "4", "4"}, {"resize", in.toString(), "0", "4", out},
            {"resize", in.toString(), "4", "x", out}, {"resize", in.toString(), "4", "4", out, "--filter", "lanczos"},
            {"resize", in.toString(), "4", "4", out, "--edge"}, {"resize", in.toString(), "4", "4", "out.tiff"}};
        for (String[] args : usage) {
            SplitRun run = cliSplit(args);
            assertEquals(1, run.status(), String.join(" ", args));
            assertTrue(run.err().contains("usage: zarvik-stb resize"), run.err());
        }
        Path broken = DIR.resolve("broken.png");
        Files.write(broken, new byte[] {1, 2, 3});
        SplitRun run = cliSplit("resize", broken.toString(), "4", "4", out);
        assertEquals(1, run.status());
        assertTrue(run.err().contains("cannot load"), run.err());
        assertTrue(!Files.exists(Paths.get(out)), "nothing written");
    }
}

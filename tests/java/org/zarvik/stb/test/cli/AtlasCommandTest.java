package org.zarvik.stb.test.cli;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.test.support.CliRunner.cli;

import java.awt.image.BufferedImage;
import java.awt.image.Raster;
import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.test.support.ChildVm.Run;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.TestSupport;

/** The command-line tool's {@code atlas} command, run as users run it: a separate JVM. */
class AtlasCommandTest {
    @Test
    void writesTheAtlasWithSampleTextBelowIt() throws Exception {
        Path out = TestSupport.workDir("atlas-command").resolve("sans-24.png");
        Files.deleteIfExists(out);
        Run run = cli("atlas", Fonts.DEJAVU_SANS.toString(), "24", out.toString());
        assertEquals(0, run.status(), run.output());
        assertTrue(run.output().contains("191 characters"), run.output()); // 95 ASCII + 96 Latin-1
        BufferedImage image = ImageIO.read(out.toFile());
        Raster raster = image.getRaster();
        // The atlas is a power-of-two square at the top; the text strip below it is white with ink.
        int side = 0;
        for (int s = 128; s <= 4096; s *= 2) {
            if (run.output().contains("atlas " + s + " x " + s)) {
                side = s;
            }
        }
        assertTrue(side > 0, run.output());
        assertTrue(image.getWidth() >= side && image.getHeight() > side + 24,
                image.getWidth() + "x" + image.getHeight());
        long atlasInk = 0;
        for (int y = 0; y < side; y++) {
            for (int x = 0; x < side; x++) {
                atlasInk += raster.getSample(x, y, 0);
            }
        }
        assertTrue(atlasInk > 255L * 191 * 10, "the atlas holds rendered characters");
        int inkColumns = 0, rightmostInk = -1;
        for (int x = 0; x < image.getWidth(); x++) {
            boolean ink = false;
            for (int y = side; y < image.getHeight(); y++) {
                ink |= raster.getSample(x, y, 0) < 128;
            }
            if (ink) {
                inkColumns++;
                rightmostInk = x;
            }
        }
        assertEquals(255, raster.getSample(0, image.getHeight() - 1, 0), "white strip");
        assertTrue(inkColumns > 200, inkColumns + " columns with ink");
        assertTrue(rightmostInk > image.getWidth() * 3 / 4 && rightmostInk < image.getWidth() - 1,
                "the line spans the strip: " + rightmostInk + " of " + image.getWidth());
    }

    @Test
    void refusesBadArguments() throws Exception {
        Path out = TestSupport.workDir("atlas-command").resolve("never.png");
        Files.deleteIfExists(out);
        File notAFont = TestSupport.workDir("atlas-command").resolve("not-a-font.ttf").toFile();
        Files.write(notAFont.toPath(), new byte[256]);
        String[][] cases = {{"atlas", Fonts.DEJAVU_SANS.toString(), "24"}, {"atlas", Fonts.DEJAVU_SANS.toString(),
            "big", out.toString()}, {"atlas", Fonts.DEJAVU_SANS.toString(), "-3", out.toString()},
            {"atlas", notAFont.toString(), "24", out.toString()}, {"atlas", "/no/such/font.ttf", "24", out.toString()}};
        int[] statuses = {1, 1, 1, 1, 1};
        for (int i = 0; i < cases.length; i++) {
            Run run = cli(cases[i]);
            assertEquals(statuses[i], run.status(), String.join(" ", cases[i]) + ": " + run.output());
        }
        assertTrue(!Files.exists(out), "nothing written");
    }
}

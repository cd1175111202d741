package org.zarvik.stb.test.cli;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.test.support.CliRunner.cli;

import java.awt.image.BufferedImage;
import java.nio.file.Files;
import java.nio.file.Path;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.test.support.ChildVm.Run;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.TestSupport;

/**
 * The command-line tool's glyph and text commands, run as a user runs them, over the fixture font
 * whose geometry is known: at 120 px (scale 0.1) A is the 80 x 80 pixel square 10..90 x -80..0, the
 * ascent is 90 px and the descent 30 px, and the kerning of AV is -12 px and of VA -11 px.
 */
class FontCommandsTest {
    static int gray(BufferedImage image, int x, int y) {
        return image.getRaster().getSample(x, y, 0);
    }

    @Test
    void textLaysOutAdvancesKerningAndTheBaseline() throws Exception {
        Path out = TestSupport.workDir("font-commands").resolve("text-ava.png");
        Files.deleteIfExists(out);
        Run run = cli("text", Fonts.fixture("kern.ttf").toString(), "120", "AVA", out.toString());
        assertEquals(0, run.status(), run.output());
        BufferedImage image = ImageIO.read(out.toFile());
        assertEquals(100 - 12 + 100 - 11 + 100, image.getWidth(), "advances plus kerning");
        assertEquals(120, image.getHeight(), "ascent to descent");
        for (int y = 10; y < 90; y++) {
            assertEquals(0, gray(image, 10, y), "left column of the first A, row " + y);
            assertEquals(0, gray(image, 89, y), "right column of the first A, row " + y);
        }
        assertEquals(255, gray(image, 50, 9), "above the square");
        assertEquals(255, gray(image, 50, 95), "below the baseline");
        assertTrue(gray(image, 99, 10) < 64, "V starts at 88 + 10 px, pulled left by the kerning");
        assertEquals(255, gray(image, 94, 11), "between A and V");
        assertEquals(255, gray(image, 180, 50), "between V and the second A");
        assertEquals(0, gray(image, 200, 50), "the second A starts at 177 + 10 px");
    }

    @Test
    void glyphShowsTheBitmapBesideItsDistanceField() throws Exception {
        Path out = TestSupport.workDir("font-commands").resolve("glyph-a.png");
        Files.deleteIfExists(out);
        Run run = cli("glyph", Fonts.fixture("kern.ttf").toString(), "A", "120", out.toString());
        assertEquals(0, run.status(), run.output());
        BufferedImage image = ImageIO.read(out.toFile());
        int field = 80 + 2 * 6; // the padding is 6 pixels on each side
        assertEquals(2 * field + 4, image.getWidth());
        assertEquals(field, image.getHeight());
        for (int i = 0; i < 80; i++) {
            assertEquals(0, gray(image, 6 + i, 6 + i), "bitmap diagonal " + i);
        }
        assertEquals(255, gray(image, 3, 3), "outside the glyph");
        int right = field + 4;
        assertEquals(255, gray(image, right + field / 2, field / 2), "deep inside: clamped to 255");
        assertEquals(0, gray(image, right, 0), "far outside: clamped to 0");
        // At the left edge the sample point lies half a pixel inside: 128 + 0.5 * 128 / 6.
        assertEquals(138.7, gray(image, right + 6, field / 2), 1.5);
    }

    @Test
    void badRequestsAreRefused() throws Exception {
        Path out = TestSupport.workDir("font-commands").resolve("refused.png");
        assertEquals(1, cli("glyph", Fonts.fixture("kern.ttf").toString(), " ", "40", out.toString()).status(),
                "a space has no outline");
        assertEquals(1, cli("glyph", Fonts.fixture("kern.ttf").toString(), "A").status(), "missing arguments");
        assertEquals(1, cli("text", Fonts.fixture("kern.ttf").toString()).status(), "missing arguments");
        Run notAFont = cli("text", Fonts.fixture("../make_fonts.py").toString(), "20", "x", out.toString());
        assertTrue(notAFont.status() != 0 && notAFont.output().contains("not a font"), notAFont.output());
    }
}

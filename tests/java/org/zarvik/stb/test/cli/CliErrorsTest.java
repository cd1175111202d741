package org.zarvik.stb.test.cli;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.test.support.CliRunner.cliSplitIn;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.test.support.ChildVm.SplitRun;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.ImageFixtures;
import org.zarvik.stb.test.support.TestSupport;
import org.zarvik.stb.test.support.VorbisStreams;

/**
 * What the command-line tool says when a user hands it a damaged, missing or wrong file, or an
 * option it does not know: one line on standard error naming the file and the reason, status 1,
 * no stack trace and no VM crash (each case runs in a JVM of its own, in a folder that is checked
 * for an hs_err file afterwards). And what {@code --help} prints.
 */
class CliErrorsTest {
    static final Path DIR = TestSupport.workDir("cli-errors");
    static Path cutFont, cutOgg, image, out;

    @BeforeAll
    static void files() throws IOException {
        cutFont = DIR.resolve("cut.ttf");
        Files.write(cutFont, Arrays.copyOf(Files.readAllBytes(Fonts.DEJAVU_SANS), 5000));
        cutOgg = DIR.resolve("cut.ogg");
        Files.write(cutOgg, Arrays.copyOf(VorbisStreams.STEREO.bytes(), 400));
        image = DIR.resolve("image.png");
        Files.write(image, ImageFixtures.encode(ImageFixtures.pattern(6, 4, java.awt.image.BufferedImage.TYPE_INT_RGB), "png"));
        out = DIR.resolve("out");
    }

    /** One mistake: the arguments, and what the line on standard error must say. */
    record Mistake(String what, List<String> args, List<String> says) {}

    static Mistake mistake(String what, String args, String... says) {
        List<String> words = new ArrayList<>();
        for (String word : args.split(" ")) {
            words.add(word.replace("CUTFONT", cutFont.toString()).replace("CUTOGG", cutOgg.toString())
                    .replace("IMAGE", image.toString()).replace("DIR", DIR.toString())
                    .replace("MISSING", DIR.resolve("missing.png").toString()).replace("OUT", out.toString()));
        }
        return new Mistake(what, words, List.of(says));
    }

    static List<Mistake> mistakes() {
        String cut = "font data is damaged";
        return List.of(
                mistake("text on a truncated font", "text CUTFONT 20 Hello OUT.png", "cut.ttf:", cut),
                mistake("glyph on a truncated font", "glyph CUTFONT A 20 OUT.png", "cut.ttf:", cut),
                mistake("atlas on a truncated font", "atlas CUTFONT 20 OUT.png", "cut.ttf:", cut),
                mistake("ogg2wav on a truncated Ogg file", "ogg2wav CUTOGG OUT.wav", "cut.ogg:",
                        "VORBIS_unexpected_eof"),
                mistake("info on a truncated Ogg file", "info CUTOGG", "cut.ogg:", "VORBIS_unexpected_eof"),
                mistake("info on a directory", "info DIR", "cli-errors: is a directory"),
                mistake("resize from a directory", "resize DIR 4 4 OUT.png", "cli-errors: is a directory"),
                mistake("a directory as font", "text DIR 20 Hello OUT.png", "cli-errors: is a directory"),
                mistake("ogg2wav on a directory", "ogg2wav DIR OUT.wav", "cli-errors: is a directory"),
                mistake("a missing image", "convert MISSING OUT.bmp", "missing.png: no such file"),
                mistake("a missing font", "glyph MISSING A 20 OUT.png", "missing.png: no such file"),
                mistake("an unknown option", "resize IMAGE 4 4 OUT.png --sharpen", "unknown option --sharpen",
                        "usage: zarvik-stb resize IN W H OUT"),
                mistake("an unknown option of text --easy", "text --easy hi OUT.png --bold", "unknown option --bold"),
                mistake("an unknown command", "sharpen IMAGE", "unknown command sharpen"),
                mistake("resize to GIF", "resize IMAGE 4 4 OUT.gif", "out.gif: resize cannot write .gif files"),
                mistake("convert to WebP", "convert IMAGE OUT.webp", "out.webp: convert cannot write .webp files"),
                mistake("resize to HDR", "resize IMAGE 4 4 OUT.hdr", "out.hdr: resize cannot write .hdr files"),
                mistake("noise to JPEG", "noise 8 8 OUT.jpg", "out.jpg: noise cannot write .jpg files", "use .png"),
                mistake("ogg2wav to MP3", "ogg2wav CUTOGG OUT.mp3", "out.mp3: ogg2wav cannot write .mp3 files"),
                mistake("dxt to PNG", "dxt IMAGE OUT.png", "out.png: dxt cannot write .png files", "use .dds"),
                mistake("glyph without extension", "glyph CUTFONT A 20 OUT", "out: glyph cannot write a file without"));
    }

    @Test
    void everyMistakeIsOneLineNamingTheFileWithStatusOne() throws Exception {
        for (Mistake m : mistakes()) {
            Path work = Files.createDirectories(DIR.resolve("run-" + m.what().replace(' ', '-')));
            clean(work);
            SplitRun run = cliSplitIn(work, m.args().toArray(new String[0]));
            String context = m.what() + ": " + String.join(" ", m.args()) + "\nstdout: " + run.out() + "\nstderr: " + run.err();
            assertEquals(1, run.status(), context);
            assertEquals("", run.out(), context);
            String[] lines = run.err().split("\n");
            assertEquals(1, lines.length, context);
            assertTrue(lines[0].startsWith("zarvik-stb " + m.args().get(0) + ": ")
                    || lines[0].startsWith("zarvik-stb: unknown command"), context);
            for (String said : m.says()) {
                assertTrue(lines[0].contains(said), "missing \"" + said + "\" in " + context);
            }
            assertFalse(run.err().contains("Exception") || run.err().contains("at org."), context);
            try (Stream<Path> left = Files.list(work)) {
                assertEquals(List.of(), left.toList(), "no hs_err file: " + context);
            }
            for (String ext : new String[] {".png", ".wav", ".gif", ".webp", ".hdr", ".jpg", ".mp3", ".bmp", ""}) {
                assertFalse(Files.exists(Path.of(out + ext)), "nothing written: " + context);
            }
        }
    }

    private static void clean(Path work) throws IOException {
        try (Stream<Path> left = Files.list(work)) {
            for (Path p : left.toList()) {
                Files.delete(p);
            }
        }
    }

    @Test
    void helpPrintsEveryCommandsSynopsisWhichTheErrorsRepeat() throws Exception {
        String[] commands = {"info", "resize", "ogg2wav", "convert", "dxt", "noise", "glyph", "text", "atlas"};
        for (String[] form : new String[][] {{"--help"}, {"help"}}) {
            SplitRun run = cliSplitIn(null, form);
            assertEquals(0, run.status(), run.err());
            assertEquals("", run.err());
            for (String command : commands) {
                assertTrue(run.out().contains("\n  zarvik-stb " + command + " "), command + " in\n" + run.out());
            }
            assertTrue(run.out().contains("zarvik-stb text --easy"), run.out());
        }
        Pattern usage = Pattern.compile("\\(usage: (zarvik-stb [^\\n]*)\\)$");
        String[][] wrong = {{"info"}, {"resize", "a"}, {"ogg2wav"}, {"convert", "a"}, {"dxt"}, {"noise", "8"},
            {"glyph", "f"}, {"text", "f"}, {"atlas", "f"}, {"text", "--easy"}};
        for (String[] args : wrong) {
            SplitRun run = cliSplitIn(null, args);
            assertEquals(1, run.status(), String.join(" ", args));
            Matcher m = usage.matcher(run.err().strip());
            assertTrue(m.find(), run.err());
            String synopsis = m.group(1);
            SplitRun help = cliSplitIn(null, args[0], "--help");
            assertEquals(0, help.status());
            assertTrue(help.out().contains(synopsis + "\n"), synopsis + " in\n" + help.out());
            SplitRun helpCommand = cliSplitIn(null, "help", args[0]);
            assertEquals(help.out(), helpCommand.out(), "help " + args[0] + " = " + args[0] + " --help");
        }
    }
}

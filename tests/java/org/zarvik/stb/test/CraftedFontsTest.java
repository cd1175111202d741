package org.zarvik.stb.test;

import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.function.Supplier;
import java.util.stream.Stream;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.test.fixture.FontBuilder;

/**
 * Fonts built to slip past the API's checks, and atlas requests that used to overrun the heap, each
 * through every route a user has (the API's glyph calls and atlases, the command-line tool's glyph,
 * text and atlas commands) in a JVM of its own, which must end normally within a time and a
 * resident-memory bound. Each row says what the route must answer.
 */
class CraftedFontsTest {
    /** Generous: the point is that nothing runs away, not how fast it is. */
    private static final long SECONDS = 60;
    private static final long MAX_RSS_KB = 1024 * 1024;

    record Row(String name, Supplier<byte[]> font, String expected) {
        @Override
        public String toString() {
            return name;
        }
    }

    static byte[] crafted(String name) {
        return Fonts.read(TestSupport.sourceDir().resolve("tests/fixtures/crafted").resolve(name));
    }

    /** A CID font of two glyphs that call local subroutine 0, with the FDSelect given. */
    static byte[] cid(int dicts, byte... fdSelect) {
        byte[] call = FontBuilder.bytes(FontBuilder.number(0), FontBuilder.number(0), new byte[] {FontBuilder.RMOVETO},
                FontBuilder.number(FontBuilder.subrNumber(0, 1)), new byte[] {FontBuilder.CALLSUBR, FontBuilder.ENDCHAR});
        byte[] line = FontBuilder.bytes(FontBuilder.number(100), FontBuilder.number(100),
                new byte[] {FontBuilder.RLINETO, FontBuilder.RETURN});
        return new FontBuilder.Cff().glyph(call).glyph(call).localSubr(line).cid(dicts, fdSelect).font();
    }

    static Stream<Row> fonts() {
        String fdselect = "open refused: font data is damaged: CFF: FDSelect ";
        return Stream.of(
                new Row("FDSelect 12 of an FDArray of 1 (the crafted file)", () -> crafted("cff_fdselect_wild_private.otf"),
                        fdselect + "maps a glyph to a font dict past the FDArray"),
                new Row("a stray dict inside the FDArray's bytes", MendedFaults::strayFontDictFont,
                        fdselect + "maps a glyph to a font dict past the FDArray"),
                new Row("format 0, glyph 2 to dict 1 of 1", () -> cid(1, (byte) 0, (byte) 0, (byte) 0, (byte) 1),
                        fdselect + "maps a glyph to a font dict past the FDArray"),
                new Row("format 3, second range to dict 3 of 2", () -> cid(2, (byte) 3, (byte) 0, (byte) 2, (byte) 0,
                        (byte) 0, (byte) 0, (byte) 0, (byte) 2, (byte) 3, (byte) 0, (byte) 3), fdselect
                        + "maps a glyph to a font dict past the FDArray"),
                new Row("format 3, glyph 2 in no range", () -> cid(1, (byte) 3, (byte) 0, (byte) 1, (byte) 0, (byte) 0,
                        (byte) 0, (byte) 0, (byte) 2), fdselect + "leaves a glyph without a font dict"),
                new Row("format 3, ranges out of order leave glyph 0", () -> cid(1, (byte) 3, (byte) 0, (byte) 2, (byte) 0,
                        (byte) 1, (byte) 0, (byte) 0, (byte) 3, (byte) 0, (byte) 0, (byte) 0), fdselect
                        + "leaves a glyph without a font dict"),
                new Row("format 4", () -> cid(1, (byte) 4, (byte) 0, (byte) 0, (byte) 0), fdselect
                        + "format is neither 0 nor 3"),
                new Row("an empty FDArray", () -> cid(0, (byte) 0, (byte) 0, (byte) 0, (byte) 0),
                        "open refused: font data is damaged: CFF: FDArray holds no font dict"),
                new Row("the same font, FDSelect in range", () -> cid(2, (byte) 3, (byte) 0, (byte) 2, (byte) 0, (byte) 0,
                        (byte) 0, (byte) 0, (byte) 2, (byte) 1, (byte) 0, (byte) 3), "shape 2 ok 3 vertices"));
    }

    /** The result of a child: its status, its output, and its peak resident memory. */
    record Bounded(int status, String output, long peakKb) {}

    /** Runs a command to its end within the time bound, watching its resident memory. */
    static Bounded runBounded(List<String> command) throws IOException, InterruptedException {
        Path out = Files.createTempFile(TestSupport.workDir("crafted-fonts"), "child", ".txt");
        Process process = new ProcessBuilder(command).redirectErrorStream(true).redirectOutput(out.toFile()).start();
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(SECONDS);
        long peak = 0;
        Path status = Path.of("/proc/" + process.pid() + "/status");
        while (!process.waitFor(50, TimeUnit.MILLISECONDS)) {
            try {
                for (String line : Files.readAllLines(status)) {
                    if (line.startsWith("VmHWM:")) {
                        peak = Math.max(peak, Long.parseLong(line.replaceAll("[^0-9]", "")));
                    }
                }
            } catch (IOException ended) {
                // the child exited between the wait and the read
            }
            if (System.nanoTime() > deadline) {
                process.destroyForcibly().waitFor();
                fail("still running after " + SECONDS + " s: " + command + "\n" + Files.readString(out));
            }
        }
        String output = Files.readString(out, StandardCharsets.UTF_8);
        Files.delete(out);
        return new Bounded(process.exitValue(), output, peak);
    }

    static void assertBoundedEnd(Bounded run, String what) {
        assertTrue(run.status() == 0 || (run.status() < 128 && run.status() > 0), what + " crashed: " + run.output());
        assertTrue(run.peakKb() < MAX_RSS_KB, what + " took " + run.peakKb() + " kB resident: " + run.output());
    }

    static List<String> probe(String... args) {
        List<String> options = new ArrayList<>(List.of("-Xmx256m", "-XX:-CreateCoredumpOnCrash",
                "-XX:ErrorFile=" + TestSupport.workDir("crafted-fonts").resolve("hs_err_%p.log")));
        return ChildVm.testMain(options, CraftedFontProbe.class, args);
    }

    static List<String> cli(String... args) {
        List<String> command = new ArrayList<>(ChildVm.launcher());
        command.addAll(List.of("-Djava.awt.headless=true", "-Xmx256m", "-XX:-CreateCoredumpOnCrash"));
        command.addAll(ChildVm.forwarded("zarvik.stb.library", "zarvik.stb.hostsupport"));
        command.addAll(List.of("-cp", System.getProperty("zarvik.stb.cli"), "org.zarvik.stb.cli.Main"));
        command.addAll(List.of(args));
        return command;
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("fonts")
    void everyRouteEndsBounded(Row row) throws Exception {
        Path dir = TestSupport.workDir("crafted-fonts");
        Path file = dir.resolve(row.name().replaceAll("[^A-Za-z0-9]+", "-") + ".otf");
        Files.write(file, row.font().get());
        Bounded api = runBounded(probe(file.toString()));
        assertBoundedEnd(api, "the API");
        assertTrue(api.status() == 0 && api.output().contains(row.expected()), "the API: " + api.output());

        String refusal = row.expected().startsWith("open refused: ") ? row.expected().substring(14) : null;
        Path png = dir.resolve("out.png");
        for (List<String> command : List.of(cli("glyph", file.toString(), "A", "64", png.toString()),
                cli("text", file.toString(), "64", "AB", png.toString()),
                cli("atlas", file.toString(), "32", png.toString()))) {
            Bounded run = runBounded(command);
            String what = "the tool's " + command.get(command.indexOf("org.zarvik.stb.cli.Main") + 1) + " command";
            assertBoundedEnd(run, what);
            if (refusal != null) {
                assertTrue(run.status() != 0 && run.output().contains(refusal), what + ": " + run.output());
            }
        }
    }

    static Stream<Arguments> bakes() {
        return Stream.of(Arguments.of(400f, 1, 28, 0x2014, "bake ok 0 baked, 28 rows"),
                Arguments.of(100f, 2, 80, (int) 'M', "bake ok 0 baked, 80 rows"),
                Arguments.of(60f, 20, 200, (int) 'W', "bake ok 0 baked, 200 rows"),
                Arguments.of(20f, 64, 64, (int) 'M', "bake ok 1 baked, "));
    }

    /** A glyph wider than the atlas ends the bake before it, as one too tall does. */
    @ParameterizedTest(name = "{0} px, {1} x {2}, U+{3}")
    @MethodSource("bakes")
    void bakingIntoANarrowAtlasStopsBeforeTheGlyph(float size, int width, int height, int codepoint, String expected)
            throws Exception {
        Bounded run = runBounded(probe("bake", String.valueOf(size), String.valueOf(width), String.valueOf(height),
                String.valueOf(codepoint)));
        assertBoundedEnd(run, "the bake");
        assertTrue(run.status() == 0 && run.output().contains(expected), run.output());
    }
}

package org.zarvik.stb.test.reliability;

import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import java.util.function.Supplier;
import java.util.stream.Stream;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.test.fixture.FontBuilder;
import org.zarvik.stb.test.support.ChildVm;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.TestSupport;

/**
 * Fonts built to slip past the API's checks, and atlas requests that used to overrun the heap, each
 * through every route a user has (the API's glyph calls and atlases, the command-line tool's glyph,
 * text and atlas commands) in a JVM of its own, which must end normally within a time and a
 * resident-memory bound. Each row says what the route must answer.
 */
class CraftedFontsTest {
    /**
     * Generous: the point is that nothing runs away, not how fast it is. An emulated JVM runs
     * every route several times slower (the attacks these rows stop ran for minutes natively).
     */
    private static final long SECONDS = TestSupport.emulator().isEmpty() ? 60 : 300;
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

    /**
     * Global subroutines nested {@code depth} deep, each calling the next {@code calls} times, the
     * last drawing a line: the glyph takes calls^depth lines.
     */
    static byte[] nestedSubrs(int depth, int calls) {
        FontBuilder.Cff cff = new FontBuilder.Cff();
        int count = depth + 1;
        for (int k = 0; k < depth; k++) {
            byte[][] parts = new byte[calls + 1][];
            for (int i = 0; i < calls; i++) {
                parts[i] = FontBuilder.bytes(FontBuilder.number(FontBuilder.subrNumber(k + 1, count)),
                        new byte[] {FontBuilder.CALLGSUBR});
            }
            parts[calls] = new byte[] {FontBuilder.RETURN};
            cff.globalSubr(FontBuilder.bytes(parts));
        }
        cff.globalSubr(FontBuilder.bytes(FontBuilder.number(1), FontBuilder.number(1),
                new byte[] {FontBuilder.RLINETO, FontBuilder.RETURN}));
        return cff.glyph(FontBuilder.bytes(FontBuilder.number(0), FontBuilder.number(0), new byte[] {FontBuilder.RMOVETO},
                FontBuilder.number(FontBuilder.subrNumber(0, count)),
                new byte[] {FontBuilder.CALLGSUBR, FontBuilder.ENDCHAR})).font();
    }

    /** One CFF glyph of {@code n} cubic curves zigzagging {@code size} units each way. */
    static byte[] cffCurves(int n, int size) {
        byte[][] parts = new byte[n + 2][];
        parts[0] = FontBuilder.bytes(FontBuilder.number(0), FontBuilder.number(0), new byte[] {FontBuilder.RMOVETO});
        for (int i = 0; i < n; i++) {
            int d = i % 2 == 0 ? size : -size;
            parts[i + 1] = FontBuilder.bytes(FontBuilder.number(d), FontBuilder.number(d), FontBuilder.number(-d),
                    FontBuilder.number(d), FontBuilder.number(d), FontBuilder.number(-d),
                    new byte[] {FontBuilder.RRCURVETO});
        }
        parts[n + 1] = new byte[] {FontBuilder.ENDCHAR};
        return new FontBuilder.Cff().glyph(FontBuilder.bytes(parts)).font();
    }

    /**
     * A TrueType glyph whose header declares the box 0..1 x 0..1 while its {@code points} points
     * (every other one off the curve) span {@code span} units.
     */
    static byte[] farPoints(int points, int span) {
        return farPoints(points, span, 0);
    }

    /** The same, with {@code toGlyph1} code points from 'A' on all mapped to the far glyph. */
    static byte[] farPoints(int points, int span, int toGlyph1) {
        return farPoints(points, span, toGlyph1, 1, false);
    }

    /**
     * The same with a {@code box} × {@code box} box declared, so that "big" renders it at scale 64 /
     * box, and with every point on the outline if {@code straight} (no curves).
     */
    static byte[] farPoints(int points, int span, int toGlyph1, int box, boolean straight) {
        int[] xs = new int[points], ys = new int[points];
        boolean[] on = new boolean[points];
        for (int i = 0; i < points; i++) {
            xs[i] = i % 2 == 0 ? 0 : span;
            ys[i] = i % 4 < 2 ? 0 : span;
            on[i] = straight || i % 2 == 0;
        }
        return FontBuilder.trueType(List.of(FontBuilder.Glyph.empty(), FontBuilder.Glyph.simple(new int[][] {xs},
                new int[][] {ys}, new boolean[][] {on}, 0, 0, box, box)), toGlyph1);
    }

    /** Glyph 1 a square; glyph 2 a composite of {@code copies} squares at the offsets given. */
    static byte[] composite(int copies, int step) {
        int[] components = new int[copies], dx = new int[copies], dy = new int[copies];
        for (int i = 0; i < copies; i++) {
            components[i] = 1;
            dx[i] = (i * step) % 30000 - 15000;
            dy[i] = (i * step / 30000 * 997) % 30000 - 15000;
        }
        return FontBuilder.trueType(List.of(FontBuilder.Glyph.empty(), FontBuilder.square(0, 0, 100, 100),
                FontBuilder.Glyph.composite(components, dx, dy)));
    }

    /** Glyph n + 1 a composite of glyph n, n = 1 .. depth; glyph 1 a square. */
    static byte[] nestedComposites(int depth) {
        List<FontBuilder.Glyph> glyphs = new ArrayList<>(List.of(FontBuilder.Glyph.empty(), FontBuilder.square(0, 0, 100, 100)));
        for (int i = 1; i <= depth; i++) {
            glyphs.add(FontBuilder.Glyph.composite(new int[] {i}, new int[] {1}, new int[] {0}));
        }
        return FontBuilder.trueType(glyphs);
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
                        (byte) 0, (byte) 0, (byte) 2, (byte) 1, (byte) 0, (byte) 3), "shape 2 ok 3 vertices"),
                new Row("global subroutines 9 deep, 20 calls each (744 bytes)", () -> nestedSubrs(9, 20),
                        "shape 1 ok 0 vertices"),
                new Row("global subroutines 4 deep, 20 calls each", () -> nestedSubrs(4, 20), "bitmap 1 ok 0 x 0"),
                new Row("global subroutines 3 deep, 20 calls each", () -> nestedSubrs(3, 20), "shape 1 ok 8002 vertices"),
                new Row("3,000 curves in one CFF glyph", () -> cffCurves(3000, 30000),
                        "sdf 1 refused: the distance field of glyph 1 would take"),
                new Row("a 1 x 1 box declared, 3,000 points over 30,000 units", () -> farPoints(3000, 30000),
                        "big 1 refused: the bitmap of glyph 1 at scale 64.0"),
                new Row("a 1 x 1 box declared, 20 points over 30,000 units", () -> farPoints(20, 30000), "big 1 ok 64 x 64"),
                // at a scale this small an ordinary glyph's work is bounded without measuring: these must not be
                new Row("a 1,000-unit box declared, 3,000 points over 30,000 units", () -> farPoints(3000, 30000, 0, 1000,
                        false), "big 1 refused: the bitmap of glyph 1 at scale 0.064"),
                new Row("a 1,000-unit box declared, 3,000 straight edges over 30,000 units", () -> farPoints(3000, 30000, 0,
                        1000, true), "big 1 refused: the bitmap of glyph 1 at scale 0.064"),
                new Row("a 1,000-unit box declared, 20 points over 30,000 units", () -> farPoints(20, 30000, 0, 1000, false),
                        "big 1 ok 64 x 64"),
                new Row("500 squares in one composite, spread over 30,000 units", () -> composite(500, 7919),
                        "big 2 ok 64 x 64"),
                new Row("50,000 squares in one composite", () -> composite(50000, 13),
                        "open refused: font data is damaged: glyf: composite glyph expands to too many points"),
                new Row("composites nested 33 deep", () -> nestedComposites(33),
                        "open refused: font data is damaged: glyf: composite glyphs nest too deeply"),
                new Row("composites nested 30 deep", () -> nestedComposites(30), "bitmap 7 ok"));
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
        List<String> options = new ArrayList<>(List.of("-Xmx256m",
                "-XX:ErrorFile=" + TestSupport.workDir("crafted-fonts").resolve("hs_err_%p.log")));
        return ChildVm.testMain(options, CraftedFontProbe.class, args);
    }

    static List<String> cli(String... args) {
        List<String> command = new ArrayList<>(ChildVm.jvm());
        command.add("-Xmx256m");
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
        String stem = file.toString().replace(".otf", "");
        List<List<String>> commands = List.of(probe(file.toString()),
                cli("glyph", file.toString(), "A", "64", stem + "-glyph.png"),
                cli("text", file.toString(), "64", "AB", stem + "-text.png"),
                cli("atlas", file.toString(), "32", stem + "-atlas.png"));
        List<CompletableFuture<Bounded>> runs = new ArrayList<>();
        for (List<String> command : commands) {
            runs.add(CompletableFuture.supplyAsync(() -> {
                try {
                    return runBounded(command);
                } catch (IOException | InterruptedException e) {
                    throw new IllegalStateException(e);
                }
            }, ROUTES));
        }
        Bounded api = runs.get(0).get();
        assertBoundedEnd(api, "the API");
        assertTrue(api.status() == 0 && api.output().contains(row.expected()), "the API: " + api.output());

        String refusal = row.expected().startsWith("open refused: ") ? row.expected().substring(14) : null;
        for (int i = 1; i < commands.size(); i++) {
            List<String> command = commands.get(i);
            Bounded run = runs.get(i).get();
            String what = "the tool's " + command.get(command.indexOf("org.zarvik.stb.cli.Main") + 1) + " command";
            assertBoundedEnd(run, what);
            if (refusal != null) {
                assertTrue(run.status() != 0 && run.output().contains(refusal), what + ": " + run.output());
            }
        }
    }

    /** The four routes of a row run at once. */
    private static final ExecutorService ROUTES = Executors.newFixedThreadPool(4, r -> {
        Thread thread = new Thread(r, "crafted-font-route");
        thread.setDaemon(true);
        return thread;
    });

    /**
     * One far-reaching glyph that 200,000 code points map to: each character an atlas packs is
     * rendered, so each is charged, although the glyph is measured once.
     */
    @org.junit.jupiter.api.Test
    void anAtlasPaysForEveryCharacterOfAGlyphItRendersManyTimes() throws Exception {
        Path file = TestSupport.workDir("crafted-fonts").resolve("many-to-one.ttf");
        Files.write(file, farPoints(100, 30000, 200000));
        Bounded run = runBounded(probe("pack", file.toString(), "200000"));
        assertBoundedEnd(run, "the pack");
        assertTrue(run.status() == 0 && run.output().contains("pack refused: packing of glyph 1 at scale"), run.output());
        Bounded few = runBounded(probe("pack", file.toString(), "50"));
        assertTrue(few.status() == 0 && few.output().contains("pack ok all packed"), few.output());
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

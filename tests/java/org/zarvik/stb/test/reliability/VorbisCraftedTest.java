package org.zarvik.stb.test.reliability;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.function.Supplier;
import java.util.stream.Stream;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.api.audio.VorbisInfo;
import org.zarvik.stb.test.support.ChildVm;
import org.zarvik.stb.test.support.CliRunner;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.OggCraft.Codebook;
import org.zarvik.stb.test.support.OggCraft.Mapping;
import org.zarvik.stb.test.support.OggCraft.Residue;
import org.zarvik.stb.test.support.OggCraft;
import org.zarvik.stb.test.support.TestSupport;

/**
 * Ogg Vorbis streams built to slip past the API's header check, or to reach stb's setup with
 * hostile counts, sizes and flags inside valid pages: each goes through every route (the
 * decoder's three sources, the whole-stream decode, the push decoder, AudioSystem, the CLI's
 * {@code info} and {@code ogg2wav}) in JVMs of their own, and is either refused with a message
 * that says why or decoded, never a crash, a hang or a memory blow-up.
 */
class VorbisCraftedTest {
    /** Peak resident memory a child may reach: the JVM and its 128 MB heap, plus a few decoder budgets. */
    static final long PEAK_RSS_KB = 256 * 1024;
    /** Far beyond any of these runs: a child still running then hangs. */
    static final long HANG_SECONDS = 120;

    /** A row: the stream, the budget of the routes that take one, and what every route must do. */
    record Row(String name, Supplier<byte[]> stream, int budget, String refusal) {
        @Override
        public String toString() {
            return name;
        }
    }

    static Row refused(String name, Supplier<byte[]> stream, String reason) {
        return new Row(name, stream, VorbisDecoder.DEFAULT_MEMORY_BUDGET, reason);
    }

    static Row decoded(String name, Supplier<byte[]> stream) {
        return new Row(name, stream, VorbisDecoder.DEFAULT_MEMORY_BUDGET, null);
    }

    static byte[] fixture(String name) {
        return Fonts.read(TestSupport.sourceDir().resolve("tests/fixtures/crafted").resolve(name));
    }

    static byte[] flagCleared(byte[] stream, int page) {
        byte[] copy = stream.clone();
        int[] offsets = OggCraft.pageOffsets(copy);
        int at = offsets[page], end = page + 1 < offsets.length ? offsets[page + 1] : copy.length;
        copy[at + 5] &= ~1;
        // with its checksum made again: a streaming reader drops a page that fails it
        byte[] changed = java.util.Arrays.copyOfRange(copy, at, end);
        java.util.Arrays.fill(changed, 22, 26, (byte) 0);
        int crc = OggCraft.crc(changed);
        for (int i = 0; i < 4; i++) {
            copy[at + 22 + i] = (byte) (crc >>> (8 * i));
        }
        return copy;
    }

    /** The wrapping codebook of the crafted file, in a stream this test builds. */
    static OggCraft.Stream wrappingCodebook() {
        return new OggCraft.Stream().with(s -> s.codebooks = List.of(new Codebook(65536, 32767, 2, 1)));
    }

    /** A setup of over 600 bytes on pages of 300: it goes on over two continued pages. */
    static OggCraft.Stream largeSetup() {
        return new OggCraft.Stream().with(s -> {
            s.codebooks = List.of(Codebook.scalar(2), Codebook.scalar(1000));
            s.pageBytes = 300;
        });
    }

    /** Two channels, long blocks only, a type-2 residue over the whole block by single samples. */
    static OggCraft.Stream wholeBlockResidue() {
        return new OggCraft.Stream().with(s -> {
            s.channels = 2;
            s.blockLog0 = 11;
            s.residues = List.of(new Residue(2, 0, 2048, 1, 1, 0));
            s.modes = new int[][] {{1, 0}};
        });
    }

    static Stream<Row> rows() {
        List<Row> rows = new ArrayList<>();
        rows.add(refused("the crafted codebook behind a continued-packet flag",
                () -> fixture("vorbis_continued_page_codebook.ogg"), "codebook 0 has 65536 entries of 32767 dimensions"));
        rows.add(refused("the crafted codebook with the flag cleared",
                () -> flagCleared(fixture("vorbis_continued_page_codebook.ogg"), 1), "codebook 0 has 65536 entries"));
        rows.add(refused("the crafted first-frame scratch", () -> fixture("vorbis_first_frame_temp.ogg"),
                "more to decode a frame"));
        rows.add(refused("a built wrapping codebook behind the flag",
                () -> wrappingCodebook().with(s -> s.pageFlags = new int[] {2, 1}).bytes(), "2147418112 lookup values"));
        rows.add(refused("a wrapping codebook in a setup split over pages",
                () -> wrappingCodebook().with(s -> s.pageBytes = 1000).bytes(), "2147418112 lookup values"));
        rows.add(decoded("a setup packet split over pages", () -> largeSetup().bytes()));
        rows.add(decoded("the comment page flagged continued (stb does not look)",
                () -> new OggCraft.Stream().with(s -> s.pageFlags = new int[] {2, 1}).bytes()));
        rows.add(refused("a setup page going on without the continued flag",
                () -> flagCleared(largeSetup().bytes(), 2), "headers are damaged"));
        rows.add(refused("a setup page starting with the continued flag",
                () -> new OggCraft.Stream().with(s -> {
                    s.setupOnItsOwnPage = true;
                    s.pageFlags = new int[] {2, 0, 1};
                }).bytes(), "VORBIS_continued_packet_flag_invalid"));
        rows.add(refused("a lookup table whose size stb converts out of the int range",
                () -> new OggCraft.Stream().with(s -> s.codebooks = List.of(Codebook.scalar(2), new Codebook(2, 40, 1, 4)))
                        .bytes(), "cannot compute in its int conversions"));
        rows.add(refused("a lookup table of 2^28 values",
                () -> new OggCraft.Stream().with(s -> s.codebooks = List.of(new Codebook(1 << 14, 1 << 14, 1, 1))).bytes(),
                "268435456 lookup values"));
        rows.add(refused("a residue classbook of 10^8 classifications", () -> new OggCraft.Stream().with(s -> {
            s.codebooks = List.of(new Codebook(100_000, 1000, 0, 1));
            s.residues = List.of(new Residue(0, 0, 256, 16, 1, 0));
        }).bytes(), "VORBIS_outofmem"));
        rows.add(decoded("a mapping of 16 submaps", () -> new OggCraft.Stream().with(s -> {
            s.floors = 16;
            int[] floors = new int[16];
            for (int i = 0; i < 16; i++) {
                floors[i] = i;
            }
            s.mappings = List.of(new Mapping(floors, new int[16], new int[1]));
        }).bytes()));
        rows.add(decoded("64 floors, residues, mappings and modes", () -> new OggCraft.Stream().with(s -> {
            s.floors = 64;
            s.residues = new ArrayList<>();
            s.mappings = new ArrayList<>();
            s.modes = new int[64][];
            for (int i = 0; i < 64; i++) {
                s.residues.add(new Residue(i % 3, 0, 4096, 1 + i, 1 + i % 64, 0));
                s.mappings.add(new Mapping(new int[] {i}, new int[] {63 - i}, new int[1]));
                s.modes[i] = new int[] {i % 2, i};
            }
        }).bytes()));
        rows.add(decoded("16 channels of 8192-sample blocks, a type-2 residue over the block", () -> wholeBlockResidue()
                .with(s -> {
                    s.channels = 16;
                    s.blockLog0 = s.blockLog1 = 13;
                    s.residues = List.of(new Residue(2, 0, 0xffffff, 1, 1, 0));
                }).bytes()));
        rows.add(refused("blocks of 16384 samples", () -> new OggCraft.Stream().with(s -> s.blockLog1 = 14).bytes(),
                "VORBIS_invalid_setup"));
        rows.add(decoded("two logical streams one after the other", () -> {
            byte[] one = new OggCraft.Stream().bytes(), two = wholeBlockResidue().bytes();
            byte[] both = java.util.Arrays.copyOf(one, one.length + two.length);
            System.arraycopy(two, 0, both, one.length, two.length);
            return both;
        }));
        // a budget whose room after setup lies between stb's estimate of the residue scratch and what it takes
        int budget = scratchWindowBudget(wholeBlockResidue().bytes());
        rows.add(new Row("a type-2 residue whose scratch outgrows the room stb checks", () -> wholeBlockResidue().bytes(),
                budget, "more to decode a frame"));
        return rows.stream();
    }

    /** A budget that passes stb's own check at open but leaves less than the residue takes. */
    static int scratchWindowBudget(byte[] stream) {
        VorbisInfo info;
        try (VorbisDecoder decoder = VorbisDecoder.open(stream)) {
            info = decoder.info();
        }
        return (info.setupMemoryBytes() + info.tempMemoryBytes() + info.tempMemoryBytes() / 2 + 7) & ~7;
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("rows")
    void everyRouteRefusesOrDecodes(Row row) throws Exception {
        Path work = TestSupport.workDir("vorbis-crafted");
        Path file = work.resolve(row.name().replaceAll("[^A-Za-z0-9]+", "-") + ".ogg");
        Files.write(file, row.stream().get());

        // a small Java heap, so that the peak measures what stb and the natives take
        List<String> command = ChildVm.testMain(List.of("-Xmx128m", "-XX:+UseSerialGC",
                "-XX:ErrorFile=" + work.resolve("hs_err_%p.log")), CraftedOggRoutes.class, file.toString(),
                Integer.toString(row.budget()));
        Map<String, String> outcomes = outcomes(run(command), row);
        String peak = outcomes.remove("peak-rss").trim();
        assertTrue(Long.parseLong(peak) < PEAK_RSS_KB, row + ": peak RSS " + peak + " KB");
        boolean budgetChanged = row.budget() != VorbisDecoder.DEFAULT_MEMORY_BUDGET;
        for (Map.Entry<String, String> route : outcomes.entrySet()) {
            boolean defaultBudget = route.getKey().startsWith("audiosystem") || route.getKey().equals("decode");
            check(row, route.getKey(), route.getValue(), budgetChanged && defaultBudget);
        }

        Path wav = work.resolve(file.getFileName() + ".wav");
        for (List<String> cli : List.of(List.of("info", file.toString()), List.of("ogg2wav", file.toString(), wav.toString()))) {
            ChildVm.SplitRun run = CliRunner.cliSplit(cli.toArray(String[]::new));
            String what = row + ": " + cli.get(0) + " exit " + run.status() + "\n" + run.out() + run.err();
            if (row.refusal() != null && !budgetChanged) {
                assertEquals(1, run.status(), what);
                assertTrue(run.err().contains(row.refusal()), what);
            } else {
                assertEquals(0, run.status(), what);
            }
        }
    }

    static void check(Row row, String route, String outcome, boolean decodesWithTheDefault) {
        String what = row + ", " + route + ": " + outcome;
        if (row.refusal() == null || decodesWithTheDefault) {
            assertTrue(outcome.startsWith("decoded "), what);
        } else {
            assertTrue(outcome.startsWith("refused ") && outcome.contains(row.refusal()), what);
        }
    }

    static ChildVm.Run run(List<String> command) throws IOException, InterruptedException {
        Process process = new ProcessBuilder(command).redirectErrorStream(true).start();
        // the child's output is small; it is read once the child has ended
        if (!process.waitFor(HANG_SECONDS, TimeUnit.SECONDS)) {
            process.destroyForcibly();
            throw new AssertionError("still running after " + HANG_SECONDS + " s: " + command);
        }
        return ChildVm.finish(process);
    }

    static Map<String, String> outcomes(ChildVm.Run run, Row row) {
        assertEquals(0, run.status(), row + ": " + run.describe());
        Map<String, String> outcomes = new LinkedHashMap<>();
        for (String line : run.output().strip().split("\n")) {
            int colon = line.indexOf(':');
            String key = line.startsWith("peak-rss ") ? "peak-rss" : colon > 0 ? line.substring(0, colon) : line;
            outcomes.put(key, key.equals("peak-rss") ? line.substring(9) : line.substring(colon + 1).trim());
        }
        assertEquals(10, outcomes.size(), row + ": " + run.output());
        return outcomes;
    }
}

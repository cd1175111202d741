package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Supplier;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.api.audio.VorbisError;
import org.zarvik.stb.api.audio.VorbisException;
import org.zarvik.stb.api.audio.VorbisInfo;
import org.zarvik.stb.api.audio.VorbisPushDecoder;
import org.zarvik.stb.test.support.ChildVm;
import org.zarvik.stb.test.support.CliRunner;
import org.zarvik.stb.test.support.TestSupport;
import org.zarvik.stb.test.support.VorbisStreams;

/**
 * The memory budget every decoder of the API works in: enough for the fixtures, refused cleanly
 * when too small, and small damaged files fail at once instead of taking gigabytes.
 */
class VorbisBudgetTest {
    static final Path RELIABILITY = TestSupport.sourceDir().resolve("tests/fixtures/reliability");

    static List<Path> fixtures() {
        List<Path> all = new ArrayList<>();
        for (VorbisStreams stream : VorbisStreams.values()) {
            if (stream != VorbisStreams.SEVENTEEN) {
                all.add(stream.path());
            }
        }
        all.add(VorbisDecoderTest.sixteen());
        return all;
    }

    @Test
    void theDefaultBudgetHoldsEveryFixtureFourTimesOver() throws IOException {
        for (Path fixture : fixtures()) {
            try (VorbisDecoder decoder = VorbisDecoder.open(fixture)) {
                VorbisInfo info = decoder.info();
                assertEquals(VorbisDecoder.DEFAULT_MEMORY_BUDGET, decoder.memoryBudget());
                // what stays, plus the scratch of the widest frame of all channels
                long need = info.setupMemoryBytes() + (long) info.channels() * (8 + 16L * info.maxFrameSize());
                assertTrue(4 * need <= VorbisDecoder.DEFAULT_MEMORY_BUDGET, fixture + " needs " + need);
                assertTrue(decoder.decodeRemaining().frames() > 0);
            }
        }
    }

    @Test
    void aBudgetTooSmallForTheSetupFailsWithOutOfMemoryNamingIt() throws IOException {
        VorbisStreams stream = VorbisStreams.SIX;
        int setup;
        try (VorbisDecoder decoder = VorbisDecoder.open(stream.path())) {
            setup = decoder.info().setupMemoryBytes();
        }
        byte[] bytes = Files.readAllBytes(stream.path());
        for (int budget : new int[] {VorbisDecoder.MIN_MEMORY_BUDGET, setup / 2, setup + 64}) {
            List<Supplier<Object>> opens = List.of(() -> {
                        try {
                            return VorbisDecoder.open(stream.path(), budget);
                        } catch (IOException e) {
                            throw new java.io.UncheckedIOException(e);
                        }
                    },
                    () -> VorbisDecoder.open(bytes, budget), () -> {
                        VorbisPushDecoder push = VorbisPushDecoder.create(budget);
                        push.feed(bytes);
                        try {
                            return push.headersRead();
                        } finally {
                            push.close();
                        }
                    });
            for (Supplier<Object> open : opens) {
                VorbisException e = assertThrows(VorbisException.class, open::get, "budget " + budget);
                assertEquals(VorbisError.OUT_OF_MEMORY, e.error());
                assertTrue(e.getMessage().contains("VORBIS_outofmem") && e.getMessage().contains("budget of " + budget + " bytes"),
                        e.getMessage());
            }
        }
        // and with room to spare it opens
        try (VorbisDecoder decoder = VorbisDecoder.open(bytes, 2 * setup)) {
            assertEquals(stream.samples, decoder.decodeRemaining().frames());
        }
    }

    /**
     * Opens every fixture with budgets from just below what its setup keeps to past what decoding
     * needs: each open decodes the stream exactly as with the default budget, or fails with
     * VORBIS_outofmem. A budget whose scratch room stb would overrun must fail, not decode: in a
     * child JVM, since stb would crash there.
     */
    @Test
    void everyBudgetDecodesExactlyOrFailsWithOutOfMemory() throws Exception {
        Path program = TestSupport.workDir("vorbis-budget").resolve("BudgetSweep.java");
        Files.writeString(program, """
                import java.nio.file.*;
                import java.util.Arrays;
                import org.zarvik.stb.api.audio.*;

                public class BudgetSweep {
                    public static void main(String[] args) throws Exception {
                        for (String name : args) {
                            byte[] bytes = Files.readAllBytes(Path.of(name));
                            short[] expected = VorbisDecoder.decode(bytes).samples();
                            VorbisInfo info;
                            try (VorbisDecoder d = VorbisDecoder.open(bytes)) { info = d.info(); }
                            long scratch = (long) info.channels() * (8 + 16L * info.maxFrameSize());
                            int opened = 0, refused = 0, pushed = 0;
                            for (long budget = info.setupMemoryBytes() - 4096; budget <= info.setupMemoryBytes() + scratch + 4096; budget += 256) {
                                try (VorbisDecoder d = VorbisDecoder.open(bytes, (int) budget)) {
                                    if (!Arrays.equals(expected, d.decodeRemaining().samples())) {
                                        System.out.println(name + ": budget " + budget + " decodes differently");
                                        System.exit(1);
                                    }
                                    opened++;
                                } catch (VorbisException e) {
                                    if (e.error() != VorbisError.OUT_OF_MEMORY) { throw e; }
                                    refused++;
                                }
                                try (VorbisPushDecoder p = VorbisPushDecoder.create((int) budget)) {
                                    p.feed(bytes);
                                    while (p.nextFrame() != null) { }
                                    pushed++;
                                } catch (VorbisException e) {
                                    if (e.error() != VorbisError.OUT_OF_MEMORY) { throw e; }
                                }
                            }
                            System.out.println(Path.of(name).getFileName() + " opened " + opened + " refused " + refused + " pushed " + pushed);
                        }
                    }
                }
                """);
        List<String> args = new ArrayList<>(List.of(program.toString()));
        for (Path fixture : fixtures()) {
            args.add(fixture.toString());
        }
        ChildVm.Run run = CliRunner.java(null, List.of(), args.toArray(String[]::new));
        assertEquals(0, run.status(), run.output());
        String[] lines = run.output().strip().split("\n");
        assertEquals(fixtures().size(), lines.length, run.output());
        for (String line : lines) {
            String[] words = line.split(" ");
            int opened = Integer.parseInt(words[2]), refused = Integer.parseInt(words[4]), pushed = Integer.parseInt(words[6]);
            assertTrue(opened > 0 && refused > 0, line);
            assertEquals(opened, pushed, line);
        }
    }

    /**
     * The damaged files of the reliability report, through every way of opening: each gives a
     * VorbisException at once. The open-slow file took 2.9 s and 1.1 GB of libc memory through
     * the raw natives. In a child JVM, since their faults lie inside stb.
     */
    @Test
    void theReliabilityReproducersGiveExceptions() throws Exception {
        Path program = TestSupport.workDir("vorbis-budget").resolve("Reproducers.java");
        Files.writeString(program, """
                import java.nio.file.*;
                import org.zarvik.stb.api.audio.*;

                public class Reproducers {
                    public static void main(String[] args) throws Exception {
                        for (String name : args) {
                            byte[] bytes = Files.readAllBytes(Path.of(name));
                            StringBuilder line = new StringBuilder(Path.of(name).getFileName().toString());
                            for (int way = 0; way < 3; way++) {
                                try {
                                    if (way == 0) { VorbisDecoder.open(Path.of(name)).close(); }
                                    if (way == 1) { VorbisDecoder.decode(bytes); }
                                    if (way == 2) {
                                        try (VorbisPushDecoder p = VorbisPushDecoder.create()) {
                                            p.feed(bytes);
                                            while (p.nextFrame() != null) { }
                                        }
                                    }
                                    line.append(" opened");
                                } catch (VorbisException e) {
                                    line.append(' ').append(e.errorName());
                                }
                            }
                            System.out.println(line);
                        }
                    }
                }
                """);
        List<String> args = new ArrayList<>(List.of(program.toString()));
        try (var files = Files.list(RELIABILITY)) {
            files.filter(f -> f.getFileName().toString().startsWith("vorbis_")).sorted().forEach(f -> args.add(f.toString()));
        }
        assertEquals(5, args.size(), "four reproducers");
        ChildVm.Run run = CliRunner.java(null, List.of(), args.toArray(String[]::new));
        assertEquals(0, run.status(), run.output());
        String[] lines = run.output().strip().split("\n");
        assertEquals(4, lines.length, run.output());
        for (String line : lines) {
            String[] words = line.split(" ");
            assertEquals(4, words.length, line);
            for (int i = 1; i < 4; i++) {
                assertTrue(words[i].startsWith("VORBIS_"), line);
            }
        }
    }

    @Test
    void theOpenSlowFileFailsBeforeStbAllocates() {
        Path slow = RELIABILITY.resolve("vorbis_open_slow_1204B.ogg");
        // a comment of 1 174 405 130 bytes in a 1 201-byte file
        VorbisException e = assertThrows(VorbisException.class, () -> VorbisDecoder.open(slow, VorbisDecoder.MAX_MEMORY_BUDGET));
        assertEquals(VorbisError.INVALID_SETUP, e.error());
        assertTrue(e.getMessage().contains("comment 2 length 1174405130"), e.getMessage());
    }
}

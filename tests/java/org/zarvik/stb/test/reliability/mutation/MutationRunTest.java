package org.zarvik.stb.test.reliability.mutation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Random;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.host.Memory;
import org.zarvik.stb.test.support.TestSupport;

/**
 * The mutation run in the suite: every systematic mutation of the font, image and Ogg inputs and
 * 300 random ones of each, in child JVMs, without a crash or hang; and the run itself counts a
 * crashing child and goes on.
 */
class MutationRunTest {
    /** Crashes the JVM on its second systematic mutation, to show that the run survives it. */
    public static final class CrashProbe implements MutationFamily {
        @Override
        public String name() {
            return "probe";
        }

        @Override
        public List<Path> inputs() {
            return List.of(TestSupport.sourceDir().resolve("tests/fixtures/fonts/kern.ttf"));
        }

        @Override
        public int systematicCount(byte[] input) {
            return 3;
        }

        @Override
        public Mutation systematic(byte[] input, int k) {
            return new Mutation("probe", "k " + k, new byte[] {(byte) k});
        }

        @Override
        public Mutation random(byte[] input, Random random) {
            return new Mutation("probe", "random", new byte[] {0});
        }

        @Override
        public void exercise(byte[] data) {
            if (data[0] == 1) {
                Memory.getInt(8); // reads the zero page: the JVM dies
            }
            if (data[0] == 2) {
                throw new IllegalStateException("probe 2");
            }
        }
    }

    static MutationRun.Options options(long count, List<String> families, String dir) {
        return new MutationRun.Options(0, count, 1, 2, 2000, families, TestSupport.workDir(dir));
    }

    @Test
    void fontMutationsNeverCrash() throws Exception {
        ByteArrayOutputStream printed = new ByteArrayOutputStream();
        List<MutationRun.Report> reports = MutationRun.run(options(-1, List.of("fonts"), "mutation-fonts"),
                new PrintStream(printed, true, StandardCharsets.UTF_8));
        String text = printed.toString(StandardCharsets.UTF_8);
        System.out.println(text);
        MutationRun.Report fonts = reports.get(0);
        long systematic = new MutationRun.Mutator(new FontMutations(), 1).systematic;
        assertTrue(systematic > 100, "truncations at the table boundaries of every input: " + systematic);
        assertEquals(systematic + 300, fonts.mutations(), "every mutation ran");
        assertEquals(List.of(), fonts.crashes(), "crashes");
        assertEquals(List.of(), fonts.hangs(), "hangs");
        assertTrue(fonts.accepted() > 0, "some flips leave a usable font");
        assertTrue(fonts.exceptions().keySet().stream().anyMatch(m -> m.startsWith("StbException: font data is damaged: ")),
                "damage is reported by the check: " + fonts.exceptions().keySet());
        assertTrue(text.contains("crashes: 0") && text.contains("exceptions by message"), text);
    }

    /** Runs a family's systematic mutations and 300 random ones; checks that none crashed or hung. */
    static MutationRun.Report neverCrashes(MutationFamily family, String name, long minimumSystematic) throws Exception {
        ByteArrayOutputStream printed = new ByteArrayOutputStream();
        List<MutationRun.Report> reports = MutationRun.run(options(-1, List.of(name), "mutation-" + name),
                new PrintStream(printed, true, StandardCharsets.UTF_8));
        String text = printed.toString(StandardCharsets.UTF_8);
        System.out.println(text);
        MutationRun.Report report = reports.get(0);
        long systematic = new MutationRun.Mutator(family, 1).systematic;
        assertTrue(systematic > minimumSystematic, "truncations at the structure of every input: " + systematic);
        assertEquals(systematic + 300, report.mutations(), "every mutation ran");
        assertEquals(List.of(), report.crashes(), "crashes");
        assertEquals(List.of(), report.hangs(), "hangs");
        assertTrue(report.accepted() > 0, "some mutations leave a usable file");
        assertTrue(text.contains("crashes: 0") && text.contains("exceptions by message"), text);
        return report;
    }

    @Test
    void craftedFontFieldsNeverCrash() throws Exception {
        MutationRun.Report crafted = neverCrashes(new CraftedFontMutations(), "crafted-fonts", 300);
        for (String reason : new String[] {"FDSelect maps a glyph to a font dict past the FDArray",
            "INDEX offset size is not N to N", "composite glyph contains itself"}) {
            assertTrue(crafted.exceptions().keySet().stream().anyMatch(m -> m.contains(reason)),
                    reason + " in " + crafted.exceptions().keySet());
        }
    }

    @Test
    void imageMutationsNeverCrash() throws Exception {
        MutationRun.Report images = neverCrashes(new ImageMutations(), "images", 500);
        assertTrue(new ImageMutations().inputs().size() >= 15, "every format's fixtures");
        for (String reason : new String[] {"StbException: cannot decode image: Corrupt PNG",
            "StbException: cannot decode image: Corrupt JPEG", "StbException: cannot decode image: Corrupt GIF",
            "StbException: cannot decode image: PNM file truncated"}) {
            assertTrue(images.exceptions().containsKey(reason), reason + " in " + images.exceptions().keySet());
        }
    }

    /** Built images with hostile sizes, counts and flags: refused for the limit's or the format's reason, or decoded. */
    @Test
    void craftedImagesNeverCrash() throws Exception {
        MutationRun.Report images = neverCrashes(new CraftedImageMutations(), "images-crafted", 300);
        for (String reason : new String[] {"exceeds the decoder's limit of N pixels", "GIF has no frame before its trailer",
            "Very large image (corrupt?)", "its header gives a size of"}) {
            assertTrue(images.exceptions().keySet().stream().anyMatch(m -> m.contains(reason)), reason + " in "
                    + images.exceptions().keySet());
        }
    }

    @Test
    void oggMutationsNeverCrash() throws Exception {
        MutationRun.Report ogg = neverCrashes(new VorbisMutations(), "ogg", 100);
        assertTrue(ogg.exceptions().keySet().stream().anyMatch(m -> m.contains("VORBIS_unexpected_eof")),
                "headers cut short: " + ogg.exceptions().keySet());
        assertTrue(ogg.exceptions().keySet().stream().anyMatch(m -> m.contains("VORBIS_invalid_setup")),
                "damaged setups: " + ogg.exceptions().keySet());
    }

    /** Built streams with hostile counts, sizes and flags: refused for the reasons the checks give, or decoded. */
    @Test
    void craftedOggStreamsNeverCrash() throws Exception {
        MutationRun.Report ogg = neverCrashes(new CraftedOggMutations(), "ogg-crafted", 100);
        for (String reason : new String[] {"lookup values; at most N fit in stb's sizes", "VORBIS_invalid_setup",
            "VORBIS_outofmem", "the pages of the stream's headers are damaged"}) {
            assertTrue(ogg.exceptions().keySet().stream().anyMatch(m -> m.contains(reason)), reason + " in "
                    + ogg.exceptions().keySet());
        }
    }

    /** The random mutation of one Ogg fixture that a run with seed 1 draws as mutation {@code index}. */
    static byte[] flipped(VorbisMutations family, String stream, long index) throws Exception {
        byte[] input = Files.readAllBytes(TestSupport.sourceDir().resolve("tests/fixtures/vorbis/" + stream + ".ogg"));
        return family.random(input, new Random(0x9E3779B97F4A7C15L + index)).data();
    }

    @Test
    void aSetupStbRefusesWithoutAnErrorSaysSo() throws Exception {
        VorbisMutations family = new VorbisMutations();
        byte[] stream = flipped(family, "long", 328);
        Exception e = org.junit.jupiter.api.Assertions.assertThrows(Exception.class, () -> family.exercise(stream));
        assertEquals("opening a stream of 17644 bytes: VORBIS__no_error (stb_vorbis refused the headers without "
                + "naming an error)", e.getMessage());
    }

    /** A comment count that the packet holds but whose last length is cut by the packet's end. */
    @Test
    void aCommentLengthCutByThePacketEndIsRefusedByStb() throws Exception {
        VorbisMutations family = new VorbisMutations();
        byte[] stream = flipped(family, "mono", 5060);
        Exception e = org.junit.jupiter.api.Assertions.assertThrows(Exception.class, () -> family.exercise(stream));
        assertEquals(org.zarvik.stb.api.audio.VorbisException.class, e.getClass(), String.valueOf(e));
        assertEquals("opening a stream of 5390 bytes: VORBIS_invalid_setup", e.getMessage());
    }

    @Test
    void aCrashIsCountedAndTheRunGoesOn() throws Exception {
        Path crashes = TestSupport.workDir("mutation-probe");
        try (var old = Files.list(crashes)) {
            for (Path p : old.toList()) {
                Files.delete(p);
            }
        }
        MutationRun.Options o = new MutationRun.Options(0, 6, 1, 1, 2000, List.of(CrashProbe.class.getName()), crashes);
        MutationRun.Report probe = MutationRun.run(o, new PrintStream(new ByteArrayOutputStream())).get(0);
        assertEquals(6, probe.mutations(), "the run went on after the crash");
        assertEquals(1, probe.crashes().size(), "one crash: " + probe.crashes());
        assertTrue(probe.crashes().get(0).startsWith("#1 kern.ttf probe k 1"), probe.crashes().get(0));
        assertEquals(4, probe.accepted());
        assertEquals(1L, probe.exceptions().get("IllegalStateException: probe N"));
        assertTrue(Files.exists(crashes.resolve("probe-1.bin")), "the crashing input is saved");
    }
}

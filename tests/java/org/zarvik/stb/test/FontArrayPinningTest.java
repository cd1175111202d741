package org.zarvik.stb.test;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/**
 * Which array parameters of the font natives may be null. A null nullable array is skipped; a null
 * in a parameter that is always pinned reaches the VM's array function, which -Xcheck:jni reports
 * as a fatal error. Each case runs in a VM of its own.
 */
class FontArrayPinningTest {
    static final String PROBE = """
            import org.zarvik.stb.*;
            import org.zarvik.stb.host.Allocators;
            public class Probe {
                public static void main(String[] args) throws Exception {
                    Allocators.installLibc();
                    byte[] bytes = java.nio.file.Files.readAllBytes(java.nio.file.Path.of(args[0]));
                    long data = NativeMemory.copyOf(bytes), info = NativeMemory.calloc(STBTTFontinfo.SIZEOF);
                    STBTruetype.nstbtt_InitFont(info, data, 0);
                    int[] a = {0}, b = {0}, c = {0}, d = {0};
                    float[] f = {0}, g = {0}, h = {0};
                    long out = NativeMemory.calloc(64 * 64);
                    long r = 1;
                    switch (args[1]) {
                        case "bitmap-offsets" ->
                            r = STBTruetype.nstbtt_GetCodepointBitmap(info, 0.05f, 0.05f, 'A', a, b, null, null);
                        case "bitmap-width" ->
                            r = STBTruetype.nstbtt_GetCodepointBitmap(info, 0.05f, 0.05f, 'A', null, b, c, d);
                        case "bitmap-height" ->
                            r = STBTruetype.nstbtt_GetGlyphBitmapSubpixel(info, 0.05f, 0.05f, 0f, 0f, 2, a, null, c, d);
                        case "vmetrics" -> STBTruetype.nstbtt_GetFontVMetrics(info, (int[]) null, null, null);
                        case "bounding-box" -> STBTruetype.nstbtt_GetFontBoundingBox(info, null, b, c, d);
                        case "sdf-offset" ->
                            r = STBTruetype.nstbtt_GetGlyphSDF(info, 0.05f, 2, 2, (byte) 128, 32f, a, b, null, d);
                        case "prefilter-sub" -> STBTruetype.nstbtt_MakeGlyphBitmapSubpixelPrefilter(info, out, 64, 64,
                                64, 0.05f, 0.05f, 0f, 0f, 2, 2, null, g, 2);
                        case "scaled-metrics" -> STBTruetype.nstbtt_GetScaledFontVMetrics(data, 0, 20f, null, g, h);
                        default -> throw new IllegalArgumentException(args[1]);
                    }
                    System.out.println("returned " + (r != 0) + " " + a[0] + " " + b[0]);
                }
            }
            """;

    static Path probe;

    @BeforeAll
    static void writeProbe() throws Exception {
        probe = TestSupport.workDir("font-pinning").resolve("Probe.java");
        Files.writeString(probe, PROBE);
    }

    static String[] run(String probeCase) throws Exception {
        List<String> command = List.of(Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                "-Xcheck:jni", "-XX:-CreateCoredumpOnCrash",
                "-Dzarvik.stb.library=" + System.getProperty("zarvik.stb.library"),
                "-Dzarvik.stb.hostsupport=" + System.getProperty("zarvik.stb.hostsupport"),
                "-cp", System.getProperty("zarvik.stb.cli"), probe.toString(), Fonts.fixture("kern.ttf").toString(),
                probeCase);
        Process process = new ProcessBuilder(command).redirectErrorStream(true)
                .directory(probe.getParent().toFile()).start();
        String output = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        return new String[] {Integer.toString(process.waitFor()), output};
    }

    @Test
    void nullableOutputsMayBeNull() throws Exception {
        String[] bitmap = run("bitmap-offsets");
        assertEquals("0", bitmap[0], bitmap[1]);
        assertTrue(bitmap[1].contains("returned true 40 40"), bitmap[1]);
        String[] metrics = run("vmetrics");
        assertEquals("0", metrics[0], metrics[1]);
    }

    @Test
    void alwaysPinnedArraysReachTheVmEvenWhenNull() throws Exception {
        for (String probeCase : new String[] {"bitmap-width", "bitmap-height", "bounding-box", "sdf-offset",
            "prefilter-sub", "scaled-metrics"}) {
            String[] result = run(probeCase);
            assertTrue(!result[0].equals("0") && result[1].contains("FATAL ERROR in native method"),
                    probeCase + ": " + result[1]);
        }
    }
}

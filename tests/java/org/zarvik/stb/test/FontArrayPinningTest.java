package org.zarvik.stb.test;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.test.ChildVm.Run;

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

    static Run run(String probeCase) throws Exception {
        return CliRunner.java(probe.getParent(), List.of("-Xcheck:jni", "-XX:-CreateCoredumpOnCrash"),
                probe.toString(), Fonts.fixture("kern.ttf").toString(), probeCase);
    }

    @Test
    void nullableOutputsMayBeNull() throws Exception {
        Run bitmap = run("bitmap-offsets");
        assertEquals(0, bitmap.status(), bitmap.output());
        assertTrue(bitmap.output().contains("returned true 40 40"), bitmap.output());
        Run metrics = run("vmetrics");
        assertEquals(0, metrics.status(), metrics.output());
    }

    @Test
    void alwaysPinnedArraysReachTheVmEvenWhenNull() throws Exception {
        for (String probeCase : new String[] {"bitmap-width", "bitmap-height", "bounding-box", "sdf-offset",
            "prefilter-sub", "scaled-metrics"}) {
            Run result = run(probeCase);
            assertTrue(result.status() != 0 && result.output().contains("FATAL ERROR in native method"),
                    probeCase + ": " + result.output());
        }
    }
}

package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.List;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.test.support.ChildVm.Run;
import org.zarvik.stb.test.support.CliRunner;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.TestSupport;

/**
 * Which array parameters of the font natives may be null. A null nullable array is skipped; a null
 * in a parameter that is always pinned reaches the VM's array function, which -Xcheck:jni reports
 * as a fatal error. Each case runs in a VM of its own.
 */
class FontArrayPinningTest {
    static Run run(String probeCase) throws Exception {
        return CliRunner.java(TestSupport.workDir("font-pinning"),
                List.of("-Xcheck:jni"), FontPinningProbe.class.getName(),
                Fonts.fixture("kern.ttf").toString(), probeCase);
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

package org.zarvik.stb.test.plugin;

import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestInstance;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The JUnit side of a plug-in probe: the probe runs once in its child JVM, each case it must report
 * is one test, and one more test checks that it ran exactly those and ended normally.
 */
@TestInstance(TestInstance.Lifecycle.PER_CLASS)
abstract class ProbeCaseSuite {
    PluginProbeRun run;

    /** Runs the probe in its child JVM. */
    abstract PluginProbeRun runProbe() throws Exception;

    /** The cases the probe must report, in its order. */
    abstract List<String> caseNames();

    @BeforeAll
    void startProbe() throws Exception {
        run = runProbe();
    }

    Stream<String> cases() {
        return caseNames().stream();
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("cases")
    void probeCase(String name) {
        run.assertPassed(name);
    }

    @Test
    void childRanEveryCaseAndEndedNormally() {
        run.assertRan(caseNames());
    }
}

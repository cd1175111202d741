package org.zarvik.stb.test.plugin;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import org.zarvik.stb.test.support.ChildVm;
import org.zarvik.stb.test.support.TestSupport;

/**
 * Runs a probe's main class in a child JVM whose class path is zarvik-stb.jar and the test classes
 * only, with no library property, and collects its case lines. A VM crash in the child fails every
 * case that had not reported.
 */
final class PluginProbeRun {
    final int status;
    final String output;
    final Map<String, String> cases = new LinkedHashMap<>();

    private PluginProbeRun(int status, String output) {
        this.status = status;
        this.output = output;
        for (String line : output.split("\n")) {
            if (line.startsWith("CASE ")) {
                String[] parts = line.split(" ", 3);
                cases.put(parts[1], parts.length > 2 ? parts[2] : "");
            }
        }
    }

    static PluginProbeRun run(Class<?> main, String name, String... args) throws Exception {
        Path jar = Paths.get(System.getProperty("zarvik.stb.builddir"), "zarvik-stb.jar");
        Path work = TestSupport.workDir("plugin-" + name);
        List<String> command = new ArrayList<>(ChildVm.jvm());
        command.add("-Dzarvik.stb.cache=" + work.resolve("cache"));
        command.add("-Xcheck:jni");
        command.add("-cp");
        command.add(jar + ":" + ChildVm.location(main));
        command.add(main.getName());
        command.add(work.toString());
        command.add(TestSupport.sourceDir().toAbsolutePath().toString());
        command.addAll(List.of(args));
        ProcessBuilder builder = new ProcessBuilder(command);
        builder.environment().remove("LD_LIBRARY_PATH");
        ChildVm.Run run = ChildVm.run(builder);
        return new PluginProbeRun(run.status(), run.output());
    }

    /** Asserts that the case ran in the child and passed. */
    void assertPassed(String name) {
        String result = cases.get(name);
        assertTrue(result != null, "case " + name + " did not report (exit status " + status + "):\n" + output);
        assertEquals("ok", result, "case " + name);
    }

    /** Asserts that the child ended normally and ran exactly the cases expected. */
    void assertRan(List<String> expected) {
        assertEquals(0, status, "child JVM exit status; its output:\n" + output);
        assertEquals(expected, new ArrayList<>(cases.keySet()), "cases the child reported");
    }
}

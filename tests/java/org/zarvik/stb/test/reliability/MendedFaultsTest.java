package org.zarvik.stb.test.reliability;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.test.support.ChildVm;
import org.zarvik.stb.test.support.TestSupport;

/**
 * The faults of stb that the library mends (its patches to stb's headers, and its guards), each
 * reproduced in a JVM of its own: a fault that comes back crashes or fails only its case. The
 * child's heap is kept dirty (MALLOC_PERTURB_), so that memory read before it is written shows.
 */
class MendedFaultsTest {
    static Stream<String> cases() {
        return MendedFaults.CASES.keySet().stream();
    }

    @ParameterizedTest
    @MethodSource("cases")
    void mendedInAJvmOfItsOwn(String name) throws Exception {
        List<String> options = new ArrayList<>(List.of("-Xcheck:jni"));
        options.addAll(MendedFaults.CASES.get(name).jvmOptions());
        List<String> command = ChildVm.testMain(options, MendedFaults.class, name);
        ProcessBuilder builder = ChildVm.dirtyHeap(new ProcessBuilder(command));
        builder.environment().put("MALLOC_ARENA_MAX", "1");
        // A fault that comes back as a hang fails its case within a bound (longer under an emulator).
        Path log = Files.createTempFile("mended-" + name, ".log");
        Process process = builder.redirectErrorStream(true).redirectOutput(log.toFile()).start();
        long bound = TestSupport.emulator().isEmpty() ? 300 : 1800;
        boolean finished = process.waitFor(bound, TimeUnit.SECONDS);
        if (!finished) {
            process.destroyForcibly().waitFor();
        }
        String output = Files.readString(log);
        Files.delete(log);
        assertTrue(finished, name + " did not finish within " + bound + " s: " + output);
        assertEquals(0, process.exitValue(), output);
        assertTrue(output.contains("mended: " + name), output);
    }
}

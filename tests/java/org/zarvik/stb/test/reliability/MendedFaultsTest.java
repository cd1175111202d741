package org.zarvik.stb.test.reliability;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.test.support.ChildVm;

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
        ChildVm.Run child = ChildVm.run(builder);
        String output = child.output();
        assertEquals(0, child.status(), output);
        assertTrue(output.contains("mended: " + name), output);
    }
}

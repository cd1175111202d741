package org.zarvik.stb.test.reliability;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import java.util.List;
import java.util.Map;
import java.util.concurrent.CompletableFuture;
import java.util.stream.Stream;
import org.junit.jupiter.api.Assumptions;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.TestFactory;
import org.zarvik.stb.test.support.ChildVm;

/**
 * Every operation of {@link TableOperations}, in a VM of its own: with the k-th table allocation
 * failing for every k of a successful run, and with an empty table. Each must survive, report the
 * failure (null or 0, and for image decoding "Out of memory") and leave no block behind.
 */
class AllocationFailureTest {
    /**
     * Faults inside stb that these runs reach and that are not mended yet, by mode and operation,
     * with what goes wrong. Such a run is reported as aborted with the child's output; once it
     * passes, the entry must go, so the list cannot outlive its mend.
     */
    static final Map<String, String> KNOWN = Map.ofEntries(
            Map.entry("sweep image.png-float", "a failed allocation in the format probes is reported as "
                    + "\"Image not of any known type, or corrupt\""),
            Map.entry("sweep image.jpeg", "a failed allocation of the JPEG decoder's state is reported as "
                    + "\"Image not of any known type, or corrupt\""),
            Map.entry("empty image.png-float", "with no allocator the float load reports "
                    + "\"Image not of any known type, or corrupt\""),
            Map.entry("empty image.jpeg", "with no allocator the JPEG decoder's state allocation is reported as "
                    + "\"Image not of any known type, or corrupt\""),
            Map.entry("sweep font.bake", "a failed glyph allocation leaves the glyph blank and baking still succeeds"),
            Map.entry("sweep font.pack", "a failed glyph allocation leaves the glyph blank and packing still succeeds"),
            Map.entry("sweep font.bitmap", "a failed outline or rasteriser allocation gives a blank bitmap, not null"),
            Map.entry("sweep font.sdf", "a failed outline allocation gives a blank field, not null"),
            Map.entry("empty font.bake", "stbtt_BakeFontBitmap reports success with an empty atlas (as the README says)"));

    @TestFactory
    Stream<DynamicTest> everyFailingAllocationIsSurvivedReportedAndReleased() {
        return runs("sweep");
    }

    @TestFactory
    Stream<DynamicTest> anEmptyTableFailsEveryOperationCleanly() {
        return runs("empty");
    }

    private static Stream<DynamicTest> runs(String mode) {
        // All children start at once; each test waits for its own.
        List<Map.Entry<String, CompletableFuture<ChildVm.Run>>> started = TableOperations.ALL.keySet().stream()
                .map(name -> Map.entry(name, ChildVm.start(TableOperations.class, mode, name))).toList();
        return started.stream().map(entry -> DynamicTest.dynamicTest(entry.getKey(), () -> {
            ChildVm.Run run = entry.getValue().join();
            boolean passed = run.status() == 0 && !run.output().contains("FAIL") && run.output().contains("DONE");
            String known = KNOWN.get(mode + " " + entry.getKey());
            if (known != null) {
                if (passed) {
                    fail("known fault no longer happens, drop it from KNOWN: " + known + "\n" + run.output());
                }
                Assumptions.abort("known stb fault: " + known + "\n" + run.describe());
            }
            assertEquals(0, run.status(), run::describe);
            assertTrue(passed, run::describe);
        }));
    }
}

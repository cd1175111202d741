package org.zarvik.stb.test.reliability;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.IOException;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import org.zarvik.stb.test.support.ChildVm;
import org.zarvik.stb.test.support.TestSupport;

/**
 * The owners' lifetimes as a program sees them, each case in a JVM of its own: close racing calls
 * in flight and other closes ({@link OwnerRacesInChild}, with large blocks unmapped on free), and
 * forgotten owners, threads per task and the leak report ({@link OwnerLoadsInChild}).
 */
class OwnerLifetimeTest {
    private static final ExecutorService CHILDREN = Executors.newFixedThreadPool(3);

    @AfterAll
    static void stop() {
        CHILDREN.shutdown();
    }

    /** Every race case, started three at a time; each dynamic test waits for its own child. */
    @TestFactory
    Stream<DynamicTest> closeRacingCallsAndClosesInAJvmOfItsOwn() {
        Map<String, CompletableFuture<ChildVm.Run>> runs = OwnerRacesInChild.CASES.keySet().stream()
                .collect(Collectors.toMap(name -> name, name -> CompletableFuture.supplyAsync(() -> {
                    try {
                        return OwnerRacesInChild.runInChild(name);
                    } catch (IOException | InterruptedException e) {
                        return new ChildVm.Run(-1, e.toString());
                    }
                }, CHILDREN), (a, b) -> a, java.util.LinkedHashMap::new));
        return runs.entrySet().stream().map(entry -> DynamicTest.dynamicTest(entry.getKey(), () -> {
            ChildVm.Run child = entry.getValue().join();
            assertEquals(0, child.status(), child.describe());
            assertTrue(child.output().contains("survived: " + entry.getKey()), child.output());
        }));
    }

    @Test
    void unclosedImagesAreFreedWithoutTheProgramAskingForACollection() throws Exception {
        assertSurvives(load(TestSupport.javaCommand(), List.of(), "unclosed images"), "unclosed images");
    }

    /** Each decoder's 4 MiB area in pages of its own: none stays behind in a dead thread's malloc arena. */
    @Test
    void threadsThatEachDecodeVorbisOnceDoNotGrowTheProcess() throws Exception {
        assumeTrue(TestSupport.emulator().isEmpty(),
                "under qemu-user the process keeps about 290 KiB of the emulator's own per guest thread that ends");
        assertSurvives(load(TestSupport.javaCommand(), List.of(), "Vorbis threads"), "Vorbis threads");
    }

    @Test
    void deadPlatformThreadsLeaveNoNativeBlocksBehind() throws Exception {
        assumeTrue(TestSupport.emulator().isEmpty(),
                "under qemu-user the process keeps about 290 KiB of the emulator's own per guest thread that ends");
        assertSurvives(load(TestSupport.javaCommand(), List.of(), "platform threads"), "platform threads");
    }

    @Test
    void deadVirtualThreadsLeaveNoNativeBlocksBehind() throws Exception {
        List<String> java = TestSupport.newerJdk();
        assumeTrue(java != null, "no JDK with virtual threads for this platform in /usr/lib/jvm");
        assertSurvives(load(java, List.of("--enable-native-access=ALL-UNNAMED"), "virtual threads"), "virtual threads");
    }

    @Test
    void theLeakReportNamesWhereAForgottenOwnerWasMade() throws Exception {
        assertSurvives(load(TestSupport.javaCommand(), List.of("-Dzarvik.stb.leakReport=true"), "leak report"),
                "leak report");
    }

    @Test
    void aLimitThatIsNoByteCountIsRefusedByName() throws Exception {
        assertSurvives(load(TestSupport.javaCommand(), List.of("-Dzarvik.stb.maxUnclosedBytes=12x"), "bad limit"),
                "bad limit");
    }

    static void assertSurvives(ChildVm.Run child, String name) {
        assertEquals(0, child.status(), child.describe());
        assertTrue(child.output().contains("survived: " + name), child.output());
    }

    /** Runs a load case on {@code java}; under the sanitizer, with a small quarantine so that freed memory shows. */
    static ChildVm.Run load(List<String> java, List<String> options, String name) throws Exception {
        List<String> all = new ArrayList<>(OwnerLoadsInChild.JVM_OPTIONS);
        all.addAll(options);
        List<String> command = ChildVm.testMain(java, all, OwnerLoadsInChild.class, name);
        ProcessBuilder builder = new ProcessBuilder(command);
        String asan = builder.environment().get("ASAN_OPTIONS");
        if (asan != null) {
            builder.environment().put("ASAN_OPTIONS", asan + ":quarantine_size_mb=8");
        }
        return ChildVm.run(builder);
    }
}

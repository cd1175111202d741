package org.zarvik.stb.test;

import java.io.IOException;
import java.net.URISyntaxException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import org.zarvik.stb.Library;
import org.zarvik.stb.test.fixture.FixtureLibrary;

/**
 * Runs a main class of the tests in a VM of its own, so that a crash inside stb fails one test
 * instead of the run. The child gets the library and host-support paths and the class path of the
 * tests, the host layer and JUnit's assertions; its environment is this VM's.
 */
final class ChildVm {
    private ChildVm() {}

    /** The child's exit status and everything it wrote, standard error merged into standard output. */
    record Run(int status, String output) {
        /** The status as a reader would want it: a signal number for a crash. */
        String describe() {
            return (status > 128 ? "killed by signal " + (status - 128) : "exit status " + status) + "\n" + output;
        }
    }

    private static final ExecutorService POOL = Executors.newFixedThreadPool(4, r -> {
        Thread thread = new Thread(r, "child-vm");
        thread.setDaemon(true);
        return thread;
    });

    /** Starts the child at once, at most four at a time; the future completes when it has exited. */
    static CompletableFuture<Run> start(Class<?> main, String... args) {
        return CompletableFuture.supplyAsync(() -> {
            try {
                return run(main, args);
            } catch (IOException | InterruptedException e) {
                return new Run(-1, e.toString());
            }
        }, POOL);
    }

    static Run run(Class<?> main, String... args) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>();
        command.add(Path.of(System.getProperty("java.home"), "bin", "java").toString());
        command.add("-Djava.awt.headless=true");
        // A crash report goes with the test's files, not into the working directory.
        command.add("-XX:ErrorFile=" + TestSupport.workDir("child-vm").resolve("hs_err_%p.log"));
        command.add("-XX:-CreateCoredumpOnCrash");
        // Short-lived: start fast rather than compile well.
        command.add("-XX:TieredStopAtLevel=1");
        command.add("-XX:+UseSerialGC");
        command.add("-Dzarvik.stb.library=" + System.getProperty("zarvik.stb.library"));
        command.add("-Dzarvik.stb.hostsupport=" + System.getProperty("zarvik.stb.hostsupport"));
        command.add("-Dzarvik.stb.source=" + System.getProperty("zarvik.stb.source", "."));
        command.add("-D" + FixtureLibrary.PATH_PROPERTY + "=" + System.getProperty(FixtureLibrary.PATH_PROPERTY));
        command.add("-cp");
        command.add(String.join(java.io.File.pathSeparator, location(main), location(Library.class),
                location(org.junit.jupiter.api.Assertions.class)));
        command.add(main.getName());
        command.addAll(List.of(args));
        Process process = new ProcessBuilder(command).redirectErrorStream(true).start();
        String output = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        return new Run(process.waitFor(), output);
    }

    private static String location(Class<?> type) {
        try {
            return Path.of(type.getProtectionDomain().getCodeSource().getLocation().toURI()).toString();
        } catch (URISyntaxException e) {
            throw new IllegalStateException(e);
        }
    }
}

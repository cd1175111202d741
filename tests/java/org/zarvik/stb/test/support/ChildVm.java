package org.zarvik.stb.test.support;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.net.URISyntaxException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import org.zarvik.stb.Library;
import org.zarvik.stb.test.fixture.FixtureLibrary;

/**
 * Starts the tests' child JVMs: a main class of the tests in a VM of its own, so that a crash inside
 * stb fails one test instead of the run, and the pieces every other launch is built of (the
 * launcher, the build's paths passed on, class-path entries, running a child to its end).
 *
 * <p>A test main gets the library and host-support paths and the class path of the tests, the host
 * layer and JUnit's assertions; its environment is this VM's. Nothing here needs JUnit itself, so
 * the mutation run, which starts without it, launches its children with it too.
 */
public final class ChildVm {
    private ChildVm() {}

    /** The child's exit status and everything it wrote, standard error merged into standard output. */
    public record Run(int status, String output) {
        /** The status as a reader would want it: a signal number for a crash. */
        public String describe() {
            return (status > 128 ? "killed by signal " + (status - 128) : "exit status " + status) + "\n" + output;
        }
    }

    /** The child's exit status and what it wrote to standard output and to standard error. */
    public record SplitRun(int status, String out, String err) {}

    private static final ExecutorService POOL = Executors.newFixedThreadPool(4, r -> {
        Thread thread = new Thread(r, "child-vm");
        thread.setDaemon(true);
        return thread;
    });

    /** Starts the child at once, at most four at a time; the future completes when it has exited. */
    public static CompletableFuture<Run> start(Class<?> main, String... args) {
        return CompletableFuture.supplyAsync(() -> {
            try {
                return run(main, args);
            } catch (IOException | InterruptedException e) {
                return new Run(-1, e.toString());
            }
        }, POOL);
    }

    public static Run run(Class<?> main, String... args) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>(jvm());
        // A crash report goes with the test's files, not into the working directory.
        command.add("-XX:ErrorFile=" + TestSupport.workDir("child-vm").resolve("hs_err_%p.log"));
        // Short-lived: start fast rather than compile well.
        command.add("-XX:TieredStopAtLevel=1");
        command.add("-XX:+UseSerialGC");
        command.addAll(forwarded("zarvik.stb.library", "zarvik.stb.hostsupport"));
        command.add(sourceOption());
        command.addAll(forwarded(FixtureLibrary.PATH_PROPERTY));
        command.add("-cp");
        command.add(String.join(java.io.File.pathSeparator, location(main), location(Library.class),
                location(org.junit.jupiter.api.Assertions.class)));
        command.add(main.getName());
        command.addAll(List.of(args));
        return run(new ProcessBuilder(command));
    }

    /**
     * A command for a main class on the build's test class path (JUnit's assertions included), with
     * every path the build gives the tests; {@code options} go first.
     */
    public static List<String> testMain(List<String> options, Class<?> main, String... args) {
        return testMain(launcher(), options, main, args);
    }

    /**
     * {@link #testMain(List, Class, String...)} on another JVM, {@code java} being its launcher;
     * {@link #settings()} follow it.
     */
    public static List<String> testMain(List<String> java, List<String> options, Class<?> main, String... args) {
        List<String> command = new ArrayList<>(java);
        command.addAll(settings());
        command.addAll(options);
        command.addAll(forwarded("zarvik.stb.library", "zarvik.stb.hostsupport", "zarvik.stb.testsupport",
                "zarvik.stb.source", "zarvik.stb.workdir"));
        command.add("-cp");
        command.add(System.getProperty("zarvik.stb.testclasspath"));
        command.add(main.getName());
        command.addAll(List.of(args));
        return command;
    }

    /** The command that starts a JVM like this one (a launcher, or an emulator and a launcher). */
    public static List<String> launcher() {
        return TestSupport.javaCommand();
    }

    /**
     * The options every child JVM of the tests gets (no display, no core dump when it crashes): those
     * of tests/jvm.options, which CTest's JVMs and the packaging checks' programs read too.
     */
    public static List<String> settings() {
        return SETTINGS;
    }

    private static final List<String> SETTINGS = readSettings();

    private static List<String> readSettings() {
        Path file = TestSupport.sourceDir().resolve("tests/jvm.options");
        try {
            return Files.readAllLines(file).stream().map(String::strip)
                    .filter(line -> !line.isEmpty() && !line.startsWith("#")).toList();
        } catch (IOException e) {
            throw new UncheckedIOException("cannot read the JVM options of the tests, " + file, e);
        }
    }

    /** The start of every child JVM's command: {@link #launcher()}, then {@link #settings()}. */
    public static List<String> jvm() {
        List<String> command = new ArrayList<>(launcher());
        command.addAll(settings());
        return command;
    }

    /**
     * Keeps the child's heap dirty: glibc fills memory on allocation and on release, so that memory
     * read before it is written, or after it is freed, shows.
     */
    public static ProcessBuilder dirtyHeap(ProcessBuilder builder) {
        builder.environment().put("MALLOC_PERTURB_", "165");
        return builder;
    }

    /** {@code -Dname=value} for each property as this VM has it: the paths the build gave the tests. */
    public static List<String> forwarded(String... properties) {
        List<String> options = new ArrayList<>();
        for (String property : properties) {
            options.add("-D" + property + "=" + System.getProperty(property));
        }
        return options;
    }

    /** The source tree's folder for the child: this VM's, or the working directory when it has none. */
    public static String sourceOption() {
        return "-Dzarvik.stb.source=" + System.getProperty("zarvik.stb.source", ".");
    }

    /** The jar or folder a class was loaded from, as a class-path entry. */
    public static String location(Class<?> type) {
        try {
            return Path.of(type.getProtectionDomain().getCodeSource().getLocation().toURI()).toString();
        } catch (URISyntaxException e) {
            throw new IllegalStateException(e);
        }
    }

    /** Runs a child to its end, standard error merged into standard output. */
    public static Run run(ProcessBuilder builder) throws IOException, InterruptedException {
        return finish(builder.redirectErrorStream(true).start());
    }

    /** Waits for a started child, reading all it writes to standard output first. */
    public static Run finish(Process process) throws IOException, InterruptedException {
        String output = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        return new Run(process.waitFor(), output);
    }

    /** Runs a child to its end with its standard error going to {@code err}, and reads both. */
    public static SplitRun runSplit(ProcessBuilder builder, Path err) throws IOException, InterruptedException {
        Process process = builder.redirectError(err.toFile()).start();
        String out = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        int status = process.waitFor();
        return new SplitRun(status, out, Files.readString(err));
    }
}

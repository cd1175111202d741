package org.zarvik.stb.test;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * Runs the command-line tool (or a program of the tests) the way a user runs it: in a JVM of its
 * own, started with {@link TestSupport#javaCommand()}, with the library and host-support paths the
 * build passes to the tests.
 */
final class CliRunner {
    private CliRunner() {}

    /** The exit status and everything the program wrote, standard error merged into standard output. */
    record Run(int status, String output) {}

    /** The exit status and what the program wrote to standard output and to standard error. */
    record SplitRun(int status, String out, String err) {}

    /** Runs the tool's main class with the arguments. */
    static Run cli(String... args) throws IOException, InterruptedException {
        return run(null, command(List.of(), cliClassPath(), withMain(args)));
    }

    /** Runs the tool's main class with the arguments, keeping standard output and standard error apart. */
    static SplitRun cliSplit(String... args) throws IOException, InterruptedException {
        return cliSplitIn(null, args);
    }

    /**
     * Runs the tool's main class in a working directory (null: this one's), keeping standard output
     * and standard error apart.
     */
    static SplitRun cliSplitIn(Path directory, String... args) throws IOException, InterruptedException {
        Path err = Files.createTempFile(TestSupport.workDir("cli-runner"), "stderr", ".txt");
        ProcessBuilder builder = new ProcessBuilder(command(List.of(), cliClassPath(), withMain(args)))
                .redirectError(err.toFile());
        if (directory != null) {
            builder.directory(directory.toFile());
        }
        Process process = builder.start();
        String out = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        int status = process.waitFor();
        String errors = Files.readString(err);
        Files.delete(err);
        return new SplitRun(status, out, errors);
    }

    /**
     * Runs a JVM with extra options, in a working directory (null: this one's), on a main class of
     * the tool or of the tests and its arguments.
     */
    static Run java(Path directory, List<String> options, String... mainAndArgs)
            throws IOException, InterruptedException {
        return run(directory, command(options, cliClassPath() + ":" + System.getProperty("zarvik.stb.tests"),
                mainAndArgs));
    }

    private static Run run(Path directory, List<String> command) throws IOException, InterruptedException {
        ProcessBuilder builder = new ProcessBuilder(command).redirectErrorStream(true);
        if (directory != null) {
            builder.directory(directory.toFile());
        }
        Process process = builder.start();
        String output = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        return new Run(process.waitFor(), output);
    }

    private static String[] withMain(String... args) {
        String[] all = new String[args.length + 1];
        all[0] = "org.zarvik.stb.cli.Main";
        System.arraycopy(args, 0, all, 1, args.length);
        return all;
    }

    /** The tool's and the host layer's jars. */
    private static String cliClassPath() {
        return System.getProperty("zarvik.stb.cli");
    }

    private static List<String> command(List<String> options, String classPath, String... mainAndArgs) {
        List<String> command = new ArrayList<>(TestSupport.javaCommand());
        command.add("-Djava.awt.headless=true");
        command.addAll(options);
        command.add("-Dzarvik.stb.library=" + System.getProperty("zarvik.stb.library"));
        command.add("-Dzarvik.stb.hostsupport=" + System.getProperty("zarvik.stb.hostsupport"));
        command.add("-cp");
        command.add(classPath);
        command.addAll(List.of(mainAndArgs));
        return command;
    }
}

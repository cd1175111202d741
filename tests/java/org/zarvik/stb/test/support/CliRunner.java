package org.zarvik.stb.test.support;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import org.zarvik.stb.test.support.ChildVm.Run;
import org.zarvik.stb.test.support.ChildVm.SplitRun;

/**
 * Runs the command-line tool (or a program of the tests) the way a user runs it: in a JVM of its
 * own, started with {@link TestSupport#javaCommand()}, with the library and host-support paths the
 * build passes to the tests.
 */
public final class CliRunner {
    private CliRunner() {}

    /** Runs the tool's main class with the arguments. */
    public static Run cli(String... args) throws IOException, InterruptedException {
        return ChildVm.run(new ProcessBuilder(command(List.of(), cliClassPath(), withMain(args))));
    }

    /** Runs the tool's main class with the arguments, keeping standard output and standard error apart. */
    public static SplitRun cliSplit(String... args) throws IOException, InterruptedException {
        return cliSplitIn(null, args);
    }

    /**
     * Runs the tool's main class in a working directory (null: this one's), keeping standard output
     * and standard error apart.
     */
    public static SplitRun cliSplitIn(Path directory, String... args) throws IOException, InterruptedException {
        Path err = Files.createTempFile(TestSupport.workDir("cli-runner"), "stderr", ".txt");
        SplitRun run = ChildVm.runSplit(in(directory, new ProcessBuilder(command(List.of(), cliClassPath(), withMain(args)))), err);
        Files.delete(err);
        return run;
    }

    /**
     * Runs a JVM with extra options, in a working directory (null: this one's), on a main class of
     * the tool or of the tests and its arguments.
     */
    public static Run java(Path directory, List<String> options, String... mainAndArgs)
            throws IOException, InterruptedException {
        return ChildVm.run(in(directory, new ProcessBuilder(command(options,
                cliClassPath() + ":" + System.getProperty("zarvik.stb.tests"), mainAndArgs))));
    }

    private static ProcessBuilder in(Path directory, ProcessBuilder builder) {
        return directory == null ? builder : builder.directory(directory.toFile());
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
        List<String> command = new ArrayList<>(ChildVm.jvm());
        command.addAll(options);
        command.addAll(ChildVm.forwarded("zarvik.stb.library", "zarvik.stb.hostsupport"));
        command.add("-cp");
        command.add(classPath);
        command.addAll(List.of(mainAndArgs));
        return command;
    }
}

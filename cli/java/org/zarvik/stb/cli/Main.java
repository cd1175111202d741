package org.zarvik.stb.cli;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.List;
import org.zarvik.stb.Library;
import org.zarvik.stb.host.Allocators;

/**
 * zarvik-stb's command-line tool. With no arguments (or {@code demo [DIR]}) it runs every
 * command over samples it makes itself and writes the outputs into a folder it names.
 */
public final class Main {
    private static final List<Command> COMMANDS = List.of(
            new InfoCommand(),
            new ResizeCommand(),
            new Ogg2WavCommand(),
            new ConvertCommand(),
            new DxtCommand(),
            new NoiseCommand(),
            new GlyphCommand(),
            new TextCommand(),
            new AtlasCommand());

    private Main() {}

    public static void main(String[] args) throws Exception {
        System.exit(run(args));
    }

    static int run(String[] args) throws Exception {
        if (args.length == 1 && args[0].equals("--version")) {
            System.out.println("zarvik-stb " + Library.version());
            return 0;
        }
        Allocators.installLibc();
        if (args.length == 0 || args[0].equals("demo")) {
            Path out = Paths.get(args.length > 1 ? args[1] : "zarvik-stb-demo");
            return demo(out);
        }
        for (Command command : COMMANDS) {
            if (command.name().equals(args[0])) {
                return command.run(Arrays.copyOfRange(args, 1, args.length));
            }
        }
        System.err.println("unknown command: " + args[0]);
        usage();
        return 2;
    }

    private static void usage() {
        System.err.println("usage: zarvik-stb [demo [DIR]]");
        System.err.println("       zarvik-stb --version");
        for (Command command : COMMANDS) {
            System.err.println("       zarvik-stb " + command.name() + " " + command.usage());
        }
    }

    private static int demo(Path out) throws Exception {
        Files.createDirectories(out);
        for (Command command : COMMANDS) {
            System.out.println("== " + command.name());
            command.demo(out);
        }
        System.out.println("demo outputs written to " + out.toAbsolutePath());
        return 0;
    }
}

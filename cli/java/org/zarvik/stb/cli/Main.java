package org.zarvik.stb.cli;

import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.List;
import org.zarvik.stb.Library;

/**
 * zarvik-stb's command-line tool. With no arguments (or {@code demo [DIR]}) it runs every
 * command over samples it makes itself and writes the outputs into a folder it names.
 *
 * <p>Every failure, of the arguments or of a file, is one line on standard error that names the
 * file and the reason, with exit status 1; the commands reach stb only through the checked API, so
 * no input can crash the VM.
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

    static final Usage DEMO = new Usage("demo", "[DIR]",
            "runs every command over samples it makes, writing into DIR (default zarvik-stb-demo); also with no arguments");
    static final Usage VERSION = new Usage("--version", "", "prints zarvik-stb and its version");
    static final Usage HELP = new Usage("help", "[COMMAND]",
            "prints this text, or one command's usage (also --help, and COMMAND --help)");

    private Main() {}

    /**
     * Runs the tool and exits with its status.
     *
     * @param args the command and its arguments
     */
    public static void main(String[] args) {
        System.exit(run(args));
    }

    static int run(String[] args) {
        PrintStream out = System.out, err = System.err;
        String name = args.length == 0 ? "demo" : args[0];
        String[] rest = args.length == 0 ? args : Arrays.copyOfRange(args, 1, args.length);
        try {
            switch (name) {
                case "--version":
                    if (rest.length > 0) {
                        throw new UsageError(VERSION, "takes no arguments");
                    }
                    out.println("zarvik-stb " + Library.version());
                    return 0;
                case "--help":
                case "-h":
                case "help":
                    return help(rest, out);
                case "demo":
                    if (Arrays.asList(rest).contains("--help")) {
                        out.println(DEMO.help());
                        return 0;
                    }
                    Arguments demo = Arguments.parse(DEMO, rest, java.util.Set.of(), java.util.Set.of());
                    if (demo.positionalCount() > 1) {
                        throw new UsageError(DEMO, "expected at most one folder");
                    }
                    return demo(Paths.get(rest.length > 0 ? rest[0] : "zarvik-stb-demo"));
                default:
                    break;
            }
            Command command = find(name);
            if (command == null) {
                err.println("zarvik-stb: unknown command " + name + "; zarvik-stb --help lists the commands");
                return 1;
            }
            if (Arrays.asList(rest).contains("--help")) {
                printUsage(command, out);
                return 0;
            }
            return command.run(rest);
        } catch (UsageError e) {
            err.println("zarvik-stb " + name + ": " + e.getMessage() + " (usage: " + e.usage.synopsis() + ")");
        } catch (Failure e) {
            err.println("zarvik-stb " + name + ": " + e.getMessage());
        } catch (Exception e) {
            // whatever else the API refused (sizes past its limits, ...): its message, on one line
            err.println("zarvik-stb " + name + ": " + oneLine(InputFile.reason(e)));
        }
        return 1;
    }

    private static String oneLine(String message) {
        return message.replace('\n', ' ').replace('\r', ' ');
    }

    private static Command find(String name) {
        for (Command command : COMMANDS) {
            if (command.name().equals(name)) {
                return command;
            }
        }
        return null;
    }

    private static int help(String[] rest, PrintStream out) throws UsageError {
        if (rest.length == 0) {
            usage(out);
            return 0;
        }
        if (rest.length > 1) {
            throw new UsageError(HELP, "expected at most one command");
        }
        Command command = find(rest[0]);
        if (command != null) {
            printUsage(command, out);
            return 0;
        }
        for (Usage usage : List.of(DEMO, VERSION, HELP)) {
            if (usage.name().equals(rest[0])) {
                out.println(usage.help());
                return 0;
            }
        }
        throw new UsageError(HELP, "unknown command " + rest[0]);
    }

    private static void printUsage(Command command, PrintStream out) {
        for (Usage usage : command.usages()) {
            out.println(usage.help());
        }
    }

    /** The whole usage: every command's synopsis and summary. */
    static void usage(PrintStream out) {
        out.println("zarvik-stb " + Library.version() + ": stb's image, font, audio and texture code from Java");
        out.println("usage:");
        out.println("  zarvik-stb [demo [DIR]]");
        out.println("      " + DEMO.summary());
        for (Usage usage : List.of(VERSION, HELP)) {
            out.println("  " + usage.help().replace(System.lineSeparator(), System.lineSeparator() + "  "));
        }
        for (Command command : COMMANDS) {
            for (Usage usage : command.usages()) {
                out.println("  " + usage.help().replace(System.lineSeparator(), System.lineSeparator() + "  "));
            }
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

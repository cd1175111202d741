package org.zarvik.stb.cli;

import java.nio.file.Path;
import java.util.List;

/** One subcommand of the command-line tool. */
interface Command {
    /** The command's synopses: one, or one per form (the first names the command). */
    List<Usage> usages();

    /** The word that selects the command. */
    default String name() {
        return usages().get(0).name();
    }

    /**
     * Runs with the arguments after the command's name and returns the exit status. Arguments it
     * cannot use throw {@link UsageError}; inputs or outputs that fail throw {@link Failure}.
     */
    int run(String[] args) throws Exception;

    /** Runs the command's part of the demo over samples it makes itself, writing into {@code out}. */
    void demo(Path out) throws Exception;
}

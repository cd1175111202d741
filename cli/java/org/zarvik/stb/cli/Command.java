package org.zarvik.stb.cli;

import java.nio.file.Path;

/** One subcommand of the command-line tool. */
interface Command {
    /** The word that selects the command. */
    String name();

    /** One line: the arguments and what the command does. */
    String usage();

    /** Runs with the arguments after the command's name; returns the exit status. */
    int run(String[] args) throws Exception;

    /** Runs the command's part of the demo over samples it makes itself, writing into {@code out}. */
    void demo(Path out) throws Exception;
}

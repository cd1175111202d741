package org.zarvik.stb.cli;

/**
 * A command's synopsis, written once: the help text prints it with the summary, and every usage
 * error repeats it.
 *
 * @param name the word that selects the command
 * @param arguments the arguments after the name, in the usual notation
 * @param summary what the command does, one sentence
 */
record Usage(String name, String arguments, String summary) {
    /** {@code zarvik-stb NAME ARGUMENTS}. */
    String synopsis() {
        return "zarvik-stb " + name + (arguments.isEmpty() ? "" : " " + arguments);
    }

    /** The synopsis with the summary below it, indented. */
    String help() {
        return synopsis() + System.lineSeparator() + "    " + summary;
    }
}

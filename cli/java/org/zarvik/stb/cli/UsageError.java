package org.zarvik.stb.cli;

/** Arguments a command cannot use; reported on one line with the command's synopsis. */
final class UsageError extends Exception {
    private static final long serialVersionUID = 1L;

    final transient Usage usage;

    UsageError(Usage usage, String message) {
        super(message);
        this.usage = usage;
    }
}

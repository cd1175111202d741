package org.zarvik.stb.api;

/**
 * A failure that stb reported: a file it could not decode, a font it refused, a stream it could
 * not open. The message is stb's own reason where stb gives one (for images, the failure message
 * of that very call), prefixed with what was being done.
 *
 * <p>Wrong arguments are reported with the standard exceptions instead
 * ({@link IllegalArgumentException}, {@link NullPointerException}, {@link IllegalStateException}
 * after close, {@link IndexOutOfBoundsException}).
 *
 * <p>Thread safety: like any exception, safe to read from any thread once thrown.
 */
public class StbException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    /**
     * Creates an exception with the given message.
     *
     * @param message what failed and stb's reason
     */
    public StbException(String message) {
        super(message);
    }

    /**
     * Creates an exception with the given message and cause.
     *
     * @param message what failed and why
     * @param cause the underlying failure
     */
    public StbException(String message, Throwable cause) {
        super(message, cause);
    }
}

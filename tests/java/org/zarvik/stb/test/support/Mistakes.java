package org.zarvik.stb.test.support;

import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.params.provider.Arguments;

/** The rows of the mistake tables and their check: what was done wrong, its exception, part of its message, the call. */
public final class Mistakes {
    private Mistakes() {}

    public static Arguments mistake(String what, Class<? extends Throwable> type, String message, Executable call) {
        return Arguments.of(what, type, message, call);
    }

    /** Asserts that the call throws an exception of the type whose message contains {@code message}. */
    public static void assertGivesItsException(String what, Class<? extends Throwable> type, String message, Executable call) {
        Throwable thrown = assertThrows(Throwable.class, call, what);
        assertInstanceOf(type, thrown, what + ": " + thrown);
        assertTrue(String.valueOf(thrown.getMessage()).contains(message), what + ": " + thrown.getMessage());
    }
}

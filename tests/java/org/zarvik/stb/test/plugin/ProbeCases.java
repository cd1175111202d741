package org.zarvik.stb.test.plugin;

import java.util.ArrayList;
import java.util.List;

/**
 * The frame of the plug-in probes that run in child JVMs with only the jar and the test classes on
 * the class path: each case prints one line, {@code CASE name ok} or {@code CASE name FAIL why},
 * and a case that throws fails with what it threw.
 */
final class ProbeCases {
    /** A case's body. */
    interface Body {
        void run() throws Exception;
    }

    private final List<String> lines = new ArrayList<>();

    void run(String name, Body body) {
        String line;
        try {
            body.run();
            line = "CASE " + name + " ok";
        } catch (Throwable e) {
            line = "CASE " + name + " FAIL " + (e.getClass().getName() + ": " + e.getMessage()).replace('\n', ' ');
        }
        System.out.println(line);
        System.out.flush();
        lines.add(line);
    }

    static void expect(boolean condition, String what) {
        if (!condition) {
            throw new AssertionError(what);
        }
    }

    static void expectEquals(Object expected, Object actual, String what) {
        if (!java.util.Objects.equals(expected, actual)) {
            throw new AssertionError(what + ": expected " + expected + " but was " + actual);
        }
    }

    /** Runs {@code body}, which must throw {@code type}; returns what it threw. */
    static <T extends Throwable> T expectThrows(Class<T> type, Body body, String what) {
        try {
            body.run();
        } catch (Throwable e) {
            if (type.isInstance(e)) {
                return type.cast(e);
            }
            throw new AssertionError(what + ": expected " + type.getSimpleName() + " but got " + e, e);
        }
        throw new AssertionError(what + ": expected " + type.getSimpleName() + " but nothing was thrown");
    }
}

package org.zarvik.stb.cli;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * A command's arguments split into options and positional arguments. Every word starting with
 * {@code --} must be one of the command's options; anything else is positional, so a negative
 * number is an argument.
 */
final class Arguments {
    private final Usage usage;
    private final List<String> positional = new ArrayList<>();
    private final Map<String, String> values = new HashMap<>();
    private final List<String> flags = new ArrayList<>();

    private Arguments(Usage usage) {
        this.usage = usage;
    }

    /**
     * Splits {@code args}: {@code flags} are options on their own, {@code valued} options take the
     * next word as their value.
     */
    static Arguments parse(Usage usage, String[] args, Set<String> flags, Set<String> valued) throws UsageError {
        Arguments parsed = new Arguments(usage);
        for (int i = 0; i < args.length; i++) {
            String arg = args[i];
            if (!arg.startsWith("--") || arg.length() == 2) {
                parsed.positional.add(arg);
            } else if (flags.contains(arg)) {
                parsed.flags.add(arg);
            } else if (valued.contains(arg)) {
                if (i + 1 >= args.length) {
                    throw new UsageError(usage, arg + " needs a value");
                }
                parsed.values.put(arg, args[++i]);
            } else {
                throw new UsageError(usage, "unknown option " + arg);
            }
        }
        return parsed;
    }

    /** Exactly {@code count} positional arguments, which {@code names} names for the message. */
    List<String> positional(int count, String names) throws UsageError {
        if (positional.size() != count) {
            throw new UsageError(usage, "expected " + names + ", got " + positional.size() + " argument(s)");
        }
        return positional;
    }

    /** The number of positional arguments. */
    int positionalCount() {
        return positional.size();
    }

    /** Whether a flag was given. */
    boolean flag(String name) {
        return flags.contains(name);
    }

    /** The flags given, in order. */
    List<String> flags() {
        return flags;
    }

    /** An option's value, or {@code fallback} when it was not given. */
    String value(String name, String fallback) {
        return values.getOrDefault(name, fallback);
    }

    /** An option's whole-number value from {@code min} to {@code max}, or {@code fallback}. */
    int intValue(String name, int fallback, int min, int max) throws UsageError {
        String text = values.get(name);
        return text == null ? fallback : wholeNumber(usage, name, text, min, max);
    }

    /** An option's finite number, or {@code fallback}. */
    float floatValue(String name, float fallback) throws UsageError {
        String text = values.get(name);
        return text == null ? fallback : number(usage, name, text, -Float.MAX_VALUE, Float.MAX_VALUE);
    }

    /** A whole number from {@code min} to {@code max}; {@code what} names it in the message. */
    static int wholeNumber(Usage usage, String what, String text, int min, int max) throws UsageError {
        try {
            int value = Integer.parseInt(text.trim());
            if (value >= min && value <= max) {
                return value;
            }
        } catch (NumberFormatException e) {
            // reported below
        }
        throw new UsageError(usage, what + " must be a whole number from " + min + " to " + max + ", not " + text);
    }

    /** A number above {@code above} and at most {@code max}; {@code what} names it in the message. */
    static float number(Usage usage, String what, String text, float above, float max) throws UsageError {
        try {
            float value = Float.parseFloat(text.trim());
            if (value > above && value <= max) {
                return value;
            }
        } catch (NumberFormatException e) {
            // reported below
        }
        String range = above == -Float.MAX_VALUE ? "a finite number" : "a number above " + format(above)
                + " and at most " + format(max);
        throw new UsageError(usage, what + " must be " + range + ", not " + text);
    }

    private static String format(float value) {
        return value == Math.rint(value) ? Integer.toString((int) value) : Float.toString(value);
    }
}

package org.zarvik.stb.api.internal;

/**
 * Argument checks shared by the API, with messages that name the value and the limit. Not part
 * of the public API. Thread-safe (stateless).
 */
public final class Checks {
    private Checks() {}

    /**
     * Checks {@code min <= value <= max}.
     *
     * @param name the parameter's name, for the message
     * @param value the value
     * @param min smallest allowed value
     * @param max largest allowed value
     * @return the value
     * @throws IllegalArgumentException if the value is outside the range
     */
    public static int range(String name, int value, int min, int max) {
        if (value < min || value > max) {
            throw new IllegalArgumentException(name + " " + value + " is outside " + min + ".." + max);
        }
        return value;
    }

    /**
     * Checks {@code min <= value <= max} for a long.
     *
     * @param name the parameter's name, for the message
     * @param value the value
     * @param min smallest allowed value
     * @param max largest allowed value
     * @return the value
     * @throws IllegalArgumentException if the value is outside the range
     */
    public static long range(String name, long value, long min, long max) {
        if (value < min || value > max) {
            throw new IllegalArgumentException(name + " " + value + " is outside " + min + ".." + max);
        }
        return value;
    }

    /**
     * Checks that a float is finite.
     *
     * @param name the parameter's name
     * @param value the value
     * @return the value
     * @throws IllegalArgumentException if it is NaN or infinite
     */
    public static float finite(String name, float value) {
        if (!Float.isFinite(value)) {
            throw new IllegalArgumentException(name + " " + value + " is not a finite number");
        }
        return value;
    }

    /**
     * Checks that a container of {@code length} elements holds at least {@code needed}.
     *
     * @param name the container's name
     * @param length its length
     * @param needed the elements the call reads or writes
     * @throws IllegalArgumentException if it is too short
     */
    public static void atLeast(String name, long length, long needed) {
        if (length < needed) {
            throw new IllegalArgumentException(name + " holds " + length + " elements; " + needed + " are needed");
        }
    }

    /**
     * Checks that {@code [offset, offset + size)} lies within {@code [0, length)}.
     *
     * @param offset first index
     * @param size number of elements
     * @param length the container's length
     * @throws IndexOutOfBoundsException if the range is outside
     */
    public static void fromIndexSize(long offset, long size, long length) {
        if (offset < 0 || size < 0 || length < 0 || offset > length - size) {
            throw new IndexOutOfBoundsException("range [" + offset + ", " + offset + " + " + size
                    + ") is outside [0, " + length + ")");
        }
    }

    /**
     * Multiplies sizes, refusing results above {@code limit}.
     *
     * @param what what the product measures, for the message
     * @param limit the largest allowed product
     * @param factors the non-negative factors
     * @return the product
     * @throws IllegalArgumentException if the product exceeds the limit
     */
    public static long product(String what, long limit, long... factors) {
        long product = 1;
        for (long factor : factors) {
            if (factor < 0) {
                throw new IllegalArgumentException(what + " factor " + factor + " is negative");
            }
            if (factor != 0 && product > limit / factor) {
                throw new IllegalArgumentException(what + " exceeds " + limit);
            }
            product *= factor;
        }
        if (product > limit) {
            throw new IllegalArgumentException(what + " " + product + " exceeds " + limit);
        }
        return product;
    }
}

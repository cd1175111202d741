package org.zarvik.stb.bench;

import java.util.Arrays;
import java.util.function.LongSupplier;

/** Median, minimum and maximum of repeated measurements, in nanoseconds per operation. */
record Stats(double median, double min, double max) {
    /**
     * Runs {@code measurement} {@code warmups} times unrecorded, then {@code repetitions} times;
     * each run returns the nanoseconds it took for {@code operations} operations.
     */
    static Stats of(int warmups, int repetitions, long operations, LongSupplier measurement) {
        for (int i = 0; i < warmups; i++) {
            check(measurement.getAsLong());
        }
        double[] perOperation = new double[repetitions];
        for (int i = 0; i < repetitions; i++) {
            perOperation[i] = check(measurement.getAsLong()) / (double) operations;
        }
        Arrays.sort(perOperation);
        return new Stats(perOperation[repetitions / 2], perOperation[0], perOperation[repetitions - 1]);
    }

    /** Times a Java operation once. */
    static LongSupplier timed(Runnable operation) {
        return () -> {
            long start = System.nanoTime();
            operation.run();
            return System.nanoTime() - start;
        };
    }

    private static long check(long nanoseconds) {
        if (nanoseconds < 0) {
            throw new IllegalStateException("a measured operation failed");
        }
        return nanoseconds;
    }
}

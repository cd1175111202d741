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
        return of(samples(warmups, repetitions, operations, measurement));
    }

    /** The nanoseconds per operation of each of the {@code repetitions} runs that {@link #of} takes. */
    static double[] samples(int warmups, int repetitions, long operations, LongSupplier measurement) {
        for (int i = 0; i < warmups; i++) {
            check(measurement.getAsLong());
        }
        double[] perOperation = new double[repetitions];
        for (int i = 0; i < repetitions; i++) {
            perOperation[i] = check(measurement.getAsLong()) / (double) operations;
        }
        return perOperation;
    }

    /**
     * Like {@link #of}, for several measurements taken in turns: each repetition runs each
     * measurement once, in order. Returns their statistics in that order.
     */
    static Stats[] inTurns(int warmups, int repetitions, long operations, LongSupplier... measurements) {
        for (int i = 0; i < warmups; i++) {
            for (LongSupplier measurement : measurements) {
                check(measurement.getAsLong());
            }
        }
        double[][] perOperation = new double[measurements.length][repetitions];
        for (int i = 0; i < repetitions; i++) {
            for (int m = 0; m < measurements.length; m++) {
                perOperation[m][i] = check(measurements[m].getAsLong()) / (double) operations;
            }
        }
        Stats[] stats = new Stats[measurements.length];
        for (int m = 0; m < measurements.length; m++) {
            stats[m] = of(perOperation[m]);
        }
        return stats;
    }

    /** Statistics of samples in nanoseconds per operation. */
    static Stats of(double[] perOperation) {
        perOperation = perOperation.clone();
        Arrays.sort(perOperation);
        int n = perOperation.length;
        return new Stats(perOperation[n / 2], perOperation[0], perOperation[n - 1]);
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

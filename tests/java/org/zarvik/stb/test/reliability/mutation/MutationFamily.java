package org.zarvik.stb.test.reliability.mutation;

import java.nio.file.Path;
import java.util.List;
import java.util.Random;

/**
 * One family of inputs for the mutation run: the files it mutates, how it mutates them, and what it
 * sends each mutated file through. Implementations must be deterministic for a given input and
 * random source, since a child JVM recomputes the mutations it runs from their indices.
 *
 * <p>To add a family, implement this with a public no-argument constructor
 * and register it in {@link MutationRun#FAMILIES}, or name its class with {@code --family}.
 */
public interface MutationFamily {
    /** A mutated input and what was done to it. */
    record Mutation(String kind, String detail, byte[] data) {}

    /** The family's name in the report. */
    String name();

    /** The files to mutate, in a fixed order; missing optional files are left out. */
    List<Path> inputs();

    /** The number of systematic mutations of an input (truncations at structure boundaries, ...). */
    int systematicCount(byte[] input);

    /** Systematic mutation k, 0 ≤ k < {@link #systematicCount}. */
    Mutation systematic(byte[] input, int k);

    /** A random mutation of an input, drawn from the given source. */
    Mutation random(byte[] input, Random random);

    /**
     * Sends mutated data through the family's API: loading, queries, decoding. Returns normally or
     * throws; only a crash of the JVM is a failure.
     */
    void exercise(byte[] data) throws Exception;
}

package org.zarvik.stb.test.reliability.mutation;

import java.util.Arrays;
import java.util.Random;

/**
 * A family whose systematic mutations are truncations at the cuts it finds in an input's structure
 * (its chunk, table or page boundaries), and whose random mutations change bytes the same few ways.
 */
public abstract class StructuredFamily implements MutationFamily {
    /** The lengths to truncate an input to: ascending, distinct, each shorter than the input. */
    abstract int[] cuts(byte[] input);

    @Override
    public final int systematicCount(byte[] input) {
        return cuts(input).length;
    }

    @Override
    public final Mutation systematic(byte[] input, int k) {
        int cut = cuts(input)[k];
        return new Mutation("truncation", "to " + cut + " bytes", Arrays.copyOf(input, cut));
    }

    /**
     * A byte changed one of four ways, by {@code how}: one bit flipped (0 or 1, so twice as often),
     * a random value (2), all ones or all zeros (3).
     */
    static byte changed(byte value, int how, Random random) {
        return switch (how) {
            case 0, 1 -> (byte) (value ^ (1 << random.nextInt(8)));
            case 2 -> (byte) random.nextInt(256);
            default -> (byte) (random.nextBoolean() ? 0xff : 0);
        };
    }
}

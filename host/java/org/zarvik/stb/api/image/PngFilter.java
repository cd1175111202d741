package org.zarvik.stb.api.image;

/**
 * The PNG row filter the encoder uses; see {@link WriterSettings#setPngFilter}.
 *
 * <p>Thread safety: an enum, immutable.
 */
public enum PngFilter {
    /** The encoder picks the best filter for each row (stb's default). */
    ADAPTIVE(-1),
    /** No filter. */
    NONE(0),
    /** Difference to the pixel on the left. */
    SUB(1),
    /** Difference to the pixel above. */
    UP(2),
    /** Difference to the mean of left and above. */
    AVERAGE(3),
    /** Paeth predictor. */
    PAETH(4);

    final int value;

    PngFilter(int value) {
        this.value = value;
    }
}

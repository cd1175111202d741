package org.zarvik.stb.api.image;

/**
 * What a resize filter reads beyond the image's edges.
 *
 * <p>Thread safety: an enum, immutable.
 */
public enum EdgeMode {
    /** The edge pixel repeated. */
    CLAMP(0),
    /** The image mirrored at its edge. */
    REFLECT(1),
    /** The opposite edge: for tiling textures. */
    WRAP(2),
    /** Zero (transparent black). */
    ZERO(3);

    final int value;

    EdgeMode(int value) {
        this.value = value;
    }
}

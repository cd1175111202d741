package org.zarvik.stb.api.texture;

/**
 * How hard stb_dxt works on the colour endpoints of a block.
 *
 * <p>Thread safety: an enum; immutable.
 */
public enum DxtMode {
    /** One refinement pass ({@code STB_DXT_NORMAL}). */
    NORMAL(0),
    /** Two refinement passes ({@code STB_DXT_HIGHQUAL}): slower, often closer colours. */
    HIGH_QUALITY(2);

    final int stbFlags;

    DxtMode(int stbFlags) {
        this.stbFlags = stbFlags;
    }
}

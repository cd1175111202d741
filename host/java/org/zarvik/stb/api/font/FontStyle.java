package org.zarvik.stb.api.font;

/**
 * Style bits of a face (the {@code macStyle} bits of its {@code head} table) that a search by name
 * may require. Thread safety: immutable.
 */
public enum FontStyle {
    /** Bold (macStyle bit 0). */
    BOLD(1),
    /** Italic (macStyle bit 1). */
    ITALIC(2),
    /** Underscored (macStyle bit 2). */
    UNDERSCORE(4);

    final int bit;

    FontStyle(int bit) {
        this.bit = bit;
    }
}

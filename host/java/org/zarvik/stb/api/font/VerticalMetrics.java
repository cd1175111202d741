package org.zarvik.stb.api.font;

/**
 * A face's vertical metrics in font units: multiply by a scale to get pixels. The next line's
 * baseline lies {@code ascent - descent + lineGap} below this one's.
 *
 * <p>Thread safety: immutable.
 *
 * @param ascent how far the face rises above the baseline
 * @param descent how far it reaches below the baseline (usually negative)
 * @param lineGap the extra space between lines
 */
public record VerticalMetrics(int ascent, int descent, int lineGap) {}

package org.zarvik.stb.api.font;

/**
 * A face's vertical metrics at one scale, in pixels (y up, as in the font: the descent is usually
 * negative).
 *
 * <p>Thread safety: immutable.
 *
 * @param ascent how far the face rises above the baseline
 * @param descent how far it reaches below the baseline (usually negative)
 * @param lineGap the extra space between lines
 */
public record ScaledVerticalMetrics(float ascent, float descent, float lineGap) {
    /**
     * The distance from one baseline to the next: ascent − descent + line gap.
     *
     * @return the line height in pixels
     */
    public float lineHeight() {
        return ascent - descent + lineGap;
    }
}

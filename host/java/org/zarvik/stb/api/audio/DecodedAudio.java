package org.zarvik.stb.api.audio;

import java.util.Objects;

/**
 * A whole stream decoded to interleaved 16-bit samples.
 *
 * <p>Thread safety: the record is immutable, but its array is shared, not copied: whoever writes to it must publish the writes to other threads.
 *
 * @param channels channels per sample frame
 * @param sampleRate sample frames per second
 * @param samples the values, frame after frame, channel by channel within a frame; its length is
 *     {@code frames() * channels}
 */
public record DecodedAudio(int channels, int sampleRate, short[] samples) {
    /**
     * Creates the record.
     *
     * @param channels channels per sample frame, at least 1
     * @param sampleRate sample frames per second
     * @param samples the interleaved values, a multiple of {@code channels} long
     */
    public DecodedAudio {
        Objects.requireNonNull(samples, "samples");
        if (channels < 1 || samples.length % channels != 0) {
            throw new IllegalArgumentException(samples.length + " values are not whole frames of " + channels + " channels");
        }
    }

    /**
     * Sample frames (samples per channel).
     *
     * @return {@code samples.length / channels}
     */
    public int frames() {
        return samples.length / channels;
    }
}

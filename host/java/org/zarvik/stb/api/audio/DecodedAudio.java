package org.zarvik.stb.api.audio;

import java.util.Arrays;
import java.util.Objects;

/**
 * A whole stream decoded to interleaved 16-bit samples: a value, which holds its own copy of the
 * samples and compares by content (two decodes of one stream are equal).
 *
 * <p>Thread safety: immutable.
 */
public final class DecodedAudio {
    private final int channels;
    private final int sampleRate;
    private final short[] samples;

    /**
     * Creates the value over a copy of the samples.
     *
     * @param channels channels per sample frame, at least 1
     * @param sampleRate sample frames per second
     * @param samples the interleaved values, a multiple of {@code channels} long (copied)
     * @throws NullPointerException if {@code samples} is null
     * @throws IllegalArgumentException if the values are not whole frames
     */
    public DecodedAudio(int channels, int sampleRate, short[] samples) {
        this(channels, sampleRate, Objects.requireNonNull(samples, "samples").clone(), 0);
    }

    private DecodedAudio(int channels, int sampleRate, short[] owned, int unused) {
        if (channels < 1 || owned.length % channels != 0) {
            throw new IllegalArgumentException(owned.length + " values are not whole frames of " + channels + " channels");
        }
        this.channels = channels;
        this.sampleRate = sampleRate;
        this.samples = owned;
    }

    /** A value over samples that nobody else holds: the decoder's own array, not copied again. */
    static DecodedAudio of(int channels, int sampleRate, short[] owned) {
        return new DecodedAudio(channels, sampleRate, owned, 0);
    }

    /**
     * Channels per sample frame.
     *
     * @return 1 or more
     */
    public int channels() {
        return channels;
    }

    /**
     * Sample frames per second.
     *
     * @return the rate
     */
    public int sampleRate() {
        return sampleRate;
    }

    /**
     * A copy of the samples, frame after frame, channel by channel within a frame.
     *
     * @return {@code frames() * channels()} values
     */
    public short[] samples() {
        return samples.clone();
    }

    /**
     * One value, without a copy.
     *
     * @param index 0 to {@code frames() * channels() - 1}
     * @return the value
     * @throws IndexOutOfBoundsException if the index is outside the samples
     */
    public short sample(int index) {
        return samples[Objects.checkIndex(index, samples.length)];
    }

    /**
     * Sample frames (samples per channel).
     *
     * @return the number of frames
     */
    public int frames() {
        return samples.length / channels;
    }

    /** Equal when the channels, the rate and every sample are. */
    @Override
    public boolean equals(Object other) {
        return other instanceof DecodedAudio o && o.channels == channels && o.sampleRate == sampleRate
                && Arrays.equals(o.samples, samples);
    }

    @Override
    public int hashCode() {
        return (channels * 31 + sampleRate) * 31 + Arrays.hashCode(samples);
    }

    @Override
    public String toString() {
        return "DecodedAudio[channels=" + channels + ", sampleRate=" + sampleRate + ", frames=" + frames() + "]";
    }
}

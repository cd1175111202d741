package org.zarvik.stb.api.audio;

/**
 * What a Vorbis stream's headers say, and what its decoder needs.
 *
 * <p>Thread safety: immutable.
 *
 * @param channels channels of the stream (1 to 16)
 * @param sampleRate samples per second and channel
 * @param setupMemoryBytes bytes of the memory budget that the decoder keeps from open to close
 * @param setupTempMemoryBytes bytes the open needed besides, for a while
 * @param tempMemoryBytes bytes stb reckons decoding a frame needs besides
 * @param maxFrameSize the most samples per channel that one frame returns
 */
public record VorbisInfo(int channels, int sampleRate, int setupMemoryBytes, int setupTempMemoryBytes,
        int tempMemoryBytes, int maxFrameSize) {
}

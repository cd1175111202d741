package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.STBVorbis.*;

import java.util.Arrays;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;
import org.zarvik.stb.test.support.VorbisStreams;

/** Seeking, stream lengths and offsets of pull-mode decoders; the pull-mode natives on a push-mode decoder. */
class VorbisSeekTest {
    static final VorbisStreams STREAM = VorbisStreams.LONG;
    static final float[][] STRAIGHT = STREAM.decodeAll();

    /** The next count samples of channel 0 and 1, through the per-channel float sample native. */
    static float[][] nextSamples(long f, int count) {
        try (NativeBlock pointers = new NativeBlock(16); NativeBlock left = new NativeBlock(4L * count);
                NativeBlock right = new NativeBlock(4L * count)) {
            NativeMemory.putAddress(pointers.address, left.address);
            NativeMemory.putAddress(pointers.address + 8, right.address);
            int n = nstb_vorbis_get_samples_float(f, 2, pointers.address, count);
            return new float[][] {NativeMemory.getFloats(left.address, n), NativeMemory.getFloats(right.address, n)};
        }
    }

    @Test
    void lengthsAreTheGeneratedSignals() {
        for (VorbisStreams stream : new VorbisStreams[] {VorbisStreams.MONO, VorbisStreams.SHORT, STREAM}) {
            try (VorbisStreams.Decoder d = new VorbisStreams.Decoder(stream)) {
                assertEquals(stream.samples, nstb_vorbis_stream_length_in_samples(d.handle), stream.name);
                assertEquals((float) stream.samples / stream.rate, nstb_vorbis_stream_length_in_seconds(d.handle),
                        1e-6, stream.name);
                assertEquals(stream.samples, stream.decodeAll()[0].length, "a straight decode holds every sample");
            }
        }
        assertEquals(STREAM.samples, STRAIGHT[0].length);
        assertTrue(STREAM.maxError(STRAIGHT[0], 0, 0) < 0.05, "left channel against the generated sine");
        assertTrue(STREAM.maxError(STRAIGHT[1], 1, 0) < 0.05, "right channel against the generated sine");
    }

    @ParameterizedTest
    @ValueSource(ints = {0, 1, 777, 50000, 100001, 132299})
    void seekLandsOnTheSample(int sample) {
        try (VorbisStreams.Decoder d = new VorbisStreams.Decoder(STREAM)) {
            VorbisStreams.decodeFrames(d.handle, 2); // from the end of the stream
            assertEquals(1, nstb_vorbis_seek(d.handle, sample));
            float[][] next = nextSamples(d.handle, 1000);
            int expected = Math.min(1000, STREAM.samples - sample);
            assertEquals(expected, next[0].length);
            assertArrayEquals(Arrays.copyOfRange(STRAIGHT[0], sample, sample + expected), next[0]);
            assertArrayEquals(Arrays.copyOfRange(STRAIGHT[1], sample, sample + expected), next[1]);
            assertTrue(STREAM.maxError(next[0], 0, sample) < 0.05, "at the generated signal's sample");
        }
    }

    @ParameterizedTest
    @ValueSource(ints = {0, 1, 777, 50000, 100001, 132299})
    void seekFrameLandsOnTheFrameHoldingTheSample(int sample) {
        try (VorbisStreams.Decoder d = new VorbisStreams.Decoder(STREAM); NativeBlock output = new NativeBlock(8)) {
            assertEquals(1, nstb_vorbis_seek_frame(d.handle, sample));
            int start = nstb_vorbis_get_sample_offset(d.handle);
            int n = nstb_vorbis_get_frame_float(d.handle, 0, output.address);
            assertTrue(start <= sample && sample < start + n, start + " + " + n + " holds " + sample);
            long left = NativeMemory.getAddress(NativeMemory.getAddress(output.address));
            assertArrayEquals(Arrays.copyOfRange(STRAIGHT[0], start, start + n), NativeMemory.getFloats(left, n));
            assertEquals(start + n, nstb_vorbis_get_sample_offset(d.handle), "offset after the frame");
        }
    }

    @Test
    void sampleOffsetAfterASeekInsideAFrameIsTheFramesEnd() {
        // stb counts decoded frames: after seeking into a frame it reports where that frame ends
        try (VorbisStreams.Decoder d = new VorbisStreams.Decoder(STREAM); NativeBlock output = new NativeBlock(8)) {
            assertEquals(1, nstb_vorbis_seek_frame(d.handle, 50000));
            int start = nstb_vorbis_get_sample_offset(d.handle);
            int n = nstb_vorbis_get_frame_float(d.handle, 0, output.address);
            assertEquals(1, nstb_vorbis_seek(d.handle, 50000));
            assertEquals(start + n, nstb_vorbis_get_sample_offset(d.handle));
            assertEquals(1, nstb_vorbis_seek(d.handle, start), "a frame start");
            assertEquals(start, nstb_vorbis_get_sample_offset(d.handle));
        }
    }

    @Test
    void seekStartReturnsToTheFirstSample() {
        try (VorbisStreams.Decoder d = new VorbisStreams.Decoder(STREAM)) {
            int atOpen = nstb_vorbis_get_file_offset(d.handle);
            nextSamples(d.handle, 70000);
            assertTrue(nstb_vorbis_get_file_offset(d.handle) > atOpen);
            assertEquals(1, nstb_vorbis_seek_start(d.handle));
            assertEquals(0, nstb_vorbis_get_sample_offset(d.handle));
            assertEquals(atOpen, nstb_vorbis_get_file_offset(d.handle), "back where the open left it");
            float[][] next = nextSamples(d.handle, 3000);
            assertArrayEquals(Arrays.copyOf(STRAIGHT[0], 3000), next[0]);
            assertArrayEquals(Arrays.copyOf(STRAIGHT[1], 3000), next[1]);
        }
    }

    @Test
    void aPositionPastTheEndIsInvalid() {
        try (VorbisStreams.Decoder d = new VorbisStreams.Decoder(STREAM)) {
            for (int past : new int[] {STREAM.samples + 1, STREAM.samples + 100000, -1}) {
                assertEquals(0, nstb_vorbis_seek(d.handle, past), "seek " + past);
                assertEquals(VORBIS_seek_invalid, nstb_vorbis_get_error(d.handle));
                assertEquals(0, nstb_vorbis_seek_frame(d.handle, past), "seek_frame " + past);
                assertEquals(VORBIS_seek_invalid, nstb_vorbis_get_error(d.handle));
            }
            // the decoder still works from where it was
            assertEquals(1, nstb_vorbis_seek(d.handle, 1234));
            assertArrayEquals(Arrays.copyOfRange(STRAIGHT[0], 1234, 1334), nextSamples(d.handle, 100)[0]);
        }
    }

    @Test
    void fileOffsetsRunFromTheHeadersToTheEnd() {
        byte[] bytes = STREAM.bytes();
        try (VorbisStreams.Decoder memory = new VorbisStreams.Decoder(bytes)) {
            long name = NativeMemory.utf8(STREAM.path().toString());
            long file = nstb_vorbis_open_filename(name, 0, 0);
            NativeMemory.free(name);
            assertNotEquals(0, file);
            try {
                int headers = VorbisOpenTest.firstAudioPage(bytes);
                for (long f : new long[] {memory.handle, file}) {
                    int offset = nstb_vorbis_get_file_offset(f);
                    assertTrue(offset > headers && offset < bytes.length, "after the open: " + offset);
                    int previous = offset;
                    while (nextSamples(f, 10000)[0].length > 0) {
                        int now = nstb_vorbis_get_file_offset(f);
                        assertTrue(now >= previous, now + " after " + previous);
                        previous = now;
                    }
                    assertEquals(bytes.length, nstb_vorbis_get_file_offset(f), "the whole stream read");
                }
                assertEquals(STREAM.samples, nstb_vorbis_stream_length_in_samples(file));
            } finally {
                nstb_vorbis_close(file);
            }
        }
    }

    @Test
    void pullModeNativesOnAPushModeDecoderMixApis() {
        try (NativeBytes ogg = new NativeBytes(STREAM.bytes()); NativeBlock out = new NativeBlock(64)) {
            int[] consumed = {0}, error = {0};
            long f = nstb_vorbis_open_pushdata(ogg.address, ogg.length, consumed, error, 0);
            assertNotEquals(0, f);
            try {
                assertEquals(0, nstb_vorbis_get_file_offset(f), "file offset of a push-mode decoder");
                int[] results = {
                    nstb_vorbis_seek(f, 100), nstb_vorbis_get_error(f),
                    nstb_vorbis_seek_frame(f, 100), nstb_vorbis_get_error(f),
                    nstb_vorbis_seek_start(f), nstb_vorbis_get_error(f),
                    nstb_vorbis_stream_length_in_samples(f), nstb_vorbis_get_error(f),
                    nstb_vorbis_get_frame_float(f, out.address, out.address + 8), nstb_vorbis_get_error(f),
                    nstb_vorbis_get_samples_float_interleaved(f, 2, new float[64], 64), nstb_vorbis_get_error(f),
                    nstb_vorbis_get_samples_short_interleaved(f, 2, new short[64], 64), nstb_vorbis_get_error(f),
                    nstb_vorbis_get_frame_short_interleaved(f, 2, new short[64], 64), nstb_vorbis_get_error(f),
                };
                for (int i = 0; i < results.length; i += 2) {
                    assertEquals(0, results[i], "call " + i / 2);
                    assertEquals(VORBIS_invalid_api_mixing, results[i + 1], "call " + i / 2);
                }
                assertEquals(0.0f, nstb_vorbis_stream_length_in_seconds(f));
                assertEquals(VORBIS_invalid_api_mixing, nstb_vorbis_get_error(f));
                assertEquals(0, NativeMemory.getLong(out.address), "nothing written");
                assertEquals(0, NativeMemory.getLong(out.address + 8), "nothing written");
            } finally {
                nstb_vorbis_close(f);
            }
        }
    }

    @Test
    void pushDecodingOnAPullModeDecoderMixesApis() {
        try (VorbisStreams.Decoder d = new VorbisStreams.Decoder(STREAM); NativeBlock out = new NativeBlock(24)) {
            for (int i = 0; i < 24; i += 4) {
                NativeMemory.putInt(out.address + i, -1);
            }
            assertEquals(0, nstb_vorbis_decode_frame_pushdata(d.handle, d.memory, d.length, out.address,
                    out.address + 8, out.address + 16));
            assertEquals(VORBIS_invalid_api_mixing, nstb_vorbis_get_error(d.handle));
            for (int i = 0; i < 24; i += 4) {
                assertEquals(-1, NativeMemory.getInt(out.address + i), "nothing written at " + i);
            }
            int[] channels = {-1}, samples = {-1};
            assertEquals(0, nstb_vorbis_decode_frame_pushdata(d.handle, d.memory, d.length, channels, out.address,
                    samples));
            assertEquals(VORBIS_invalid_api_mixing, nstb_vorbis_get_error(d.handle));
            assertArrayEquals(new int[] {-1, -1}, new int[] {channels[0], samples[0]});
            // and the pull-mode decoder is undisturbed
            assertArrayEquals(Arrays.copyOf(STRAIGHT[0], 500), nextSamples(d.handle, 500)[0]);
        }
    }
}

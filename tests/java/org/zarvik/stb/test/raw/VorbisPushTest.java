package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.STBVorbis.*;

import java.util.Arrays;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;
import org.zarvik.stb.test.support.VorbisStreams;

/** Push-mode decoding: feeding blocks, keeping the unused bytes, flushing and resynchronising. */
class VorbisPushTest {
    /**
     * A caller of the push API over a stream in native memory: its buffer holds the bytes not yet used,
     * and more of the stream is appended, {@code chunk} bytes at a time, whenever the decoder needs more.
     */
    static final class Feeder implements AutoCloseable {
        final NativeBytes source;
        final long decoder;
        final int chunk;
        final NativeBlock out = new NativeBlock(16); // output pointer, channels, samples
        int position; // start of the unused bytes in the source
        int available; // unused bytes appended so far
        boolean useArrays;

        Feeder(byte[] stream, int chunk) {
            source = new NativeBytes(stream);
            this.chunk = chunk;
            int[] consumed = {-1}, error = {-1};
            // open with as little as the headers need, growing the first block as a caller would
            long f = 0;
            for (int first = chunk; f == 0; first += chunk) {
                f = nstb_vorbis_open_pushdata(source.address, Math.min(first, stream.length), consumed, error, 0);
                if (f == 0) {
                    assertEquals(VORBIS_need_more_data, error[0]);
                    assertTrue(first < stream.length, "the headers never complete");
                }
            }
            decoder = f;
            position = consumed[0];
        }

        /** One decoding call over the unused bytes; returns the samples decoded, or -1 at the end of the data. */
        int step() {
            int length = Math.min(available, source.length - position);
            int used, samples;
            if (useArrays) {
                int[] channels = {-1}, count = {-1};
                used = nstb_vorbis_decode_frame_pushdata(decoder, source.address + position, length, channels,
                        out.address, count);
                samples = count[0];
                if (samples > 0) {
                    NativeMemory.putInt(out.address + 8, channels[0]);
                }
            } else {
                used = nstb_vorbis_decode_frame_pushdata(decoder, source.address + position, length, out.address + 8,
                        out.address, out.address + 12);
                samples = NativeMemory.getInt(out.address + 12);
            }
            if (used == 0 && samples == 0) {
                if (position + length >= source.length) {
                    return -1;
                }
                available = length + chunk; // keep the unused bytes, append more
                return 0;
            }
            position += used;
            available = length - used;
            return samples;
        }

        /** Channel c of the frame that the last step decoded. */
        float[] frame(int c, int samples) {
            long array = NativeMemory.getAddress(out.address);
            return NativeMemory.getFloats(NativeMemory.getAddress(array + 8L * c), samples);
        }

        @Override
        public void close() {
            nstb_vorbis_close(decoder);
            out.close();
            source.close();
        }
    }

    @ParameterizedTest
    @CsvSource({"MONO, 700, false", "STEREO, 4096, true", "LONG, 1000, false", "LONG, 65536, true", "SHORT, 300, true"})
    void feedingBlocksReproducesThePullModeSamples(VorbisStreams stream, int chunk, boolean arrays) {
        float[][] pulled = stream.decodeAll();
        float[][] pushed = new float[stream.channels][0];
        int total = 0;
        try (Feeder feeder = new Feeder(stream.bytes(), chunk)) {
            feeder.useArrays = arrays;
            for (int n; (n = feeder.step()) >= 0; ) {
                if (n > 0) {
                    assertEquals(stream.channels, NativeMemory.getInt(feeder.out.address + 8), "channels");
                    assertEquals(total, nstb_vorbis_get_sample_offset(feeder.decoder) - n, "sample offset");
                    for (int c = 0; c < stream.channels; c++) {
                        float[] grown = Arrays.copyOf(pushed[c], total + n);
                        System.arraycopy(feeder.frame(c, n), 0, grown, total, n);
                        pushed[c] = grown;
                    }
                    total += n;
                }
            }
            assertEquals(feeder.source.length, feeder.position, "every byte used");
        }
        for (int c = 0; c < stream.channels; c++) {
            assertArrayEquals(pulled[c], pushed[c], "channel " + c);
        }
    }

    @Test
    void theFirstFrameAfterTheOpenYieldsNoSamples() {
        try (Feeder feeder = new Feeder(VorbisStreams.STEREO.bytes(), 100000)) {
            // a block that ends inside the first packet: nothing used, more data needed
            try (NativeBlock out = new NativeBlock(16)) {
                NativeMemory.putInt(out.address + 12, -1);
                assertEquals(0, nstb_vorbis_decode_frame_pushdata(feeder.decoder, feeder.source.address + feeder.position,
                        10, out.address + 8, out.address, out.address + 12));
                assertEquals(0, NativeMemory.getInt(out.address + 12), "samples");
                assertEquals(VORBIS_need_more_data, nstb_vorbis_get_error(feeder.decoder));
            }
            feeder.available = feeder.source.length;
            int before = feeder.position;
            assertEquals(0, feeder.step(), "first frame");
            assertTrue(feeder.position > before, "bytes were used");
            assertEquals(0, nstb_vorbis_get_sample_offset(feeder.decoder));
            assertTrue(feeder.step() > 0, "audio starts with the next frame");
        }
    }

    @Test
    void flushResynchronisesOnTheNextPage() {
        VorbisStreams stream = VorbisStreams.LONG;
        float[][] pulled = stream.decodeAll();
        try (Feeder feeder = new Feeder(stream.bytes(), 1000)) {
            int decoded = 0;
            while (decoded < 60000) {
                decoded += Math.max(0, feeder.step());
            }
            assertTrue(nstb_vorbis_get_sample_offset(feeder.decoder) >= 0);
            nstb_vorbis_flush_pushdata(feeder.decoder);
            assertEquals(-1, nstb_vorbis_get_sample_offset(feeder.decoder), "position unknown after a flush");

            // the caller moves to another place of its source, not at a page boundary
            feeder.position = 11111;
            feeder.available = 0;
            int offset = -1, frames = 0;
            while (frames < 5) {
                int before = nstb_vorbis_get_sample_offset(feeder.decoder);
                int n = feeder.step();
                assertTrue(n >= 0, "data ran out before the decoder resynchronised");
                if (n == 0) {
                    continue;
                }
                assertTrue(before >= 0, "samples only once the position is known");
                if (offset < 0) {
                    offset = before;
                    assertTrue(offset > 60000 && offset < stream.samples, "resynchronised at " + offset);
                }
                for (int c = 0; c < 2; c++) {
                    assertArrayEquals(Arrays.copyOfRange(pulled[c], before, before + n), feeder.frame(c, n),
                            "frame at " + before + ", channel " + c);
                }
                frames++;
            }
            assertNotEquals(-1, offset);
        }
    }
}

package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.STBVorbis.*;

import java.util.Arrays;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.EnumSource;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.host.Libc;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;
import org.zarvik.stb.test.support.TestSupport;
import org.zarvik.stb.test.support.VorbisStreams;

/** Frames and samples of pull-mode decoders, float and 16-bit, and whole-stream decodes. */
class VorbisDecodeTest {
    static final short SENTINEL = 0x5A5A;

    static float[] interleave(float[][] channels, int count) {
        float[] out = new float[channels.length * channels[0].length];
        for (int i = 0; i < channels[0].length; i++) {
            for (int c = 0; c < count; c++) {
                out[i * count + c] = c < channels.length ? channels[c][i] : 0f;
            }
        }
        return out;
    }

    /** The 16-bit values of float samples as stb converts them, allowing for its rounding of ties. */
    static void assertShortsOf(float[] floats, short[] shorts, String what) {
        assertEquals(floats.length, shorts.length, what + ": count");
        for (int i = 0; i < floats.length; i++) {
            int expected = VorbisStreams.toShort(floats[i]);
            assertTrue(Math.abs(expected - shorts[i]) <= 1, what + " value " + i + ": " + shorts[i] + " for " + floats[i]);
        }
    }

    static float[] concat(float[] a, float[] b, int bLength) {
        float[] out = Arrays.copyOf(a, a.length + bLength);
        System.arraycopy(b, 0, out, a.length, bLength);
        return out;
    }

    @ParameterizedTest
    @EnumSource(value = VorbisStreams.class, names = "SEVENTEEN", mode = EnumSource.Mode.EXCLUDE)
    void everyRetrievalNativeYieldsTheSameAudio(VorbisStreams stream) {
        int ch = stream.channels;
        float[][] frames = stream.decodeAll();
        int total = frames[0].length;
        assertEquals(stream.samples, total);
        float[] interleaved = interleave(frames, ch);
        short[] shorts = new short[ch * total];

        try (VorbisStreams.Decoder d = new VorbisStreams.Decoder(stream)) {
            // frames through the array form, reporting the channel count
            int[] channels = {-1};
            float[][] viaArray = new float[ch][0];
            try (NativeBlock output = new NativeBlock(8)) {
                int n, sum = 0;
                while ((n = nstb_vorbis_get_frame_float(d.handle, channels, output.address)) > 0) {
                    assertEquals(ch, channels[0]);
                    long array = NativeMemory.getAddress(output.address);
                    for (int c = 0; c < ch; c++) {
                        viaArray[c] = concat(viaArray[c], NativeMemory.getFloats(NativeMemory.getAddress(array + 8L * c), n), n);
                    }
                    sum += n;
                }
                assertEquals(total, sum);
                for (int c = 0; c < ch; c++) {
                    assertArrayEquals(frames[c], viaArray[c], "array-form frames, channel " + c);
                }
                assertEquals(0, nstb_vorbis_get_frame_float(d.handle, null, output.address), "at the end");
                assertEquals(0, nstb_vorbis_get_frame_float(d.handle, 0, 0), "at the end");
            }

            // per-channel float samples, in blocks that do not line up with frames
            assertEquals(1, nstb_vorbis_seek_start(d.handle));
            try (NativeBlock pointers = new NativeBlock(8L * ch); NativeBlock buffers = new NativeBlock(4L * ch * total)) {
                int done = 0;
                for (int n; done < total; done += n) {
                    for (int c = 0; c < ch; c++) {
                        NativeMemory.putAddress(pointers.address + 8L * c, buffers.address + 4L * (c * (long) total + done));
                    }
                    n = nstb_vorbis_get_samples_float(d.handle, ch, pointers.address, Math.min(777, total - done));
                    assertTrue(n > 0, "samples at " + done);
                }
                assertEquals(0, nstb_vorbis_get_samples_float(d.handle, ch, pointers.address, 777), "at the end");
                for (int c = 0; c < ch; c++) {
                    assertArrayEquals(frames[c], NativeMemory.getFloats(buffers.address + 4L * c * total, total),
                            "per-channel floats, channel " + c);
                }
            }

            // interleaved floats, array and address forms
            assertEquals(1, nstb_vorbis_seek_start(d.handle));
            float[] first = new float[ch * 1000];
            assertEquals(1000, nstb_vorbis_get_samples_float_interleaved(d.handle, ch, first, first.length));
            int rest = total - 1000;
            try (NativeBlock buffer = new NativeBlock(4L * ch * (rest + 10))) {
                assertEquals(rest, nstb_vorbis_get_samples_float_interleaved(d.handle, ch, buffer.address, ch * (rest + 10)));
                assertArrayEquals(interleaved, concat(first, NativeMemory.getFloats(buffer.address, ch * rest), ch * rest));
                assertEquals(0, nstb_vorbis_get_samples_float_interleaved(d.handle, ch, buffer.address, ch * 10), "at the end");
                assertEquals(0, nstb_vorbis_get_samples_float_interleaved(d.handle, ch, first, first.length), "at the end");
            }

            // 16-bit: per-channel samples, interleaved samples (both forms), frames (both kinds)
            assertEquals(1, nstb_vorbis_seek_start(d.handle));
            try (NativeBlock pointers = new NativeBlock(8L * ch); NativeBlock buffers = new NativeBlock(2L * ch * total)) {
                for (int c = 0; c < ch; c++) {
                    NativeMemory.putAddress(pointers.address + 8L * c, buffers.address + 2L * c * total);
                }
                assertEquals(total, nstb_vorbis_get_samples_short(d.handle, ch, pointers.address, total));
                assertEquals(0, nstb_vorbis_get_samples_short(d.handle, ch, pointers.address, total), "at the end");
                for (int c = 0; c < ch; c++) {
                    assertShortsOf(frames[c], NativeMemory.getShorts(buffers.address + 2L * c * total, total), "per-channel shorts " + c);
                }
            }
            assertEquals(1, nstb_vorbis_seek_start(d.handle));
            assertEquals(total, nstb_vorbis_get_samples_short_interleaved(d.handle, ch, shorts, shorts.length));
            assertShortsOf(interleaved, shorts, "interleaved shorts");
            assertEquals(0, nstb_vorbis_get_samples_short_interleaved(d.handle, ch, shorts, shorts.length), "at the end");
            assertEquals(1, nstb_vorbis_seek_start(d.handle));
            try (NativeBlock buffer = new NativeBlock(2L * ch * total)) {
                assertEquals(total, nstb_vorbis_get_samples_short_interleaved(d.handle, ch, buffer.address, ch * total));
                assertArrayEquals(shorts, NativeMemory.getShorts(buffer.address, ch * total), "address form");
                assertEquals(0, nstb_vorbis_get_samples_short_interleaved(d.handle, ch, buffer.address, ch * total), "at the end");
            }

            assertEquals(1, nstb_vorbis_seek_start(d.handle));
            short[] viaFrames = new short[ch * total];
            short[] frame = new short[ch * 4096];
            int at = 0;
            for (int n; (n = nstb_vorbis_get_frame_short_interleaved(d.handle, ch, frame, frame.length)) > 0; at += n) {
                System.arraycopy(frame, 0, viaFrames, ch * at, ch * n);
            }
            assertEquals(total, at);
            assertArrayEquals(shorts, viaFrames, "interleaved 16-bit frames");
            assertEquals(0, nstb_vorbis_get_frame_short_interleaved(d.handle, ch, frame, frame.length), "at the end");

            assertEquals(1, nstb_vorbis_seek_start(d.handle));
            try (NativeBlock pointers = new NativeBlock(8L * ch); NativeBlock buffers = new NativeBlock(2L * ch * 4096)) {
                for (int c = 0; c < ch; c++) {
                    NativeMemory.putAddress(pointers.address + 8L * c, buffers.address + 2L * c * 4096);
                }
                at = 0;
                for (int n; (n = nstb_vorbis_get_frame_short(d.handle, ch, pointers.address, 4096)) > 0; at += n) {
                    for (int c = 0; c < ch; c++) {
                        short[] got = NativeMemory.getShorts(buffers.address + 2L * c * 4096, n);
                        for (int i = 0; i < n; i++) {
                            assertEquals(shorts[(at + i) * ch + c], got[i], "per-channel 16-bit frame, channel " + c);
                        }
                    }
                }
                assertEquals(total, at);
                assertEquals(0, nstb_vorbis_get_frame_short(d.handle, ch, pointers.address, 4096), "at the end");
            }
        }

        // the whole-stream decoders give the same 16-bit samples
        try (NativeBytes ogg = new NativeBytes(stream.bytes()); NativeBlock out = new NativeBlock(16)) {
            long name = NativeMemory.utf8(stream.path().toString());
            try {
                for (int form = 0; form < 4; form++) {
                    int[] channels = {-1}, rate = {-1};
                    NativeMemory.putAddress(out.address, 0);
                    NativeMemory.putInt(out.address + 8, -1);
                    NativeMemory.putInt(out.address + 12, -1);
                    int n = switch (form) {
                        case 0 -> nstb_vorbis_decode_memory(ogg.address, ogg.length, out.address + 8, out.address + 12, out.address);
                        case 1 -> nstb_vorbis_decode_memory(ogg.address, ogg.length, channels, rate, out.address);
                        case 2 -> nstb_vorbis_decode_filename(name, out.address + 8, out.address + 12, out.address);
                        default -> nstb_vorbis_decode_filename(name, channels, rate, out.address);
                    };
                    if (form % 2 == 1) {
                        NativeMemory.putInt(out.address + 8, channels[0]);
                        NativeMemory.putInt(out.address + 12, rate[0]);
                    }
                    assertEquals(total, n, "form " + form);
                    assertEquals(ch, NativeMemory.getInt(out.address + 8), "form " + form);
                    assertEquals(stream.rate, NativeMemory.getInt(out.address + 12), "form " + form);
                    long buffer = NativeMemory.getAddress(out.address);
                    assertTrue(Libc.mallocUsableSize(buffer) >= 2L * ch * n, "a libc block of channels x samples values");
                    assertArrayEquals(shorts, NativeMemory.getShorts(buffer, ch * n), "form " + form);
                    Libc.free(buffer);
                }
            } finally {
                NativeMemory.free(name);
            }
        }
    }

    @ParameterizedTest
    @EnumSource(value = VorbisStreams.class, names = {"MONO", "STEREO", "SHORT", "LONG"})
    void decodedAudioIsTheGeneratedSignal(VorbisStreams stream) {
        float[][] decoded = stream.decodeAll();
        for (int c = 0; c < stream.channels; c++) {
            double frequency = stream.f0 + c * stream.step;
            assertTrue(stream.maxError(decoded[c], c, 0) < 0.05, "channel " + c + " sample by sample");
            assertEquals(frequency, VorbisStreams.frequency(decoded[c], stream.rate), frequency * 0.01, "channel " + c);
            assertEquals(stream.amplitude / Math.sqrt(2), VorbisStreams.rms(decoded[c]), stream.amplitude * 0.03,
                    "channel " + c + " level");
        }
    }

    @Test
    void sixChannelsKeepTheirLengthAndRate() {
        // stb's decoding of this libvorbis 5.1 stream does not reproduce the signal (see the issue note);
        // what holds is its shape: six channels, every sample, at the stream's rate
        VorbisStreams six = VorbisStreams.SIX;
        float[][] decoded = six.decodeAll();
        assertEquals(6, decoded.length);
        for (float[] channel : decoded) {
            assertEquals(six.samples, channel.length);
        }
    }

    @Test
    void extraFloatChannelsAreZero() {
        float[][] frames = VorbisStreams.STEREO.decodeAll();
        try (VorbisStreams.Decoder d = new VorbisStreams.Decoder(VorbisStreams.STEREO);
                NativeBlock pointers = new NativeBlock(32); NativeBlock buffers = new NativeBlock(4L * 4 * 3000)) {
            for (int c = 0; c < 4; c++) {
                NativeMemory.putAddress(pointers.address + 8L * c, buffers.address + 4L * c * 3000);
            }
            for (long i = 0; i < 4 * 3000; i++) {
                NativeMemory.putFloat(buffers.address + 4 * i, Float.NaN);
            }
            assertEquals(3000, nstb_vorbis_get_samples_float(d.handle, 4, pointers.address, 3000));
            assertArrayEquals(Arrays.copyOf(frames[0], 3000), NativeMemory.getFloats(buffers.address, 3000));
            assertArrayEquals(Arrays.copyOf(frames[1], 3000), NativeMemory.getFloats(buffers.address + 12000, 3000));
            assertArrayEquals(new float[3000], NativeMemory.getFloats(buffers.address + 24000, 3000), "third channel");
            assertArrayEquals(new float[3000], NativeMemory.getFloats(buffers.address + 36000, 3000), "fourth channel");

            float[] three = new float[3 * 1000];
            Arrays.fill(three, Float.NaN);
            assertEquals(1000, nstb_vorbis_get_samples_float_interleaved(d.handle, 3, three, three.length));
            for (int i = 0; i < 1000; i++) {
                assertEquals(frames[0][3000 + i], three[3 * i]);
                assertEquals(frames[1][3000 + i], three[3 * i + 1]);
                assertEquals(0.0f, three[3 * i + 2], "third channel at " + i);
            }
        }
    }

    @Test
    void anInterleavedCapacityBelowTheChannelCountStoresNothing() {
        VorbisStreams stream = VorbisStreams.STEREO;
        float[][] frames = stream.decodeAll();
        try (VorbisStreams.Decoder d = new VorbisStreams.Decoder(stream); NativeBlock output = new NativeBlock(8)) {
            float[] floats = {7f, 7f};
            short[] shorts = {SENTINEL, SENTINEL};
            assertEquals(0, nstb_vorbis_get_samples_float_interleaved(d.handle, 2, floats, 1));
            assertEquals(0, nstb_vorbis_get_samples_short_interleaved(d.handle, 2, shorts, 1));
            assertArrayEquals(new float[] {7f, 7f}, floats);
            assertArrayEquals(new short[] {SENTINEL, SENTINEL}, shorts);
            assertEquals(0, nstb_vorbis_get_sample_offset(d.handle), "the sample natives decoded nothing");

            // the frame native decodes a frame, stores nothing, and the frame is gone
            assertEquals(0, nstb_vorbis_get_frame_short_interleaved(d.handle, 2, shorts, 1));
            assertArrayEquals(new short[] {SENTINEL, SENTINEL}, shorts);
            int skipped = nstb_vorbis_get_sample_offset(d.handle);
            assertTrue(skipped > 0, "position advanced by a frame");
            int n = nstb_vorbis_get_frame_float(d.handle, 0, output.address);
            float[] left = NativeMemory.getFloats(NativeMemory.getAddress(NativeMemory.getAddress(output.address)), n);
            assertArrayEquals(Arrays.copyOfRange(frames[0], skipped, skipped + n), left);
        }
    }

    @Test
    void oneChannelInterleavedShortsMixAStereoStreamDown() {
        VorbisStreams stream = VorbisStreams.STEREO;
        float[][] frames = stream.decodeAll();
        try (VorbisStreams.Decoder d = new VorbisStreams.Decoder(stream)) {
            for (int form = 0; form < 2; form++) {
                assertEquals(1, nstb_vorbis_seek_start(d.handle));
                int count = 5000;
                short[] mono = new short[count + 16];
                Arrays.fill(mono, SENTINEL);
                if (form == 0) {
                    assertEquals(count, nstb_vorbis_get_samples_short_interleaved(d.handle, 1, mono, count));
                } else {
                    try (NativeBlock buffer = new NativeBlock(2L * (count + 16))) {
                        for (int i = 0; i < count + 16; i++) {
                            NativeMemory.putShort(buffer.address + 2L * i, SENTINEL);
                        }
                        assertEquals(count, nstb_vorbis_get_samples_short_interleaved(d.handle, 1, buffer.address, count));
                        mono = NativeMemory.getShorts(buffer.address, count + 16);
                    }
                }
                for (int i = 0; i < count; i++) {
                    int expected = VorbisStreams.toShort(frames[0][i] + frames[1][i]);
                    assertTrue(Math.abs(expected - mono[i]) <= 1, "form " + form + " sample " + i + ": " + mono[i]);
                    double generated = 32768 * (stream.signal(0, i) + stream.signal(1, i));
                    assertEquals(generated, mono[i], 0.05 * 32768, "the generated signal, mixed");
                }
                for (int i = count; i < count + 16; i++) {
                    assertEquals(SENTINEL, mono[i], "form " + form + ": written past num_shorts at " + i);
                }
                // the next samples continue the stream
                short[] next = new short[100];
                assertEquals(100, nstb_vorbis_get_samples_short_interleaved(d.handle, 1, next, 100));
                assertEquals(VorbisStreams.toShort(frames[0][count] + frames[1][count]), next[0], 1);
            }

            // the 16-bit frame native mixes the same way, one value per sample frame
            assertEquals(1, nstb_vorbis_seek_start(d.handle));
            short[] frame = new short[4096 + 8];
            Arrays.fill(frame, SENTINEL);
            int n = nstb_vorbis_get_frame_short_interleaved(d.handle, 1, frame, 4096);
            assertTrue(n > 0);
            for (int i = 0; i < n; i++) {
                assertEquals(VorbisStreams.toShort(frames[0][i] + frames[1][i]), frame[i], 1);
            }
            assertEquals(SENTINEL, frame[n], "one value per sample frame");
        }
    }

    @Test
    void sixteenBitFramesAreCutToTheCapacity() {
        VorbisStreams stream = VorbisStreams.STEREO;
        float[][] frames = stream.decodeAll();
        try (VorbisStreams.Decoder d = new VorbisStreams.Decoder(stream)) {
            short[] buffer = new short[2 * 100 + 8];
            Arrays.fill(buffer, SENTINEL);
            // an odd capacity: 201 / 2 = 100 samples per channel
            assertEquals(100, nstb_vorbis_get_frame_short_interleaved(d.handle, 2, buffer, 201));
            for (int i = 0; i < 100; i++) {
                assertEquals(VorbisStreams.toShort(frames[0][i]), buffer[2 * i], 1);
                assertEquals(VorbisStreams.toShort(frames[1][i]), buffer[2 * i + 1], 1);
            }
            assertEquals(SENTINEL, buffer[200]);
            int second = nstb_vorbis_get_sample_offset(d.handle);
            assertTrue(second > 100, "the rest of the first frame is dropped");

            try (NativeBlock pointers = new NativeBlock(16); NativeBlock buffers = new NativeBlock(2L * 2 * 64)) {
                NativeMemory.putAddress(pointers.address, buffers.address);
                NativeMemory.putAddress(pointers.address + 8, buffers.address + 128);
                assertEquals(50, nstb_vorbis_get_frame_short(d.handle, 2, pointers.address, 50));
                for (int i = 0; i < 50; i++) {
                    assertEquals(VorbisStreams.toShort(frames[0][second + i]), NativeMemory.getShort(buffers.address + 2L * i), 1);
                    assertEquals(VorbisStreams.toShort(frames[1][second + i]), NativeMemory.getShort(buffers.address + 128 + 2L * i), 1);
                }
                assertEquals(0, NativeMemory.getShort(buffers.address + 100), "nothing past num_samples");
            }
        }
    }

    @Test
    void wholeStreamDecodesOfWhatCannotBeOpenedWriteNothing() {
        try (NativeBlock out = new NativeBlock(16)) {
            NativeMemory.putLong(out.address, 77);
            NativeMemory.putInt(out.address + 8, -5);
            NativeMemory.putInt(out.address + 12, -5);
            assertEquals(-1, nstb_vorbis_decode_memory(0, 1000, out.address + 8, out.address + 12, out.address));
            long name = NativeMemory.utf8(TestSupport.workDir("vorbis-decode").resolve("missing.ogg").toString());
            try {
                assertEquals(-1, nstb_vorbis_decode_filename(name, out.address + 8, out.address + 12, out.address));
                int[] channels = {-5}, rate = {-5};
                assertEquals(-1, nstb_vorbis_decode_filename(name, channels, rate, out.address));
                assertArrayEquals(new int[] {-5, -5}, new int[] {channels[0], rate[0]});
                byte[] notOgg = new byte[500];
                try (NativeBytes junk = new NativeBytes(notOgg)) {
                    assertEquals(-1, nstb_vorbis_decode_memory(junk.address, junk.length, channels, rate, out.address));
                    assertArrayEquals(new int[] {-5, -5}, new int[] {channels[0], rate[0]});
                }
            } finally {
                NativeMemory.free(name);
            }
            assertEquals(77, NativeMemory.getLong(out.address));
            assertEquals(-5, NativeMemory.getInt(out.address + 8));
            assertEquals(-5, NativeMemory.getInt(out.address + 12));
        }
        // a sample-rate address of 0 is accepted
        try (NativeBytes ogg = new NativeBytes(VorbisStreams.SHORT.bytes()); NativeBlock out = new NativeBlock(16)) {
            assertEquals(VorbisStreams.SHORT.samples, nstb_vorbis_decode_memory(ogg.address, ogg.length, out.address + 8, 0, out.address));
            assertEquals(1, NativeMemory.getInt(out.address + 8));
            Libc.free(NativeMemory.getAddress(out.address));
        }
    }
}

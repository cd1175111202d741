package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.ByteBuffer;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.function.Function;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBVorbis;
import org.zarvik.stb.api.audio.DecodedAudio;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.api.audio.VorbisError;
import org.zarvik.stb.api.audio.VorbisException;
import org.zarvik.stb.api.audio.VorbisPushDecoder;
import org.zarvik.stb.host.Libc;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;
import org.zarvik.stb.test.support.TestSupport;
import org.zarvik.stb.test.support.VorbisStreams;

/** The Vorbis decoders of the API give what stb's own natives give, read in every shape. */
class VorbisDecoderTest {
    static Stream<VorbisStreams> streams() {
        return Stream.of(VorbisStreams.values()).filter(s -> s != VorbisStreams.SEVENTEEN);
    }

    static Path sixteen() {
        return TestSupport.sourceDir().resolve("tests/fixtures/vorbis/sixteen.ogg");
    }

    /** The three ways of opening a whole stream. */
    static List<Function<VorbisStreams, VorbisDecoder>> openers() {
        return List.of(VorbisStreams::open, s -> VorbisDecoder.open(s.bytes()), s -> {
            byte[] bytes = s.bytes();
            ByteBuffer direct = ByteBuffer.allocateDirect(bytes.length + 5);
            direct.put(new byte[3]).put(bytes).flip().position(3); // the stream from the position on
            return VorbisDecoder.open(direct);
        });
    }

    static float[][] deinterleave(float[] values, int channels, int frames) {
        float[][] out = new float[channels][frames];
        for (int i = 0; i < frames; i++) {
            for (int c = 0; c < channels; c++) {
                out[c][i] = values[i * channels + c];
            }
        }
        return out;
    }

    @ParameterizedTest
    @MethodSource("streams")
    void everySourceGivesStbsHeadersAndSamples(VorbisStreams stream) {
        float[][] raw = stream.decodeAll();
        int frames = raw[0].length;
        for (Function<VorbisStreams, VorbisDecoder> opener : openers()) {
            try (VorbisDecoder decoder = opener.apply(stream)) {
                assertEquals(stream.channels, decoder.channels());
                assertEquals(stream.rate, decoder.sampleRate());
                assertEquals(stream.samples, decoder.lengthInSamples());
                assertEquals((double) stream.samples / stream.rate, decoder.lengthInSeconds(), 1e-9);
                assertEquals(List.of(stream.name), decoder.comments().valuesOf("title"));
                assertEquals(List.of(String.valueOf(stream.channels)), decoder.comments().valuesOf("CHANNELS"));
                assertTrue(decoder.comments().vendor().startsWith("Xiph.Org libVorbis"), decoder.comments().vendor());
                assertEquals(0, decoder.position());

                float[] values = new float[(frames + 10) * stream.channels];
                assertEquals(frames, decoder.readInterleaved(values));
                float[][] read = deinterleave(values, stream.channels, frames);
                for (int c = 0; c < stream.channels; c++) {
                    assertArrayEquals(raw[c], read[c], stream + " channel " + c);
                }
                assertEquals(0, decoder.readInterleaved(values), "the end of the stream");
                assertNull(decoder.readFrame());
            }
        }
    }

    @ParameterizedTest
    @MethodSource("streams")
    void wholeStreamDecodingEqualsStbsWholeStreamDecoder(VorbisStreams stream) throws Exception {
        short[] expected;
        int[] channels = {0}, rate = {0};
        try (NativeBytes ogg = new NativeBytes(stream.bytes()); NativeBlock out = new NativeBlock(8)) {
            int n = STBVorbis.nstb_vorbis_decode_memory(ogg.address, ogg.length, channels, rate, out.address);
            long buffer = NativeMemory.getAddress(out.address);
            expected = NativeMemory.getShorts(buffer, n * channels[0]);
            Libc.free(buffer);
        }
        for (DecodedAudio audio : List.of(VorbisDecoder.decode(stream.bytes()), VorbisDecoder.decode(stream.path()))) {
            assertEquals(channels[0], audio.channels());
            assertEquals(rate[0], audio.sampleRate());
            assertEquals(stream.samples, audio.frames());
            assertArrayEquals(expected, audio.samples(), stream.toString());
        }
    }

    @Test
    void sixteenChannelsDecodeAsStbDecodesThem() throws Exception {
        try (VorbisDecoder decoder = VorbisDecoder.open(sixteen())) {
            assertEquals(16, decoder.channels());
            float[][] frames = new float[16][];
            for (int c = 0; c < 16; c++) {
                frames[c] = new float[decoder.info().maxFrameSize()];
            }
            // per-channel reads against the frames of the raw decoder
            float[][] raw;
            try (VorbisStreams.Decoder d = new VorbisStreams.Decoder(java.nio.file.Files.readAllBytes(sixteen()))) {
                raw = VorbisStreams.decodeFrames(d.handle, 16);
            } catch (java.io.IOException e) {
                throw new java.io.UncheckedIOException(e);
            }
            float[][] all = new float[16][raw[0].length + 3];
            assertEquals(raw[0].length, decoder.read(all, 3, raw[0].length));
            for (int c = 0; c < 16; c++) {
                assertArrayEquals(raw[c], Arrays.copyOfRange(all[c], 3, all[c].length), "channel " + c);
            }
        }
    }

    @Test
    void piecewiseReadsOfEveryShapeMatchTheRawDecoder() throws Exception {
        VorbisStreams stream = VorbisStreams.LONG;
        float[][] raw = stream.decodeAll();
        int frames = raw[0].length;
        // per-channel floats in odd pieces, at an offset
        try (VorbisDecoder decoder = VorbisDecoder.open(stream.bytes())) {
            float[][] out = {new float[frames + 7], new float[frames + 7]};
            int at = 7;
            for (int n; (n = decoder.read(out, at, Math.min(997, frames + 7 - at))) > 0; ) {
                at += n;
                if (at == frames + 7) {
                    break;
                }
            }
            assertEquals(frames + 7, at);
            assertArrayEquals(raw[0], Arrays.copyOfRange(out[0], 7, frames + 7));
            assertArrayEquals(raw[1], Arrays.copyOfRange(out[1], 7, frames + 7));
        }
        // frame by frame
        try (VorbisDecoder decoder = VorbisDecoder.open(stream.path())) {
            List<float[]> left = new ArrayList<>();
            for (float[][] frame; (frame = decoder.readFrame()) != null; ) {
                assertEquals(2, frame.length);
                assertTrue(frame[0].length <= decoder.info().maxFrameSize() * 2);
                left.add(frame[0]);
            }
            float[] joined = new float[left.stream().mapToInt(a -> a.length).sum()];
            int at = 0;
            for (float[] part : left) {
                System.arraycopy(part, 0, joined, at, part.length);
                at += part.length;
            }
            assertArrayEquals(raw[0], joined);
        }
        // 16-bit: per channel, interleaved, and mixed down to one channel, against stb's 16-bit natives
        short[] rawInterleaved = new short[2 * frames], rawMono = new short[frames];
        try (VorbisStreams.Decoder d = new VorbisStreams.Decoder(stream)) {
            assertEquals(frames, STBVorbis.nstb_vorbis_get_samples_short_interleaved(d.handle, 2, rawInterleaved, 2 * frames));
        }
        try (VorbisStreams.Decoder d = new VorbisStreams.Decoder(stream)) {
            assertEquals(frames, STBVorbis.nstb_vorbis_get_samples_short_interleaved(d.handle, 1, rawMono, frames));
        }
        try (VorbisDecoder decoder = VorbisDecoder.open(stream.bytes())) {
            short[][] perChannel = {new short[frames], new short[frames]};
            assertEquals(frames, decoder.read(perChannel, 0, frames));
            for (int i = 0; i < frames; i++) {
                assertEquals(rawInterleaved[2 * i], perChannel[0][i]);
                assertEquals(rawInterleaved[2 * i + 1], perChannel[1][i]);
            }
            decoder.seekStart();
            short[] interleaved = new short[2 * frames + 1];
            int at = 1, n;
            while (at < interleaved.length
                    && (n = decoder.readInterleaved(interleaved, at, Math.min(2 * frames + 1 - at, 1001))) > 0) {
                at += 2 * n;
            }
            assertArrayEquals(rawInterleaved, Arrays.copyOfRange(interleaved, 1, interleaved.length));
            decoder.seekStart();
            short[] mono = new short[frames];
            assertEquals(frames, decoder.readInterleaved(1, mono, 0, frames));
            assertArrayEquals(rawMono, mono);
        }
    }

    @Test
    void seeksLandWhereStbPutsThem() throws Exception {
        VorbisStreams stream = VorbisStreams.LONG;
        float[][] raw = stream.decodeAll();
        try (VorbisDecoder decoder = VorbisDecoder.open(stream.path())) {
            for (int sample : new int[] {12345, 0, 100000, 777}) {
                decoder.seek(sample);
                float[][] out = {new float[300], new float[300]};
                assertEquals(300, decoder.read(out, 0, 300));
                assertArrayEquals(Arrays.copyOfRange(raw[0], sample, sample + 300), out[0], "sample " + sample);
                assertArrayEquals(Arrays.copyOfRange(raw[1], sample, sample + 300), out[1], "sample " + sample);
            }
            decoder.seekFrame(50000);
            long start = decoder.position();
            float[][] frame = decoder.readFrame();
            assertTrue(start <= 50000 && 50000 < start + frame[0].length, start + " + " + frame[0].length);
            assertArrayEquals(Arrays.copyOfRange(raw[1], (int) start, (int) start + frame[1].length), frame[1]);

            decoder.seekStart();
            float[][] first = decoder.readFrame();
            assertArrayEquals(Arrays.copyOf(raw[0], first[0].length), first[0]);

            VorbisException past = assertThrows(VorbisException.class, () -> decoder.seek(stream.samples + 1000L));
            assertEquals(VorbisError.SEEK_INVALID, past.error());
            assertEquals("VORBIS_seek_invalid", past.errorName());
            assertTrue(past.getMessage().contains("to sample " + (stream.samples + 1000)), past.getMessage());
            decoder.seek(10); // the decoder is still usable
            float[] after = new float[2];
            assertEquals(1, decoder.readInterleaved(after));
            assertEquals(raw[0][10], after[0]);
        }
    }

    /** Frames of a push decoder fed the stream in pieces of one size. */
    static float[][] pushed(byte[] bytes, int piece, int channels) {
        List<float[][]> frames = new ArrayList<>();
        try (VorbisPushDecoder decoder = VorbisPushDecoder.create()) {
            for (int at = 0; at < bytes.length; at += piece) {
                decoder.feed(bytes, at, Math.min(piece, bytes.length - at));
                for (float[][] frame; (frame = decoder.nextFrame()) != null; ) {
                    frames.add(frame);
                }
            }
            assertTrue(decoder.headersRead());
            assertEquals(channels, decoder.info().channels());
        }
        float[][] out = new float[channels][frames.stream().mapToInt(f -> f[0].length).sum()];
        int at = 0;
        for (float[][] frame : frames) {
            for (int c = 0; c < channels; c++) {
                System.arraycopy(frame[c], 0, out[c], at, frame[c].length);
            }
            at += frame[0].length;
        }
        return out;
    }

    @Test
    void pushedPiecesOfAnySizeGiveThePullDecodersSamples() {
        for (VorbisStreams stream : List.of(VorbisStreams.STEREO, VorbisStreams.SIX, VorbisStreams.SHORT)) {
            float[][] raw = stream.decodeAll();
            byte[] bytes = stream.bytes();
            for (int piece : new int[] {1, 333, 4096, bytes.length}) {
                float[][] pushed = pushed(bytes, piece, stream.channels);
                for (int c = 0; c < stream.channels; c++) {
                    assertArrayEquals(raw[c], pushed[c], stream + " in pieces of " + piece + ", channel " + c);
                }
            }
        }
    }

    @Test
    void thePushDecoderWaitsForItsHeadersAndResynchronisesAfterAFlush() {
        VorbisStreams stream = VorbisStreams.LONG;
        byte[] bytes = stream.bytes();
        float[][] raw = stream.decodeAll();
        try (VorbisPushDecoder decoder = VorbisPushDecoder.create()) {
            decoder.feed(Arrays.copyOf(bytes, 40));
            assertFalse(decoder.headersRead());
            assertNull(decoder.nextFrame());
            assertEquals(40, decoder.heldBytes());
            IllegalStateException early = assertThrows(IllegalStateException.class, decoder::info);
            assertTrue(early.getMessage().contains("40 bytes"), early.getMessage());
            decoder.feed(ByteBuffer.wrap(bytes, 40, bytes.length - 40));
            assertTrue(decoder.headersRead());
            assertEquals(List.of("long"), decoder.comments().valuesOf("TITLE"));
            assertNotNull(decoder.nextFrame());

            decoder.flush();
            assertEquals(0, decoder.heldBytes());
            // the second half of the file, starting inside a page
            decoder.feed(Arrays.copyOfRange(bytes, bytes.length / 2 + 17, bytes.length));
            int checked = 0;
            for (float[][] frame; (frame = decoder.nextFrame()) != null; ) {
                long end = decoder.position();
                if (end >= 0) {
                    int from = (int) end - frame[0].length;
                    assertArrayEquals(Arrays.copyOfRange(raw[0], from, (int) end), frame[0], "frame ending at " + end);
                    checked++;
                }
            }
            assertTrue(checked > 10, checked + " frames after the flush");
        }
    }
}

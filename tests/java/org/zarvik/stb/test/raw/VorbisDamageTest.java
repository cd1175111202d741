package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.STBVorbis.*;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Random;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.host.Libc;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;
import org.zarvik.stb.test.support.TestSupport;
import org.zarvik.stb.test.support.VorbisStreams;

/** Damaged streams: cut short, or with bytes changed in the headers or the audio pages. */
class VorbisDamageTest {
    static final VorbisStreams STREAM = VorbisStreams.LONG;
    static final byte[] BYTES = STREAM.bytes();
    static final float[][] STRAIGHT = STREAM.decodeAll();
    static final int AUDIO = VorbisOpenTest.firstAudioPage(BYTES);

    static boolean isStreamError(int error) {
        return error == VORBIS_unexpected_eof || error >= VORBIS_invalid_setup;
    }

    @ParameterizedTest
    @ValueSource(doubles = {0.3, 0.5, 0.75, 0.99})
    void aStreamCutShortYieldsAPrefixOfTheAudio(double fraction) {
        byte[] cut = Arrays.copyOf(BYTES, (int) (BYTES.length * fraction));
        float[][] decoded;
        try (VorbisStreams.Decoder d = new VorbisStreams.Decoder(cut)) {
            decoded = VorbisStreams.decodeFrames(d.handle, 2);
            int error = nstb_vorbis_get_error(d.handle);
            assertTrue(error == VORBIS__no_error || isStreamError(error), "error " + error);
        }
        int n = decoded[0].length;
        assertTrue(n > 0 && n < STREAM.samples, n + " samples");
        // all but the last frame decoded are the stream's own samples
        int safe = Math.max(0, n - 1024);
        assertArrayEquals(Arrays.copyOf(STRAIGHT[0], safe), Arrays.copyOf(decoded[0], safe));
        assertArrayEquals(Arrays.copyOf(STRAIGHT[1], safe), Arrays.copyOf(decoded[1], safe));

        // the whole-stream decoders return as many samples
        try (NativeBytes ogg = new NativeBytes(cut); NativeBlock out = new NativeBlock(16)) {
            int whole = nstb_vorbis_decode_memory(ogg.address, ogg.length, out.address + 8, 0, out.address);
            assertEquals(n, whole);
            Libc.free(NativeMemory.getAddress(out.address));
        }
    }

    @Test
    void aCutFileDecodesAsFarAsItGoes() throws Exception {
        Path file = TestSupport.workDir("vorbis-damage").resolve("cut.ogg");
        Files.write(file, Arrays.copyOf(BYTES, BYTES.length / 2));
        long name = NativeMemory.utf8(file.toString());
        try {
            int[] channels = {0}, rate = {0};
            try (NativeBlock out = new NativeBlock(8)) {
                int n = nstb_vorbis_decode_filename(name, channels, rate, out.address);
                assertTrue(n > 0 && n < STREAM.samples, n + " samples");
                assertEquals(2, channels[0]);
                assertEquals(STREAM.rate, rate[0]);
                long buffer = NativeMemory.getAddress(out.address);
                short[] shorts = NativeMemory.getShorts(buffer, 2 * Math.min(n, 10000));
                for (int i = 0; i < shorts.length / 2; i++) {
                    assertEquals(VorbisStreams.toShort(STRAIGHT[0][i]), shorts[2 * i], 1);
                }
                Libc.free(buffer);
            }
            int[] error = {-1};
            long f = nstb_vorbis_open_filename(name, error, 0);
            assertNotEquals(0, f, "error " + error[0]);
            // the length comes from the last page, which the cut removed
            int length = nstb_vorbis_stream_length_in_samples(f);
            assertTrue(length < STREAM.samples, "length " + length);
            nstb_vorbis_close(f);
        } finally {
            NativeMemory.free(name);
        }
    }

    @Test
    void cutHeadersFailToOpen() {
        for (int length : new int[] {0, 1, 27, 100, AUDIO / 2, AUDIO - 200}) {
            byte[] cut = Arrays.copyOf(BYTES, length);
            try (NativeBytes ogg = new NativeBytes(cut)) {
                int[] error = {-1};
                assertEquals(0, nstb_vorbis_open_memory(ogg.address, length, error, 0), "length " + length);
                assertTrue(isStreamError(error[0]), "length " + length + ": error " + error[0]);
                int[] channels = {-5}, rate = {-5};
                try (NativeBlock out = new NativeBlock(8)) {
                    assertEquals(-1, nstb_vorbis_decode_memory(ogg.address, length, channels, rate, out.address));
                    assertEquals(0, NativeMemory.getLong(out.address), "no buffer stored");
                }
                assertArrayEquals(new int[] {-5, -5}, new int[] {channels[0], rate[0]});
            }
        }
    }

    @Test
    void changedBytesNeverCrashTheDecoder() {
        Random random = new Random(7);
        int failedOpens = 0;
        for (int round = 0; round < 60; round++) {
            byte[] damaged = BYTES.clone();
            // the first rounds damage the headers, the rest the audio pages
            int from = round < 15 ? 0 : AUDIO, to = round < 15 ? AUDIO : damaged.length;
            for (int k = 0; k < 1 + round % 8; k++) {
                int at = from + random.nextInt(to - from);
                damaged[at] ^= (byte) (1 + random.nextInt(255));
            }
            try (NativeBytes ogg = new NativeBytes(damaged); NativeBlock out = new NativeBlock(8)) {
                int[] error = {-1};
                long f = nstb_vorbis_open_memory(ogg.address, ogg.length, error, 0);
                if (f == 0) {
                    failedOpens++;
                    assertTrue(isStreamError(error[0]) || error[0] == VORBIS_feature_not_supported
                            || error[0] == VORBIS_too_many_channels || error[0] == VORBIS_outofmem,
                            "round " + round + ": error " + error[0]);
                    continue;
                }
                int[] info = VorbisOpenTest.info(f);
                int total = 0;
                for (int n; (n = nstb_vorbis_get_frame_float(f, 0, out.address)) > 0; total += n) {
                    assertTrue(n <= 2 * info[5], "round " + round + ": frame of " + n + ", longer than a block");
                    assertTrue(total < 4 * STREAM.samples, "round " + round + ": endless stream");
                }
                int error2 = nstb_vorbis_get_error(f);
                assertTrue(error2 == VORBIS__no_error || isStreamError(error2), "round " + round + ": error " + error2);
                nstb_vorbis_close(f);
            }
        }
        assertTrue(failedOpens > 0, "damaged headers make some opens fail");
    }

    @Test
    void pushModeRecoversAtThePageAfterTheDamage() {
        byte[] damaged = BYTES.clone();
        for (int i = AUDIO + 400; i < AUDIO + 440; i++) {
            damaged[i] = (byte) 0xff;
        }
        // the end of the damaged page
        int segments = damaged[AUDIO + 26] & 0xff, length = 27 + segments;
        for (int i = 0; i < segments; i++) {
            length += damaged[AUDIO + 27 + i] & 0xff;
        }
        int pageEnd = AUDIO + length;
        int matching = 0, total = 0;
        try (VorbisPushTest.Feeder feeder = new VorbisPushTest.Feeder(damaged, 1 << 20)) {
            feeder.available = damaged.length;
            for (int n; (n = feeder.step()) >= 0; total += n) {
                assertTrue(total <= STREAM.samples, "no more samples than the stream has");
                int at = nstb_vorbis_get_sample_offset(feeder.decoder) - n;
                if (n > 0 && feeder.position > pageEnd + 1000) {
                    assertArrayEquals(Arrays.copyOfRange(STRAIGHT[0], at, at + n), feeder.frame(0, n),
                            "frame at " + at + ", after the damaged page");
                    matching++;
                }
            }
            assertEquals(damaged.length, feeder.position, "every byte used");
        }
        assertTrue(matching > 100, matching + " frames after the damage");
    }
}

package org.zarvik.stb.test.support;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBVorbis;

/**
 * The Ogg Vorbis streams that tests/fixtures/make-vorbis.sh makes, with the signal each was
 * encoded from: channel k carries a sine of f0 + k * step Hz at the given amplitude.
 */
public enum VorbisStreams {
    MONO("mono", 1, 44100, 44100, 440, 0, 0.5),
    STEREO("stereo", 2, 44100, 44100, 440, 560, 0.4),
    SIX("six", 6, 48000, 24000, 300, 300, 0.3),
    SEVENTEEN("seventeen", 17, 22050, 2205, 200, 100, 0.2),
    SHORT("short", 1, 22050, 1102, 1000, 0, 0.5),
    LONG("long", 2, 22050, 132300, 330, 110, 0.4);

    public final String name;
    public final int channels;
    public final int rate;
    /** Samples per channel of the generated signal. */
    public final int samples;
    public final double f0;
    public final double step;
    public final double amplitude;

    VorbisStreams(String name, int channels, int rate, int samples, double f0, double step, double amplitude) {
        this.name = name;
        this.channels = channels;
        this.rate = rate;
        this.samples = samples;
        this.f0 = f0;
        this.step = step;
        this.amplitude = amplitude;
    }

    public Path path() {
        return TestSupport.sourceDir().resolve("tests/fixtures/vorbis/" + name + ".ogg");
    }

    /** A decoder over the fixture's file (its read errors unchecked, for lambdas). */
    public org.zarvik.stb.api.audio.VorbisDecoder open() {
        try {
            return org.zarvik.stb.api.audio.VorbisDecoder.open(path());
        } catch (IOException e) {
            throw new java.io.UncheckedIOException(e);
        }
    }

    public byte[] bytes() {
        try {
            return Files.readAllBytes(path());
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /** The generated signal of channel k at sample n. */
    public double signal(int k, long n) {
        return amplitude * Math.sin(2 * Math.PI * (f0 + k * step) * n / rate);
    }

    /** A decoder over a native copy of the stream; closing closes the decoder and frees the copy. */
    public static final class Decoder implements AutoCloseable {
        public final long memory;
        public final int length;
        public final long handle;

        public Decoder(byte[] stream) {
            memory = NativeMemory.copyOf(stream);
            length = stream.length;
            int[] error = {-1};
            handle = STBVorbis.nstb_vorbis_open_memory(memory, length, error, 0);
            if (handle == 0) {
                NativeMemory.free(memory);
                throw new AssertionError("stream does not open: error " + error[0]);
            }
        }

        public Decoder(VorbisStreams stream) {
            this(stream.bytes());
        }

        @Override
        public void close() {
            STBVorbis.nstb_vorbis_close(handle);
            NativeMemory.free(memory);
        }
    }

    /** Every sample of a decoder from its position on, per channel, read frame by frame as floats. */
    public static float[][] decodeFrames(long decoder, int channels) {
        float[][] out = new float[channels][0];
        int total = 0;
        try (TestSupport.NativeBlock output = new TestSupport.NativeBlock(8)) {
            for (int n; (n = STBVorbis.nstb_vorbis_get_frame_float(decoder, 0, output.address)) > 0; ) {
                long array = NativeMemory.getAddress(output.address);
                for (int c = 0; c < channels; c++) {
                    float[] frame = NativeMemory.getFloats(NativeMemory.getAddress(array + 8L * c), n);
                    float[] grown = java.util.Arrays.copyOf(out[c], total + n);
                    System.arraycopy(frame, 0, grown, total, n);
                    out[c] = grown;
                }
                total += n;
            }
        }
        return out;
    }

    /** The whole stream decoded frame by frame as floats, one array per channel. */
    public float[][] decodeAll() {
        try (Decoder d = new Decoder(this)) {
            return decodeFrames(d.handle, channels);
        }
    }

    /** Largest difference between decoded samples and the generated signal, over the samples given. */
    public double maxError(float[] decoded, int channel, long firstSample) {
        double worst = 0;
        for (int i = 0; i < decoded.length; i++) {
            worst = Math.max(worst, Math.abs(decoded[i] - signal(channel, firstSample + i)));
        }
        return worst;
    }

    /** Frequency estimated from rising zero crossings over the middle of the samples. */
    public static double frequency(float[] samples, int rate) {
        int from = samples.length / 10, to = samples.length - samples.length / 10;
        int first = -1, last = -1, crossings = 0;
        for (int i = from + 1; i < to; i++) {
            if (samples[i - 1] < 0 && samples[i] >= 0) {
                if (first < 0) {
                    first = i;
                } else {
                    crossings++;
                }
                last = i;
            }
        }
        return crossings == 0 ? 0 : (double) crossings * rate / (last - first);
    }

    /** Root mean square over the middle of the samples. */
    public static double rms(float[] samples) {
        int from = samples.length / 10, to = samples.length - samples.length / 10;
        double sum = 0;
        for (int i = from; i < to; i++) {
            sum += samples[i] * (double) samples[i];
        }
        return Math.sqrt(sum / (to - from));
    }

    /** The in-memory decoder's 16-bit samples of a whole stream, as little-endian bytes (what WAV holds). */
    public static byte[] inMemoryPcm(byte[] stream) {
        short[] samples = org.zarvik.stb.api.audio.VorbisDecoder.decode(stream).samples();
        byte[] bytes = new byte[2 * samples.length];
        for (int i = 0; i < samples.length; i++) {
            bytes[2 * i] = (byte) samples[i];
            bytes[2 * i + 1] = (byte) (samples[i] >> 8);
        }
        return bytes;
    }

    /** stb's float to 16-bit conversion, computed independently: scale by 32768, round, clamp. */
    public static short toShort(double value) {
        long v = Math.round(value * 32768);
        return (short) Math.max(-32768, Math.min(32767, v));
    }
}

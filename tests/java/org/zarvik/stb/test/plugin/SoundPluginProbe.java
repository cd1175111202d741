package org.zarvik.stb.test.plugin;

import static org.zarvik.stb.test.plugin.ProbeCases.expect;
import static org.zarvik.stb.test.plugin.ProbeCases.expectEquals;
import static org.zarvik.stb.test.plugin.ProbeCases.expectThrows;

import java.io.BufferedInputStream;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FilterInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import javax.sound.sampled.AudioFileFormat;
import javax.sound.sampled.AudioFormat;
import javax.sound.sampled.AudioInputStream;
import javax.sound.sampled.AudioSystem;
import javax.sound.sampled.UnsupportedAudioFileException;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.sound.VorbisAudioFileReader;
import org.zarvik.stb.test.support.EndlessOgg;
import org.zarvik.stb.test.support.VorbisStreams;

/**
 * The Ogg Vorbis reader as a program with only the jar on its class path uses it: through
 * {@link AudioSystem} alone. Run by {@link SoundPluginTest} in a child JVM; arguments: a folder to
 * write in and the source tree (for the Ogg fixtures).
 */
public final class SoundPluginProbe {
    private SoundPluginProbe() {}

    /** The streams of tests/fixtures/vorbis read here: 1, 2, 6 and 16 channels, short and long. */
    static final List<String> STREAMS = List.of("mono", "stereo", "six", "sixteen", "short", "long");

    public static void main(String[] args) throws Exception {
        Path work = Paths.get(args[0]);
        Path fixtures = Paths.get(args[1], "tests", "fixtures", "vorbis");
        ProbeCases cases = new ProbeCases();
        for (String name : STREAMS) {
            Path ogg = fixtures.resolve(name + ".ogg");
            cases.run("fileFormat." + name, () -> fileFormat(ogg));
            for (String source : List.of("file", "stream", "url")) {
                cases.run("decode." + name + "." + source, () -> decodeEqualsWholeStream(ogg, source));
            }
            cases.run("wave." + name, () -> writeWave(ogg, work.resolve(name + ".wav")));
        }
        cases.run("channelOrder.sixteen", () -> channelOrder(fixtures.resolve("sixteen.ogg"), 200, 100));
        cases.run("skipMarkReset", () -> skipMarkReset(fixtures.resolve("long.ogg")));
        cases.run("close", () -> close(fixtures.resolve("stereo.ogg")));
        cases.run("declines", () -> declines(fixtures, work));
        cases.run("damaged", () -> damaged(fixtures.resolve("stereo.ogg"), work));
        cases.run("endless", () -> endless(fixtures.resolve("stereo.ogg")));
        cases.run("declinedStreamsReset", () -> declinedStreamsReset(fixtures.resolve("stereo.ogg"), work));
    }

    static byte[] wholeStream(Path ogg) throws Exception {
        return VorbisStreams.inMemoryPcm(Files.readAllBytes(ogg));
    }

    static void expectPcm(AudioFormat format, int channels, float rate) {
        expectEquals(AudioFormat.Encoding.PCM_SIGNED, format.getEncoding(), "encoding");
        expectEquals(16, format.getSampleSizeInBits(), "bits");
        expectEquals(false, format.isBigEndian(), "big-endian");
        expectEquals(channels, format.getChannels(), "channels");
        expectEquals(rate, format.getSampleRate(), "rate");
        expectEquals(2 * channels, format.getFrameSize(), "frame size");
    }

    static void fileFormat(Path ogg) throws Exception {
        long frames;
        int channels, rate;
        try (VorbisDecoder decoder = VorbisDecoder.open(ogg)) {
            frames = decoder.lengthInSamples();
            channels = decoder.channels();
            rate = decoder.sampleRate();
        }
        for (AudioFileFormat format : List.of(AudioSystem.getAudioFileFormat(ogg.toFile()),
                AudioSystem.getAudioFileFormat(ogg.toUri().toURL()))) {
            expectEquals("OGG", format.getType().toString(), "type");
            expectPcm(format.getFormat(), channels, rate);
            expectEquals((int) frames, format.getFrameLength(), "frame length");
            expectEquals(frames * 1_000_000 / rate, format.getProperty("duration"), "duration in microseconds");
            expectEquals(ogg.getFileName().toString().replace(".ogg", ""), format.getProperty("title"), "title");
            expectEquals("zarvik-stb tests", format.getProperty("author"), "author");
        }
        expectEquals((int) Files.size(ogg), AudioSystem.getAudioFileFormat(ogg.toFile()).getByteLength(), "byte length");
        // from a stream: the first page only, and the stream is left where it was
        byte[] bytes = Files.readAllBytes(ogg);
        BufferedInputStream in = new BufferedInputStream(new ByteArrayInputStream(bytes));
        AudioFileFormat streamed = AudioSystem.getAudioFileFormat(in);
        expectPcm(streamed.getFormat(), channels, rate);
        expectEquals(AudioSystem.NOT_SPECIFIED, streamed.getFrameLength(), "frame length from a stream");
        expect(Arrays.equals(bytes, in.readAllBytes()), "the stream was not reset");
    }

    static void decodeEqualsWholeStream(Path ogg, String source) throws Exception {
        byte[] expected = wholeStream(ogg);
        AudioInputStream audio;
        switch (source) {
            case "file":
                audio = AudioSystem.getAudioInputStream(ogg.toFile());
                break;
            case "url":
                audio = AudioSystem.getAudioInputStream(ogg.toUri().toURL());
                break;
            default:
                audio = AudioSystem.getAudioInputStream(new BufferedInputStream(Files.newInputStream(ogg)));
                break;
        }
        try (audio) {
            int frameSize = audio.getFormat().getFrameSize();
            // a stream is decoded as it is read: its length is not known
            long frames = source.equals("stream") ? AudioSystem.NOT_SPECIFIED : (long) expected.length / frameSize;
            expectEquals(frames, audio.getFrameLength(), "frame length");
            // reads of odd sizes, so chunks and frames are crossed
            ByteArrayOutputStream read = new ByteArrayOutputStream();
            byte[] buffer = new byte[frameSize * 997];
            for (int n; (n = audio.read(buffer)) > 0;) {
                read.write(buffer, 0, n);
            }
            expect(Arrays.equals(expected, read.toByteArray()), "the PCM read (" + read.size()
                    + " bytes) differs from the whole-stream decode (" + expected.length + " bytes)");
            expectEquals(-1, audio.read(buffer), "read at the end");
        }
    }

    static void writeWave(Path ogg, Path wav) throws Exception {
        Files.deleteIfExists(wav);
        try (AudioInputStream audio = AudioSystem.getAudioInputStream(ogg.toFile())) {
            int written = AudioSystem.write(audio, AudioFileFormat.Type.WAVE, wav.toFile());
            expect(written > 44, "wrote " + written + " bytes");
        }
    }

    /**
     * Channel k of the fixture carries a sine of f0 + k × step Hz (tests/fixtures/make-vorbis.sh):
     * its sign changes, counted in the PCM read through AudioSystem, give that frequency. (Streams
     * of 3 to 8 channels are reordered by the encoder to Vorbis's speaker order; 16 are not.)
     */
    static void channelOrder(Path ogg, double f0, double step) throws Exception {
        try (AudioInputStream audio = AudioSystem.getAudioInputStream(ogg.toFile())) {
            int channels = audio.getFormat().getChannels();
            byte[] pcm = audio.readAllBytes();
            int frames = pcm.length / (2 * channels);
            double seconds = frames / audio.getFormat().getSampleRate();
            for (int c = 0; c < channels; c++) {
                int changes = 0;
                short previous = 0;
                for (int n = 0; n < frames; n++) {
                    int at = 2 * (n * channels + c);
                    short v = (short) ((pcm[at] & 0xff) | pcm[at + 1] << 8);
                    if (n > 0 && (v < 0) != (previous < 0)) {
                        changes++;
                    }
                    previous = v;
                }
                double frequency = changes / (2 * seconds), wanted = f0 + c * step;
                expect(Math.abs(frequency - wanted) < 0.05 * wanted + 10, "channel " + c + " of " + channels + " is at "
                        + frequency + " Hz, not " + wanted);
            }
        }
    }

    static void skipMarkReset(Path ogg) throws Exception {
        byte[] whole = wholeStream(ogg);
        try (AudioInputStream audio = AudioSystem.getAudioInputStream(ogg.toFile())) {
            int frame = audio.getFormat().getFrameSize();
            byte[] part = new byte[frame * 3000];
            expectEquals(frame * 1000L, audio.skip(frame * 1000L), "skipped");
            expectEquals(part.length, audio.readNBytes(part, 0, part.length), "read after skip");
            expect(Arrays.equals(part, 0, part.length, whole, frame * 1000, frame * 4000), "PCM after skipping 1000 frames");
            expect(audio.markSupported(), "mark supported");
            audio.mark(Integer.MAX_VALUE);
            byte[] first = audio.readNBytes(frame * 50000); // several chunks on
            audio.reset();
            byte[] again = audio.readNBytes(first.length);
            expect(Arrays.equals(first, again), "PCM after reset");
            expect(Arrays.equals(first, 0, first.length, whole, frame * 4000, frame * 4000 + first.length), "PCM after mark");
            long left = whole.length - frame * 4000L - first.length;
            expectEquals(left, audio.skip(Long.MAX_VALUE / 2), "skip past the end stops at the end");
            expectEquals(-1, audio.read(new byte[frame]), "read at the end");
            audio.reset();
            expectEquals(first.length, audio.readNBytes(first.length).length, "reset from the end");
        }
    }

    static void close(Path ogg) throws Exception {
        AudioInputStream audio = AudioSystem.getAudioInputStream(ogg.toFile());
        expect(audio.read(new byte[400]) > 0, "first read");
        audio.close();
        audio.close();
        IOException e = expectThrows(IOException.class, () -> audio.read(new byte[400]), "read after close");
        expect(e.getMessage().contains("closed"), e.getMessage());
    }

    static void declines(Path fixtures, Path work) throws Exception {
        VorbisAudioFileReader reader = new VorbisAudioFileReader();
        // a WAV file stays with the JDK's reader
        Path wav = work.resolve("declined.wav");
        byte[] pcm = new byte[400];
        AudioFormat format = new AudioFormat(8000, 16, 1, true, false);
        AudioSystem.write(new AudioInputStream(new ByteArrayInputStream(pcm), format, 200), AudioFileFormat.Type.WAVE,
                wav.toFile());
        expectEquals(200L, AudioSystem.getAudioInputStream(wav.toFile()).getFrameLength(), "WAV through AudioSystem");
        UnsupportedAudioFileException e = expectThrows(UnsupportedAudioFileException.class,
                () -> reader.getAudioInputStream(wav.toFile()), "WAV file");
        expect(e.getMessage().contains("not an Ogg stream"), e.getMessage());
        byte[] wavBytes = Files.readAllBytes(wav);
        BufferedInputStream in = new BufferedInputStream(new ByteArrayInputStream(wavBytes));
        expectThrows(UnsupportedAudioFileException.class, () -> reader.getAudioInputStream(in), "WAV stream");
        expect(Arrays.equals(wavBytes, in.readAllBytes()), "a declined stream is reset");
        expectEquals(200L, AudioSystem.getAudioInputStream(new BufferedInputStream(new ByteArrayInputStream(wavBytes)))
                .getFrameLength(), "WAV stream through AudioSystem");
        // an Ogg stream of another codec, and more channels than stb decodes
        byte[] stereo = Files.readAllBytes(fixtures.resolve("stereo.ogg"));
        byte[] opus = stereo.clone();
        int packet = 27 + (opus[26] & 0xff);
        System.arraycopy("OpusHead".getBytes(java.nio.charset.StandardCharsets.US_ASCII), 0, opus, packet, 8);
        e = expectThrows(UnsupportedAudioFileException.class,
                () -> reader.getAudioInputStream(new BufferedInputStream(new ByteArrayInputStream(opus))), "Opus");
        expect(e.getMessage().contains("another codec"), e.getMessage());
        e = expectThrows(UnsupportedAudioFileException.class,
                () -> reader.getAudioFileFormat(fixtures.resolve("seventeen.ogg").toFile()), "17 channels");
        expect(e.getMessage().contains("17 channels"), e.getMessage());
        expectThrows(UnsupportedAudioFileException.class,
                () -> AudioSystem.getAudioInputStream(fixtures.resolve("seventeen.ogg").toFile()), "17 channels through AudioSystem");
        // a stream without mark and reset cannot be read and put back
        InputStream plain = new FilterInputStream(new ByteArrayInputStream(stereo)) {
            @Override
            public boolean markSupported() {
                return false;
            }
        };
        IOException noMark = expectThrows(IOException.class, () -> reader.getAudioInputStream(plain), "no mark");
        expect(noMark.getMessage().contains("mark"), noMark.getMessage());
    }

    /**
     * Endless sources, an InputStream and a URL whose connection knows no length: opened after
     * their headers, of unknown length, each link of the chain the whole-stream decode.
     */
    static void endless(Path ogg) throws Exception {
        byte[] stereo = Files.readAllBytes(ogg), once = wholeStream(ogg);
        EndlessOgg.Chain chain = new EndlessOgg.Chain(stereo, 2);
        BufferedInputStream in = new BufferedInputStream(chain);
        AudioFileFormat format = AudioSystem.getAudioFileFormat(in);
        expectEquals(AudioSystem.NOT_SPECIFIED, format.getFrameLength(), "frame length of the format");
        expectPcm(format.getFormat(), 2, 44100);
        // URLs of an endless stream: one whose connection reports no length, one a length too large to hold
        java.net.URL[] urls = new java.net.URL[2];
        for (int i = 0; i < urls.length; i++) {
            long length = i == 0 ? -1 : VorbisAudioFileReader.MAX_BUFFERED_URL_BYTES + 1;
            java.net.URLStreamHandler radio = new java.net.URLStreamHandler() {
                @Override
                protected java.net.URLConnection openConnection(java.net.URL url) {
                    return new java.net.URLConnection(url) {
                        @Override
                        public void connect() {}

                        @Override
                        public long getContentLengthLong() {
                            return length;
                        }

                        @Override
                        public InputStream getInputStream() {
                            return new EndlessOgg.Chain(stereo, 1);
                        }
                    };
                }
            };
            urls[i] = new java.net.URL(null, "radio://station/stream" + i + ".ogg", radio);
            expectEquals(AudioSystem.NOT_SPECIFIED, AudioSystem.getAudioFileFormat(urls[i]).getFrameLength(), "URL format");
        }
        for (AudioInputStream audio : List.of(AudioSystem.getAudioInputStream(in), AudioSystem.getAudioInputStream(urls[0]),
                AudioSystem.getAudioInputStream(urls[1]))) {
            try (audio) {
                expectEquals((long) AudioSystem.NOT_SPECIFIED, audio.getFrameLength(), "frame length");
                for (int link = 0; link < 3; link++) {
                    expect(Arrays.equals(once, audio.readNBytes(once.length)), "link " + link + " differs");
                }
            }
        }
        // what three links need, and the reader's look-ahead of two pages at most
        long link = stereo.length + 2L * (27 + 255 + 255 * 255);
        expect(chain.given <= 4 * link + 8192, chain.given + " bytes read for three links of " + link);
    }

    /** Inputs that are no Ogg Vorbis through AudioSystem: declined, or another reader's, the stream reset each time. */
    static void declinedStreamsReset(Path ogg, Path work) throws Exception {
        byte[] stereo = Files.readAllBytes(ogg);
        byte[] opus = stereo.clone();
        System.arraycopy("OpusHead".getBytes(java.nio.charset.StandardCharsets.US_ASCII), 0, opus, 27 + (opus[26] & 0xff), 8);
        byte[] noise = new byte[5000];
        new Random(7).nextBytes(noise);
        byte[][] inputs = {opus, noise, Arrays.copyOf(stereo, 40), "OggS".getBytes(java.nio.charset.StandardCharsets.US_ASCII)};
        for (byte[] input : inputs) {
            BufferedInputStream in = new BufferedInputStream(new ByteArrayInputStream(input));
            expectThrows(UnsupportedAudioFileException.class, () -> AudioSystem.getAudioInputStream(in), "declined");
            expectThrows(UnsupportedAudioFileException.class, () -> AudioSystem.getAudioFileFormat(in), "declined format");
            expect(Arrays.equals(input, in.readAllBytes()), "the stream was not reset");
        }
    }

    /** Truncated and changed streams: IOException or UnsupportedAudioFileException with a message. */
    static void damaged(Path ogg, Path work) throws Exception {
        byte[] bytes = Files.readAllBytes(ogg);
        Random random = new Random(16);
        int failures = 0, streams = 0;
        for (int i = 0; i < 300; i++) {
            byte[] damaged;
            if (i < 60) {
                damaged = Arrays.copyOf(bytes, (int) ((long) bytes.length * i / 60));
            } else {
                damaged = bytes.clone();
                for (int c = 0, changes = 1 + random.nextInt(8); c < changes; c++) {
                    int at = random.nextInt(4) == 0 ? random.nextInt(bytes.length) : random.nextInt(Math.min(bytes.length, 4000));
                    damaged[at] = (byte) random.nextInt(256);
                }
            }
            Path file = work.resolve("damaged.ogg");
            Files.write(file, damaged);
            for (boolean fromFile : new boolean[] {true, false}) {
                try (AudioInputStream audio = fromFile ? AudioSystem.getAudioInputStream(file.toFile())
                        : AudioSystem.getAudioInputStream(new BufferedInputStream(new ByteArrayInputStream(damaged)))) {
                    audio.readAllBytes();
                    streams++;
                } catch (IOException | UnsupportedAudioFileException e) {
                    expect(e.getMessage() != null && !e.getMessage().isEmpty(), "no message: " + e);
                    failures++;
                }
            }
        }
        expect(failures > 0 && streams > 0, failures + " failures and " + streams + " streams");
        Path half = work.resolve("half.ogg");
        Files.write(half, Arrays.copyOf(bytes, bytes.length / 2));
        IOException e = expectThrows(IOException.class, () -> {
            try (AudioInputStream audio = AudioSystem.getAudioInputStream(half.toFile())) {
                audio.readAllBytes();
            }
        }, "a stream cut in half");
        expect(e.getMessage().contains("Ogg Vorbis"), e.getMessage());
    }
}

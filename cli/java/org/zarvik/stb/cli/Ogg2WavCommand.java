package org.zarvik.stb.cli;

import java.io.BufferedOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.PrintStream;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Set;
import java.util.concurrent.TimeUnit;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.audio.DecodedAudio;
import org.zarvik.stb.api.audio.VorbisComments;
import org.zarvik.stb.api.audio.VorbisDecoder;

/** {@code ogg2wav IN.ogg OUT.wav}: decodes a whole Ogg Vorbis stream into a 16-bit PCM WAV file. */
final class Ogg2WavCommand implements Command {
    static final Usage USAGE = new Usage("ogg2wav", "IN.ogg OUT.wav",
            "decodes an Ogg Vorbis stream into a 16-bit PCM WAV file");

    @Override
    public List<Usage> usages() {
        return List.of(USAGE);
    }

    @Override
    public int run(String[] args) throws UsageError, Failure {
        List<String> files = Arguments.parse(USAGE, args, Set.of(), Set.of()).positional(2, "IN.ogg OUT.wav");
        Path out = OutputFile.checked(USAGE, files.get(1), List.of("wav"));
        System.out.println(convert(files.get(0), out));
        return 0;
    }

    /** Decodes IN into a WAV file at OUT; returns a line saying what was done. */
    static String convert(String in, Path out) throws Failure {
        DecodedAudio audio;
        try (VorbisDecoder decoder = InputFile.ogg(in)) {
            audio = decoder.decodeRemaining();
        } catch (StbException | IllegalStateException e) {
            throw new Failure(in + ": cannot decode: " + InputFile.reason(e));
        }
        try {
            writeWav(out, audio.samples(), audio.channels(), audio.sampleRate());
        } catch (IOException e) {
            throw new Failure(out + ": cannot write: " + InputFile.reason(e));
        }
        return String.format("%s: %d channel(s), %d Hz, %d samples (%.3f s) -> %s", in, audio.channels(),
                audio.sampleRate(), audio.frames(), (double) audio.frames() / audio.sampleRate(), out);
    }

    /** A canonical 44-byte-header PCM WAV file of interleaved 16-bit samples. */
    static void writeWav(Path out, short[] samples, int channels, int rate) throws IOException {
        long dataBytes = 2L * samples.length;
        if (dataBytes > 0xFFFFFFFFL - 36) {
            throw new IOException("too long for a WAV file: " + dataBytes + " bytes of samples");
        }
        ByteBuffer header = ByteBuffer.allocate(44).order(ByteOrder.LITTLE_ENDIAN);
        header.put("RIFF".getBytes(StandardCharsets.US_ASCII)).putInt((int) (36 + dataBytes));
        header.put("WAVEfmt ".getBytes(StandardCharsets.US_ASCII)).putInt(16);
        header.putShort((short) 1).putShort((short) channels).putInt(rate).putInt(rate * channels * 2);
        header.putShort((short) (channels * 2)).putShort((short) 16);
        header.put("data".getBytes(StandardCharsets.US_ASCII)).putInt((int) dataBytes);
        try (OutputStream file = new BufferedOutputStream(Files.newOutputStream(out))) {
            file.write(header.array());
            ByteBuffer chunk = ByteBuffer.allocate(1 << 20).order(ByteOrder.LITTLE_ENDIAN);
            for (int done = 0; done < samples.length; ) {
                int count = Math.min(chunk.capacity() / 2, samples.length - done);
                chunk.clear();
                chunk.asShortBuffer().put(samples, done, count);
                file.write(chunk.array(), 0, 2 * count);
                done += count;
            }
        }
    }

    /** Whether the file starts like an Ogg stream. */
    static boolean isOgg(String file) {
        try (InputStream in = Files.newInputStream(Path.of(file))) {
            byte[] magic = in.readNBytes(4);
            return magic.length == 4 && magic[0] == 'O' && magic[1] == 'g' && magic[2] == 'g' && magic[3] == 'S';
        } catch (IOException | RuntimeException e) {
            return false;
        }
    }

    /** Prints the channels, rate, length and comments of an Ogg Vorbis file. */
    static void describe(String file, PrintStream out) throws Failure {
        try (VorbisDecoder decoder = InputFile.ogg(file)) {
            long samples = decoder.lengthInSamples();
            out.printf("%s: Ogg Vorbis, %d channel(s), %d Hz, %d samples (%.3f s)%n", file, decoder.channels(),
                    decoder.sampleRate(), samples, decoder.lengthInSeconds());
            VorbisComments comments = decoder.comments();
            out.println("  vendor: " + comments.vendor());
            for (String comment : comments.comments()) {
                out.println("  " + comment);
            }
        } catch (StbException e) {
            throw new Failure(file + ": " + InputFile.reason(e));
        }
    }

    @Override
    public void demo(Path out) throws Exception {
        // a chord, written as WAV and encoded with oggenc (vorbis-tools, which tools/setup.sh installs)
        int rate = 44100, seconds = 2;
        short[] pcm = new short[rate * seconds * 2];
        for (int n = 0; n < rate * seconds; n++) {
            double t = (double) n / rate, fade = Math.min(1, Math.min(t, seconds - t) * 20);
            pcm[2 * n] = (short) (9000 * fade * (Math.sin(2 * Math.PI * 261.63 * t) + Math.sin(2 * Math.PI * 329.63 * t)));
            pcm[2 * n + 1] = (short) (9000 * fade * (Math.sin(2 * Math.PI * 392.00 * t) + Math.sin(2 * Math.PI * 523.25 * t)));
        }
        Path source = out.resolve("chord-source.wav");
        writeWav(source, pcm, 2, rate);
        Path ogg = out.resolve("chord.ogg");
        List<String> encode = new ArrayList<>(List.of("oggenc", "-Q", "-q", "3", "-c", "TITLE=C major chord",
                "-c", "ARTIST=zarvik-stb demo", "-o", ogg.toString(), source.toString()));
        Process process;
        try {
            process = new ProcessBuilder(encode).inheritIO().start();
        } catch (IOException e) {
            System.out.println("oggenc is not installed (vorbis-tools): no Ogg sample to decode");
            return;
        }
        if (!process.waitFor(60, TimeUnit.SECONDS) || process.exitValue() != 0) {
            System.out.println("oggenc failed: no Ogg sample to decode");
            return;
        }
        describe(ogg.toString(), System.out);
        System.out.println(convert(ogg.toString(), out.resolve("chord-decoded.wav")));
        Path broken = out.resolve("broken.ogg");
        Files.write(broken, Arrays.copyOf(Files.readAllBytes(ogg), 200));
        try {
            System.out.println(convert(broken.toString(), out.resolve("broken-decoded.wav")));
        } catch (Failure e) {
            System.out.println(e.getMessage());
        }
    }
}

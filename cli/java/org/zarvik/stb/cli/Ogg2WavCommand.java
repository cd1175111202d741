package org.zarvik.stb.cli;

import java.io.BufferedOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.PrintStream;
import java.lang.reflect.Field;
import java.lang.reflect.Modifier;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBVorbis;
import org.zarvik.stb.host.Layouts.StbVorbisComment;
import org.zarvik.stb.host.Layouts.StbVorbisInfo;
import org.zarvik.stb.host.Libc;

/** {@code ogg2wav IN.ogg OUT.wav}: decodes a whole Ogg Vorbis stream into a 16-bit PCM WAV file. */
final class Ogg2WavCommand implements Command {
    @Override
    public String name() {
        return "ogg2wav";
    }

    @Override
    public String usage() {
        return "IN.ogg OUT.wav     decodes an Ogg Vorbis stream into a 16-bit PCM WAV file";
    }

    @Override
    public int run(String[] args) throws IOException {
        if (args.length != 2) {
            System.err.println("usage: ogg2wav IN.ogg OUT.wav");
            return 2;
        }
        return convert(args[0], Path.of(args[1]), System.out) ? 0 : 1;
    }

    /** Decodes IN into a WAV file at OUT; returns whether it could. */
    static boolean convert(String in, Path out, PrintStream log) throws IOException {
        long name = NativeMemory.utf8(in);
        long results = NativeMemory.calloc(16); // output pointer, channels, sample rate
        try {
            int samples = STBVorbis.nstb_vorbis_decode_filename(name, results + 8, results + 12, results);
            if (samples < 0) {
                log.println(in + ": " + (samples == -1 ? "cannot be opened as an Ogg Vorbis stream" : "out of memory"));
                return false;
            }
            int channels = NativeMemory.getInt(results + 8), rate = NativeMemory.getInt(results + 12);
            long pcm = NativeMemory.getAddress(results);
            try {
                writeWav(out, pcm, channels, rate, samples);
            } finally {
                Libc.free(pcm); // the whole-stream buffer comes from libc's malloc
            }
            log.printf("%s: %d channel(s), %d Hz, %d samples (%.3f s) -> %s%n", in, channels, rate, samples,
                    (double) samples / rate, out);
            return true;
        } finally {
            NativeMemory.free(results);
            NativeMemory.free(name);
        }
    }

    /** A canonical 44-byte-header PCM WAV file of channels x samples 16-bit values at pcm. */
    static void writeWav(Path out, long pcm, int channels, int rate, int samples) throws IOException {
        long dataBytes = 2L * channels * samples;
        if (dataBytes > 0xFFFFFFFFL - 36) {
            throw new IOException("too long for a WAV file: " + dataBytes + " bytes of samples");
        }
        ByteBuffer header = ByteBuffer.allocate(44).order(ByteOrder.LITTLE_ENDIAN);
        header.put("RIFF".getBytes(java.nio.charset.StandardCharsets.US_ASCII)).putInt((int) (36 + dataBytes));
        header.put("WAVEfmt ".getBytes(java.nio.charset.StandardCharsets.US_ASCII)).putInt(16);
        header.putShort((short) 1).putShort((short) channels).putInt(rate).putInt(rate * channels * 2);
        header.putShort((short) (channels * 2)).putShort((short) 16);
        header.put("data".getBytes(java.nio.charset.StandardCharsets.US_ASCII)).putInt((int) dataBytes);
        try (OutputStream file = new BufferedOutputStream(Files.newOutputStream(out))) {
            file.write(header.array());
            // the samples are little-endian 16-bit values already, as this platform stores them
            for (long done = 0; done < dataBytes; ) {
                int chunk = (int) Math.min(1 << 20, dataBytes - done);
                file.write(NativeMemory.getBytes(pcm + done, chunk));
                done += chunk;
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

    /** The name of a decoder error code, as STBVorbis declares it. */
    static String errorName(int code) {
        for (Field field : STBVorbis.class.getFields()) {
            if (field.getName().startsWith("VORBIS_") && Modifier.isStatic(field.getModifiers())
                    && field.getType() == int.class) {
                try {
                    if (field.getInt(null) == code) {
                        return field.getName();
                    }
                } catch (IllegalAccessException e) {
                    break;
                }
            }
        }
        return "error " + code;
    }

    /** Prints the channels, rate, length and comments of an Ogg Vorbis file; returns whether it opened. */
    static boolean describe(String file, PrintStream out) {
        long name = NativeMemory.utf8(file);
        int[] error = {0};
        long decoder = STBVorbis.nstb_vorbis_open_filename(name, error, 0);
        NativeMemory.free(name);
        if (decoder == 0) {
            out.println(file + ": cannot open as Ogg Vorbis: " + errorName(error[0]));
            return false;
        }
        long record = NativeMemory.calloc(Math.max(StbVorbisInfo.SIZEOF, StbVorbisComment.SIZEOF));
        try {
            STBVorbis.nstb_vorbis_get_info(decoder, record);
            int rate = NativeMemory.getInt(record + StbVorbisInfo.SAMPLE_RATE);
            int channels = NativeMemory.getInt(record + StbVorbisInfo.CHANNELS);
            long samples = Integer.toUnsignedLong(STBVorbis.nstb_vorbis_stream_length_in_samples(decoder));
            out.printf("%s: Ogg Vorbis, %d channel(s), %d Hz, %d samples (%.3f s)%n", file, channels, rate, samples,
                    STBVorbis.nstb_vorbis_stream_length_in_seconds(decoder));
            STBVorbis.nstb_vorbis_get_comment(decoder, record);
            out.println("  vendor: " + NativeMemory.readUtf8(NativeMemory.getAddress(record + StbVorbisComment.VENDOR)));
            int count = NativeMemory.getInt(record + StbVorbisComment.COMMENT_LIST_LENGTH);
            long list = NativeMemory.getAddress(record + StbVorbisComment.COMMENT_LIST);
            for (int i = 0; i < count; i++) {
                out.println("  " + NativeMemory.readUtf8(NativeMemory.getAddress(list + 8L * i)));
            }
            return true;
        } finally {
            NativeMemory.free(record);
            STBVorbis.nstb_vorbis_close(decoder);
        }
    }

    @Override
    public void demo(Path out) throws Exception {
        // a chord, written as WAV and encoded with oggenc (vorbis-tools, which tools/setup.sh installs)
        int rate = 44100, seconds = 2;
        ByteBuffer pcm = ByteBuffer.allocate(rate * seconds * 4).order(ByteOrder.LITTLE_ENDIAN);
        for (int n = 0; n < rate * seconds; n++) {
            double t = (double) n / rate, fade = Math.min(1, Math.min(t, seconds - t) * 20);
            pcm.putShort((short) (9000 * fade * (Math.sin(2 * Math.PI * 261.63 * t) + Math.sin(2 * Math.PI * 329.63 * t))));
            pcm.putShort((short) (9000 * fade * (Math.sin(2 * Math.PI * 392.00 * t) + Math.sin(2 * Math.PI * 523.25 * t))));
        }
        Path source = out.resolve("chord-source.wav");
        long block = NativeMemory.copyOf(pcm.array());
        try {
            writeWav(source, block, 2, rate, rate * seconds);
        } finally {
            NativeMemory.free(block);
        }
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
        convert(ogg.toString(), out.resolve("chord-decoded.wav"), System.out);
        Path broken = out.resolve("broken.ogg");
        Files.write(broken, java.util.Arrays.copyOf(Files.readAllBytes(ogg), 200));
        convert(broken.toString(), out.resolve("broken-decoded.wav"), System.out);
    }
}

package org.zarvik.stb.sound;

import java.io.BufferedInputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.net.URL;
import java.net.URLConnection;
import java.nio.file.Files;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Objects;
import javax.sound.sampled.AudioFileFormat;
import javax.sound.sampled.AudioFormat;
import javax.sound.sampled.AudioInputStream;
import javax.sound.sampled.AudioSystem;
import javax.sound.sampled.UnsupportedAudioFileException;
import javax.sound.sampled.spi.AudioFileReader;
import org.zarvik.stb.api.audio.VorbisComments;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.api.audio.VorbisException;
import org.zarvik.stb.api.audio.VorbisPushDecoder;

/**
 * Ogg Vorbis for {@link AudioSystem}, with stb_vorbis through the safe API's
 * {@link VorbisDecoder}; found by {@code javax.sound} through
 * {@code META-INF/services/javax.sound.sampled.spi.AudioFileReader} of the jar.
 *
 * <p>Audio streams give 16-bit signed little-endian PCM (what WAV holds) with the stream's channels
 * (1 to 16) and rate, decoded a chunk at a time as they are read. Closing the audio stream closes
 * the decoder and releases its memory.
 *
 * <p>Sources:
 * <ul>
 *   <li>a {@link File} is decoded from the file, read as needed. Its audio stream's frame length
 *       is the stream's length; it supports {@code mark} without a read limit and {@code reset}
 *       (the decoder seeks back), and {@code skip} seeks forward without decoding what it passes.
 *       Of a chained file, stb decodes the first logical stream only.
 *   <li>an {@link InputStream} is decoded as it is read, through
 *       {@link VorbisPushDecoder#audioInputStream(InputStream)}, with bounded memory however long
 *       it runs (a radio stream, a pipe): the frame length is {@link AudioSystem#NOT_SPECIFIED},
 *       there is no mark or reset, and a chained stream goes on through its logical streams of the
 *       same channels and rate. Only the stream's headers are read before the audio stream is
 *       returned.
 *   <li>a {@link URL} whose connection reports its length (files, jar entries, most HTTP
 *       responses), up to {@link #MAX_BUFFERED_URL_BYTES}, is read to its end into memory,
 *       compressed, then decoded as a file is, so its length is known and {@code Clip}s can be
 *       opened. One of unknown length (an HTTP stream without a length, as radio stations send)
 *       or a longer one is decoded as it is read, as an {@link InputStream} is.
 * </ul>
 *
 * <p>Whatever is not an Ogg Vorbis stream that stb decodes, told from its first page, is declined
 * with an {@link UnsupportedAudioFileException} before anything else is read; an
 * {@link InputStream} is then reset to where it was (it must support mark and reset, as
 * {@link AudioSystem} requires; otherwise an {@link IOException} says so). Streams of other Ogg
 * codecs and Vorbis streams of more than 16 channels are declined too, so other readers get their
 * turn. A stream that is Ogg Vorbis but damaged gives an {@link IOException} with stb's reason.
 *
 * <p>{@code getAudioFileFormat} gives the channels, rate, frame length, byte length (of a file)
 * and the properties {@code "duration"} (a {@link Long}, microseconds), and, from the comments,
 * {@code "title"}, {@code "author"} (ARTIST), {@code "album"}, {@code "date"} and
 * {@code "comment"} where the stream has them, and {@code "vorbis.vendor"}. For an
 * {@link InputStream} (and a {@link URL} decoded as it is read) it reads the first page only and
 * resets the stream, so the length and comments are unknown ({@link AudioSystem#NOT_SPECIFIED},
 * no duration).
 *
 * <p>Thread safety: stateless; any number of threads may use one reader. Each audio stream is
 * used by one thread at a time.
 */
public final class VorbisAudioFileReader extends AudioFileReader {
    /** The file type of Ogg Vorbis streams, with the extension {@code ogg}. */
    public static final AudioFileFormat.Type OGG = new AudioFileFormat.Type("OGG", "ogg");

    /**
     * The largest length of a URL's stream that is read into memory first (64 MiB, over an hour
     * at usual bit rates); a longer one, or one of unknown length, is decoded as it is read.
     */
    public static final long MAX_BUFFERED_URL_BYTES = 64L << 20;

    /** Creates the reader; javax.sound does so through the service registry. */
    public VorbisAudioFileReader() {}

    @Override
    public AudioFileFormat getAudioFileFormat(InputStream stream) throws UnsupportedAudioFileException, IOException {
        OggVorbisHeader header = sniff(stream);
        return new AudioFileFormat(OGG, pcm(header.channels(), header.sampleRate()), AudioSystem.NOT_SPECIFIED);
    }

    @Override
    public AudioFileFormat getAudioFileFormat(URL url) throws UnsupportedAudioFileException, IOException {
        Objects.requireNonNull(url, "url");
        URLConnection connection = url.openConnection();
        try (InputStream in = connection.getInputStream()) {
            if (!buffered(connection)) {
                return getAudioFileFormat(new BufferedInputStream(in, OggVorbisHeader.MAX_BYTES));
            }
            byte[] stream = readAll(in, url.toString());
            try (VorbisDecoder decoder = open(stream, url.toString())) {
                return fileFormat(decoder, stream.length, url.toString());
            }
        }
    }

    @Override
    public AudioFileFormat getAudioFileFormat(File file) throws UnsupportedAudioFileException, IOException {
        Objects.requireNonNull(file, "file");
        try (VorbisDecoder decoder = open(file)) {
            return fileFormat(decoder, file.length(), file.toString());
        }
    }

    @Override
    public AudioInputStream getAudioInputStream(InputStream stream) throws UnsupportedAudioFileException, IOException {
        sniff(stream);
        return streamed(stream, "the input stream");
    }

    @Override
    public AudioInputStream getAudioInputStream(URL url) throws UnsupportedAudioFileException, IOException {
        Objects.requireNonNull(url, "url");
        URLConnection connection = url.openConnection();
        InputStream in = connection.getInputStream();
        try {
            if (!buffered(connection)) {
                InputStream buffered = new BufferedInputStream(in, OggVorbisHeader.MAX_BYTES);
                sniff(buffered);
                return streamed(buffered, url.toString()); // the audio stream closes the connection's stream
            }
            byte[] bytes = readAll(in, url.toString());
            in.close();
            return audioStream(open(bytes, url.toString()), url.toString());
        } catch (IOException | UnsupportedAudioFileException | RuntimeException | Error e) {
            in.close();
            throw e;
        }
    }

    @Override
    public AudioInputStream getAudioInputStream(File file) throws UnsupportedAudioFileException, IOException {
        Objects.requireNonNull(file, "file");
        return audioStream(open(file), file.toString());
    }

    // ---- Opening --------------------------------------------------------------------------------

    /** Reads the first page with mark and reset; the stream is back where it was either way. */
    private static OggVorbisHeader sniff(InputStream stream) throws UnsupportedAudioFileException, IOException {
        Objects.requireNonNull(stream, "stream");
        if (!stream.markSupported()) {
            throw new IOException("the input stream does not support mark and reset, which reading its header needs;"
                    + " wrap it in a BufferedInputStream");
        }
        stream.mark(OggVorbisHeader.MAX_BYTES);
        try {
            return OggVorbisHeader.read(stream);
        } finally {
            stream.reset();
        }
    }

    /**
     * Whether a URL's stream is read into memory first: when its connection reports a length of
     * at most {@link #MAX_BUFFERED_URL_BYTES}; otherwise it is decoded as it is read.
     */
    private static boolean buffered(URLConnection connection) {
        long length = connection.getContentLengthLong();
        return length >= 0 && length <= MAX_BUFFERED_URL_BYTES;
    }

    /** Decodes a sniffed stream as it is read, through the push decoder. */
    private static AudioInputStream streamed(InputStream stream, String source) throws IOException {
        try {
            return VorbisPushDecoder.audioInputStream(stream);
        } catch (VorbisException e) {
            throw new IOException("cannot open the Ogg Vorbis stream of " + source + ": " + e.getMessage(), e);
        }
    }

    private static byte[] readAll(InputStream in, String source) throws UnsupportedAudioFileException, IOException {
        InputStream buffered = in.markSupported() ? in : new BufferedInputStream(in, OggVorbisHeader.MAX_BYTES);
        sniff(buffered);
        return buffered.readAllBytes();
    }

    private static VorbisDecoder open(File file) throws UnsupportedAudioFileException, IOException {
        try (InputStream in = new BufferedInputStream(Files.newInputStream(file.toPath()), OggVorbisHeader.MAX_BYTES)) {
            sniff(in);
        }
        try {
            return VorbisDecoder.open(file.toPath());
        } catch (VorbisException e) {
            throw new IOException("cannot open the Ogg Vorbis file " + file + ": " + e.getMessage(), e);
        }
    }

    private static VorbisDecoder open(byte[] stream, String source) throws IOException {
        try {
            return VorbisDecoder.open(stream);
        } catch (VorbisException e) {
            throw new IOException("cannot open the Ogg Vorbis stream of " + source + ": " + e.getMessage(), e);
        }
    }

    private static long length(VorbisDecoder decoder, String source) throws IOException {
        try {
            return decoder.lengthInSamples();
        } catch (VorbisException e) {
            throw new IOException("cannot find the length of the Ogg Vorbis stream of " + source + ": "
                    + e.getMessage(), e);
        }
    }

    private static AudioInputStream audioStream(VorbisDecoder decoder, String source) throws IOException {
        try {
            long frames = length(decoder, source);
            return new AudioInputStream(new VorbisPcmStream(decoder, frames),
                    pcm(decoder.channels(), decoder.sampleRate()), frames);
        } catch (IOException | RuntimeException | Error e) {
            decoder.close();
            throw e;
        }
    }

    // ---- Formats -------------------------------------------------------------------------------

    private static AudioFormat pcm(int channels, int rate) {
        return new AudioFormat(AudioFormat.Encoding.PCM_SIGNED, rate, 16, channels, 2 * channels, rate, false);
    }

    private static AudioFileFormat fileFormat(VorbisDecoder decoder, long byteLength, String source) throws IOException {
        long frames = length(decoder, source);
        Map<String, Object> properties = new HashMap<>();
        properties.put("duration", frames * 1_000_000L / decoder.sampleRate());
        VorbisComments comments = decoder.comments();
        properties.put("vorbis.vendor", comments.vendor());
        String[][] fields = {{"title", "TITLE"}, {"author", "ARTIST"}, {"album", "ALBUM"}, {"date", "DATE"},
                {"comment", "COMMENT"}};
        for (String[] field : fields) {
            List<String> values = comments.valuesOf(field[1]);
            if (!values.isEmpty()) {
                properties.put(field[0], String.join("; ", values));
            }
        }
        int bytes = byteLength > Integer.MAX_VALUE ? AudioSystem.NOT_SPECIFIED : (int) byteLength;
        int frameLength = frames > Integer.MAX_VALUE ? AudioSystem.NOT_SPECIFIED : (int) frames;
        return new AudioFileFormat(OGG, pcm(decoder.channels(), decoder.sampleRate()), frameLength, properties) {
            @Override
            public int getByteLength() {
                return bytes;
            }
        };
    }
}

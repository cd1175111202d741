package org.zarvik.stb.sound;

import java.io.IOException;
import java.io.InputStream;
import javax.sound.sampled.UnsupportedAudioFileException;
import org.zarvik.stb.api.audio.VorbisDecoder;

/**
 * The Vorbis identification header at the start of an Ogg stream, read from its first page
 * without stb: enough to tell an Ogg Vorbis stream from every other input, and to give its
 * channels and rate while reading no further than the first page.
 */
record OggVorbisHeader(int channels, int sampleRate) {
    /** Bytes that always hold the first page's header, segment table and identification packet. */
    static final int MAX_BYTES = 27 + 255 + 30;

    /** Reads the header from a stream's first bytes (the caller marks and resets). */
    static OggVorbisHeader read(InputStream in) throws IOException, UnsupportedAudioFileException {
        byte[] head = new byte[MAX_BYTES];
        int length = 0;
        while (length < head.length) {
            int n = in.read(head, length, head.length - length);
            if (n < 0) {
                break;
            }
            length += n;
        }
        return parse(head, length);
    }

    static OggVorbisHeader parse(byte[] b, int length) throws UnsupportedAudioFileException {
        if (length < 4 || b[0] != 'O' || b[1] != 'g' || b[2] != 'g' || b[3] != 'S') {
            throw new UnsupportedAudioFileException("not an Ogg stream: it does not start with \"OggS\"");
        }
        if (length < 28) {
            throw new UnsupportedAudioFileException("Ogg stream cut off inside its first page header ("
                    + length + " bytes)");
        }
        int segments = b[26] & 0xff;
        int packet = 27 + segments;
        if (length < packet + 30) {
            throw new UnsupportedAudioFileException("Ogg stream cut off before the end of its first packet ("
                    + length + " bytes)");
        }
        if (b[packet] != 1 || b[packet + 1] != 'v' || b[packet + 2] != 'o' || b[packet + 3] != 'r'
                || b[packet + 4] != 'b' || b[packet + 5] != 'i' || b[packet + 6] != 's') {
            throw new UnsupportedAudioFileException("an Ogg stream of another codec than Vorbis");
        }
        int version = le32(b, packet + 7);
        int channels = b[packet + 11] & 0xff;
        int rate = le32(b, packet + 12);
        if (version != 0) {
            throw new UnsupportedAudioFileException("Vorbis version " + version + "; only version 0 exists");
        }
        if (channels < 1 || channels > VorbisDecoder.MAX_CHANNELS) {
            throw new UnsupportedAudioFileException("Ogg Vorbis stream of " + channels + " channels; stb_vorbis decodes 1 to "
                    + VorbisDecoder.MAX_CHANNELS);
        }
        if (rate <= 0) {
            throw new UnsupportedAudioFileException("Ogg Vorbis stream with a sample rate of "
                    + Integer.toUnsignedString(rate));
        }
        return new OggVorbisHeader(channels, rate);
    }

    private static int le32(byte[] b, int at) {
        return (b[at] & 0xff) | (b[at + 1] & 0xff) << 8 | (b[at + 2] & 0xff) << 16 | (b[at + 3] & 0xff) << 24;
    }
}

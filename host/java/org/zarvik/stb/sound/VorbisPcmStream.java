package org.zarvik.stb.sound;

import java.io.IOException;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.api.audio.VorbisException;
import org.zarvik.stb.api.internal.BlockInputStream;

/**
 * The 16-bit signed little-endian PCM of a Vorbis decoder, decoded a chunk at a time as it is
 * read. Skipping moves the read position only, and {@link #reset()} moves it back; the decoder
 * seeks when the next read needs bytes elsewhere than where it stands. Closing closes the decoder.
 * Not thread-safe (an {@link javax.sound.sampled.AudioInputStream} is used by one thread).
 */
final class VorbisPcmStream extends BlockInputStream {
    private static final int CHUNK_FRAMES = 4096;

    private final VorbisDecoder decoder;
    private final int frameBytes;
    private final long totalBytes;
    private final short[] samples;
    private final byte[] chunk;
    private long chunkStart; // byte position of chunk[0]
    private int chunkLength; // bytes held
    private long nextFrame; // the frame the decoder reads next
    private long position; // byte position of the next byte read
    private long mark;
    private boolean closed;

    VorbisPcmStream(VorbisDecoder decoder, long frames) {
        this.decoder = decoder;
        this.frameBytes = 2 * decoder.channels();
        this.totalBytes = frames * frameBytes;
        this.samples = new short[CHUNK_FRAMES * decoder.channels()];
        this.chunk = new byte[samples.length * 2];
    }

    @Override
    public int read(byte[] b, int off, int len) throws IOException {
        java.util.Objects.checkFromIndexSize(off, len, b.length);
        open();
        if (len == 0) {
            return 0;
        }
        if (position < chunkStart || position >= chunkStart + chunkLength) {
            if (!fill()) {
                return -1;
            }
        }
        int from = (int) (position - chunkStart);
        int n = Math.min(len, chunkLength - from);
        System.arraycopy(chunk, from, b, off, n);
        position += n;
        return n;
    }

    /** Decodes the chunk that holds {@link #position}; false at the end of the stream. */
    private boolean fill() throws IOException {
        long frame = position / frameBytes;
        try {
            if (frame != nextFrame) {
                if (frame * frameBytes >= totalBytes) {
                    return false;
                }
                decoder.seek(frame);
                nextFrame = frame;
            }
            int frames = decoder.readInterleaved(samples);
            chunkStart = frame * frameBytes;
            chunkLength = frames * frameBytes;
            nextFrame += frames;
        } catch (VorbisException e) {
            chunkLength = 0;
            throw new IOException("cannot decode the Ogg Vorbis stream at sample " + frame + ": " + e.getMessage(), e);
        }
        for (int i = 0, values = chunkLength / 2; i < values; i++) {
            short v = samples[i];
            chunk[2 * i] = (byte) v;
            chunk[2 * i + 1] = (byte) (v >> 8);
        }
        return chunkLength > position - chunkStart;
    }

    /** Moves the read position on; never past the end. The decoder seeks at the next read. */
    @Override
    public long skip(long n) throws IOException {
        open();
        if (n <= 0) {
            return 0;
        }
        long skipped = Math.min(n, Math.max(0, totalBytes - position));
        position += skipped;
        return skipped;
    }

    @Override
    public int available() throws IOException {
        open();
        return position >= chunkStart && position < chunkStart + chunkLength
                ? (int) (chunkStart + chunkLength - position) : 0;
    }

    /** Always supported, with no limit: a reset seeks back. */
    @Override
    public boolean markSupported() {
        return true;
    }

    @Override
    public synchronized void mark(int readLimit) {
        mark = position;
    }

    @Override
    public synchronized void reset() throws IOException {
        open();
        position = mark;
    }

    /** Closes the decoder and releases its memory; later calls do nothing. */
    @Override
    public void close() {
        if (!closed) {
            closed = true;
            decoder.close();
        }
    }

    private void open() throws IOException {
        if (closed) {
            throw new IOException("the Ogg Vorbis stream is closed");
        }
    }
}

package org.zarvik.stb.api.audio;

import java.io.IOException;
import java.io.InputStream;
import org.zarvik.stb.api.internal.BlockInputStream;
import java.util.Objects;
import org.zarvik.stb.api.internal.Checks;

/**
 * The 16-bit signed little-endian PCM of an Ogg Vorbis stream read from a source of unknown
 * length, through push decoders fed one checked page at a time: memory stays at two pages of
 * source bytes, the decoder's budget and one frame of PCM, however long the stream runs.
 *
 * <p>Pages of the Vorbis stream are fed as they are, so a valid stream gives the PCM of the
 * in-memory decode. A page of another logical stream that starts with a Vorbis identification
 * header, once the current one has its headers, starts a new chain: a new decoder, whose PCM
 * follows if its channels and rate are the same (an IOException otherwise). Pages of other
 * streams multiplexed with it are passed over. Where pages were lost (a gap in the page sequence,
 * as a damaged page that fails its CRC leaves), the decoder is flushed and resumes at the next page.
 *
 * <p>Thread safety: one thread reads at a time; {@link #close()} may run on any thread at any
 * time, and a read in flight then ends with an IOException.
 */
final class PushPcmStream extends BlockInputStream {
    /**
     * Fed bytes that make no frame past which the decoder is flushed: far more than any Vorbis
     * packet, and with the page fed next within what the decoder holds.
     */
    static final int MAX_HELD_BYTES = VorbisPushDecoder.MAX_PACKET_BYTES;

    /** stb's float to 16-bit conversion: the bits of x + 1.5 × 2^8 (+ 0.5 / 2^15, lost in float), less those of 384. */
    private static final float MAGIC = 1.5f * (1 << 8) + 0.5f / (1 << 15);
    private static final int ADDEND = ((150 - 15) << 23) + (1 << 22);

    private final InputStream source;
    private final OggPages pages;
    private final int memoryBudget;
    private int channels;
    private int sampleRate;
    private volatile VorbisPushDecoder decoder;
    private volatile boolean closed;
    private int serial;
    private int sequence;
    private boolean lastPageSeen;
    private boolean ended;
    /** Why the stream ended early, for every read after. */
    private String failure;
    private byte[] pcm = new byte[0];
    private int pcmAt;
    private int pcmEnd;

    private PushPcmStream(InputStream source, int memoryBudget) {
        this.source = source;
        this.pages = new OggPages(source);
        this.memoryBudget = memoryBudget;
    }

    /**
     * Opens the stream: reads the first page and the headers. On failure the decoder is closed
     * and the source left as it is.
     *
     * @throws IOException if the source fails or is no Ogg Vorbis stream, or ends inside the headers
     * @throws VorbisException if the headers are damaged or need more than the budget
     */
    static PushPcmStream open(InputStream source, int memoryBudget) throws IOException {
        Objects.requireNonNull(source, "source");
        Checks.range("memory budget", memoryBudget, VorbisDecoder.MIN_MEMORY_BUDGET, VorbisDecoder.MAX_MEMORY_BUDGET);
        PushPcmStream stream = new PushPcmStream(source, memoryBudget);
        try {
            OggPages pages = stream.pages;
            if (!pages.next() || pages.skippedBefore() > 0 || (pages.flags() & OggPages.FIRST) == 0
                    || !pages.startsVorbis()) {
                throw new IOException("not an Ogg Vorbis stream: its first bytes are no Ogg page that starts a Vorbis"
                        + " stream");
            }
            VorbisInfo info = stream.startChain();
            stream.channels = info.channels();
            stream.sampleRate = info.sampleRate();
            return stream;
        } catch (IOException | RuntimeException | Error e) {
            VorbisPushDecoder d = stream.decoder;
            if (d != null) {
                d.close();
            }
            throw e;
        }
    }

    int channels() {
        return channels;
    }

    int sampleRate() {
        return sampleRate;
    }

    /** A new decoder for the chain whose first page is the current one; reads its headers. */
    private VorbisInfo startChain() throws IOException {
        VorbisPushDecoder previous = decoder;
        VorbisPushDecoder next = VorbisPushDecoder.create(memoryBudget);
        decoder = next;
        if (closed) {
            next.close(); // close() may have read the previous decoder
        }
        if (previous != null) {
            previous.close();
        }
        serial = pages.serial();
        sequence = pages.sequence();
        lastPageSeen = (pages.flags() & OggPages.LAST) != 0;
        long chainStart = pages.offset();
        try {
            next.feed(pages.array(), pages.pageStart(), pages.pageLength());
            while (!next.headersRead()) {
                if (!pages.next()) {
                    throw new IOException("the Ogg Vorbis stream ends inside the headers of the logical stream at byte "
                            + chainStart);
                }
                if (pages.serial() == serial) {
                    feedPage(next);
                }
            }
            return next.info();
        } catch (IllegalStateException e) {
            throw closedOr(e);
        }
    }

    @Override
    public int read(byte[] b, int off, int len) throws IOException {
        Objects.checkFromIndexSize(off, len, b.length);
        ensureOpen();
        if (len == 0) {
            return 0;
        }
        try {
            while (pcmAt == pcmEnd) {
                if (failure != null) {
                    throw new IOException(failure);
                }
                if (ended || !decodeMore()) {
                    ended = true;
                    ensureOpen(); // a source closed under a read may just end
                    return -1;
                }
            }
        } catch (VorbisException e) {
            IOException failed = fail("cannot read the headers of the next logical stream: " + e.getMessage());
            failed.initCause(e);
            throw failed;
        } catch (IllegalStateException e) {
            throw closedOr(e);
        } catch (IOException e) {
            throw closed ? closedException() : e;
        }
        int n = Math.min(len, pcmEnd - pcmAt);
        System.arraycopy(pcm, pcmAt, b, off, n);
        pcmAt += n;
        return n;
    }

    /** Decodes a frame, or feeds the next page; false at the end of the stream. */
    private boolean decodeMore() throws IOException {
        VorbisPushDecoder d = decoder;
        float[][] frame = d.nextFrame();
        if (frame != null) {
            toPcm(frame);
            return true;
        }
        if (d.heldBytes() > MAX_HELD_BYTES) {
            d.flush(); // no packet is that long: damage, resume at the next page
        }
        if (!pages.next()) {
            if (pages.trailingBytes() > 0) {
                throw new IOException("the Ogg Vorbis stream ends inside a page: " + pages.trailingBytes()
                        + " bytes after byte " + pages.offset() + " make no whole page");
            }
            return false;
        }
        if (pages.serial() == serial) {
            feedPage(d);
        } else if ((pages.flags() & OggPages.FIRST) != 0) {
            if (pages.startsVorbis()) {
                VorbisInfo info = startChain();
                if (info.channels() != channels || info.sampleRate() != sampleRate) {
                    throw fail("the Ogg Vorbis stream goes on at byte " + pages.offset()
                            + " with a logical stream of " + info.channels() + " channels at " + info.sampleRate()
                            + " Hz; the audio stream has " + channels + " channels at " + sampleRate + " Hz");
                }
            } else if (lastPageSeen) {
                throw fail("the Ogg Vorbis stream goes on at byte " + pages.offset()
                        + " with a logical stream of another codec");
            }
        }
        return true;
    }

    /** Ends the stream: this read and every later one fail with the message. */
    private IOException fail(String message) {
        failure = message;
        return new IOException(message);
    }

    /**
     * Feeds the current page of the stream's own serial; flushes first where pages were lost (a
     * damaged page fails its CRC and leaves a gap in the sequence). Bytes between whole pages
     * break no packet, so they alone do not flush.
     */
    private void feedPage(VorbisPushDecoder d) {
        int expected = sequence + 1;
        sequence = pages.sequence();
        lastPageSeen |= (pages.flags() & OggPages.LAST) != 0;
        if (sequence != expected && d.headersRead()) {
            d.flush();
        }
        d.feed(pages.array(), pages.pageStart(), pages.pageLength());
    }

    /** Interleaves a frame as stb's 16-bit conversion does. */
    private void toPcm(float[][] frame) {
        int samples = frame[0].length, bytes = 2 * channels * samples;
        if (pcm.length < bytes) {
            pcm = new byte[bytes];
        }
        int at = 0;
        for (int i = 0; i < samples; i++) {
            for (int c = 0; c < channels; c++) {
                short v = toShort(frame[c][i]);
                pcm[at++] = (byte) v;
                pcm[at++] = (byte) (v >> 8);
            }
        }
        pcmAt = 0;
        pcmEnd = bytes;
    }

    static short toShort(float x) {
        int v = Float.floatToRawIntBits(x + MAGIC) - ADDEND;
        if (Integer.compareUnsigned(v + 32768, 65535) > 0) {
            v = v < 0 ? -32768 : 32767;
        }
        return (short) v;
    }

    @Override
    public int available() throws IOException {
        ensureOpen();
        return pcmEnd - pcmAt;
    }

    /**
     * Closes the decoder and the source; later calls do nothing. A read in flight on another
     * thread ends with an IOException.
     */
    @Override
    public void close() throws IOException {
        if (closed) {
            return;
        }
        closed = true;
        VorbisPushDecoder d = decoder;
        if (d != null) {
            d.close();
        }
        source.close();
    }

    private void ensureOpen() throws IOException {
        if (closed) {
            throw closedException();
        }
    }

    private IOException closedOr(IllegalStateException e) {
        if (closed) {
            return closedException();
        }
        throw e;
    }

    private static IOException closedException() {
        return new IOException("the Ogg Vorbis stream is closed");
    }
}

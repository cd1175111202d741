package org.zarvik.stb.api.audio;

import static org.zarvik.stb.STBVorbis.*;

import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.util.Objects;
import javax.sound.sampled.AudioFormat;
import javax.sound.sampled.AudioInputStream;
import javax.sound.sampled.AudioSystem;
import org.zarvik.stb.api.internal.Checks;
import org.zarvik.stb.api.internal.Lifetime;
import org.zarvik.stb.api.internal.NativeBuffer;
import org.zarvik.stb.api.internal.Scratch;
import org.zarvik.stb.host.Memory;

/**
 * An Ogg Vorbis decoder fed with the stream's bytes as they arrive (stb_vorbis's push mode), for
 * streams that are not whole in memory: a network stream, a file read piece by piece.
 *
 * <pre>{@code
 * try (VorbisPushDecoder decoder = VorbisPushDecoder.create()) {
 *     for (byte[] piece : pieces) {
 *         decoder.feed(piece);
 *         for (float[][] frame; (frame = decoder.nextFrame()) != null; ) {
 *             play(frame);   // one array per channel
 *         }
 *     }
 * }
 * }</pre>
 *
 * <p>The decoder keeps the bytes fed and not yet used. It reads the stream's headers as soon as
 * they are complete ({@link #headersRead()}); {@link #info()} and {@link #comments()} are
 * available from then on. The first frame after the headers and after every {@link #flush()}
 * yields no audio, as stb's push mode works. A damaged page is skipped: stb resynchronises on the
 * next one.
 *
 * <p>Memory: like {@link VorbisDecoder}, stb works within a budget, by default
 * {@link VorbisDecoder#DEFAULT_MEMORY_BUDGET} bytes; headers that need more fail with
 * {@link VorbisError#OUT_OF_MEMORY}. The bytes fed are held besides, until used, and at most
 * {@link #heldLimit()} of them: the larger of the budget and {@value #MAX_PACKET_BYTES} bytes,
 * plus {@value #FEED_SLACK_BYTES}. A valid stream fed in pieces of up to two Ogg pages, with its
 * frames taken between feeds, stays below it: stb needs the three header packets whole before the
 * headers are read (headers larger than the budget fail anyway), and then one whole audio packet
 * at a time, a few KiB in encoders' streams. A feed that would hold more (data that makes no
 * stream, or a whole large file fed at once) throws {@link IllegalStateException} and takes
 * nothing: the decoder stays as it was, to take frames, be flushed, or be fed smaller pieces.
 *
 * <p>{@link #close()} may be called more than once; every other method then throws
 * {@link IllegalStateException}. A decoder that becomes unreachable unclosed is freed by the
 * collector.
 *
 * <p>Thread safety: safe for use from several threads; calls on one decoder are serialised, close
 * included, which waits for a call in flight.
 */
public final class VorbisPushDecoder implements AutoCloseable {
    /**
     * The unused bytes a decoder may hold whatever its budget, less the slack: 4 MiB, far more than
     * any Vorbis audio packet, which stb needs whole (with the pages it spans) to decode it.
     */
    public static final int MAX_PACKET_BYTES = 4 << 20;
    /**
     * What a decoder may hold above its packet bound, for the feed that completes a packet: two of
     * Ogg's largest pages (27 + 255 + 255 × 255 = 65,307 bytes each).
     */
    public static final int FEED_SLACK_BYTES = 2 * OggPages.MAX_PAGE_BYTES;

    private static final int INITIAL_CAPACITY = 16 * 1024;

    private final DecoderMemory memory;
    private NativeBuffer data;
    private int start; // first byte not yet used
    private int end; // bytes held
    private int triedLength = -1; // length of the last header attempt that needed more data
    private HeaderCheck.Progress headerCheck = new HeaderCheck.Progress("reading the stream headers");
    private long handle;
    private VorbisInfo info;
    private VorbisComments comments;
    /** stb's push decoder lives in the memory area and holds nothing else, so freeing the area ends it. */
    private final Lifetime life;

    private VorbisPushDecoder(DecoderMemory memory) {
        this.memory = memory;
        this.life = Lifetime.of(this, "the Vorbis push decoder", 0, memory::close);
    }

    /**
     * A decoder with the default memory budget.
     *
     * @return the decoder, waiting for the stream's first bytes
     */
    public static VorbisPushDecoder create() {
        return create(VorbisDecoder.DEFAULT_MEMORY_BUDGET);
    }

    /**
     * A decoder with a memory budget.
     *
     * @param memoryBudget bytes stb may use, {@value VorbisDecoder#MIN_MEMORY_BUDGET} to
     *     {@value VorbisDecoder#MAX_MEMORY_BUDGET}
     * @return the decoder, waiting for the stream's first bytes
     * @throws IllegalArgumentException if the budget is out of range
     */
    public static VorbisPushDecoder create(int memoryBudget) {
        return new VorbisPushDecoder(new DecoderMemory(memoryBudget));
    }

    /**
     * Decodes an Ogg Vorbis stream as it is read from {@code source}, as 16-bit signed
     * little-endian PCM (what WAV holds) with the stream's channels and rate: for streams of
     * unknown or endless length, such as a radio stream or a pipe. Memory stays bounded however
     * long the stream runs (two Ogg pages of the source, the memory budget, one frame of PCM).
     *
     * <pre>{@code
     * try (AudioInputStream pcm = VorbisPushDecoder.audioInputStream(new URL(radio).openStream());
     *         SourceDataLine line = AudioSystem.getSourceDataLine(pcm.getFormat())) {
     *     line.open(pcm.getFormat());
     *     line.start();
     *     byte[] buffer = new byte[16384];
     *     for (int n; (n = pcm.read(buffer)) > 0; ) {
     *         line.write(buffer, 0, n);
     *     }
     * }
     * }</pre>
     *
     * <p>This call reads the source up to the end of the stream's headers and returns; it reads
     * from the first byte on, so the source must be positioned at the stream's start. The audio
     * stream's frame length is {@link AudioSystem#NOT_SPECIFIED}; it supports neither mark nor
     * reset, and skip reads what it passes. Its samples are those of {@link VorbisDecoder} over
     * the same bytes.
     *
     * <p>The source is read in Ogg pages, each checked against its CRC: bytes that make no valid
     * page are passed over, and where pages were lost (a gap in the page sequence) the decoder
     * resumes at the next page, as stb resynchronises. A new logical stream (a chained stream, as radio stations send
     * one per title) is decoded with a new decoder and follows seamlessly if it has the same
     * channels and rate; otherwise, or for a chained stream of another codec, reading fails with
     * an {@link IOException} after the audio before it. Pages of other streams multiplexed with
     * the Vorbis stream are passed over. A read fails with an {@link IOException} if the source
     * fails, if it ends inside a page (after the audio of the pages before), or if 1 MiB passes
     * without a valid page.
     *
     * <p>Closing the audio stream closes the decoder and the source. It may be called from any
     * thread, also while another thread reads: that read then fails with an {@link IOException}
     * (a read blocked in the source ends when the source's close unblocks it). One thread reads
     * at a time.
     *
     * @param source the stream's bytes from its first page on; read from the calling thread
     * @return the PCM, decoded as it is read
     * @throws IOException if the source fails, is no Ogg Vorbis stream or ends inside its headers
     * @throws VorbisException if the headers are damaged or need more than the default memory budget
     */
    public static AudioInputStream audioInputStream(InputStream source) throws IOException {
        return audioInputStream(source, VorbisDecoder.DEFAULT_MEMORY_BUDGET);
    }

    /**
     * As {@link #audioInputStream(InputStream)}, with a memory budget for each decoder (one at a
     * time: a chained stream's next decoder replaces the last).
     *
     * @param source the stream's bytes from its first page on
     * @param memoryBudget bytes stb may use, {@value VorbisDecoder#MIN_MEMORY_BUDGET} to
     *     {@value VorbisDecoder#MAX_MEMORY_BUDGET}
     * @return the PCM, decoded as it is read
     * @throws IllegalArgumentException if the budget is out of range
     * @throws IOException if the source fails, is no Ogg Vorbis stream or ends inside its headers
     * @throws VorbisException if the headers are damaged or need more than the memory budget
     */
    public static AudioInputStream audioInputStream(InputStream source, int memoryBudget) throws IOException {
        PushPcmStream pcm = PushPcmStream.open(source, memoryBudget);
        int channels = pcm.channels();
        float rate = pcm.sampleRate();
        AudioFormat format = new AudioFormat(AudioFormat.Encoding.PCM_SIGNED, rate, 16, channels, 2 * channels, rate, false);
        return new AudioInputStream(pcm, format, AudioSystem.NOT_SPECIFIED);
    }

    private void checkOpen() {
        life.ensureOpen();
    }

    /**
     * Adds the next bytes of the stream.
     *
     * @param bytes the bytes, following those fed before
     * @throws IllegalStateException after close, or if the bytes held would exceed {@link #heldLimit()}
     */
    public void feed(byte[] bytes) {
        Objects.requireNonNull(bytes, "bytes");
        feed(bytes, 0, bytes.length);
    }

    /**
     * Adds the next bytes of the stream from part of an array.
     *
     * @param bytes the array
     * @param offset first byte
     * @param length bytes to add
     * @throws IndexOutOfBoundsException if the range lies outside the array
     * @throws IllegalStateException after close, or if the bytes held would exceed {@link #heldLimit()}
     */
    public synchronized void feed(byte[] bytes, int offset, int length) {
        checkOpen();
        Objects.requireNonNull(bytes, "bytes");
        Checks.fromIndexSize(offset, length, bytes.length);
        Memory.putBytes(room(length), bytes, offset, length);
        end += length;
    }

    /**
     * Adds the remaining bytes of a buffer; its position moves to its limit.
     *
     * @param bytes the bytes, following those fed before
     * @throws IllegalStateException after close, or if the bytes held would exceed {@link #heldLimit()}
     */
    public synchronized void feed(ByteBuffer bytes) {
        checkOpen();
        Objects.requireNonNull(bytes, "bytes");
        int length = bytes.remaining();
        long at = room(length);
        Memory.view(at, length).put(bytes);
        end += length;
    }

    /**
     * The most bytes fed and not yet used that the decoder holds: the larger of its memory budget
     * and {@value #MAX_PACKET_BYTES}, plus {@value #FEED_SLACK_BYTES} (at most 2<sup>31</sup> − 9).
     *
     * @return the limit in bytes
     * @throws IllegalStateException after close
     */
    public synchronized int heldLimit() {
        checkOpen();
        return limit();
    }

    private int limit() {
        return (int) Math.min(Integer.MAX_VALUE - 8, (long) Math.max(memory.budget, MAX_PACKET_BYTES) + FEED_SLACK_BYTES);
    }

    /** The address where {@code length} more bytes go, after making room for them. */
    private long room(int length) {
        int held = end - start, limit = limit();
        if ((long) held + length > limit) {
            throw new IllegalStateException("feeding " + length + " bytes would make the Vorbis push decoder hold "
                    + ((long) held + length) + " unused bytes, over its limit of " + limit + " (" + held
                    + " held): no valid stream needs as many; take the frames (nextFrame) between feeds, feed smaller"
                    + " pieces, or flush() bytes that make no stream");
        }
        if (data == null) {
            data = NativeBuffer.allocate(Math.max(INITIAL_CAPACITY, length));
        } else if (end + length > data.size()) {
            if (held + length <= data.size() / 2) {
                Memory.copy(data.address() + start, data.address(), held);
            } else {
                NativeBuffer larger = NativeBuffer.allocate(Math.min(limit,
                        Math.max(2 * data.size(), (long) held + length)));
                Memory.copy(data.address() + start, larger.address(), held);
                data.close();
                data = larger;
            }
            start = 0;
            end = held;
        }
        return data.address() + end;
    }

    /**
     * Whether the stream's headers have been read. Reads them if the bytes fed complete them.
     *
     * @return true once {@link #info()} and {@link #comments()} are available
     * @throws VorbisException if the headers are damaged, or need more than the memory budget
     * @throws IllegalStateException after close
     */
    public synchronized boolean headersRead() {
        checkOpen();
        return handle != 0 || tryOpen();
    }

    private boolean tryOpen() {
        int held = end - start;
        if (held == 0 || held == triedLength) {
            return false;
        }
        // stb takes sizes from the headers as it reads them: check them whole first, waiting for the rest
        if (headerCheck.check(data.view(start, held)) == HeaderCheck.Result.INCOMPLETE) {
            if (held > memory.budget) {
                throw HeaderCheck.tooLarge("reading the stream headers", memory.budget);
            }
            triedLength = held;
            return false;
        }
        long out = Scratch.of(8);
        Memory.putInt(out, 0);
        Memory.putInt(out + 4, VORBIS__no_error);
        long f = nstb_vorbis_open_pushdata(data.address() + start, held, out, out + 4, memory.record());
        int consumed = Memory.getInt(out), error = Memory.getInt(out + 4);
        if (f == 0) {
            if (error == VORBIS_need_more_data) {
                triedLength = held;
                return false;
            }
            throw VorbisDecoder.openFailure("reading the stream headers", error, memory);
        }
        handle = f;
        try {
            info = memory.checkedInfo(f, "reading the stream headers");
        } catch (VorbisException e) {
            nstb_vorbis_close(f);
            handle = 0;
            throw e;
        }
        comments = DecoderMemory.comments(f);
        start += consumed;
        return true;
    }

    /**
     * The stream's header information.
     *
     * @return the info
     * @throws IllegalStateException after close, or before the headers are read
     * @throws VorbisException if the headers are damaged
     */
    public synchronized VorbisInfo info() {
        requireHeaders();
        return info;
    }

    /**
     * The stream's comment header.
     *
     * @return the vendor string and comments
     * @throws IllegalStateException after close, or before the headers are read
     * @throws VorbisException if the headers are damaged
     */
    public synchronized VorbisComments comments() {
        requireHeaders();
        return comments;
    }

    private void requireHeaders() {
        if (!headersRead()) {
            throw new IllegalStateException("the stream's headers are not complete yet: " + (end - start) + " bytes fed");
        }
    }

    /**
     * Decodes the next frame from the bytes fed.
     *
     * @return one array of samples per channel, or null when the bytes held do not complete a
     *     further frame (feed more)
     * @throws VorbisException if the headers are damaged, or need more than the memory budget
     * @throws IllegalStateException after close
     */
    public synchronized float[][] nextFrame() {
        checkOpen();
        if (handle == 0 && !tryOpen()) {
            return null;
        }
        long out = Scratch.of(16);
        while (end > start) {
            int used = nstb_vorbis_decode_frame_pushdata(handle, data.address() + start, end - start, 0, out, out + 8);
            int samples = Memory.getInt(out + 8);
            if (used == 0 && samples == 0) {
                nstb_vorbis_get_error(handle); // VORBIS_need_more_data
                return null;
            }
            start += used;
            if (samples > 0) {
                return DecoderMemory.frame(Memory.getLong(out), info.channels(), samples);
            }
        }
        return null;
    }

    /**
     * Forgets the bytes held and tells stb that the next bytes fed do not continue them, as after
     * a seek in the source. Frames resume at the next Ogg page. Before the headers are read, only
     * the bytes are forgotten.
     *
     * @throws IllegalStateException after close
     */
    public synchronized void flush() {
        checkOpen();
        start = end = 0;
        triedLength = -1;
        if (handle == 0) {
            headerCheck = new HeaderCheck.Progress("reading the stream headers");
        }
        if (handle != 0) {
            nstb_vorbis_flush_pushdata(handle);
        }
    }

    /**
     * The position, in samples per channel, of the first sample of the next frame.
     *
     * @return the position, or -1 while the decoder does not know it (before the first frame and after {@link #flush()})
     * @throws IllegalStateException after close
     */
    public synchronized long position() {
        checkOpen();
        return handle == 0 ? -1 : nstb_vorbis_get_sample_offset(handle);
    }

    /**
     * Bytes fed and not yet used.
     *
     * @return the count
     * @throws IllegalStateException after close
     */
    public synchronized int heldBytes() {
        checkOpen();
        return end - start;
    }

    /** Closes the decoder and frees its memory and the bytes held; later calls do nothing. */
    @Override
    public synchronized void close() {
        if (!life.isClosed()) {
            nstb_vorbis_close(handle);
            handle = 0;
            life.close();
            if (data != null) {
                data.close();
                data = null;
            }
        }
    }
}

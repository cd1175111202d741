package org.zarvik.stb.api.audio;

import static org.zarvik.stb.STBVorbis.*;

import java.nio.ByteBuffer;
import java.io.IOException;
import java.nio.ByteOrder;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Objects;
import java.util.function.Supplier;
import org.zarvik.stb.api.internal.Checks;
import org.zarvik.stb.api.internal.FileBytes;
import org.zarvik.stb.api.internal.Lifetime;
import org.zarvik.stb.api.internal.NativeBuffer;
import org.zarvik.stb.api.internal.Scratch;
import org.zarvik.stb.host.Memory;

/**
 * An Ogg Vorbis decoder over a whole stream (stb_vorbis's pull mode), opened from a file, a byte
 * array or a buffer. It reads the stream on demand, seeks, and reads samples into Java arrays.
 *
 * <p>Every decoder works within a memory budget: stb_vorbis takes all its memory, the decoder
 * object included, from one area of that many bytes that the decoder owns, never from libc. A
 * stream that needs more fails with {@link VorbisError#OUT_OF_MEMORY}, so a small damaged file
 * cannot make the decoder take gigabytes and seconds. The default,
 * {@value #DEFAULT_MEMORY_BUDGET} bytes, holds the setup of common streams several times over
 * (a 48 kHz six-channel stream keeps about 470 KB); each open method has a form with a budget.
 * Untouched pages of the area are never committed by the system. Before stb reads the headers,
 * the API checks the sizes in them that stb would compute as ints (comment lengths, codebook
 * lookup tables): a wrapped size that libc refuses would be granted by the area.
 *
 * <p>Reads return the number of samples per channel stored, fewer than asked only at the end of
 * the stream; at the end they return 0. When the stream stops on a damaged or missing page, the
 * samples up to there are returned first and the next read throws a {@link VorbisException}
 * with stb's reason.
 *
 * <p>{@link #close()} releases the decoder, its file and its memory; it may be called more than
 * once, and every other method then throws {@link IllegalStateException}. A decoder that becomes
 * unreachable unclosed is released by the collector (its file stays open until then: close it).
 *
 * <p>Thread safety: safe for use from several threads; calls on one decoder are serialised, close
 * included, which waits for a call in flight. Different decoders work in parallel.
 */
public final class VorbisDecoder implements AutoCloseable {
    /** The memory budget of the open methods without one: 4 MiB. */
    public static final int DEFAULT_MEMORY_BUDGET = 4 << 20;
    /** The smallest memory budget accepted: 4 KiB (no stream opens with less). */
    public static final int MIN_MEMORY_BUDGET = 4096;
    /** The largest memory budget accepted, stb's limit. */
    public static final int MAX_MEMORY_BUDGET = Integer.MAX_VALUE & ~7;
    /** The most channels stb decodes, and the most a read may ask for. */
    public static final int MAX_CHANNELS = 16;

    /** Bytes of the native block that reads go through before they are copied to Java arrays. */
    private static final int CHUNK_BYTES = 64 * 1024;
    /** Room for the channel pointers of the per-channel reads, at the start of the chunk block. */
    private static final int POINTERS = 8 * MAX_CHANNELS;

    private final String source;
    private final DecoderMemory memory;
    private final NativeBuffer stream; // the stream for memory decoders, else null
    private final VorbisInfo info;
    private final VorbisComments comments;
    private final long handle;
    private final Lifetime life;
    private NativeBuffer chunk;
    private ByteBuffer chunkView;
    private int pendingError;

    private VorbisDecoder(String source, DecoderMemory memory, NativeBuffer stream, long handle) {
        this.source = source;
        this.memory = memory;
        this.stream = stream;
        this.handle = handle;
        this.life = Lifetime.of(this, "the Vorbis decoder of " + source, 0, new Free(handle, memory, stream));
        VorbisInfo checked;
        try {
            checked = memory.checkedInfo(handle, "opening " + source);
        } catch (VorbisException e) {
            life.close();
            throw e;
        }
        info = checked;
        comments = DecoderMemory.comments(handle);
    }

    /**
     * Opens a file with the default memory budget.
     *
     * @param file the Ogg Vorbis file, of any file system
     * @return the decoder, positioned at the first sample
     * @throws IOException if the file cannot be read ({@link java.nio.file.NoSuchFileException}, ...),
     *     is empty, a directory, not a regular file or larger than 2 GiB; the message names it
     * @throws VorbisException if it is not a stream stb decodes
     */
    public static VorbisDecoder open(Path file) throws IOException {
        return open(file, DEFAULT_MEMORY_BUDGET);
    }

    /**
     * Opens a file. The file is read whole through its file system (default, zip, in-memory) and
     * decoded from memory, so what the header check reads is what stb decodes; the decoder holds
     * the bytes until {@link #close()}.
     *
     * @param file the Ogg Vorbis file, of any file system
     * @param memoryBudget bytes the decoder may use, {@value #MIN_MEMORY_BUDGET} to {@value #MAX_MEMORY_BUDGET}
     * @return the decoder, positioned at the first sample
     * @throws IOException if the file cannot be read ({@link java.nio.file.NoSuchFileException}, ...),
     *     is empty, a directory, not a regular file or larger than 2 GiB; the message names it
     * @throws IllegalArgumentException if the budget is out of range
     * @throws VorbisException if it is not a stream stb decodes within the budget
     */
    public static VorbisDecoder open(Path file, int memoryBudget) throws IOException {
        Objects.requireNonNull(file, "file");
        DecoderMemory memory = new DecoderMemory(memoryBudget);
        NativeBuffer copy;
        try {
            copy = FileBytes.readNative(file, Integer.MAX_VALUE, "an Ogg Vorbis stream", 0);
        } catch (IOException | RuntimeException | Error e) {
            memory.close();
            throw e;
        }
        return openMemory(file.toString(), memory, copy);
    }

    /**
     * Opens a stream held in a byte array, with the default memory budget. The decoder works on a
     * copy; the array may change afterwards.
     *
     * @param stream the whole Ogg Vorbis stream
     * @return the decoder, positioned at the first sample
     * @throws VorbisException if it is not a stream stb decodes
     */
    public static VorbisDecoder open(byte[] stream) {
        return open(stream, DEFAULT_MEMORY_BUDGET);
    }

    /**
     * Opens a stream held in a byte array. The decoder works on a copy; the array may change
     * afterwards.
     *
     * @param stream the whole Ogg Vorbis stream
     * @param memoryBudget bytes the decoder may use, {@value #MIN_MEMORY_BUDGET} to {@value #MAX_MEMORY_BUDGET}
     * @return the decoder, positioned at the first sample
     * @throws IllegalArgumentException if the budget is out of range
     * @throws VorbisException if it is not a stream stb decodes within the budget
     */
    public static VorbisDecoder open(byte[] stream, int memoryBudget) {
        Objects.requireNonNull(stream, "stream");
        return openCopy(memoryBudget, stream.length, () -> NativeBuffer.copyOf(stream, 0, stream.length, 0));
    }

    /**
     * Opens the remaining bytes of a buffer as a stream, with the default memory budget. The
     * decoder works on a copy; the buffer's position does not change.
     *
     * @param stream the whole Ogg Vorbis stream, from position to limit
     * @return the decoder, positioned at the first sample
     * @throws VorbisException if it is not a stream stb decodes
     */
    public static VorbisDecoder open(ByteBuffer stream) {
        return open(stream, DEFAULT_MEMORY_BUDGET);
    }

    /**
     * Opens the remaining bytes of a buffer as a stream. The decoder works on a copy; the buffer's
     * position does not change.
     *
     * @param stream the whole Ogg Vorbis stream, from position to limit
     * @param memoryBudget bytes the decoder may use, {@value #MIN_MEMORY_BUDGET} to {@value #MAX_MEMORY_BUDGET}
     * @return the decoder, positioned at the first sample
     * @throws IllegalArgumentException if the budget is out of range
     * @throws VorbisException if it is not a stream stb decodes within the budget
     */
    public static VorbisDecoder open(ByteBuffer stream, int memoryBudget) {
        Objects.requireNonNull(stream, "stream");
        return openCopy(memoryBudget, stream.remaining(), () -> NativeBuffer.copyOf(stream, 0));
    }

    /** Opens a native copy of a stream of {@code length} bytes held in Java memory. */
    private static VorbisDecoder openCopy(int memoryBudget, int length, Supplier<NativeBuffer> copier) {
        DecoderMemory memory = new DecoderMemory(memoryBudget);
        NativeBuffer copy;
        try {
            copy = copier.get();
        } catch (RuntimeException | Error e) {
            memory.close();
            throw e;
        }
        return openMemory("a stream of " + length + " bytes", memory, copy);
    }

    private static VorbisDecoder openMemory(String source, DecoderMemory memory, NativeBuffer copy) {
        try {
            HeaderCheck.checkWhole(copy.view(0, copy.size()), "opening " + source);
        } catch (VorbisException e) {
            copy.close();
            memory.close();
            throw e;
        }
        long errorAddress = Scratch.of(4);
        Memory.putInt(errorAddress, VORBIS__no_error);
        long handle = nstb_vorbis_open_memory(copy.address(), (int) copy.size(), errorAddress, memory.record());
        int error = Memory.getInt(errorAddress);
        if (handle == 0) {
            copy.close();
            memory.close();
            throw openFailure("opening " + source, error, memory);
        }
        return new VorbisDecoder(source, memory, copy, handle);
    }

    static VorbisException openFailure(String what, int error, DecoderMemory memory) {
        // stb's header parser gives up on a few damaged setups without recording an error
        String detail = error == VORBIS_outofmem ? memory.outOfMemoryDetail()
                : error == VORBIS__no_error ? "stb_vorbis refused the headers without naming an error" : null;
        return new VorbisException(what, error, detail);
    }

    /**
     * Decodes a whole file to interleaved 16-bit samples, with the default memory budget.
     *
     * @param file the Ogg Vorbis file, of any file system
     * @return the samples, with the stream's channels and sample rate
     * @throws IOException if the file cannot be read, as {@link #open(Path)} says
     * @throws VorbisException if it cannot be decoded
     */
    public static DecodedAudio decode(Path file) throws IOException {
        try (VorbisDecoder decoder = open(file)) {
            return decoder.decodeRemaining();
        }
    }

    /**
     * Decodes a whole stream held in a byte array to interleaved 16-bit samples, with the default
     * memory budget.
     *
     * @param stream the whole Ogg Vorbis stream
     * @return the samples, with the stream's channels and sample rate
     * @throws VorbisException if it cannot be opened or decoded
     */
    public static DecodedAudio decode(byte[] stream) {
        try (VorbisDecoder decoder = open(stream)) {
            return decoder.decodeRemaining();
        }
    }

    /** The handle, for the methods, which are serialised with close. */
    private long handle() {
        life.ensureOpen();
        return handle;
    }

    /**
     * The stream's header information and the decoder's memory needs.
     *
     * @return the info
     * @throws IllegalStateException after close
     */
    public synchronized VorbisInfo info() {
        handle();
        return info;
    }

    /**
     * Channels of the stream.
     *
     * @return 1 to 16
     * @throws IllegalStateException after close
     */
    public synchronized int channels() {
        handle();
        return info.channels();
    }

    /**
     * Sample frames per second.
     *
     * @return the sample rate
     * @throws IllegalStateException after close
     */
    public synchronized int sampleRate() {
        handle();
        return info.sampleRate();
    }

    /**
     * The memory budget the decoder was opened with.
     *
     * @return bytes
     * @throws IllegalStateException after close
     */
    public synchronized int memoryBudget() {
        handle();
        return memory.budget;
    }

    /**
     * The stream's comment header.
     *
     * @return the vendor string and comments
     * @throws IllegalStateException after close
     */
    public synchronized VorbisComments comments() {
        handle();
        return comments;
    }

    /**
     * The stream's length in samples per channel, from its last page.
     *
     * @return the length
     * @throws VorbisException if stb cannot find the length
     * @throws IllegalStateException after close
     */
    public synchronized long lengthInSamples() {
        long f = handle();
        long length = Integer.toUnsignedLong(nstb_vorbis_stream_length_in_samples(f));
        if (length == 0) {
            int error = nstb_vorbis_get_error(f);
            if (error != VORBIS__no_error) {
                throw new VorbisException("finding the length of " + source, error, null);
            }
        }
        return length;
    }

    /**
     * The stream's length in seconds: {@link #lengthInSamples()} divided by the sample rate.
     *
     * @return the length
     * @throws VorbisException if stb cannot find the length
     * @throws IllegalStateException after close
     */
    public synchronized double lengthInSeconds() {
        return (double) lengthInSamples() / info.sampleRate();
    }

    /**
     * stb's sample offset: the position, in samples per channel, of the first sample of the next
     * frame that stb decodes. Between frames it is the position of the next sample read; after a
     * {@link #seek} into the middle of a frame, or a read that stopped inside one, it is the end
     * of that frame.
     *
     * @return the position, or -1 while the decoder does not know it
     * @throws IllegalStateException after close
     */
    public synchronized long position() {
        return nstb_vorbis_get_sample_offset(handle());
    }

    /**
     * Seeks so that the next sample read is {@code sample}.
     *
     * @param sample a position in samples per channel, 0 to 2<sup>32</sup> − 1
     * @throws IllegalArgumentException if the position is outside that range
     * @throws VorbisException if stb cannot seek there ({@code VORBIS_seek_invalid} past the end)
     * @throws IllegalStateException after close
     */
    public synchronized void seek(long sample) {
        long f = handle();
        Checks.range("sample", sample, 0, 0xFFFF_FFFFL);
        pendingError = VORBIS__no_error;
        if (nstb_vorbis_seek(f, (int) sample) == 0) {
            throw new VorbisException("seeking " + source + " to sample " + sample, nstb_vorbis_get_error(f), null);
        }
    }

    /**
     * Seeks to the start of the frame that holds {@code sample}: the next {@link #readFrame()}
     * returns that frame. Cheaper than {@link #seek(long)}.
     *
     * @param sample a position in samples per channel, 0 to 2<sup>32</sup> − 1
     * @throws IllegalArgumentException if the position is outside that range
     * @throws VorbisException if stb cannot seek there
     * @throws IllegalStateException after close
     */
    public synchronized void seekFrame(long sample) {
        long f = handle();
        Checks.range("sample", sample, 0, 0xFFFF_FFFFL);
        pendingError = VORBIS__no_error;
        if (nstb_vorbis_seek_frame(f, (int) sample) == 0) {
            throw new VorbisException("seeking " + source + " to the frame of sample " + sample, nstb_vorbis_get_error(f), null);
        }
    }

    /**
     * Seeks back to the first sample.
     *
     * @throws VorbisException if stb cannot seek
     * @throws IllegalStateException after close
     */
    public synchronized void seekStart() {
        long f = handle();
        pendingError = VORBIS__no_error;
        if (nstb_vorbis_seek_start(f) == 0) {
            throw new VorbisException("seeking " + source + " to its start", nstb_vorbis_get_error(f), null);
        }
    }

    /**
     * Decodes the next frame, one float array per stream channel.
     *
     * @return the frame's samples, or null at the end of the stream
     * @throws VorbisException if the stream stopped on damaged data
     * @throws IllegalStateException after close
     */
    public synchronized float[][] readFrame() {
        long f = handle();
        throwPending();
        long output = Scratch.of(8);
        int n = nstb_vorbis_get_frame_float(f, 0, output);
        if (n <= 0) {
            endOfData(f);
            throwPending();
            return null;
        }
        return DecoderMemory.frame(Memory.getLong(output), info.channels(), n);
    }

    /**
     * Reads interleaved 16-bit samples with the stream's channels.
     *
     * @param destination the array; filled from index 0
     * @return samples per channel stored: {@code destination.length / channels()} but at the end
     * @throws VorbisException if the stream stopped on damaged data
     * @throws IllegalStateException after close
     */
    public int readInterleaved(short[] destination) {
        Objects.requireNonNull(destination, "destination");
        return readInterleaved(destination, 0, destination.length);
    }

    /**
     * Reads interleaved 16-bit samples with the stream's channels into part of an array.
     *
     * @param destination the array
     * @param offset first index written
     * @param length values available from there; whole frames of {@link #channels()} values are
     *     stored, at least one must fit
     * @return samples per channel stored: {@code length / channels()} but at the end
     * @throws IndexOutOfBoundsException if the range lies outside the array
     * @throws IllegalArgumentException if the range holds no whole frame
     * @throws VorbisException if the stream stopped on damaged data
     * @throws IllegalStateException after close
     */
    public synchronized int readInterleaved(short[] destination, int offset, int length) {
        handle();
        return readInterleaved(info.channels(), destination, offset, length);
    }

    /**
     * Reads interleaved 16-bit samples with a channel count of the caller's. stb maps the stream's
     * channels onto them: a stream of up to six channels is mixed down to one or two; otherwise
     * channels are dropped, and missing ones are filled with 0.
     *
     * @param channels channels per stored frame, 1 to 16
     * @param destination the array
     * @param offset first index written
     * @param length values available from there; at least {@code channels}
     * @return samples per channel stored: {@code length / channels} but at the end
     * @throws IllegalArgumentException if the channels are out of range or the range holds no whole frame
     * @throws IndexOutOfBoundsException if the range lies outside the array
     * @throws VorbisException if the stream stopped on damaged data
     * @throws IllegalStateException after close
     */
    public synchronized int readInterleaved(int channels, short[] destination, int offset, int length) {
        long f = handle();
        Checks.range("channels", channels, 1, MAX_CHANNELS);
        Objects.requireNonNull(destination, "destination");
        checkFrames(destination.length, offset, length, channels);
        return readInterleavedChunks(f, channels, Short.BYTES, length,
                (buffer, want) -> nstb_vorbis_get_samples_short_interleaved(f, channels, buffer, want),
                (values, stored, n) -> values.asShortBuffer().get(destination, offset + stored * channels, n * channels));
    }

    /**
     * Reads interleaved float samples with the stream's channels into part of an array.
     *
     * @param destination the array
     * @param offset first index written
     * @param length values available from there; at least one frame of {@link #channels()} values
     * @return samples per channel stored: {@code length / channels()} but at the end
     * @throws IndexOutOfBoundsException if the range lies outside the array
     * @throws IllegalArgumentException if the range holds no whole frame
     * @throws VorbisException if the stream stopped on damaged data
     * @throws IllegalStateException after close
     */
    public synchronized int readInterleaved(float[] destination, int offset, int length) {
        long f = handle();
        Objects.requireNonNull(destination, "destination");
        int channels = info.channels();
        checkFrames(destination.length, offset, length, channels);
        return readInterleavedChunks(f, channels, Float.BYTES, length,
                (buffer, want) -> nstb_vorbis_get_samples_float_interleaved(f, channels, buffer, want),
                (values, stored, n) -> values.asFloatBuffer().get(destination, offset + stored * channels, n * channels));
    }

    /**
     * Reads interleaved float samples with the stream's channels.
     *
     * @param destination the array; filled from index 0
     * @return samples per channel stored
     * @throws VorbisException if the stream stopped on damaged data
     * @throws IllegalStateException after close
     */
    public int readInterleaved(float[] destination) {
        Objects.requireNonNull(destination, "destination");
        return readInterleaved(destination, 0, destination.length);
    }

    /**
     * Reads float samples into one array per channel. Channels beyond the stream's are filled with
     * 0; the stream's channels beyond the arrays are dropped.
     *
     * @param destination one array per wanted channel, 1 to 16 of them
     * @param offset first index written in each
     * @param length samples wanted per channel; each array must hold {@code offset + length}
     * @return samples per channel stored: {@code length} but at the end
     * @throws IllegalArgumentException if there are no or more than 16 arrays, or length is 0
     * @throws IndexOutOfBoundsException if the range lies outside an array
     * @throws VorbisException if the stream stopped on damaged data
     * @throws IllegalStateException after close
     */
    public synchronized int read(float[][] destination, int offset, int length) {
        long f = handle();
        int channels = checkChannelArrays(destination, offset, length);
        return readPlanarChunks(f, channels, Float.BYTES, length,
                (pointers, want) -> nstb_vorbis_get_samples_float(f, channels, pointers, want),
                (c, values, stored, n) -> values.asFloatBuffer().get(destination[c], offset + stored, n));
    }

    /**
     * Reads 16-bit samples into one array per channel. stb maps the stream's channels onto the
     * arrays as {@link #readInterleaved(int, short[], int, int)} does.
     *
     * @param destination one array per wanted channel, 1 to 16 of them
     * @param offset first index written in each
     * @param length samples wanted per channel; each array must hold {@code offset + length}
     * @return samples per channel stored: {@code length} but at the end
     * @throws IllegalArgumentException if there are no or more than 16 arrays, or length is 0
     * @throws IndexOutOfBoundsException if the range lies outside an array
     * @throws VorbisException if the stream stopped on damaged data
     * @throws IllegalStateException after close
     */
    public synchronized int read(short[][] destination, int offset, int length) {
        long f = handle();
        int channels = checkChannelArrays(destination, offset, length);
        return readPlanarChunks(f, channels, Short.BYTES, length,
                (pointers, want) -> nstb_vorbis_get_samples_short(f, channels, pointers, want),
                (c, values, stored, n) -> values.asShortBuffer().get(destination[c], offset + stored, n));
    }

    /**
     * Decodes the rest of the stream, from the current position, to interleaved 16-bit samples
     * with the stream's channels.
     *
     * @return the samples
     * @throws VorbisException if the stream stops on damaged data
     * @throws IllegalStateException after close, or if the rest holds more values than a Java array can
     */
    public synchronized DecodedAudio decodeRemaining() {
        handle();
        int channels = info.channels();
        long known = Integer.toUnsignedLong(nstb_vorbis_stream_length_in_samples(handle));
        nstb_vorbis_get_error(handle); // an unknown length is no failure here
        long position = Math.max(0, position());
        long limit = (Integer.MAX_VALUE - 8) / channels * channels;
        long expected = Math.max(0, known - position) * channels;
        short[] samples = new short[(int) Math.min(limit, Math.max(expected + channels, 4096L * channels))];
        int used = 0;
        while (true) {
            if (samples.length - used < channels) {
                if (samples.length >= limit) {
                    throw new IllegalStateException(source + " holds more than " + limit + " sample values, more than a Java array holds");
                }
                samples = Arrays.copyOf(samples, (int) Math.min(limit, 2L * samples.length));
            }
            int n = readInterleaved(channels, samples, used, samples.length - used);
            if (n == 0) {
                break;
            }
            used += n * channels;
        }
        return DecodedAudio.of(channels, info.sampleRate(), used == samples.length ? samples : Arrays.copyOf(samples, used));
    }

    private static void checkFrames(int arrayLength, int offset, int length, int channels) {
        Checks.fromIndexSize(offset, length, arrayLength);
        if (length < channels) {
            throw new IllegalArgumentException("length " + length + " holds no whole frame of " + channels + " channels");
        }
    }

    private static int checkChannelArrays(Object[] destination, int offset, int length) {
        Objects.requireNonNull(destination, "destination");
        Checks.range("channel arrays", destination.length, 1, MAX_CHANNELS);
        if (length < 1) {
            throw new IllegalArgumentException("length " + length + " asks for no samples; at least 1 is needed");
        }
        for (int c = 0; c < destination.length; c++) {
            Object array = Objects.requireNonNull(destination[c], "destination[" + c + "]");
            int arrayLength = array instanceof float[] ? ((float[]) array).length : ((short[]) array).length;
            Checks.fromIndexSize(offset, length, arrayLength);
        }
        return destination.length;
    }

    /** Decodes into the chunk block: {@code want} values interleaved, or samples per channel. */
    private interface ChunkDecode {
        int decode(long chunk, int want);
    }

    /** Copies {@code n} decoded frames from the chunk to the destination from frame {@code stored} on. */
    private interface InterleavedCopy {
        void copy(ByteBuffer values, int stored, int n);
    }

    /** Copies {@code n} decoded samples of channel {@code c} to the destination from {@code stored} on. */
    private interface PlanarCopy {
        void copy(int c, ByteBuffer values, int stored, int n);
    }

    /** The read loop of the interleaved forms: whole frames through the chunk until length is full or the stream ends. */
    private int readInterleavedChunks(long f, int channels, int valueBytes, int length, ChunkDecode decode,
            InterleavedCopy copy) {
        throwPending();
        int chunkValues = (CHUNK_BYTES / valueBytes) / channels * channels;
        long buffer = chunkAddress();
        int stored = 0;
        while (length - stored * channels >= channels) {
            int want = Math.min(chunkValues, (length - stored * channels) / channels * channels);
            int n = decode.decode(buffer, want);
            chunkView.clear();
            copy.copy(chunkView, stored, n);
            stored += n;
            if (n < want / channels) {
                endOfData(f);
                break;
            }
        }
        return finish(stored);
    }

    /**
     * The read loop of the per-channel forms: the chunk holds the channel pointers, then one run of
     * samples per channel.
     */
    private int readPlanarChunks(long f, int channels, int valueBytes, int length, ChunkDecode decode, PlanarCopy copy) {
        throwPending();
        int chunkSamples = (CHUNK_BYTES - POINTERS) / (valueBytes * channels);
        long pointers = chunkAddress();
        for (int c = 0; c < channels; c++) {
            Memory.putLong(pointers + 8L * c, pointers + POINTERS + (long) valueBytes * chunkSamples * c);
        }
        int stored = 0;
        while (stored < length) {
            int want = Math.min(chunkSamples, length - stored);
            int n = decode.decode(pointers, want);
            for (int c = 0; c < channels; c++) {
                chunkView.clear().position(POINTERS + valueBytes * chunkSamples * c);
                copy.copy(c, chunkView.slice().order(ByteOrder.nativeOrder()), stored, n);
            }
            stored += n;
            if (n < want) {
                endOfData(f);
                break;
            }
        }
        return finish(stored);
    }

    private long chunkAddress() {
        if (chunk == null) {
            chunk = NativeBuffer.allocate(CHUNK_BYTES);
            chunkView = chunk.view(0, CHUNK_BYTES).order(ByteOrder.nativeOrder());
        }
        return chunk.address();
    }

    /** A read came back short: remember why, if stb says it failed. */
    private void endOfData(long f) {
        int error = nstb_vorbis_get_error(f);
        if (error != VORBIS__no_error) {
            pendingError = error;
        }
    }

    /** The samples stored, or the pending failure when there are none. */
    private int finish(int stored) {
        if (stored == 0) {
            throwPending();
        }
        return stored;
    }

    private void throwPending() {
        int error = pendingError;
        if (error != VORBIS__no_error) {
            pendingError = VORBIS__no_error;
            throw new VorbisException("decoding " + source, error, null);
        }
    }

    /** Closes the decoder and its file, and frees its memory; later calls do nothing. */
    @Override
    public synchronized void close() {
        if (life.close() && chunk != null) {
            chunk.close();
            chunk = null;
            chunkView = null;
        }
    }

    /** Closes stb's decoder (and its file) and frees its memory; refers to them, never to the decoder. */
    private static final class Free implements Runnable {
        private final long handle;
        private final DecoderMemory memory;
        private final NativeBuffer stream;

        Free(long handle, DecoderMemory memory, NativeBuffer stream) {
            this.handle = handle;
            this.memory = memory;
            this.stream = stream;
        }

        @Override
        public void run() {
            nstb_vorbis_close(handle);
            memory.close();
            if (stream != null) {
                stream.close();
            }
        }
    }

    @Override
    public synchronized String toString() {
        return "VorbisDecoder[" + source + (life.isClosed() ? ", closed]" : ", " + info.channels() + " ch, " + info.sampleRate() + " Hz]");
    }
}

package org.zarvik.stb.api.audio;

import static org.zarvik.stb.STBVorbis.*;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import org.zarvik.stb.api.internal.Checks;
import org.zarvik.stb.api.internal.NativeBuffer;
import org.zarvik.stb.api.internal.Scratch;
import org.zarvik.stb.host.Layouts.StbVorbisAlloc;
import org.zarvik.stb.host.Layouts.StbVorbisComment;
import org.zarvik.stb.host.Layouts.StbVorbisInfo;
import org.zarvik.stb.host.Memory;

/**
 * A decoder's memory budget: the area stb_vorbis takes all its memory from (stb_vorbis_alloc),
 * with the record that names it, plus what the pull and push decoders share about opening and
 * querying. Freed only after the decoder is closed. Not thread-safe: its decoder serialises.
 */
final class DecoderMemory implements AutoCloseable {
    /** Bytes per value in the records of stb_vorbis read here. */
    private static final int POINTER = 8;

    final int budget;
    private final NativeBuffer area;
    private final NativeBuffer record;

    DecoderMemory(int budget) {
        this.budget = Checks.range("memory budget", budget, VorbisDecoder.MIN_MEMORY_BUDGET, VorbisDecoder.MAX_MEMORY_BUDGET);
        // pages of its own: those an open does not touch are never committed, and none outlives the
        // decoder in the malloc arena of the thread that made it (a thread per task would grow by a budget)
        area = NativeBuffer.mapped(budget);
        try {
            record = NativeBuffer.allocate(StbVorbisAlloc.SIZEOF);
        } catch (RuntimeException | Error e) {
            area.close();
            throw e;
        }
        long r = record.address();
        Memory.putLong(r + StbVorbisAlloc.ALLOC_BUFFER, area.address());
        Memory.putInt(r + StbVorbisAlloc.ALLOC_BUFFER_LENGTH_IN_BYTES, budget);
    }

    long record() {
        return record.address();
    }

    /** The detail of an open that failed for lack of memory. */
    String outOfMemoryDetail() {
        return "the stream needs more than the memory budget of " + budget + " bytes; open it with a larger budget";
    }

    /**
     * Reads the info of a fresh decoder and makes sure the budget leaves room for the scratch
     * memory of decoding a frame, which stb takes from the end of the area and does not check:
     * the residue classifications of a frame need up to channels × (8 + 8 × block size) bytes
     * (stb's own estimate counts half the block for the residues that interleave channels), the
     * inverse transform half a block of floats.
     *
     * @return the info
     * @throws VorbisException if the rest of the budget is too small; the caller closes the decoder
     */
    VorbisInfo checkedInfo(long handle, String what) {
        VorbisInfo info = info(handle);
        long blockSize = 2L * info.maxFrameSize();
        long frameScratch = Math.max(info.channels() * (8 + 8 * blockSize), 4 * blockSize / 2);
        long free = (budget & ~7L) - Integer.toUnsignedLong(info.setupMemoryBytes());
        if (free < frameScratch) {
            throw new VorbisException(what, VORBIS_outofmem, "the stream keeps " + info.setupMemoryBytes()
                    + " bytes and needs up to " + frameScratch + " more to decode a frame, more than the memory budget of "
                    + budget + " bytes; open it with a larger budget");
        }
        return info;
    }

    static VorbisInfo info(long handle) {
        long r = Scratch.of(StbVorbisInfo.SIZEOF);
        nstb_vorbis_get_info(handle, r);
        return new VorbisInfo(Memory.getInt(r + StbVorbisInfo.CHANNELS), Memory.getInt(r + StbVorbisInfo.SAMPLE_RATE),
                Memory.getInt(r + StbVorbisInfo.SETUP_MEMORY_REQUIRED), Memory.getInt(r + StbVorbisInfo.SETUP_TEMP_MEMORY_REQUIRED),
                Memory.getInt(r + StbVorbisInfo.TEMP_MEMORY_REQUIRED), Memory.getInt(r + StbVorbisInfo.MAX_FRAME_SIZE));
    }

    static VorbisComments comments(long handle) {
        long r = Scratch.of(StbVorbisComment.SIZEOF);
        nstb_vorbis_get_comment(handle, r);
        long vendor = Memory.getLong(r + StbVorbisComment.VENDOR);
        int count = Memory.getInt(r + StbVorbisComment.COMMENT_LIST_LENGTH);
        long list = Memory.getLong(r + StbVorbisComment.COMMENT_LIST);
        List<String> comments = new ArrayList<>(Math.max(0, count));
        for (int i = 0; i < count; i++) {
            comments.add(string(Memory.getLong(list + (long) POINTER * i)));
        }
        return new VorbisComments(string(vendor), comments);
    }

    /** Copies a decoded frame out of stb's buffers: {@code channelPointers} lists one float array per channel. */
    static float[][] frame(long channelPointers, int channels, int samples) {
        float[][] frame = new float[channels][samples];
        for (int c = 0; c < channels; c++) {
            long values = Memory.getLong(channelPointers + (long) POINTER * c);
            Memory.view(values, 4L * samples).asFloatBuffer().get(frame[c]);
        }
        return frame;
    }

    private static String string(long address) {
        if (address == 0) {
            return "";
        }
        long length = Memory.strlen(address);
        byte[] bytes = new byte[(int) Math.min(length, Integer.MAX_VALUE - 8)];
        Memory.getBytes(address, bytes, 0, bytes.length);
        return new String(bytes, StandardCharsets.UTF_8);
    }

    /** Frees the area; the decoder that used it must be closed already. */
    @Override
    public void close() {
        record.close();
        area.close();
    }
}

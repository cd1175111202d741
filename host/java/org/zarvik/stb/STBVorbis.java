package org.zarvik.stb;

/**
 * stb_vorbis: Ogg Vorbis decoders opened from a file name, from a memory block holding the whole
 * stream, or in push mode from blocks the caller feeds; frames, float and 16-bit samples, and
 * whole-stream decoding into one interleaved 16-bit buffer.
 *
 * <p>A decoder handle is the address of an {@code stb_vorbis} object; release it with
 * {@link #nstb_vorbis_close}. A memory decoder reads the caller's block until its close. The decoder
 * takes memory from libc's allocator (never the allocator table), or, when an
 * {@code stb_vorbis_alloc} record is passed, only from the area that record names. The buffers of
 * the whole-stream decoders come from libc's {@code malloc} and are released with libc's
 * {@code free} ({@code org.zarvik.stb.host.Libc} hands it to Java).
 *
 * <p>Thread safety: a decoder serves one thread at a time; separate decoders may run at once.
 */
public final class STBVorbis {
    static {
        Library.load();
    }

    private STBVorbis() {}

    // ---- Error codes (enum STBVorbisError) ---------------------------------------------

    public static final int VORBIS__no_error = 0;
    public static final int VORBIS_need_more_data = 1;
    public static final int VORBIS_invalid_api_mixing = 2;
    public static final int VORBIS_outofmem = 3;
    public static final int VORBIS_feature_not_supported = 4;
    public static final int VORBIS_too_many_channels = 5;
    public static final int VORBIS_file_open_failure = 6;
    public static final int VORBIS_seek_without_length = 7;
    public static final int VORBIS_unexpected_eof = 10;
    public static final int VORBIS_seek_invalid = 11;
    public static final int VORBIS_invalid_setup = 20;
    public static final int VORBIS_invalid_stream = 21;
    public static final int VORBIS_missing_capture_pattern = 30;
    public static final int VORBIS_invalid_stream_structure_version = 31;
    public static final int VORBIS_continued_packet_flag_invalid = 32;
    public static final int VORBIS_incorrect_stream_serial_number = 33;
    public static final int VORBIS_invalid_first_page = 34;
    public static final int VORBIS_bad_packet_type = 35;
    public static final int VORBIS_cant_find_last_page = 36;
    public static final int VORBIS_seek_failed = 37;
    public static final int VORBIS_ogg_skeleton_not_supported = 38;

    // The records stb_vorbis_alloc, stb_vorbis_info and stb_vorbis_comment: sizes and offsets in
    // org.zarvik.stb.host.Layouts (StbVorbisAlloc, StbVorbisInfo, StbVorbisComment).

    // ---- Opening and closing ---------------------------------------------------------------

    public static native long nstb_vorbis_open_filename(long filename, long error, long alloc_buffer);

    public static native long nstb_vorbis_open_filename(long filename, int[] error, long alloc_buffer);

    public static native long nstb_vorbis_open_memory(long mem, int len, long error, long alloc_buffer);

    public static native long nstb_vorbis_open_memory(long mem, int len, int[] error, long alloc_buffer);

    public static native long nstb_vorbis_open_pushdata(long datablock, int datablock_length_in_bytes,
            long datablock_memory_consumed_in_bytes, long error, long alloc_buffer);

    public static native long nstb_vorbis_open_pushdata(long datablock, int datablock_length_in_bytes,
            int[] datablock_memory_consumed_in_bytes, int[] error, long alloc_buffer);

    public static native void nstb_vorbis_close(long f);

    // ---- Queries ---------------------------------------------------------------------------

    /** Stores the decoder's {@code stb_vorbis_info} record at {@code result}. */
    public static native void nstb_vorbis_get_info(long f, long result);

    /** Stores the decoder's {@code stb_vorbis_comment} record at {@code result}. */
    public static native void nstb_vorbis_get_comment(long f, long result);

    /** The decoder's last error code; resets it to {@link #VORBIS__no_error}. */
    public static native int nstb_vorbis_get_error(long f);

    public static native int nstb_vorbis_get_sample_offset(long f);

    public static native int nstb_vorbis_get_file_offset(long f);

    // ---- Seeking and lengths (pull mode) ---------------------------------------------------

    public static native int nstb_vorbis_seek_frame(long f, int sample_number);

    public static native int nstb_vorbis_seek(long f, int sample_number);

    public static native int nstb_vorbis_seek_start(long f);

    public static native int nstb_vorbis_stream_length_in_samples(long f);

    public static native float nstb_vorbis_stream_length_in_seconds(long f);

    public static native void nstb_vorbis_flush_pushdata(long f);

    // ---- Frames (pull mode) -----------------------------------------------------------------

    public static native int nstb_vorbis_get_frame_float(long f, long channels, long output);

    public static native int nstb_vorbis_get_frame_float(long f, int[] channels, long output);

    public static native int nstb_vorbis_get_frame_short(long f, int num_c, long buffer, int num_samples);

    public static native int nstb_vorbis_get_frame_short_interleaved(long f, int num_c, long buffer, int num_shorts);

    public static native int nstb_vorbis_get_frame_short_interleaved(long f, int num_c, short[] buffer,
            int num_shorts);

    // ---- Samples (pull mode) ----------------------------------------------------------------

    public static native int nstb_vorbis_get_samples_float(long f, int channels, long buffer, int num_samples);

    public static native int nstb_vorbis_get_samples_float_interleaved(long f, int channels, long buffer,
            int num_floats);

    public static native int nstb_vorbis_get_samples_float_interleaved(long f, int channels, float[] buffer,
            int num_floats);

    public static native int nstb_vorbis_get_samples_short(long f, int channels, long buffer, int num_samples);

    public static native int nstb_vorbis_get_samples_short_interleaved(long f, int channels, long buffer,
            int num_shorts);

    public static native int nstb_vorbis_get_samples_short_interleaved(long f, int channels, short[] buffer,
            int num_shorts);

    // ---- Push mode -------------------------------------------------------------------------------

    public static native int nstb_vorbis_decode_frame_pushdata(long f, long datablock, int datablock_length_in_bytes,
            long channels, long output, long samples);

    public static native int nstb_vorbis_decode_frame_pushdata(long f, long datablock, int datablock_length_in_bytes,
            int[] channels, long output, int[] samples);

    // ---- Whole streams ---------------------------------------------------------------------------

    public static native int nstb_vorbis_decode_filename(long filename, long channels, long sample_rate, long output);

    public static native int nstb_vorbis_decode_filename(long filename, int[] channels, int[] sample_rate,
            long output);

    public static native int nstb_vorbis_decode_memory(long mem, int len, long channels, long sample_rate,
            long output);

    public static native int nstb_vorbis_decode_memory(long mem, int len, int[] channels, int[] sample_rate,
            long output);
}

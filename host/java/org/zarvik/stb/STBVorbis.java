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

    /** No error. */
    public static final int VORBIS__no_error = 0;
    /** Push mode: the block was too short; not a failure of the stream. */
    public static final int VORBIS_need_more_data = 1;
    /** A pull-mode call on a push-mode decoder, or the reverse. */
    public static final int VORBIS_invalid_api_mixing = 2;
    /** Memory ran out, in libc or in the allocation buffer. */
    public static final int VORBIS_outofmem = 3;
    /** The stream uses floor type 0, which stb does not decode. */
    public static final int VORBIS_feature_not_supported = 4;
    /** More channels than stb decodes (16). */
    public static final int VORBIS_too_many_channels = 5;
    /** The file could not be opened. */
    public static final int VORBIS_file_open_failure = 6;
    /** A seek in a stream whose length cannot be found. */
    public static final int VORBIS_seek_without_length = 7;
    /** The data ended early (a truncated stream). */
    public static final int VORBIS_unexpected_eof = 10;
    /** A seek past the end of the stream. */
    public static final int VORBIS_seek_invalid = 11;
    /** Damaged Vorbis headers. */
    public static final int VORBIS_invalid_setup = 20;
    /** Damaged Vorbis audio data. */
    public static final int VORBIS_invalid_stream = 21;
    /** An Ogg page without its capture pattern. */
    public static final int VORBIS_missing_capture_pattern = 30;
    /** An Ogg page of an unknown version. */
    public static final int VORBIS_invalid_stream_structure_version = 31;
    /** An Ogg page whose continued-packet flag does not match. */
    public static final int VORBIS_continued_packet_flag_invalid = 32;
    /** An Ogg page of another logical stream. */
    public static final int VORBIS_incorrect_stream_serial_number = 33;
    /** The first Ogg page is not a Vorbis stream's. */
    public static final int VORBIS_invalid_first_page = 34;
    /** A header packet of the wrong type. */
    public static final int VORBIS_bad_packet_type = 35;
    /** The last Ogg page, which gives the length, was not found. */
    public static final int VORBIS_cant_find_last_page = 36;
    /** A seek did not reach its sample. */
    public static final int VORBIS_seek_failed = 37;
    /** The stream starts with an Ogg Skeleton, which stb does not read. */
    public static final int VORBIS_ogg_skeleton_not_supported = 38;

    // The records stb_vorbis_alloc, stb_vorbis_info and stb_vorbis_comment: sizes and offsets in
    // org.zarvik.stb.host.Layouts (StbVorbisAlloc, StbVorbisInfo, StbVorbisComment).

    // ---- Opening and closing ---------------------------------------------------------------

    /**
     * Opens a decoder that reads an Ogg Vorbis file and decodes its first frame.
     *
     * @param filename address of the NUL-terminated file name
     * @param error address of an int that receives {@link #VORBIS__no_error}, or the error code of a failed open
     *     ({@link #VORBIS_file_open_failure} when the file cannot be opened); 0 not to receive it
     * @param alloc_buffer address of an {@code stb_vorbis_alloc} record (the area's address, then its int length) that
     *     the decoder takes all its memory from, the area kept until the close; or 0 for libc's allocator
     * @return the decoder's address, or 0 on failure
     */
    public static native long nstb_vorbis_open_filename(long filename, long error, long alloc_buffer);

    /**
     * Opens a decoder that reads an Ogg Vorbis file and decodes its first frame.
     *
     * @param filename address of the NUL-terminated file name
     * @param error receives in its first element {@link #VORBIS__no_error}, or the error code of a failed open
     *     ({@link #VORBIS_file_open_failure} when the file cannot be opened)
     * @param alloc_buffer address of an {@code stb_vorbis_alloc} record (the area's address, then its int length) that
     *     the decoder takes all its memory from, the area kept until the close; or 0 for libc's allocator
     * @return the decoder's address, or 0 on failure
     */
    public static native long nstb_vorbis_open_filename(long filename, int[] error, long alloc_buffer);

    /**
     * Opens a decoder over a whole Ogg Vorbis stream in memory and decodes its first frame; the memory is read until
     * the close.
     *
     * @param mem address of the stream
     * @param len length of the stream in bytes
     * @param error address of an int that receives {@link #VORBIS__no_error}, or the error code of a failed open; 0 not
     *     to receive it
     * @param alloc_buffer address of an {@code stb_vorbis_alloc} record (the area's address, then its int length) that
     *     the decoder takes all its memory from, the area kept until the close; or 0 for libc's allocator
     * @return the decoder's address, or 0 on failure
     */
    public static native long nstb_vorbis_open_memory(long mem, int len, long error, long alloc_buffer);

    /**
     * Opens a decoder over a whole Ogg Vorbis stream in memory and decodes its first frame; the memory is read until
     * the close.
     *
     * @param mem address of the stream
     * @param len length of the stream in bytes
     * @param error receives in its first element {@link #VORBIS__no_error}, or the error code of a failed open
     * @param alloc_buffer address of an {@code stb_vorbis_alloc} record (the area's address, then its int length) that
     *     the decoder takes all its memory from, the area kept until the close; or 0 for libc's allocator
     * @return the decoder's address, or 0 on failure
     */
    public static native long nstb_vorbis_open_memory(long mem, int len, int[] error, long alloc_buffer);

    /**
     * Opens a push-mode decoder from the first bytes of a stream, which must hold all of its headers.
     *
     * @param datablock address of the stream's first bytes
     * @param datablock_length_in_bytes the number of bytes there
     * @param datablock_memory_consumed_in_bytes address of an int that receives the number of bytes the headers took,
     *     on success
     * @param error address of an int that receives 0 on success, else the error code; {@link #VORBIS_need_more_data}
     *     asks for a longer block from the stream's start
     * @param alloc_buffer address of an {@code stb_vorbis_alloc} record (the area's address, then its int length) that
     *     the decoder takes all its memory from, the area kept until the close; or 0 for libc's allocator
     * @return the decoder's address, or 0 on failure
     */
    public static native long nstb_vorbis_open_pushdata(long datablock, int datablock_length_in_bytes,
            long datablock_memory_consumed_in_bytes, long error, long alloc_buffer);

    /**
     * Opens a push-mode decoder from the first bytes of a stream, which must hold all of its headers.
     *
     * @param datablock address of the stream's first bytes
     * @param datablock_length_in_bytes the number of bytes there
     * @param datablock_memory_consumed_in_bytes receives in its first element the number of bytes the headers took, on
     *     success
     * @param error receives in its first element 0 on success, else the error code; {@link #VORBIS_need_more_data} asks
     *     for a longer block from the stream's start
     * @param alloc_buffer address of an {@code stb_vorbis_alloc} record (the area's address, then its int length) that
     *     the decoder takes all its memory from, the area kept until the close; or 0 for libc's allocator
     * @return the decoder's address, or 0 on failure
     */
    public static native long nstb_vorbis_open_pushdata(long datablock, int datablock_length_in_bytes,
            int[] datablock_memory_consumed_in_bytes, int[] error, long alloc_buffer);

    /**
     * Releases the decoder and all its memory; a memory decoder stops reading the caller's block.
     *
     * @param f the decoder, as an open native returned it
     */
    public static native void nstb_vorbis_close(long f);

    // ---- Queries ---------------------------------------------------------------------------

    /**
     * Stores the decoder's {@code stb_vorbis_info} record at {@code result}.
     *
     * @param f the decoder, as an open native returned it
     * @param result address of the caller's {@code stb_vorbis_info} record
     */
    public static native void nstb_vorbis_get_info(long f, long result);

    /**
     * Stores the decoder's {@code stb_vorbis_comment} record at {@code result}.
     *
     * @param f the decoder, as an open native returned it
     * @param result address of the caller's {@code stb_vorbis_comment} record; its strings belong to the decoder and
     *     live until the close
     */
    public static native void nstb_vorbis_get_comment(long f, long result);

    /**
     * The decoder's last error code; resets it to {@link #VORBIS__no_error}.
     *
     * @param f the decoder, as an open native returned it
     * @return the error code, {@link #VORBIS__no_error} when there was none
     */
    public static native int nstb_vorbis_get_error(long f);

    /**
     * The position in samples per channel of the next sample a decode returns.
     *
     * @param f the decoder, as an open native returned it
     * @return the sample offset, or -1 when it is not known (after a push-mode flush until decoding finds it again)
     */
    public static native int nstb_vorbis_get_sample_offset(long f);

    /**
     * The read position in the file or memory stream.
     *
     * @param f the decoder, as an open native returned it
     * @return the byte offset from the stream's start (as unsigned), 0 in push mode
     */
    public static native int nstb_vorbis_get_file_offset(long f);

    // ---- Seeking and lengths (pull mode) ---------------------------------------------------

    /**
     * Seeks so that the next frame decoded holds the given sample.
     *
     * @param f the decoder, as an open native returned it
     * @param sample_number the sample per channel, as unsigned
     * @return 1 on success, else 0 (the error is set)
     */
    public static native int nstb_vorbis_seek_frame(long f, int sample_number);

    /**
     * Seeks so that the next samples read start at the given sample exactly.
     *
     * @param f the decoder, as an open native returned it
     * @param sample_number the sample per channel, as unsigned
     * @return 1 on success, else 0 (the error is set)
     */
    public static native int nstb_vorbis_seek(long f, int sample_number);

    /**
     * Seeks back to the stream's first sample.
     *
     * @param f the decoder, as an open native returned it
     * @return 1 on success, else 0 (the error is set)
     */
    public static native int nstb_vorbis_seek_start(long f);

    /**
     * The stream's length in samples per channel, found from its last page.
     *
     * @param f the decoder, as an open native returned it
     * @return the length (as unsigned), 0 when it cannot be found or in push mode
     */
    public static native int nstb_vorbis_stream_length_in_samples(long f);

    /**
     * The stream's length in seconds: its length in samples over its sample rate.
     *
     * @param f the decoder, as an open native returned it
     * @return the length in seconds, 0 when it cannot be found or in push mode
     */
    public static native float nstb_vorbis_stream_length_in_seconds(long f);

    /**
     * Tells a push-mode decoder that the next bytes do not follow the last ones (after a seek in the source): decoding
     * resynchronises on the next page.
     *
     * @param f the decoder, as an open native returned it
     */
    public static native void nstb_vorbis_flush_pushdata(long f);

    // ---- Frames (pull mode) -----------------------------------------------------------------

    /**
     * Decodes the next frame to floats held by the decoder.
     *
     * @param f the decoder, as an open native returned it
     * @param channels address of an int that receives the channel count, or 0
     * @param output address of a pointer that receives the address of the decoder's array of one float pointer per
     *     channel, valid until the next decode; or 0
     * @return the number of samples per channel in the frame, 0 at the end of the stream or on an error
     */
    public static native int nstb_vorbis_get_frame_float(long f, long channels, long output);

    /**
     * Decodes the next frame to floats held by the decoder.
     *
     * @param f the decoder, as an open native returned it
     * @param channels receives the channel count in its first element, or null
     * @param output address of a pointer that receives the address of the decoder's array of one float pointer per
     *     channel, valid until the next decode; or 0
     * @return the number of samples per channel in the frame, 0 at the end of the stream or on an error
     */
    public static native int nstb_vorbis_get_frame_float(long f, int[] channels, long output);

    /**
     * Decodes the next frame to 16-bit samples in one buffer per channel, {@code num_c} channels mixed or padded as
     * stb's channel rules say.
     *
     * @param f the decoder, as an open native returned it
     * @param num_c the number of channels to produce
     * @param buffer address of an array of {@code num_c} pointers, each to a buffer of {@code num_samples} shorts
     * @param num_samples each buffer's capacity in samples; the rest of the frame is dropped
     * @return the number of samples per channel stored, 0 at the end of the stream
     */
    public static native int nstb_vorbis_get_frame_short(long f, int num_c, long buffer, int num_samples);

    /**
     * Decodes the next frame to interleaved 16-bit samples of {@code num_c} channels, mixed or padded as stb's channel
     * rules say.
     *
     * @param f the decoder, as an open native returned it
     * @param num_c the number of channels to produce
     * @param buffer address of the buffer that receives the samples, interleaved
     * @param num_shorts the buffer's capacity in shorts; the rest of the frame is dropped
     * @return the number of samples per channel stored, 0 at the end of the stream
     */
    public static native int nstb_vorbis_get_frame_short_interleaved(long f, int num_c, long buffer, int num_shorts);

    /**
     * Decodes the next frame to interleaved 16-bit samples of {@code num_c} channels, mixed or padded as stb's channel
     * rules say.
     *
     * @param f the decoder, as an open native returned it
     * @param num_c the number of channels to produce
     * @param buffer receives the samples, interleaved
     * @param num_shorts the buffer's capacity in shorts; the rest of the frame is dropped
     * @return the number of samples per channel stored, 0 at the end of the stream
     */
    public static native int nstb_vorbis_get_frame_short_interleaved(long f, int num_c, short[] buffer,
            int num_shorts);

    // ---- Samples (pull mode) ----------------------------------------------------------------

    /**
     * Reads the next samples, across frames, as floats in one buffer per channel: the stream's first {@code channels}
     * channels, zeros past its channel count.
     *
     * @param f the decoder, as an open native returned it
     * @param channels the number of channels to produce
     * @param buffer address of an array of {@code channels} pointers, each to a buffer of {@code num_samples} floats
     * @param num_samples the number of samples per channel wanted
     * @return the number of samples per channel stored, less than asked at the end of the stream, 0 after it
     */
    public static native int nstb_vorbis_get_samples_float(long f, int channels, long buffer, int num_samples);

    /**
     * Reads the next samples, across frames, as interleaved floats: the stream's first {@code channels} channels, zeros
     * past its channel count.
     *
     * @param f the decoder, as an open native returned it
     * @param channels the number of channels to produce
     * @param buffer address of the buffer that receives the samples, interleaved
     * @param num_floats the buffer's capacity in floats
     * @return the number of samples per channel stored, less than asked at the end of the stream, 0 after it
     */
    public static native int nstb_vorbis_get_samples_float_interleaved(long f, int channels, long buffer,
            int num_floats);

    /**
     * Reads the next samples, across frames, as interleaved floats: the stream's first {@code channels} channels, zeros
     * past its channel count.
     *
     * @param f the decoder, as an open native returned it
     * @param channels the number of channels to produce
     * @param buffer receives the samples, interleaved
     * @param num_floats the buffer's capacity in floats
     * @return the number of samples per channel stored, less than asked at the end of the stream, 0 after it
     */
    public static native int nstb_vorbis_get_samples_float_interleaved(long f, int channels, float[] buffer,
            int num_floats);

    /**
     * Reads the next samples, across frames, as 16-bit samples in one buffer per channel, {@code channels} channels
     * mixed or padded as stb's channel rules say.
     *
     * @param f the decoder, as an open native returned it
     * @param channels the number of channels to produce
     * @param buffer address of an array of {@code channels} pointers, each to a buffer of {@code num_samples} shorts
     * @param num_samples the number of samples per channel wanted
     * @return the number of samples per channel stored, less than asked at the end of the stream, 0 after it
     */
    public static native int nstb_vorbis_get_samples_short(long f, int channels, long buffer, int num_samples);

    /**
     * Reads the next samples, across frames, as interleaved 16-bit samples of {@code channels} channels, mixed or
     * padded as stb's channel rules say (one channel mixes all down).
     *
     * @param f the decoder, as an open native returned it
     * @param channels the number of channels to produce
     * @param buffer address of the buffer that receives the samples, interleaved
     * @param num_shorts the buffer's capacity in shorts
     * @return the number of samples per channel stored, less than asked at the end of the stream, 0 after it
     */
    public static native int nstb_vorbis_get_samples_short_interleaved(long f, int channels, long buffer,
            int num_shorts);

    /**
     * Reads the next samples, across frames, as interleaved 16-bit samples of {@code channels} channels, mixed or
     * padded as stb's channel rules say (one channel mixes all down).
     *
     * @param f the decoder, as an open native returned it
     * @param channels the number of channels to produce
     * @param buffer receives the samples, interleaved
     * @param num_shorts the buffer's capacity in shorts
     * @return the number of samples per channel stored, less than asked at the end of the stream, 0 after it
     */
    public static native int nstb_vorbis_get_samples_short_interleaved(long f, int channels, short[] buffer,
            int num_shorts);

    // ---- Push mode -------------------------------------------------------------------------------

    /**
     * Decodes one frame of a push-mode decoder from the caller's next bytes, which must start where the bytes consumed
     * so far end.
     *
     * @param f the decoder, as an open native returned it
     * @param datablock address of the next bytes
     * @param datablock_length_in_bytes the number of bytes there
     * @param channels address of an int that receives the channel count, or 0
     * @param output address of a pointer that receives the address of the decoder's array of one float pointer per
     *     channel, valid until the next decode
     * @param samples address of an int that receives the number of samples per channel
     * @return the number of bytes used: 0 with no samples when more bytes are needed; bytes used and 0 samples while
     *     the stream resynchronises or skips a frame
     */
    public static native int nstb_vorbis_decode_frame_pushdata(long f, long datablock, int datablock_length_in_bytes,
            long channels, long output, long samples);

    /**
     * Decodes one frame of a push-mode decoder from the caller's next bytes, which must start where the bytes consumed
     * so far end.
     *
     * @param f the decoder, as an open native returned it
     * @param datablock address of the next bytes
     * @param datablock_length_in_bytes the number of bytes there
     * @param channels receives the channel count in its first element, or null
     * @param output address of a pointer that receives the address of the decoder's array of one float pointer per
     *     channel, valid until the next decode
     * @param samples receives the number of samples per channel in its first element
     * @return the number of bytes used: 0 with no samples when more bytes are needed; bytes used and 0 samples while
     *     the stream resynchronises or skips a frame
     */
    public static native int nstb_vorbis_decode_frame_pushdata(long f, long datablock, int datablock_length_in_bytes,
            int[] channels, long output, int[] samples);

    // ---- Whole streams ---------------------------------------------------------------------------

    /**
     * Decodes a whole Ogg Vorbis file to interleaved 16-bit samples.
     *
     * @param filename address of the NUL-terminated file name
     * @param channels address of an int that receives the channel count
     * @param sample_rate address of an int that receives the sample rate, or 0
     * @param output address of a pointer that receives the interleaved 16-bit samples, from libc's malloc (release them
     *     with libc's free)
     * @return the number of samples per channel, -1 when the stream cannot be opened, -2 when memory runs out
     */
    public static native int nstb_vorbis_decode_filename(long filename, long channels, long sample_rate, long output);

    /**
     * Decodes a whole Ogg Vorbis file to interleaved 16-bit samples.
     *
     * @param filename address of the NUL-terminated file name
     * @param channels receives the channel count in its first element
     * @param sample_rate receives the sample rate in its first element
     * @param output address of a pointer that receives the interleaved 16-bit samples, from libc's malloc (release them
     *     with libc's free)
     * @return the number of samples per channel, -1 when the stream cannot be opened, -2 when memory runs out
     */
    public static native int nstb_vorbis_decode_filename(long filename, int[] channels, int[] sample_rate,
            long output);

    /**
     * Decodes a whole Ogg Vorbis stream in memory to interleaved 16-bit samples.
     *
     * @param mem address of the stream
     * @param len length of the stream in bytes
     * @param channels address of an int that receives the channel count
     * @param sample_rate address of an int that receives the sample rate, or 0
     * @param output address of a pointer that receives the interleaved 16-bit samples, from libc's malloc (release them
     *     with libc's free)
     * @return the number of samples per channel, -1 when the stream cannot be opened, -2 when memory runs out
     */
    public static native int nstb_vorbis_decode_memory(long mem, int len, long channels, long sample_rate,
            long output);

    /**
     * Decodes a whole Ogg Vorbis stream in memory to interleaved 16-bit samples.
     *
     * @param mem address of the stream
     * @param len length of the stream in bytes
     * @param channels receives the channel count in its first element
     * @param sample_rate receives the sample rate in its first element
     * @param output address of a pointer that receives the interleaved 16-bit samples, from libc's malloc (release them
     *     with libc's free)
     * @return the number of samples per channel, -1 when the stream cannot be opened, -2 when memory runs out
     */
    public static native int nstb_vorbis_decode_memory(long mem, int len, int[] channels, int[] sample_rate,
            long output);
}

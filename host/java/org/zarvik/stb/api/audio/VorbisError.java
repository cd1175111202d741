package org.zarvik.stb.api.audio;

/**
 * The error codes of stb_vorbis ({@code enum STBVorbisError}), each with stb's own name.
 *
 * <p>Thread safety: an enum; immutable.
 */
public enum VorbisError {
    /** {@code VORBIS__no_error}. */
    NO_ERROR(0, "VORBIS__no_error"),
    /** {@code VORBIS_need_more_data}: push mode needs more bytes before it can go on. */
    NEED_MORE_DATA(1, "VORBIS_need_more_data"),
    /** {@code VORBIS_invalid_api_mixing}: a pull-mode call on a push-mode decoder, or the reverse. */
    INVALID_API_MIXING(2, "VORBIS_invalid_api_mixing"),
    /** {@code VORBIS_outofmem}: the decoder's memory budget (or libc) ran out. */
    OUT_OF_MEMORY(3, "VORBIS_outofmem"),
    /** {@code VORBIS_feature_not_supported}: a floor 0 stream, which stb does not decode. */
    FEATURE_NOT_SUPPORTED(4, "VORBIS_feature_not_supported"),
    /** {@code VORBIS_too_many_channels}: more than 16 channels. */
    TOO_MANY_CHANNELS(5, "VORBIS_too_many_channels"),
    /** {@code VORBIS_file_open_failure}: the file could not be opened. */
    FILE_OPEN_FAILURE(6, "VORBIS_file_open_failure"),
    /** {@code VORBIS_seek_without_length}: the stream's length is unknown, so it cannot seek. */
    SEEK_WITHOUT_LENGTH(7, "VORBIS_seek_without_length"),
    /** {@code VORBIS_unexpected_eof}: the data ended inside the stream. */
    UNEXPECTED_EOF(10, "VORBIS_unexpected_eof"),
    /** {@code VORBIS_seek_invalid}: a position past the end of the stream. */
    SEEK_INVALID(11, "VORBIS_seek_invalid"),
    /** {@code VORBIS_invalid_setup}: damaged setup header. */
    INVALID_SETUP(20, "VORBIS_invalid_setup"),
    /** {@code VORBIS_invalid_stream}: damaged stream. */
    INVALID_STREAM(21, "VORBIS_invalid_stream"),
    /** {@code VORBIS_missing_capture_pattern}: no Ogg page where one was expected. */
    MISSING_CAPTURE_PATTERN(30, "VORBIS_missing_capture_pattern"),
    /** {@code VORBIS_invalid_stream_structure_version}. */
    INVALID_STREAM_STRUCTURE_VERSION(31, "VORBIS_invalid_stream_structure_version"),
    /** {@code VORBIS_continued_packet_flag_invalid}. */
    CONTINUED_PACKET_FLAG_INVALID(32, "VORBIS_continued_packet_flag_invalid"),
    /** {@code VORBIS_incorrect_stream_serial_number}. */
    INCORRECT_STREAM_SERIAL_NUMBER(33, "VORBIS_incorrect_stream_serial_number"),
    /** {@code VORBIS_invalid_first_page}: the data does not start as a Vorbis stream. */
    INVALID_FIRST_PAGE(34, "VORBIS_invalid_first_page"),
    /** {@code VORBIS_bad_packet_type}. */
    BAD_PACKET_TYPE(35, "VORBIS_bad_packet_type"),
    /** {@code VORBIS_cant_find_last_page}: the stream's length could not be found. */
    CANT_FIND_LAST_PAGE(36, "VORBIS_cant_find_last_page"),
    /** {@code VORBIS_seek_failed}: the search for the position failed in the stream's data. */
    SEEK_FAILED(37, "VORBIS_seek_failed"),
    /** {@code VORBIS_ogg_skeleton_not_supported}. */
    OGG_SKELETON_NOT_SUPPORTED(38, "VORBIS_ogg_skeleton_not_supported");

    private static final VorbisError[] BY_CODE = new VorbisError[39];

    static {
        for (VorbisError e : values()) {
            BY_CODE[e.code] = e;
        }
    }

    private final int code;
    private final String stbName;

    VorbisError(int code, String stbName) {
        this.code = code;
        this.stbName = stbName;
    }

    /**
     * stb's numeric code.
     *
     * @return the code
     */
    public int code() {
        return code;
    }

    /**
     * stb's name of the code, such as {@code VORBIS_outofmem}.
     *
     * @return the name
     */
    public String stbName() {
        return stbName;
    }

    /**
     * The error of a code.
     *
     * @param code stb's numeric code
     * @return the error, or null for a code stb does not define
     */
    public static VorbisError forCode(int code) {
        return code >= 0 && code < BY_CODE.length ? BY_CODE[code] : null;
    }

    /**
     * stb's name of any code: the enumeration's name, or {@code "VORBIS error N"} for a code stb
     * does not define.
     *
     * @param code stb's numeric code
     * @return the name
     */
    public static String nameOf(int code) {
        VorbisError error = forCode(code);
        return error != null ? error.stbName : "VORBIS error " + code;
    }
}

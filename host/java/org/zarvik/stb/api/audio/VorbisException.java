package org.zarvik.stb.api.audio;

import org.zarvik.stb.api.StbException;

/**
 * A failure that stb_vorbis reported, with its error code. The message names what was being done
 * and stb's name of the code ({@code VORBIS_outofmem}, {@code VORBIS_invalid_setup}, ...).
 *
 * <p>Thread safety: immutable.
 */
public class VorbisException extends StbException {
    private static final long serialVersionUID = 1L;

    /** stb's error code. */
    private final int code;

    /**
     * Creates an exception for an stb_vorbis error code.
     *
     * @param what what was being done, such as {@code "opening song.ogg"}
     * @param code stb's error code
     * @param detail more about the failure, or null
     */
    public VorbisException(String what, int code, String detail) {
        super(what + ": " + VorbisError.nameOf(code) + (detail == null ? "" : " (" + detail + ")"));
        this.code = code;
    }

    /**
     * stb's numeric error code.
     *
     * @return the code
     */
    public int code() {
        return code;
    }

    /**
     * The error as an enumeration value.
     *
     * @return the error, or null for a code stb does not define
     */
    public VorbisError error() {
        return VorbisError.forCode(code);
    }

    /**
     * stb's name of the error code, such as {@code VORBIS_outofmem}.
     *
     * @return the name
     */
    public String errorName() {
        return VorbisError.nameOf(code);
    }
}

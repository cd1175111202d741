package org.zarvik.stb.api.image;

import org.zarvik.stb.api.StbException;

/**
 * Data that was refused before stb decoded it, because decoding it would take more pixels or more
 * inflated bytes than the decoder's limits allow (see {@link ImageDecoder}). The message names the
 * size the data asks for and the limit.
 *
 * <p>Thread safety: like any exception, safe to read from any thread once thrown.
 */
public class DecodeLimitException extends StbException {
    private static final long serialVersionUID = 1L;

    /**
     * Creates an exception with the given message.
     *
     * @param message what the data asks for and the limit it exceeds
     */
    public DecodeLimitException(String message) {
        super(message);
    }
}

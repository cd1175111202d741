package org.zarvik.stb.imageio;

/**
 * ImageIO reader provider for binary PGM (P5) and PPM (P6), 8 or 16 bits per sample.
 *
 * <p>Thread safety: immutable.
 */
public final class PnmImageReaderSpi extends StbImageReaderSpi {
    /** Creates the provider; ImageIO does so through the service registry. */
    public PnmImageReaderSpi() {
        super(StbFormat.PNM);
    }
}

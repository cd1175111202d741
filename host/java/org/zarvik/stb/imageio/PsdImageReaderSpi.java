package org.zarvik.stb.imageio;

/**
 * ImageIO reader provider for Adobe Photoshop (PSD): the composited image, 8 or 16 bits per channel.
 *
 * <p>Thread safety: immutable.
 */
public final class PsdImageReaderSpi extends StbImageReaderSpi {
    /** Creates the provider; ImageIO does so through the service registry. */
    public PsdImageReaderSpi() {
        super(StbFormat.PSD);
    }
}

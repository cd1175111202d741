package org.zarvik.stb.imageio;

/**
 * ImageIO reader provider for Softimage PIC: 8-bit RGB or RGBA.
 *
 * <p>Thread safety: immutable.
 */
public final class PicImageReaderSpi extends StbImageReaderSpi {
    /** Creates the provider; ImageIO does so through the service registry. */
    public PicImageReaderSpi() {
        super(StbFormat.PIC);
    }
}

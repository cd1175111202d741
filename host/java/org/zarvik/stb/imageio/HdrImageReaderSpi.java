package org.zarvik.stb.imageio;

/**
 * ImageIO reader provider for Radiance RGBE (HDR): float pixels, or 8-bit through {@link StbImageReadParam#setToneMapping}.
 *
 * <p>Thread safety: immutable.
 */
public final class HdrImageReaderSpi extends StbImageReaderSpi {
    /** Creates the provider; ImageIO does so through the service registry. */
    public HdrImageReaderSpi() {
        super(StbFormat.HDR);
    }
}

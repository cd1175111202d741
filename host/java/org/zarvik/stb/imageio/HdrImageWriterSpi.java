package org.zarvik.stb.imageio;

/**
 * ImageIO writer provider for Radiance RGBE (HDR).
 *
 * <p>Thread safety: immutable.
 */
public final class HdrImageWriterSpi extends StbImageWriterSpi {
    /** Creates the provider; ImageIO does so through the service registry. */
    public HdrImageWriterSpi() {
        super(StbFormat.HDR, HdrImageReaderSpi.class.getName());
    }
}

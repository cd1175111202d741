package org.zarvik.stb.imageio;

/**
 * ImageIO reader provider for Truevision Targa (TGA): true-colour, grey and colour-mapped, plain and run-length encoded.
 *
 * <p>Thread safety: immutable.
 */
public final class TgaImageReaderSpi extends StbImageReaderSpi {
    /** Creates the provider; ImageIO does so through the service registry. */
    public TgaImageReaderSpi() {
        super(StbFormat.TGA);
    }
}

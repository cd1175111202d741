package org.zarvik.stb.imageio;

/**
 * ImageIO writer provider for Truevision Targa (TGA), run-length encoded (the default) or plain,
 * as the write parameter's compression type says.
 *
 * <p>Thread safety: immutable.
 */
public final class TgaImageWriterSpi extends StbImageWriterSpi {
    /** Creates the provider; ImageIO does so through the service registry. */
    public TgaImageWriterSpi() {
        super(StbFormat.TGA, TgaImageReaderSpi.class.getName());
    }
}

package org.zarvik.stb.imageio;

import java.util.Locale;
import javax.imageio.ImageTypeSpecifier;
import javax.imageio.ImageWriter;
import javax.imageio.spi.ImageWriterSpi;
import javax.imageio.stream.ImageOutputStream;
import org.zarvik.stb.Library;

/**
 * The service provider of one format's {@link StbImageWriter}, found by ImageIO through
 * {@code META-INF/services/javax.imageio.spi.ImageWriterSpi} of the jar: TGA and Radiance HDR,
 * which the JDK cannot write. Every image type is accepted; what the format cannot hold is converted
 * (see {@link StbImageWriter}).
 *
 * <p>Thread safety: immutable.
 */
public abstract class StbImageWriterSpi extends ImageWriterSpi {
    private final StbFormat format;

    StbImageWriterSpi(StbFormat format, String readerSpi) {
        super("zarvik-stb", Library.version(), format.names.clone(), format.suffixes.clone(),
                format.mimeTypes.clone(), StbImageWriter.class.getName(), new Class<?>[] {ImageOutputStream.class},
                new String[] {readerSpi}, false, null, null, null, null, false, null, null, null, null);
        this.format = format;
    }

    StbFormat format() {
        return format;
    }

    /**
     * Whether images of a type can be written: every type can, by conversion.
     *
     * @param type the image type
     * @return true for any type with 1 to 4 bands or a colour model ImageIO can convert to RGB
     */
    @Override
    public boolean canEncodeImage(ImageTypeSpecifier type) {
        return type != null;
    }

    /**
     * A new writer of this format.
     *
     * @param extension ignored
     * @return the writer
     */
    @Override
    public ImageWriter createWriterInstance(Object extension) {
        return new StbImageWriter(this);
    }

    /**
     * A short description of the format, in English for every locale.
     *
     * @param locale ignored
     * @return the description
     */
    @Override
    public String getDescription(Locale locale) {
        return format + " image writer (stb_image_write, zarvik-stb)";
    }
}

package org.zarvik.stb.imageio;

import java.io.IOException;
import java.util.ArrayList;
import java.util.Iterator;
import java.util.List;
import java.util.Locale;
import javax.imageio.ImageReader;
import javax.imageio.spi.ImageReaderSpi;
import javax.imageio.spi.ServiceRegistry;
import javax.imageio.stream.ImageInputStream;
import org.zarvik.stb.Library;

/**
 * The service provider of one format's {@link StbImageReader}, found by ImageIO through
 * {@code META-INF/services/javax.imageio.spi.ImageReaderSpi} of the jar. It recognises its format
 * by the input's first bytes, never by a file name, and lists only formats the JDK cannot read.
 * When it is registered it orders itself after every reader already registered, so that a reader
 * of the JDK or of another plug-in that also claims an input is asked first.
 *
 * <p>Thread safety: immutable; {@link #canDecodeInput} may be called from several threads, each
 * with its own stream.
 */
public abstract class StbImageReaderSpi extends ImageReaderSpi {
    private final StbFormat format;

    StbImageReaderSpi(StbFormat format) {
        super("zarvik-stb", Library.version(), format.names.clone(), format.suffixes.clone(),
                format.mimeTypes.clone(), StbImageReader.class.getName(), new Class<?>[] {ImageInputStream.class},
                writerSpiNames(format), false, null, null, null, null, false, null, null, null, null);
        this.format = format;
    }

    private static String[] writerSpiNames(StbFormat format) {
        switch (format) {
            case TGA:
                return new String[] {TgaImageWriterSpi.class.getName()};
            case HDR:
                return new String[] {HdrImageWriterSpi.class.getName()};
            default:
                return null;
        }
    }

    StbFormat format() {
        return format;
    }

    /**
     * Whether the input starts like a file of this format. Only {@link ImageInputStream}s are
     * read; the stream's position is left where it was.
     *
     * @param source the input
     * @return true if the bytes match
     * @throws IOException if the stream cannot be read
     */
    @Override
    public boolean canDecodeInput(Object source) throws IOException {
        if (!(source instanceof ImageInputStream)) {
            return false;
        }
        ImageInputStream in = (ImageInputStream) source;
        byte[] head = new byte[format.headerBytes];
        int length;
        in.mark();
        try {
            length = StreamBytes.readUpTo(in, head);
        } finally {
            in.reset();
        }
        return format.matches(head, length);
    }

    /**
     * A new reader of this format.
     *
     * @param extension ignored
     * @return the reader
     */
    @Override
    public ImageReader createReaderInstance(Object extension) {
        return new StbImageReader(this);
    }

    /**
     * A short description of the format, in English for every locale.
     *
     * @param locale ignored
     * @return the description
     */
    @Override
    public String getDescription(Locale locale) {
        return format + " image reader (stb_image, zarvik-stb)";
    }

    /**
     * Orders this provider after every other reader already in the registry.
     *
     * @param registry the registry
     * @param category the category registered in
     */
    @Override
    public void onRegistration(ServiceRegistry registry, Class<?> category) {
        List<ImageReaderSpi> others = new ArrayList<>();
        for (Iterator<?> it = registry.getServiceProviders(category, false); it.hasNext();) {
            Object provider = it.next();
            if (provider instanceof ImageReaderSpi && !(provider instanceof StbImageReaderSpi)) {
                others.add((ImageReaderSpi) provider);
            }
        }
        for (ImageReaderSpi other : others) {
            @SuppressWarnings("unchecked")
            Class<ImageReaderSpi> readers = (Class<ImageReaderSpi>) category;
            registry.setOrdering(readers, other, this);
        }
    }
}

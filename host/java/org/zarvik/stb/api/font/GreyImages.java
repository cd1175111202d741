package org.zarvik.stb.api.font;

import java.awt.image.BufferedImage;
import java.awt.image.DataBufferByte;

/** 8-bit coverage as Java images. Not part of the public API. Thread-safe (stateless). */
final class GreyImages {
    private GreyImages() {}

    /** A {@link BufferedImage#TYPE_BYTE_GRAY} copy of {@code width × height} bytes. */
    static BufferedImage of(byte[] pixels, int width, int height) {
        if (width == 0 || height == 0) {
            throw new IllegalStateException("an empty " + width + " × " + height + " bitmap has no image");
        }
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_BYTE_GRAY);
        System.arraycopy(pixels, 0, ((DataBufferByte) image.getRaster().getDataBuffer()).getData(), 0,
                width * height);
        return image;
    }
}

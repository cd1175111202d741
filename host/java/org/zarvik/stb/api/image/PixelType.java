package org.zarvik.stb.api.image;

/**
 * The type of one channel value of an image's pixels.
 *
 * <p>Thread safety: an enum, immutable.
 */
public enum PixelType {
    /** Unsigned 8-bit values, 0 to 255. */
    UINT8(1),
    /** Unsigned 16-bit values, 0 to 65535, in the machine's byte order. */
    UINT16(2),
    /** IEEE half-precision floats in the machine's byte order (made only by the resizer). */
    HALF_FLOAT(2),
    /** 32-bit floats in the machine's byte order; decoded HDR images are linear, 1.0 being white. */
    FLOAT(4);

    private final int bytes;

    PixelType(int bytes) {
        this.bytes = bytes;
    }

    /**
     * Bytes per channel value.
     *
     * @return 1, 2 or 4
     */
    public int bytes() {
        return bytes;
    }
}

package org.zarvik.stb.api.image;

/**
 * How the resizer reads and writes channel values.
 *
 * <p>Thread safety: an enum, immutable.
 */
public enum ResizeDataType {
    /** 8-bit values taken as linear light. */
    UINT8_LINEAR(0, PixelType.UINT8),
    /** 8-bit sRGB colour (converted to linear light for filtering); alpha linear. */
    UINT8_SRGB(1, PixelType.UINT8),
    /** 8-bit sRGB for every channel, alpha too. */
    UINT8_SRGB_ALPHA(2, PixelType.UINT8),
    /** 16-bit linear values. */
    UINT16(3, PixelType.UINT16),
    /** 32-bit float linear values. */
    FLOAT(4, PixelType.FLOAT),
    /** 16-bit half-float linear values. */
    HALF_FLOAT(5, PixelType.HALF_FLOAT);

    final int value;
    private final PixelType pixelType;

    ResizeDataType(int value, PixelType pixelType) {
        this.value = value;
        this.pixelType = pixelType;
    }

    /**
     * The pixel type of values of this kind.
     *
     * @return the pixel type
     */
    public PixelType pixelType() {
        return pixelType;
    }
}

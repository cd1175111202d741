package org.zarvik.stb.api.image;

/**
 * The order and meaning of a pixel's channels for the resizer. Colour channels are filtered
 * weighted by alpha, unless the layout says they are premultiplied ({@code _PM}) already.
 *
 * <p>Thread safety: an enum, immutable.
 */
public enum PixelLayout {
    /** Blue, green, red. */
    BGR(0, 3),
    /** One channel. */
    ONE_CHANNEL(1, 1),
    /** Two independent channels. */
    TWO_CHANNEL(2, 2),
    /** Red, green, blue. */
    RGB(3, 3),
    /** Red, green, blue, alpha. */
    RGBA(4, 4),
    /** Four independent channels. */
    FOUR_CHANNEL(5, 4),
    /** Blue, green, red, alpha. */
    BGRA(6, 4),
    /** Alpha, red, green, blue. */
    ARGB(7, 4),
    /** Alpha, blue, green, red. */
    ABGR(8, 4),
    /** Grey (or one colour), alpha. */
    RA(9, 2),
    /** Alpha, grey. */
    AR(10, 2),
    /** RGBA, premultiplied. */
    RGBA_PM(11, 4),
    /** BGRA, premultiplied. */
    BGRA_PM(12, 4),
    /** ARGB, premultiplied. */
    ARGB_PM(13, 4),
    /** ABGR, premultiplied. */
    ABGR_PM(14, 4),
    /** Grey, alpha, premultiplied. */
    RA_PM(15, 2),
    /** Alpha, grey, premultiplied. */
    AR_PM(16, 2);

    final int value;
    private final int channels;

    PixelLayout(int value, int channels) {
        this.value = value;
        this.channels = channels;
    }

    /**
     * Channels per pixel.
     *
     * @return 1 to 4
     */
    public int channels() {
        return channels;
    }

    /**
     * The layout of a decoded image's channels: grey, grey and alpha, RGB or RGBA (alpha not
     * premultiplied, as stb_image decodes it).
     *
     * @param channels 1 to 4
     * @return the layout
     * @throws IllegalArgumentException if {@code channels} is outside 1..4
     */
    public static PixelLayout forChannels(int channels) {
        switch (channels) {
            case 1:
                return ONE_CHANNEL;
            case 2:
                return RA;
            case 3:
                return RGB;
            case 4:
                return RGBA;
            default:
                throw new IllegalArgumentException("channels " + channels + " is outside 1..4");
        }
    }
}

package org.zarvik.stb.imageio;

import javax.imageio.ImageReadParam;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.internal.Checks;

/**
 * Read parameters of {@link StbImageReader}: the standard ones (source region, subsampling,
 * destination, bands) and two of its own.
 *
 * <ul>
 *   <li>The pixel limit: an image whose header asks for more pixels is refused with an
 *       {@link javax.imageio.IIOException} before it is decoded (by default
 *       {@value ImageDecoder#DEFAULT_MAX_PIXELS}, the safe API's default).
 *   <li>Tone mapping of Radiance HDR images: off by default, so HDR images are read as float
 *       rasters in linear RGB with values above 1 kept. When on, each colour value {@code v}
 *       becomes {@code (v × exposure)^(1/gamma) × 255 + 0.5} clamped to 0..255, stb's own mapping
 *       (gamma 2.2 and exposure 1 by default), and the image is {@code TYPE_3BYTE_BGR}. The
 *       setting only affects HDR images.
 * </ul>
 *
 * <p>Thread safety: not thread-safe, like {@link ImageReadParam}; use one per thread.
 */
public class StbImageReadParam extends ImageReadParam {
    /** The gamma of tone mapping unless set: 2.2, stb's default. */
    public static final float DEFAULT_GAMMA = 2.2f;

    private long maxPixels = ImageDecoder.DEFAULT_MAX_PIXELS;
    private boolean toneMapping;
    private float gamma = DEFAULT_GAMMA;
    private float exposure = 1f;

    /** Parameters with the defaults: the standard pixel limit, no tone mapping. */
    public StbImageReadParam() {}

    /**
     * Sets the pixel limit.
     *
     * @param maxPixels the most pixels (width × height) an image may have, 1 or more
     * @throws IllegalArgumentException if it is below 1
     */
    public void setMaxPixels(long maxPixels) {
        this.maxPixels = Checks.range("maxPixels", maxPixels, 1, Long.MAX_VALUE);
    }

    /**
     * The pixel limit.
     *
     * @return the most pixels an image may have
     */
    public long getMaxPixels() {
        return maxPixels;
    }

    /**
     * Turns tone mapping of HDR images to 8-bit RGB on or off.
     *
     * @param toneMapping true to map HDR images to {@code TYPE_3BYTE_BGR}
     */
    public void setToneMapping(boolean toneMapping) {
        this.toneMapping = toneMapping;
    }

    /**
     * Whether HDR images are tone-mapped.
     *
     * @return true if they are mapped to 8 bits
     */
    public boolean isToneMapping() {
        return toneMapping;
    }

    /**
     * The gamma of tone mapping.
     *
     * @param gamma a finite value above 0
     * @throws IllegalArgumentException if it is not
     */
    public void setGamma(float gamma) {
        this.gamma = positive("gamma", gamma);
    }

    /**
     * The gamma of tone mapping.
     *
     * @return the gamma
     */
    public float getGamma() {
        return gamma;
    }

    /**
     * The factor linear values are multiplied by before the gamma is applied.
     *
     * @param exposure a finite value above 0
     * @throws IllegalArgumentException if it is not
     */
    public void setExposure(float exposure) {
        this.exposure = positive("exposure", exposure);
    }

    /**
     * The exposure factor of tone mapping.
     *
     * @return the factor
     */
    public float getExposure() {
        return exposure;
    }

    private static float positive(String name, float value) {
        Checks.finite(name, value);
        if (!(value > 0)) {
            throw new IllegalArgumentException(name + " " + value + " is not above 0");
        }
        return value;
    }
}

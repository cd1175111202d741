package org.zarvik.stb.api.image;

import org.zarvik.stb.STBImage;
import org.zarvik.stb.api.internal.Checks;

/**
 * stb_image's own decoder settings, for the raw layer ({@link STBImage}'s loaders) only.
 * {@link ImageDecoder} and the ImageIO plug-in decode with their own per-call options and never
 * see these values, whatever thread sets them.
 *
 * <p>The process-wide setters change stb's globals for <em>every thread of the process</em>,
 * including decodes already running on other threads (stb stores them without synchronisation,
 * so such a decode may or may not see the change). The per-thread setters ({@code ...ForThisThread})
 * set the calling thread's own value, which from then on replaces the process-wide one on that
 * thread for the rest of the thread's life; prefer them in shared programs. stb has no per-thread
 * form of the HDR gamma and scale, and no getters: the API does not read these settings back.
 *
 * <p>Initially: no flip, no iPhone conversion, no unpremultiplying; HDR to 8-bit gamma 2.2 and
 * scale 1; 8-bit to float gamma 2.2 and scale 1.
 *
 * <p>Thread safety: every method may be called from any thread, with the effects described.
 */
public final class DecoderSettings {
    private DecoderSettings() {}

    /**
     * Process-wide: decoded rows run from the bottom up when on. Affects all threads that have not
     * set their own value.
     *
     * @param flip whether to flip
     */
    public static void setFlipVerticallyOnLoad(boolean flip) {
        STBImage.nstbi_set_flip_vertically_on_load(flip ? 1 : 0);
    }

    /**
     * The calling thread's own flip setting, used by its decodes from now on instead of the
     * process-wide one.
     *
     * @param flip whether to flip
     */
    public static void setFlipVerticallyOnLoadForThisThread(boolean flip) {
        STBImage.stbi_set_flip_vertically_on_load_thread(flip ? 1 : 0);
    }

    /**
     * Process-wide: iPhone PNGs (with a CgBI chunk, stored blue first) get red and blue swapped back.
     *
     * @param convert whether to convert
     */
    public static void setConvertIphonePngToRgb(boolean convert) {
        STBImage.nstbi_convert_iphone_png_to_rgb(convert ? 1 : 0);
    }

    /**
     * The calling thread's own iPhone PNG conversion setting.
     *
     * @param convert whether to convert
     */
    public static void setConvertIphonePngToRgbForThisThread(boolean convert) {
        STBImage.nstbi_convert_iphone_png_to_rgb_thread(convert ? 1 : 0);
    }

    /**
     * Process-wide: the iPhone conversion also divides colours by alpha (iPhone PNGs are stored
     * premultiplied). No effect on other files.
     *
     * @param unpremultiply whether to divide
     */
    public static void setUnpremultiplyOnLoad(boolean unpremultiply) {
        STBImage.nstbi_set_unpremultiply_on_load(unpremultiply ? 1 : 0);
    }

    /**
     * The calling thread's own unpremultiply setting.
     *
     * @param unpremultiply whether to divide
     */
    public static void setUnpremultiplyOnLoadForThisThread(boolean unpremultiply) {
        STBImage.nstbi_set_unpremultiply_on_load_thread(unpremultiply ? 1 : 0);
    }

    /**
     * Process-wide: the gamma applied when an HDR image is decoded as 8 or 16 bits (initially 2.2).
     *
     * @param gamma a finite value above 0
     * @throws IllegalArgumentException if it is not
     */
    public static void setHdrToLdrGamma(float gamma) {
        STBImage.stbi_hdr_to_ldr_gamma(positive("gamma", gamma));
    }

    /**
     * Process-wide: the scale applied when an HDR image is decoded as 8 or 16 bits (initially 1).
     *
     * @param scale a finite value above 0
     * @throws IllegalArgumentException if it is not
     */
    public static void setHdrToLdrScale(float scale) {
        STBImage.stbi_hdr_to_ldr_scale(positive("scale", scale));
    }

    /**
     * Process-wide: the gamma applied when an 8 or 16-bit image is decoded as floats (initially 2.2).
     *
     * @param gamma a finite value above 0
     * @throws IllegalArgumentException if it is not
     */
    public static void setLdrToHdrGamma(float gamma) {
        STBImage.stbi_ldr_to_hdr_gamma(positive("gamma", gamma));
    }

    /**
     * Process-wide: the scale applied when an 8 or 16-bit image is decoded as floats (initially 1).
     *
     * @param scale a finite value above 0
     * @throws IllegalArgumentException if it is not
     */
    public static void setLdrToHdrScale(float scale) {
        STBImage.stbi_ldr_to_hdr_scale(positive("scale", scale));
    }

    private static float positive(String name, float value) {
        Checks.finite(name, value);
        if (!(value > 0)) {
            throw new IllegalArgumentException(name + " " + value + " is not above 0");
        }
        return value;
    }
}

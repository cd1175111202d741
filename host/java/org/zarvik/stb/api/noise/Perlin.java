package org.zarvik.stb.api.noise;

import static org.zarvik.stb.STBPerlin.*;

import org.zarvik.stb.api.internal.Checks;

/**
 * Three-dimensional Perlin noise and its fractal sums, from stb_perlin. Values lie roughly in
 * -1..1; at whole-number coordinates plain noise is 0. The noise repeats every 256 units along
 * each axis; wrapped forms repeat sooner.
 *
 * <p>Coordinates are taken as they are (NaN gives NaN). Wrap sizes, seeds and octave counts are
 * checked, since stb indexes its tables with them.
 *
 * <p>Thread safety: pure functions; any number of threads may call them at once.
 */
public final class Perlin {
    /** The natural period of the noise, and the largest wrap size. */
    public static final int PERIOD = 256;
    /** The most octaves a fractal sum may add. */
    public static final int MAX_OCTAVES = 32;

    private Perlin() {}

    /**
     * Plain noise.
     *
     * @param x the x coordinate
     * @param y the y coordinate
     * @param z the z coordinate
     * @return the noise value
     */
    public static float noise(float x, float y, float z) {
        return stb_perlin_noise3(x, y, z, 0, 0, 0);
    }

    /**
     * Noise of one of 256 variations.
     *
     * @param x the x coordinate
     * @param y the y coordinate
     * @param z the z coordinate
     * @param seed the variation, 0 to 255 (0 is {@link #noise(float, float, float)})
     * @return the noise value
     * @throws IllegalArgumentException if the seed is outside 0..255
     */
    public static float noise(float x, float y, float z, int seed) {
        if ((seed & ~0xff) != 0) {
            throw new IllegalArgumentException("seed " + seed + " is outside 0..255");
        }
        return stb_perlin_noise3_seed(x, y, z, 0, 0, 0, seed);
    }

    /**
     * Noise that repeats every {@code xWrap}, {@code yWrap} and {@code zWrap} units, each a power
     * of two from 1 to 256, or 0 for the natural period of 256.
     *
     * @param x the x coordinate
     * @param y the y coordinate
     * @param z the z coordinate
     * @param xWrap the period along x
     * @param yWrap the period along y
     * @param zWrap the period along z
     * @param seed the variation, 0 to 255
     * @return the noise value
     * @throws IllegalArgumentException if a period is not 0 or a power of two up to 256, or the seed is outside 0..255
     */
    public static float wrapped(float x, float y, float z, int xWrap, int yWrap, int zWrap, int seed) {
        checkPowerOfTwo("xWrap", xWrap);
        checkPowerOfTwo("yWrap", yWrap);
        checkPowerOfTwo("zWrap", zWrap);
        if ((seed & ~0xff) != 0) {
            throw new IllegalArgumentException("seed " + seed + " is outside 0..255");
        }
        return stb_perlin_noise3_seed(x, y, z, xWrap, yWrap, zWrap, seed);
    }

    /**
     * Noise that repeats every {@code xWrap}, {@code yWrap} and {@code zWrap} units, each any
     * size from 1 to 256, or 0 for 256 (stb's non-power-of-two form, a little slower).
     *
     * @param x the x coordinate
     * @param y the y coordinate
     * @param z the z coordinate
     * @param xWrap the period along x
     * @param yWrap the period along y
     * @param zWrap the period along z
     * @param seed the variation, 0 to 255
     * @return the noise value
     * @throws IllegalArgumentException if a period is outside 0..256 or the seed outside 0..255
     */
    public static float tiled(float x, float y, float z, int xWrap, int yWrap, int zWrap, int seed) {
        // stb indexes a 512-entry table with the wrapped cell plus up to 255: larger periods read past it
        Checks.range("xWrap", xWrap, 0, PERIOD);
        Checks.range("yWrap", yWrap, 0, PERIOD);
        Checks.range("zWrap", zWrap, 0, PERIOD);
        if ((seed & ~0xff) != 0) {
            throw new IllegalArgumentException("seed " + seed + " is outside 0..255");
        }
        return stb_perlin_noise3_wrap_nonpow2(x, y, z, xWrap, yWrap, zWrap, (byte) seed);
    }

    private static void checkPowerOfTwo(String name, int wrap) {
        if (wrap < 0 || wrap > PERIOD || (wrap & (wrap - 1)) != 0) {
            throw new IllegalArgumentException(name + " " + wrap + " is not 0 or a power of two up to " + PERIOD
                    + "; use tiled(...) for other periods");
        }
    }

    /**
     * Fractal Brownian motion: the sum of {@code octaves} noise layers, the frequency multiplied
     * by {@code lacunarity} and the amplitude by {@code gain} from one to the next.
     *
     * @param x the x coordinate
     * @param y the y coordinate
     * @param z the z coordinate
     * @param lacunarity frequency factor between octaves, typically 2
     * @param gain amplitude factor between octaves, typically 0.5
     * @param octaves layers, 1 to {@value #MAX_OCTAVES}
     * @return the sum
     * @throws IllegalArgumentException if octaves is out of range or a factor is not finite
     */
    public static float fbm(float x, float y, float z, float lacunarity, float gain, int octaves) {
        checkSum(lacunarity, gain, octaves);
        return stb_perlin_fbm_noise3(x, y, z, lacunarity, gain, octaves);
    }

    /**
     * Turbulence: like {@link #fbm} with the absolute value of each layer.
     *
     * @param x the x coordinate
     * @param y the y coordinate
     * @param z the z coordinate
     * @param lacunarity frequency factor between octaves, typically 2
     * @param gain amplitude factor between octaves, typically 0.5
     * @param octaves layers, 1 to {@value #MAX_OCTAVES}
     * @return the sum
     * @throws IllegalArgumentException if octaves is out of range or a factor is not finite
     */
    public static float turbulence(float x, float y, float z, float lacunarity, float gain, int octaves) {
        checkSum(lacunarity, gain, octaves);
        return stb_perlin_turbulence_noise3(x, y, z, lacunarity, gain, octaves);
    }

    /**
     * Ridged noise: each layer is {@code (offset - |noise|)²}, weighted by the previous layer.
     *
     * @param x the x coordinate
     * @param y the y coordinate
     * @param z the z coordinate
     * @param lacunarity frequency factor between octaves, typically 2
     * @param gain amplitude factor between octaves, typically 0.5
     * @param offset the ridge offset, typically 1
     * @param octaves layers, 1 to {@value #MAX_OCTAVES}
     * @return the sum
     * @throws IllegalArgumentException if octaves is out of range or a factor is not finite
     */
    public static float ridge(float x, float y, float z, float lacunarity, float gain, float offset, int octaves) {
        checkSum(lacunarity, gain, octaves);
        Checks.finite("offset", offset);
        return stb_perlin_ridge_noise3(x, y, z, lacunarity, gain, offset, octaves);
    }

    private static void checkSum(float lacunarity, float gain, int octaves) {
        if (octaves < 1 || octaves > MAX_OCTAVES) {
            throw new IllegalArgumentException("octaves " + octaves + " is outside 1.." + MAX_OCTAVES);
        }
        Checks.finite("lacunarity", lacunarity);
        Checks.finite("gain", gain);
    }
}

package org.zarvik.stb.api.noise;

import static org.zarvik.stb.STBPerlin.*;

import org.zarvik.stb.api.internal.Checks;

/**
 * Three-dimensional Perlin noise and its fractal sums, from stb_perlin. Values lie roughly in
 * -1..1; at whole-number coordinates plain noise is 0. The noise repeats every 256 units along
 * each axis; wrapped forms repeat sooner.
 *
 * <p>Coordinates are taken as they are (NaN or an infinity gives NaN). stb finds a coordinate's
 * lattice cell as an int; a float of magnitude 2<sup>31</sup> or more is a whole multiple of 256
 * and is reduced by its period first, which gives the value stb gives for the reduced coordinate.
 * The fractal sums scale the coordinates themselves, so for them every coordinate times the
 * largest frequency (lacunarity<sup>octaves - 1</sup>) must stay below 2<sup>31</sup>, and the
 * largest amplitude (gain<sup>octaves - 1</sup>) must be a finite float. Wrap sizes, seeds and
 * octave counts are checked, since stb indexes its tables with them.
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
        return stb_perlin_noise3(cell(x, PERIOD), cell(y, PERIOD), cell(z, PERIOD), 0, 0, 0);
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
        return stb_perlin_noise3_seed(cell(x, PERIOD), cell(y, PERIOD), cell(z, PERIOD), 0, 0, 0, seed);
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
        return stb_perlin_noise3_seed(cell(x, PERIOD), cell(y, PERIOD), cell(z, PERIOD), xWrap, yWrap, zWrap, seed);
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
        return stb_perlin_noise3_wrap_nonpow2(cell(x, xWrap == 0 ? PERIOD : xWrap), cell(y, yWrap == 0 ? PERIOD : yWrap),
                cell(z, zWrap == 0 ? PERIOD : zWrap), xWrap, yWrap, zWrap, (byte) seed);
    }

    private static final float LATTICE_LIMIT = 0x1p31f;

    /** A coordinate whose cell stb's int holds: beyond 2^31 a float is whole, so reduce it by its period. */
    private static float cell(float value, int period) {
        if (Math.abs(value) < LATTICE_LIMIT) {
            return value;
        }
        return Float.isFinite(value) ? (float) ((double) value % period) : Float.NaN;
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
     * @throws IllegalArgumentException if octaves is out of range, a factor is not finite, the coordinates
     *     times the largest frequency reach 2<sup>31</sup> or the largest amplitude is no finite float
     */
    public static float fbm(float x, float y, float z, float lacunarity, float gain, int octaves) {
        checkSum(x, y, z, lacunarity, gain, octaves);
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
     * @throws IllegalArgumentException if octaves is out of range, a factor is not finite, the coordinates
     *     times the largest frequency reach 2<sup>31</sup> or the largest amplitude is no finite float
     */
    public static float turbulence(float x, float y, float z, float lacunarity, float gain, int octaves) {
        checkSum(x, y, z, lacunarity, gain, octaves);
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
     * @throws IllegalArgumentException if octaves is out of range, a factor is not finite, the coordinates
     *     times the largest frequency reach 2<sup>31</sup> or the largest amplitude is no finite float
     */
    public static float ridge(float x, float y, float z, float lacunarity, float gain, float offset, int octaves) {
        checkSum(x, y, z, lacunarity, gain, octaves);
        Checks.finite("offset", offset);
        return stb_perlin_ridge_noise3(x, y, z, lacunarity, gain, offset, octaves);
    }

    private static void checkSum(float x, float y, float z, float lacunarity, float gain, int octaves) {
        if (octaves < 1 || octaves > MAX_OCTAVES) {
            throw new IllegalArgumentException("octaves " + octaves + " is outside 1.." + MAX_OCTAVES);
        }
        Checks.finite("lacunarity", lacunarity);
        Checks.finite("gain", gain);
        double frequency = Math.pow(Math.max(1, Math.abs(lacunarity)), octaves - 1);
        double reach = Math.max(Math.abs(x), Math.max(Math.abs(y), Math.abs(z))) * frequency;
        if (!(reach < LATTICE_LIMIT) || frequency > Float.MAX_VALUE) {
            throw new IllegalArgumentException("coordinates (" + x + ", " + y + ", " + z + ") times the largest frequency "
                    + lacunarity + "^" + (octaves - 1) + " reach " + reach + "; stb's lattice cells stop below 2^31 = "
                    + (long) LATTICE_LIMIT);
        }
        if (Math.pow(Math.abs(gain), octaves - 1) > Float.MAX_VALUE) {
            throw new IllegalArgumentException("the largest amplitude, gain " + gain + "^" + (octaves - 1)
                    + ", exceeds the largest float " + Float.MAX_VALUE);
        }
    }
}

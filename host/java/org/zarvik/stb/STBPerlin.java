package org.zarvik.stb;

/**
 * stb_perlin: three-dimensional Perlin noise, with wrapping and seeds, and its ridge, fractal
 * Brownian motion and turbulence sums. Pure functions of their arguments.
 *
 * <p>Thread safety: safe from any thread (stb's tables are constant).
 */
public final class STBPerlin {
    static {
        Library.load();
    }

    private STBPerlin() {}

    /**
     * Noise at (x, y, z). Each wrap is used as the mask (wrap - 1) &amp; 255: powers of two up
     * to 256 give that period, 0 the natural period of 256.
     *
     * @param x x coordinate (the noise takes unrelated values at each integer)
     * @param y y coordinate
     * @param z z coordinate
     * @param x_wrap period along x: a power of two up to 256, or 0 for 256
     * @param y_wrap period along y, as {@code x_wrap}
     * @param z_wrap period along z, as {@code x_wrap}
     * @return the noise, about -1 to 1
     */
    public static native float stb_perlin_noise3(float x, float y, float z, int x_wrap, int y_wrap, int z_wrap);

    /**
     * As {@link #stb_perlin_noise3}, in the variation that the low 8 bits of {@code seed} select.
     *
     * @param x x coordinate (the noise takes unrelated values at each integer)
     * @param y y coordinate
     * @param z z coordinate
     * @param x_wrap period along x: a power of two up to 256, or 0 for 256
     * @param y_wrap period along y, as {@code x_wrap}
     * @param z_wrap period along z, as {@code x_wrap}
     * @param seed selects one of 256 variations by its low 8 bits
     * @return the noise, about -1 to 1
     */
    public static native float stb_perlin_noise3_seed(float x, float y, float z, int x_wrap, int y_wrap,
            int z_wrap, int seed);

    /**
     * Ridge sum over {@code octaves} octaves of unwrapped seeded noise: octave {@code i} adds
     * {@code r * r * amplitude * previous}, where {@code r = offset - |noise|} with seed {@code i}.
     *
     * @param x x coordinate (the noise takes unrelated values at each integer)
     * @param y y coordinate
     * @param z z coordinate
     * @param lacunarity frequency factor from one octave to the next (2 is typical)
     * @param gain amplitude factor from one octave to the next (0.5 is typical)
     * @param offset the value each octave's absolute noise is subtracted from (about 1), turning valleys into ridges
     * @param octaves number of octaves summed
     * @return the sum, 0 for no octaves
     */
    public static native float stb_perlin_ridge_noise3(float x, float y, float z, float lacunarity, float gain,
            float offset, int octaves);

    /**
     * Fractal Brownian motion sum over {@code octaves} octaves (octave {@code i} is unwrapped noise of seed
     * {@code i}).
     *
     * @param x x coordinate (the noise takes unrelated values at each integer)
     * @param y y coordinate
     * @param z z coordinate
     * @param lacunarity frequency factor from one octave to the next (2 is typical)
     * @param gain amplitude factor from one octave to the next (0.5 is typical)
     * @param octaves number of octaves summed
     * @return the sum, 0 for no octaves
     */
    public static native float stb_perlin_fbm_noise3(float x, float y, float z, float lacunarity, float gain,
            int octaves);

    /**
     * Turbulence (sum of absolute values) over {@code octaves} octaves (octave {@code i} is unwrapped noise
     * of seed {@code i}).
     *
     * @param x x coordinate (the noise takes unrelated values at each integer)
     * @param y y coordinate
     * @param z z coordinate
     * @param lacunarity frequency factor from one octave to the next (2 is typical)
     * @param gain amplitude factor from one octave to the next (0.5 is typical)
     * @param octaves number of octaves summed
     * @return the sum, 0 for no octaves
     */
    public static native float stb_perlin_turbulence_noise3(float x, float y, float z, float lacunarity,
            float gain, int octaves);

    /**
     * Noise wrapping at any positive period per axis (applied by remainder; 0 means 256), in the
     * variation {@code seed} selects (its byte taken as 0 to 255).
     *
     * @param x x coordinate (the noise takes unrelated values at each integer)
     * @param y y coordinate
     * @param z z coordinate
     * @param x_wrap period along x, any positive value, or 0 for 256
     * @param y_wrap period along y, as {@code x_wrap}
     * @param z_wrap period along z, as {@code x_wrap}
     * @param seed selects one of 256 variations, the byte read as unsigned
     * @return the noise, about -1 to 1
     */
    public static native float stb_perlin_noise3_wrap_nonpow2(float x, float y, float z, int x_wrap, int y_wrap,
            int z_wrap, byte seed);
}

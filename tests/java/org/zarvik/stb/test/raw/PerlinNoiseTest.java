package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.HashSet;
import java.util.Set;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.STBPerlin;

/**
 * Perlin noise through STBPerlin. Sample points are dyadic fractions, so that adding a whole
 * period leaves the fractional part bit for bit the same and wrapped values compare exactly.
 */
class PerlinNoiseTest {
    /** Points inside and across lattice cells, on both sides of 0. */
    static final float[][] POINTS = {
        {0.5f, 0.25f, 0.75f}, {1.375f, 2.625f, 0.125f}, {-3.8125f, 7.0625f, 12.5f}, {100.71875f, -41.15625f, 3.3125f},
        {0.03125f, 0.96875f, 5.5f}, {-0.5f, -0.5f, -0.5f}, {17.25f, 0.0f, 9.875f},
    };

    static float noise(float x, float y, float z) {
        return STBPerlin.stb_perlin_noise3(x, y, z, 0, 0, 0);
    }

    static float seeded(float x, float y, float z, int seed) {
        return STBPerlin.stb_perlin_noise3_seed(x, y, z, 0, 0, 0, seed);
    }

    @Test
    void zeroAtWholeNumberPoints() {
        for (int x = -5; x <= 5; x += 2) {
            for (int y = -260; y <= 260; y += 65) {
                for (int z : new int[] {-1, 0, 3, 255, 256, 1000}) {
                    assertEquals(0f, noise(x, y, z));
                    assertEquals(0f, STBPerlin.stb_perlin_noise3(x, y, z, 4, 8, 2));
                    assertEquals(0f, STBPerlin.stb_perlin_noise3_seed(x, y, z, 0, 0, 0, 77));
                    assertEquals(0f, STBPerlin.stb_perlin_noise3_wrap_nonpow2(x, y, z, 3, 5, 7, (byte) 200));
                }
            }
        }
    }

    /**
     * Next to a lattice point only that corner's gradient counts, so the slope along each axis
     * is a component of the gradient: Perlin's twelve edge directions have two components of
     * magnitude 1 and one of 0.
     */
    @Test
    void slopesAtLatticePointsAreEdgeGradients() {
        float eps = 1f / 1024;
        interface Noise {
            float at(float x, float y, float z);
        }
        Noise[] functions = {
            PerlinNoiseTest::noise,
            (x, y, z) -> seeded(x, y, z, 123),
            (x, y, z) -> STBPerlin.stb_perlin_noise3_wrap_nonpow2(x, y, z, 3, 10, 6, (byte) -7),
        };
        for (Noise f : functions) {
            Set<String> seen = new HashSet<>();
            for (int x = -2; x <= 3; x++) {
                for (int y = 0; y <= 4; y++) {
                    for (int z = 7; z <= 9; z++) {
                        int[] g = new int[3];
                        float[] slope = {f.at(x + eps, y, z) / eps, f.at(x, y + eps, z) / eps, f.at(x, y, z + eps) / eps};
                        int zeros = 0;
                        for (int a = 0; a < 3; a++) {
                            g[a] = Math.round(slope[a]);
                            assertTrue(Math.abs(g[a]) <= 1 && Math.abs(slope[a] - g[a]) < 1e-3,
                                    "slope " + slope[a] + " at " + x + "," + y + "," + z);
                            zeros += g[a] == 0 ? 1 : 0;
                        }
                        assertEquals(1, zeros, "an edge direction at " + x + "," + y + "," + z);
                        seen.add(g[0] + "," + g[1] + "," + g[2]);
                    }
                }
            }
            assertTrue(seen.size() >= 8, "the lattice uses many of the twelve directions: " + seen);
        }
    }

    @Test
    void seedsAreTakenModulo256() {
        for (float[] p : POINTS) {
            assertEquals(noise(p[0], p[1], p[2]), seeded(p[0], p[1], p[2], 0), "noise3 is seed 0");
            assertEquals(seeded(p[0], p[1], p[2], 1), seeded(p[0], p[1], p[2], 257), "1 and 257");
            assertEquals(seeded(p[0], p[1], p[2], 1), seeded(p[0], p[1], p[2], -255), "1 and -255");
            assertEquals(seeded(p[0], p[1], p[2], 200), seeded(p[0], p[1], p[2], 200 + (7 << 8)), "only the low byte");
        }
        Set<Float> values = new HashSet<>();
        for (int seed = 0; seed < 256; seed++) {
            values.add(seeded(0.3f, 0.6f, 0.9f, seed));
        }
        assertTrue(values.size() > 200, "the seeds select different variations: " + values.size());
    }

    @Test
    void powerOfTwoWrapsRepeat() {
        for (int wrap = 1; wrap <= 256; wrap *= 2) {
            for (float[] p : POINTS) {
                float x = p[0], y = p[1], z = p[2];
                float base = STBPerlin.stb_perlin_noise3(x, y, z, wrap, wrap, wrap);
                assertEquals(base, STBPerlin.stb_perlin_noise3(x + wrap, y, z, wrap, wrap, wrap), "x wrap " + wrap);
                assertEquals(base, STBPerlin.stb_perlin_noise3(x, y - wrap, z, wrap, wrap, wrap), "y wrap " + wrap);
                assertEquals(base, STBPerlin.stb_perlin_noise3(x, y, z + 3 * wrap, wrap, wrap, wrap), "z wrap " + wrap);
                assertEquals(STBPerlin.stb_perlin_noise3_seed(x, y, z, wrap, 0, 0, 9),
                        STBPerlin.stb_perlin_noise3_seed(x + wrap, y, z, wrap, 0, 0, 9), "seeded x wrap " + wrap);
            }
        }
        for (float[] p : POINTS) {
            float x = p[0], y = p[1], z = p[2];
            assertEquals(noise(x, y, z), STBPerlin.stb_perlin_noise3(x, y, z, 256, 256, 256), "0 is 256");
            assertEquals(noise(x, y, z), noise(x + 256, y - 512, z + 256), "natural period 256");
            // The wrap is a mask of its low 8 bits after subtracting 1: 257 is 1, 260 is 4.
            assertEquals(STBPerlin.stb_perlin_noise3(x, y, z, 1, 4, 2), STBPerlin.stb_perlin_noise3(x, y, z, 257, 260, 258));
        }
        int differs = 0;
        for (float[] p : POINTS) {
            differs += noise(p[0] + 4, p[1], p[2]) != noise(p[0], p[1], p[2]) ? 1 : 0;
        }
        assertTrue(differs > 0, "without a wrap, x + 4 is elsewhere in the noise");
    }

    @Test
    void nonPowerOfTwoWrapsRepeatByRemainder() {
        for (int wrap : new int[] {1, 3, 5, 7, 12, 100, 255}) {
            for (float[] p : POINTS) {
                for (byte seed : new byte[] {0, 1, (byte) 128, (byte) 255}) {
                    float x = p[0], y = p[1], z = p[2];
                    float base = STBPerlin.stb_perlin_noise3_wrap_nonpow2(x, y, z, wrap, wrap, wrap, seed);
                    assertEquals(base, STBPerlin.stb_perlin_noise3_wrap_nonpow2(x + wrap, y, z, wrap, wrap, wrap, seed));
                    assertEquals(base, STBPerlin.stb_perlin_noise3_wrap_nonpow2(x - wrap, y, z, wrap, wrap, wrap, seed));
                    assertEquals(base, STBPerlin.stb_perlin_noise3_wrap_nonpow2(x, y + 2 * wrap, z, wrap, wrap, wrap, seed));
                    assertEquals(base, STBPerlin.stb_perlin_noise3_wrap_nonpow2(x, y, z - wrap, wrap, wrap, wrap, seed));
                }
            }
        }
        for (float[] p : POINTS) {
            float x = p[0], y = p[1], z = p[2];
            assertEquals(STBPerlin.stb_perlin_noise3_wrap_nonpow2(x, y, z, 256, 256, 256, (byte) 5),
                    STBPerlin.stb_perlin_noise3_wrap_nonpow2(x, y, z, 0, 0, 0, (byte) 5), "0 is 256");
        }
        Set<Float> values = new HashSet<>();
        for (int seed = 0; seed < 256; seed++) {
            values.add(STBPerlin.stb_perlin_noise3_wrap_nonpow2(0.3f, 0.6f, 0.9f, 3, 3, 3, (byte) seed));
        }
        assertTrue(values.size() > 200, "the byte seed selects variations: " + values.size());
    }

    @Test
    void fractalSumsAddOctavesOfSeededNoise() {
        float[][] parameters = {{2f, 0.5f}, {1.5f, 0.7f}, {3f, 0.25f}};
        for (float[] p : POINTS) {
            float x = p[0], y = p[1], z = p[2];
            for (float[] lg : parameters) {
                float lacunarity = lg[0], gain = lg[1], offset = 1.1f;
                for (int octaves : new int[] {-2, 0, 1, 2, 5}) {
                    float fbm = 0, turbulence = 0, ridge = 0;
                    float frequency = 1, amplitude = 1, ridgeAmplitude = 0.5f, previous = 1;
                    for (int i = 0; i < octaves; i++) {
                        float n = STBPerlin.stb_perlin_noise3_seed(x * frequency, y * frequency, z * frequency, 0, 0, 0, i);
                        fbm += n * amplitude;
                        turbulence += Math.abs(n * amplitude);
                        float r = (offset - Math.abs(n)) * (offset - Math.abs(n));
                        ridge += r * ridgeAmplitude * previous;
                        previous = r;
                        frequency *= lacunarity;
                        amplitude *= gain;
                        ridgeAmplitude *= gain;
                    }
                    String what = octaves + " octaves at " + x + "," + y + "," + z;
                    assertEquals(fbm, STBPerlin.stb_perlin_fbm_noise3(x, y, z, lacunarity, gain, octaves), 1e-6, "fbm " + what);
                    assertEquals(turbulence, STBPerlin.stb_perlin_turbulence_noise3(x, y, z, lacunarity, gain, octaves),
                            1e-6, "turbulence " + what);
                    assertEquals(ridge, STBPerlin.stb_perlin_ridge_noise3(x, y, z, lacunarity, gain, offset, octaves),
                            1e-6, "ridge " + what);
                }
            }
            assertEquals(0f, STBPerlin.stb_perlin_fbm_noise3(x, y, z, 2, 0.5f, 0));
            assertEquals(0f, STBPerlin.stb_perlin_turbulence_noise3(x, y, z, 2, 0.5f, 0));
            assertEquals(0f, STBPerlin.stb_perlin_ridge_noise3(x, y, z, 2, 0.5f, 1, 0));
            assertEquals(noise(x, y, z), STBPerlin.stb_perlin_fbm_noise3(x, y, z, 2, 0.5f, 1), "one octave is noise3");
        }
        // At whole-number points every octave is 0 (lacunarity 2 keeps them whole), so the ridge
        // terms are r = offset^2 times 1/2, then (1/4) r, then (1/8) r: each weighted by the last r.
        float offset = 0.9f, r = offset * offset;
        assertEquals(0.5f * r + 0.25f * r * r + 0.125f * r * r, STBPerlin.stb_perlin_ridge_noise3(3, -4, 5, 2, 0.5f, offset, 3),
                1e-6);
        assertEquals(0f, STBPerlin.stb_perlin_fbm_noise3(3, -4, 5, 2, 0.5f, 6));
    }

    /**
     * Each corner value is a gradient with two unit components dotted with an offset inside the
     * unit cube, so at most 2 in magnitude, and the eased trilinear blend never leaves the range
     * of its corners. The fractal sums are bounded by their amplitudes accordingly.
     */
    @Test
    void valuesStayWithinRangeOverASweep() {
        float min = 0, max = 0;
        double sum = 0;
        int count = 0;
        for (float x = -8; x < 8; x += 0.37f) {
            for (float y = -3; y < 3; y += 0.29f) {
                for (float z = 0; z < 2; z += 0.41f) {
                    float n = noise(x, y, z);
                    assertTrue(Math.abs(n) <= 2, "noise " + n);
                    min = Math.min(min, n);
                    max = Math.max(max, n);
                    sum += n;
                    count++;
                    float fbm = STBPerlin.stb_perlin_fbm_noise3(x, y, z, 2, 0.5f, 6);
                    assertTrue(Math.abs(fbm) <= 2 * (2 - 1 / 32f) + 1e-5, "fbm " + fbm);
                    float turbulence = STBPerlin.stb_perlin_turbulence_noise3(x, y, z, 2, 0.5f, 6);
                    assertTrue(turbulence >= 0 && turbulence <= 2 * (2 - 1 / 32f) + 1e-5, "turbulence " + turbulence);
                    assertTrue(turbulence >= Math.abs(fbm) - 1e-5, "turbulence bounds |fbm|");
                    float ridge = STBPerlin.stb_perlin_ridge_noise3(x, y, z, 2, 0.5f, 1, 6);
                    assertTrue(ridge >= 0 && ridge <= 1 - 1 / 64f + 1e-5, "ridge " + ridge);
                }
            }
        }
        assertTrue(min < -0.5f && max > 0.5f, "the sweep reaches well into both signs: " + min + " .. " + max);
        assertTrue(Math.abs(sum / count) < 0.1, "centred on 0: mean " + sum / count);
    }

    @Test
    void sameValueOnEveryThread() throws Exception {
        float expected = STBPerlin.stb_perlin_turbulence_noise3(0.123f, 4.56f, 7.89f, 2, 0.5f, 8);
        float[] seen = new float[4];
        int[] differing = new int[seen.length];
        Thread[] threads = new Thread[seen.length];
        for (int t = 0; t < threads.length; t++) {
            int index = t;
            threads[t] = new Thread(() -> {
                for (int i = 0; i < 1000; i++) {
                    seen[index] = STBPerlin.stb_perlin_turbulence_noise3(0.123f, 4.56f, 7.89f, 2, 0.5f, 8);
                    differing[index] += Float.compare(seen[index], expected) == 0 ? 0 : 1;
                }
            });
            threads[t].start();
        }
        for (Thread thread : threads) {
            thread.join();
        }
        for (float v : seen) {
            assertEquals(expected, v);
        }
        assertArrayEquals(new int[seen.length], differing, "calls on each thread that gave another value");
        assertNotEquals(0f, expected);
    }
}

/**
 * Perlin noise: {@link org.zarvik.stb.api.noise.Perlin} gives seeded, wrapped and tiled noise and
 * its fractal sums (fbm, ridge, turbulence) through stb_perlin.
 */
package org.zarvik.stb.api.noise;

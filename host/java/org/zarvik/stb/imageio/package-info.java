/**
 * ImageIO plug-ins: readers for TGA, PSD, Radiance HDR, Softimage PIC and PGM/PPM, and writers for
 * TGA and HDR, which {@link javax.imageio.ImageIO} finds as service providers (the jar registers them
 * in {@code META-INF/services} on the class path and in its module descriptor on the module path).
 */
package org.zarvik.stb.imageio;

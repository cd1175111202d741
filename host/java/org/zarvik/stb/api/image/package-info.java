/**
 * Images: {@link org.zarvik.stb.api.image.ImageDecoder} decodes PNG, JPEG, BMP, GIF, TGA, PSD, HDR,
 * PIC and PNM from a path, an array, a buffer or a stream into an {@link org.zarvik.stb.api.image.Image}
 * of 8-bit, 16-bit or float pixels (GIF frames into an {@link org.zarvik.stb.api.image.AnimatedImage}),
 * within limits on pixels and inflated bytes; {@link org.zarvik.stb.api.image.Resizer} resizes;
 * {@link org.zarvik.stb.api.image.ImageWriter} writes PNG, BMP, TGA, HDR and JPEG;
 * {@link org.zarvik.stb.api.image.Zlib} inflates within an output limit.
 */
package org.zarvik.stb.api.image;

package org.zarvik.stb.api.image;

/**
 * What an image's header says, read without decoding its pixels.
 *
 * <p>Thread safety: an immutable record.
 *
 * @param width width in pixels
 * @param height height in pixels
 * @param channels the channel count the file holds, 1 to 4
 * @param is16Bit whether it is a PNG, PSD or PNM image with 16 bits per channel
 * @param isHdr whether it is a Radiance HDR image (decoded losslessly only as {@link PixelType#FLOAT})
 */
public record ImageInfo(int width, int height, int channels, boolean is16Bit, boolean isHdr) {}

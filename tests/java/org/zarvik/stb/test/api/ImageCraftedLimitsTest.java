package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.function.IntFunction;
import java.util.stream.Stream;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.api.image.AnimatedImage;
import org.zarvik.stb.api.image.DecodeLimitException;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.test.support.CraftedImages;
import org.zarvik.stb.test.support.ImageFixtures;

/**
 * The pixel limit counts what stb will really decode: GIF frames on stb's own walk of the blocks,
 * and the second block of a decode that converts to another pixel type. Each case sits exactly on
 * the limit and one pixel under it.
 */
class ImageCraftedLimitsTest {
    private static final int SIDE = 64, PIXELS = SIDE * SIDE;

    static Stream<Arguments> gifs() {
        return Stream.of(
                Arguments.of("frames behind control blocks of length 5", 
                        (IntFunction<byte[]>) n -> CraftedImages.gifFramesBehindLongControlBlocks(SIDE, SIDE, n), 0),
                Arguments.of("plain frames behind comments full of tags",
                        (IntFunction<byte[]>) n -> CraftedImages.gifPlainFrames(SIDE, SIDE, n), 0),
                Arguments.of("frames and a descriptor cut short, which stb decodes as one more",
                        (IntFunction<byte[]>) n -> CraftedImages.gifCutInADescriptor(SIDE, SIDE, n), 1));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("gifs")
    void gifFramesAreCountedAsStbWalksTheBlocks(String what, IntFunction<byte[]> gif, int extra) {
        for (int frames : new int[] {1, 3, 30}) {
            byte[] data = gif.apply(frames);
            int decoded = frames + extra;
            long needed = (long) (decoded + 2) * PIXELS; // the frames and stb's two working canvases
            // the data cut in a descriptor is truncated: stb's frames of it are taken as they are
            try (AnimatedImage all = ImageDecoder.standard().withPartialImages(true).withMaxPixels(needed)
                    .decodeFrames(data, 4)) {
                assertEquals(decoded, all.frameCount(), what + ", " + frames + " frames");
            }
            DecodeLimitException e = assertThrows(DecodeLimitException.class,
                    () -> ImageDecoder.standard().withMaxPixels(needed - 1).decodeFrames(data, 4), what);
            assertTrue(e.getMessage().contains("with " + decoded + " frame"), e.getMessage());
        }
    }

    static Stream<Arguments> conversions() {
        byte[] grey8 = ImageFixtures.pnm("P5", SIDE, SIDE, 255);
        byte[] grey16 = ImageFixtures.pnm("P5", SIDE, SIDE, 65535);
        byte[] radiance = ImageFixtures.hdr(SIDE, SIDE, new byte[4 * PIXELS]);
        byte[] png16 = ImageFixtures.encode(new java.awt.image.BufferedImage(SIDE, SIDE,
                java.awt.image.BufferedImage.TYPE_USHORT_GRAY), "png");
        return Stream.of(
                Arguments.of("8-bit PNM", grey8, PixelType.UINT8, 1),
                Arguments.of("8-bit PNM", grey8, PixelType.UINT16, 2),
                Arguments.of("8-bit PNM", grey8, PixelType.FLOAT, 2),
                Arguments.of("16-bit PNM", grey16, PixelType.UINT16, 1),
                Arguments.of("16-bit PNM", grey16, PixelType.UINT8, 2),
                Arguments.of("16-bit PNG", png16, PixelType.UINT16, 1),
                Arguments.of("16-bit PNG", png16, PixelType.UINT8, 2),
                Arguments.of("16-bit PNG", png16, PixelType.FLOAT, 2),
                Arguments.of("Radiance", radiance, PixelType.FLOAT, 1),
                Arguments.of("Radiance", radiance, PixelType.UINT8, 2));
    }

    @ParameterizedTest(name = "{0} as {2}: {3} canvas(es)")
    @MethodSource("conversions")
    void aDecodeThatConvertsCountsBothBlocks(String what, byte[] data, PixelType type, int canvases) {
        long needed = (long) canvases * PIXELS;
        try (Image image = ImageDecoder.standard().withMaxPixels(needed).decode(data, type, 1)) {
            assertEquals(SIDE, image.width());
        }
        DecodeLimitException e = assertThrows(DecodeLimitException.class,
                () -> ImageDecoder.standard().withMaxPixels(needed - 1).decode(data, type, 1), what);
        assertTrue(e.getMessage().contains("limit of " + (needed - 1)), e.getMessage());
    }
}

package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.image.BufferedImage;
import java.awt.image.DataBuffer;
import java.awt.image.Raster;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.api.image.AnimatedImage;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.PixelType;

/** Copies of decoded pixels as BufferedImages: the type chosen and every sample in its place. */
class BufferedImageConversionTest {
    private static final ImageDecoder DECODER = ImageDecoder.standard();
    private static final int W = 5, H = 3;

    static Stream<Arguments> kinds() {
        return Stream.of(
                Arguments.of(PixelType.UINT8, 1, BufferedImage.TYPE_BYTE_GRAY, DataBuffer.TYPE_BYTE),
                Arguments.of(PixelType.UINT8, 2, BufferedImage.TYPE_CUSTOM, DataBuffer.TYPE_BYTE),
                Arguments.of(PixelType.UINT8, 3, BufferedImage.TYPE_3BYTE_BGR, DataBuffer.TYPE_BYTE),
                Arguments.of(PixelType.UINT8, 4, BufferedImage.TYPE_4BYTE_ABGR, DataBuffer.TYPE_BYTE),
                Arguments.of(PixelType.UINT16, 1, BufferedImage.TYPE_USHORT_GRAY, DataBuffer.TYPE_USHORT),
                Arguments.of(PixelType.UINT16, 4, BufferedImage.TYPE_CUSTOM, DataBuffer.TYPE_USHORT),
                Arguments.of(PixelType.FLOAT, 3, BufferedImage.TYPE_CUSTOM, DataBuffer.TYPE_FLOAT));
    }

    @ParameterizedTest(name = "{0} x{1}")
    @MethodSource("kinds")
    void everySampleLandsInItsBand(PixelType type, int channels, int imageType, int dataType) {
        try (Image image = DECODER.decode(ApiSamples.pngRgba(W, H), type, channels)) {
            BufferedImage copy = image.toBufferedImage();
            assertEquals(imageType, copy.getType());
            Raster raster = copy.getRaster();
            assertEquals(dataType, raster.getDataBuffer().getDataType());
            assertEquals(channels, raster.getNumBands());
            assertEquals(channels == 2 || channels == 4, copy.getColorModel().hasAlpha());
            java.nio.ByteBuffer pixels = image.pixels();
            for (int y = 0; y < H; y++) {
                for (int x = 0; x < W; x++) {
                    for (int c = 0; c < channels; c++) {
                        int at = ((y * W + x) * channels + c) * type.bytes();
                        double expected = type == PixelType.UINT8 ? pixels.get(at) & 0xff
                                : type == PixelType.UINT16 ? pixels.getShort(at) & 0xffff : pixels.getFloat(at);
                        assertEquals(expected, raster.getSampleDouble(x, y, c), 0.0,
                                "pixel " + x + "," + y + " band " + c);
                    }
                }
            }
        }
    }

    @Test
    void rgbaCopiesShowTheSameColours() {
        byte[] rgba = ApiSamples.rgba(W, H);
        try (Image image = DECODER.decode(ApiSamples.pngRgba(W, H))) {
            BufferedImage copy = image.toBufferedImage();
            for (int p = 0; p < W * H; p++) {
                int argb = (rgba[4 * p + 3] & 0xff) << 24 | (rgba[4 * p] & 0xff) << 16 | (rgba[4 * p + 1] & 0xff) << 8
                        | rgba[4 * p + 2] & 0xff;
                assertEquals(argb, copy.getRGB(p % W, p / W), "pixel " + p);
            }
        }
        try (AnimatedImage frames = DECODER.decodeFrames(ApiSamples.threeFrameGif(), 3)) {
            BufferedImage second = frames.frameAsBufferedImage(1);
            assertEquals(BufferedImage.TYPE_3BYTE_BGR, second.getType());
            assertEquals(0xffffffff, second.getRGB(0, 0));
            assertTrue((second.getRGB(1, 0) & 0xffffff) == 0x0000ff, Integer.toHexString(second.getRGB(1, 0)));
        }
    }
}

package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.color.ColorSpace;
import java.awt.image.BufferedImage;
import java.awt.image.ColorModel;
import java.awt.image.ComponentColorModel;
import java.awt.image.DataBuffer;
import java.awt.image.DataBufferInt;
import java.awt.image.IndexColorModel;
import java.awt.image.PixelInterleavedSampleModel;
import java.awt.image.Raster;
import java.nio.ByteBuffer;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.ImageWriter;
import org.zarvik.stb.api.image.PixelData;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.api.image.Resizer;

/** Java images into the API: an Image made from any BufferedImage, and the writers fed through PixelData. */
class BufferedImageInTest {
    private static byte[] bytes(Image image) {
        byte[] out = new byte[(int) image.byteSize()];
        image.pixels().get(out);
        return out;
    }

    static Stream<Arguments> decodedKinds() {
        return Stream.of(Arguments.of(PixelType.UINT8, 1), Arguments.of(PixelType.UINT8, 2),
                Arguments.of(PixelType.UINT8, 3), Arguments.of(PixelType.UINT8, 4), Arguments.of(PixelType.UINT16, 1),
                Arguments.of(PixelType.UINT16, 4), Arguments.of(PixelType.FLOAT, 3), Arguments.of(PixelType.FLOAT, 2));
    }

    /** Every BufferedImage that an Image gives comes back as the same pixels. */
    @ParameterizedTest(name = "{0} x{1}")
    @MethodSource("decodedKinds")
    void anImagesOwnBufferedImageComesBackUnchanged(PixelType type, int channels) {
        try (Image decoded = ImageDecoder.standard().decode(ApiSamples.pngRgba(13, 9), type, channels);
                Image back = Image.of(decoded.toBufferedImage())) {
            assertEquals(type, back.type());
            assertEquals(channels, back.channels());
            assertEquals(13, back.width());
            assertEquals(9, back.height());
            assertArrayEquals(bytes(decoded), bytes(back));
        }
    }

    static BufferedImage painted(int kind) {
        BufferedImage image = new BufferedImage(5, 4, kind);
        for (int y = 0; y < 4; y++) {
            for (int x = 0; x < 5; x++) {
                image.setRGB(x, y, (x * 50) << 16 | (y * 60) << 8 | (x + y) * 20 | (kind == BufferedImage.TYPE_INT_RGB
                        || kind == BufferedImage.TYPE_3BYTE_BGR ? 0xff : 0x80 + x * 20) << 24);
            }
        }
        return image;
    }

    static Stream<Arguments> javaKinds() {
        IndexColorModel palette = new IndexColorModel(2, 3, new byte[] {0, (byte) 200, 10},
                new byte[] {0, 100, (byte) 250}, new byte[] {0, 50, 30});
        BufferedImage indexed = new BufferedImage(3, 2, BufferedImage.TYPE_BYTE_INDEXED, palette);
        indexed.getRaster().setSamples(0, 0, 3, 2, 0, new int[] {0, 1, 2, 2, 1, 0});
        return Stream.of(
                Arguments.of("packed RGB ints", painted(BufferedImage.TYPE_INT_RGB), 3),
                Arguments.of("packed ARGB ints", painted(BufferedImage.TYPE_INT_ARGB), 4),
                Arguments.of("premultiplied ARGB ints", painted(BufferedImage.TYPE_INT_ARGB_PRE), 4),
                Arguments.of("BGR bytes", painted(BufferedImage.TYPE_3BYTE_BGR), 3),
                Arguments.of("indexed colours", indexed, 3));
    }

    /** Other kinds become 8-bit RGB or straight RGBA, the values getRGB gives. */
    @ParameterizedTest(name = "{0}")
    @MethodSource("javaKinds")
    void otherKindsBecomeTheColoursGetRgbGives(String name, BufferedImage image, int channels) {
        int w = image.getWidth(), h = image.getHeight();
        byte[] expected = new byte[w * h * channels];
        for (int i = 0; i < w * h; i++) {
            int argb = image.getRGB(i % w, i / w);
            int[] values = {argb >> 16 & 0xff, argb >> 8 & 0xff, argb & 0xff, argb >>> 24};
            for (int c = 0; c < channels; c++) {
                expected[i * channels + c] = (byte) values[c];
            }
        }
        try (Image made = Image.of(image)) {
            assertEquals(channels, made.channels());
            assertEquals(PixelType.UINT8, made.type());
            assertArrayEquals(expected, bytes(made), name);
            try (Image decoded = ImageDecoder.standard().decode(ImageWriter.PNG.encode(PixelData.of(image)))) {
                assertArrayEquals(expected, bytes(decoded), name + ", written as PNG");
            }
            try (Image bigger = Resizer.standard().resize(made, w * 2, h * 2)) {
                assertEquals(channels, bigger.channels(), "an Image from Java resizes like any other");
            }
        }
    }

    @Test
    void sixteenBitSamplesAreRoundedToEightBitsForTheWriters() {
        BufferedImage grey = new BufferedImage(3, 1, BufferedImage.TYPE_USHORT_GRAY);
        grey.getRaster().setSamples(0, 0, 3, 1, 0, new int[] {0, 32896, 65535});
        try (Image decoded = ImageDecoder.standard().decode(ImageWriter.PNG.encode(PixelData.of(grey)))) {
            assertEquals(1, decoded.channels());
            assertArrayEquals(new byte[] {0, (byte) 128, (byte) 255}, bytes(decoded));
        }
        try (Image wide = Image.of(grey)) {
            assertEquals(PixelType.UINT16, wide.type());
            ByteBuffer pixels = wide.pixels();
            assertEquals((short) 32896, pixels.getShort(2));
        }
    }

    @Test
    void floatImagesAreWrittenAsHdr() {
        try (Image decoded = ImageDecoder.standard().decode(ApiSamples.pngRgba(6, 5), PixelType.FLOAT, 3);
                Image hdr = ImageDecoder.standard().decode(ImageWriter.HDR.encode(PixelData.of(
                        decoded.toBufferedImage())), PixelType.FLOAT, 3)) {
            assertEquals(6, hdr.width());
            float[] want = new float[6 * 5 * 3], got = new float[want.length];
            decoded.pixels().asFloatBuffer().get(want);
            hdr.pixels().asFloatBuffer().get(got);
            for (int i = 0; i < want.length; i++) {
                int pixel = i / 3 * 3;
                float largest = Math.max(want[pixel], Math.max(want[pixel + 1], want[pixel + 2]));
                assertEquals(want[i], got[i], largest / 64 + 1e-6f, "value " + i + " within HDR's shared exponent");
            }
        }
    }

    @Test
    void theWritersTakeEitherKindOfImageConvertedAsStbsDecoderConverts() {
        ImageDecoder decoder = ImageDecoder.standard();
        java.util.Random random = new java.util.Random(5);
        BufferedImage argb = new BufferedImage(7, 4, BufferedImage.TYPE_INT_ARGB);
        BufferedImage grey = new BufferedImage(5, 3, BufferedImage.TYPE_BYTE_GRAY);
        for (BufferedImage eightBit : new BufferedImage[] {argb, grey}) {
            for (int y = 0; y < eightBit.getHeight(); y++) {
                for (int x = 0; x < eightBit.getWidth(); x++) {
                    eightBit.setRGB(x, y, random.nextInt());
                }
            }
            // 8-bit into HDR: what stb's decoder makes of the same pixels as floats, written as HDR
            try (Image floats = decoder.decode(ImageWriter.PNG.encode(eightBit), PixelType.FLOAT, 0)) {
                assertArrayEquals(ImageWriter.HDR.encode(floats), ImageWriter.HDR.encode(eightBit),
                        "HDR of an image of type " + eightBit.getType());
            }
        }
        // float into PNG: values HDR holds exactly, so stb's float-to-8-bit decode of the HDR file is the reference
        float[] values = new float[6 * 2 * 3];
        for (int i = 0; i < values.length; i++) {
            values[i] = (random.nextInt(256) + 1) / 256f;
        }
        byte[] hdrFile = ImageWriter.HDR.encode(PixelData.ofFloats(values, 6, 2, 3));
        try (Image floats = decoder.decode(hdrFile, PixelType.FLOAT, 3);
                Image reference = decoder.decode(hdrFile, PixelType.UINT8, 3);
                Image written = decoder.decode(ImageWriter.PNG.encode(floats.toBufferedImage()), PixelType.UINT8, 3)) {
            assertArrayEquals(bytes(reference), bytes(written), "PNG of a float image");
        }
    }

    @Test
    void nullAndUnconvertibleImagesAreRefused() {
        assertThrows(NullPointerException.class, () -> Image.of(null));
        assertThrows(NullPointerException.class, () -> PixelData.of((BufferedImage) null));
        // 900 million grey pixels in a raster of one int a row (every pixel of a row shares it):
        // their RGB conversion needs 2.7 GB, more than a Java array holds
        int side = 30000;
        BufferedImage huge = new BufferedImage(new ComponentColorModel(ColorSpace.getInstance(ColorSpace.CS_GRAY),
                false, false, ColorModel.OPAQUE, DataBuffer.TYPE_INT), Raster.createWritableRaster(
                        new PixelInterleavedSampleModel(DataBuffer.TYPE_INT, side, side, 0, 1, new int[] {0}),
                        new DataBufferInt(side), null), false, null);
        for (Executable convert : new Executable[] {() -> Image.of(huge).close(), () -> PixelData.of(huge)}) {
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class, convert);
            assertTrue(e.getMessage().contains("30000 x 30000") && e.getMessage().contains("2147483639"),
                    e.getMessage());
        }
    }
}

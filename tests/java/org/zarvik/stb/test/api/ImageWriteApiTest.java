package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.ImageWriter;
import org.zarvik.stb.api.image.PixelData;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.api.image.PngFilter;
import org.zarvik.stb.api.image.WriterSettings;
import org.zarvik.stb.test.support.TestSupport;

/** Encoding through the API: lossless round trips, every target, strides, the process-wide options. */
class ImageWriteApiTest {
    private static final ImageDecoder DECODER = ImageDecoder.standard();

    private static byte[] pixels(Image image) {
        byte[] out = new byte[(int) image.byteSize()];
        image.pixels().get(out);
        return out;
    }

    /** The first {@code channels} channels of every RGBA pixel. */
    private static byte[] take(byte[] rgba, int channels) {
        byte[] out = new byte[rgba.length / 4 * channels];
        for (int p = 0; p < rgba.length / 4; p++) {
            System.arraycopy(rgba, 4 * p, out, channels * p, channels);
        }
        return out;
    }

    static Stream<Arguments> losslessFormats() {
        return Stream.of(ImageWriter.PNG, ImageWriter.BMP, ImageWriter.TGA).flatMap(writer ->
                Stream.of(1, 2, 3, 4).map(channels -> Arguments.of(writer, channels)));
    }

    @ParameterizedTest(name = "{0} with {1} channels")
    @MethodSource("losslessFormats")
    void losslessFormatsGiveThePixelsBack(ImageWriter writer, int channels) {
        byte[] source = take(ApiSamples.rgba(5, 3), channels);
        byte[] encoded = writer.encode(PixelData.of(source, 5, 3, channels));
        // BMP keeps grey as RGB and drops the alpha of grey-alpha
        int stored = writer.format() == ImageWriter.Format.BMP && channels < 3 ? 3 : channels;
        try (Image decoded = DECODER.decode(encoded, PixelType.UINT8, writer.format() == ImageWriter.Format.BMP
                ? 0 : channels)) {
            assertEquals(5, decoded.width());
            assertEquals(3, decoded.height());
            if (stored == channels) {
                assertArrayEquals(source, pixels(decoded));
            } else {
                byte[] rgb = pixels(decoded);
                for (int p = 0; p < 15; p++) {
                    assertEquals(source[p * channels], rgb[p * 3], "grey in red of pixel " + p);
                }
            }
        }
    }

    @Test
    void stridedAndBufferedPixelsWriteTheSameImage() {
        byte[] packed = ApiSamples.rgba(4, 3);
        byte[] strided = new byte[2 + 3 * 20];
        for (int y = 0; y < 3; y++) {
            System.arraycopy(packed, y * 16, strided, 2 + y * 20, 16);
        }
        ByteBuffer direct = ByteBuffer.allocateDirect(strided.length).put(strided).position(2);
        for (ImageWriter writer : new ImageWriter[] {ImageWriter.PNG, ImageWriter.TGA}) {
            byte[] expected = writer.encode(PixelData.of(packed, 4, 3, 4));
            assertArrayEquals(expected, writer.encode(PixelData.of(strided, 2, 4, 3, 4, 20)), writer + " array");
            assertArrayEquals(expected, writer.encode(PixelData.of(direct, 4, 3, 4, 20)), writer + " direct");
            assertArrayEquals(expected, writer.encode(PixelData.of(ByteBuffer.wrap(strided).position(2), 4, 3, 4,
                    20)), writer + " heap");
        }
    }

    @Test
    void imagesGoToArraysStreamsAndFiles() throws IOException {
        Path file = TestSupport.workDir("api-image").resolve("written.png");
        Files.deleteIfExists(file);
        try (Image image = DECODER.decode(ApiSamples.pngRgba(6, 2))) {
            byte[] bytes = ImageWriter.PNG.encode(image);
            ByteArrayOutputStream stream = new ByteArrayOutputStream();
            ImageWriter.PNG.write(image, stream);
            ImageWriter.forPath(file).write(image, file);
            assertArrayEquals(bytes, stream.toByteArray());
            assertArrayEquals(bytes, Files.readAllBytes(file));
            try (Image back = DECODER.decode(file, PixelType.UINT8, 0)) {
                assertArrayEquals(pixels(image), pixels(back));
            }
        }
    }

    @Test
    void jpegAndHdrComeBackClose() {
        byte[] grey = new byte[16 * 16];
        for (int i = 0; i < grey.length; i++) {
            grey[i] = (byte) (i % 16 * 16);
        }
        for (int quality : new int[] {50, 100}) {
            byte[] jpeg = ImageWriter.jpeg(quality).encode(PixelData.of(grey, 16, 16, 1));
            try (Image back = DECODER.decode(jpeg, PixelType.UINT8, 1)) {
                byte[] decoded = pixels(back);
                for (int i = 0; i < grey.length; i++) {
                    assertTrue(Math.abs((decoded[i] & 0xff) - (grey[i] & 0xff)) <= (quality == 100 ? 6 : 24),
                            "quality " + quality + " pixel " + i);
                }
            }
        }
        float[] light = {0.5f, 1.0f, 2.0f, 0.25f, 4.0f, 0.125f};
        byte[] hdr = ImageWriter.HDR.encode(PixelData.ofFloats(light, 2, 1, 3));
        try (Image back = DECODER.decode(hdr, PixelType.FLOAT, 3)) {
            ByteBuffer floats = back.pixels().order(ByteOrder.nativeOrder());
            for (int i = 0; i < light.length; i++) {
                assertEquals(light[i], floats.getFloat(4 * i), light[i] / 64, "value " + i);
            }
            assertArrayEquals(hdr, ImageWriter.HDR.encode(back), "a float image writes the same file");
        }
    }
}

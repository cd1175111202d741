package org.zarvik.stb.test.api;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import org.zarvik.stb.test.support.ImageFixtures;
import org.zarvik.stb.test.support.TestSupport;

/** Images for the API's tests, made in memory. */
final class ApiSamples {
    private ApiSamples() {}

    /** Width × height RGBA bytes where every pixel differs: r = 40x, g = 30y, b = x ^ y, a = 255 - x - y. */
    static byte[] rgba(int width, int height) {
        byte[] pixels = new byte[width * height * 4];
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                int i = 4 * (y * width + x);
                pixels[i] = (byte) (40 * x);
                pixels[i + 1] = (byte) (30 * y);
                pixels[i + 2] = (byte) (x ^ y);
                pixels[i + 3] = (byte) (255 - x - y);
            }
        }
        return pixels;
    }

    /** An RGBA PNG of {@link #rgba} made by ImageIO. */
    static byte[] pngRgba(int width, int height) {
        return ImageFixtures.encode(ImageFixtures.argb(width, height, rgba(width, height)), "png");
    }

    /** An RGB JPEG made by ImageIO. */
    static byte[] jpegRgb(int width, int height) {
        BufferedImage image = ImageFixtures.rgb(width, height, rgba(width, height));
        return ImageFixtures.encode(image, "jpg");
    }

    /** A reliability fixture of the project (a hostile file). */
    static byte[] reliability(String name) {
        try {
            return Files.readAllBytes(reliabilityPath(name));
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    static Path reliabilityPath(String name) {
        return TestSupport.sourceDir().resolve("tests/fixtures/reliability").resolve(name);
    }

    /**
     * An 8-bit RGBA PNG of the given size whose one IDAT chunk holds {@code rows} (filter bytes
     * included), compressed by the JDK: rows may be longer than the header needs.
     */
    static byte[] pngWithRows(int width, int height, byte[] rows) {
        return ImageFixtures.pngFile(width, height, 6, TestSupport.deflate(rows, true, 9));
    }

    /** The IDAT chunks' data of a PNG, one after the other. */
    static byte[] idat(byte[] png) {
        java.io.ByteArrayOutputStream data = new java.io.ByteArrayOutputStream();
        java.nio.ByteBuffer chunks = java.nio.ByteBuffer.wrap(png);
        for (int at = 8; at + 8 <= png.length; ) {
            int length = chunks.getInt(at);
            if (chunks.getInt(at + 4) == 0x49444154) {
                data.write(png, at + 8, length);
            }
            at += 12 + length;
        }
        return data.toByteArray();
    }

    /** Filtered rows (filter 0) of RGBA pixels. */
    static byte[] rows(int width, int height, byte[] rgba) {
        return ImageFixtures.unfilteredRows(width, height, 4, rgba);
    }

    /** A Radiance header whose size line has no end: stb takes the width for 0. */
    static byte[] hdrCutAtWidth() {
        return "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 3 +X 6".getBytes(java.nio.charset.StandardCharsets.US_ASCII);
    }

    /** A three-frame 2 × 2 GIF; delays 10, 20, 30 hundredths. */
    static byte[] threeFrameGif() {
        return ImageFixtures.animatedGif(2, 2, new int[] {0xff0000, 0x00ff00, 0x0000ff, 0xffffff},
                new byte[][] {{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 1, 2, 2}}, new int[] {10, 20, 30});
    }
}

package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.util.HexFormat;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;
import org.zarvik.stb.test.support.TestSupport;

/**
 * 3-channel JPEG decodes take stb's SIMD colour conversion with a 3-byte step: their bytes are
 * those of the scalar loop that ran before (SHA-256 recorded from it) and the RGB of a 4-channel
 * decode, on every subsampling, on widths with and without a tail of fewer than 8 pixels.
 */
class JpegThreeChannelTest {
    /** File, SHA-256 of its 3-channel decode by stb's scalar conversion. */
    static final String[][] FILES = {
        {"jpeg/s420-37x21.jpg", "9ccfb2da1fd04c4c2bcb0705e4030b9ed3673e871b6871cde60d36bc55584b10"},
        {"jpeg/s420-301x203.jpg", "febfdb9e2876c0e67e23855990e7566d374b150b5f90391934edc3dcf421f1d2"},
        {"jpeg/s422-45x17.jpg", "32c070d52334e0794ac8193ea7884e3a49b8286d4e819af116c1f2c1f3924915"},
        {"jpeg/s444-61x30.jpg", "682bc6f07d9864e7c1c02c7f21201e37936a7838bac750a407175a8451f8e547"},
        {"jpeg/s444-8x8.jpg", "bdd61e576138d7a4b7e8f919b4b54f1a1a93bf7864bf556b3a19baca4aba1b6f"},
        {"jpeg/progressive-129x65.jpg", "d2674cec887457d84b34b9331b0448e98862ee9b40177b8319639fa9ff959d57"},
        {"images/baseline.jpg", "2ffecd41a70e487ba9ce8b19b31eb0b56bc179151d410fc90c5b4f83e7f1573c"},
        {"images/progressive.jpg", "2ffecd41a70e487ba9ce8b19b31eb0b56bc179151d410fc90c5b4f83e7f1573c"},
        {"images/grey.jpg", "202ee4d537f1b80dba231f73365a21dd33e0f74c0f80118978ade394781a809f"}};

    @BeforeEach
    void install() {
        CountingAllocators.install();
    }

    /** stb's decode of a file to {@code channels}, through the raw native. */
    static byte[] decodeRaw(byte[] file, int channels) {
        try (NativeBytes in = new NativeBytes(file); NativeBlock out = new NativeBlock(12)) {
            long pixels = STBImage.nstbi_load_from_memory(in.address, in.length, out.address, out.address + 4,
                    out.address + 8, channels);
            assertTrue(pixels != 0, "decoded");
            int bytes = NativeMemory.getInt(out.address) * NativeMemory.getInt(out.address + 4) * channels;
            byte[] result = NativeMemory.getBytes(pixels, bytes);
            STBImage.nstbi_image_free(pixels);
            return result;
        }
    }

    static String sha256(byte[] bytes) throws Exception {
        return HexFormat.of().formatHex(MessageDigest.getInstance("SHA-256").digest(bytes));
    }

    @Test
    void threeChannelBytesAreTheScalarLoopsAndTheRgbOfFour() throws Exception {
        for (String[] c : FILES) {
            byte[] file = Files.readAllBytes(TestSupport.sourceDir().resolve("tests/fixtures").resolve(c[0]));
            byte[] rgb = decodeRaw(file, 3);
            assertEquals(c[1], sha256(rgb), c[0] + ": the bytes of the scalar conversion");
            byte[] rgba = decodeRaw(file, 4);
            byte[] packed = new byte[rgb.length];
            for (int i = 0, j = 0; i < packed.length; i += 3, j += 4) {
                packed[i] = rgba[j];
                packed[i + 1] = rgba[j + 1];
                packed[i + 2] = rgba[j + 2];
            }
            assertEquals(sha256(packed), sha256(rgb), c[0] + ": the RGB of a 4-channel decode");
            try (Image image = ImageDecoder.standard().decode(file, PixelType.UINT8, 3)) {
                ByteBuffer pixels = image.pixels();
                byte[] api = new byte[pixels.remaining()];
                pixels.get(api);
                assertEquals(c[1], sha256(api), c[0] + " through the API");
            }
        }
    }
}

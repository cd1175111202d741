package org.zarvik.stb.test.support;

import java.nio.ByteBuffer;
import java.nio.file.Files;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.api.Allocator;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.api.internal.NativeBuffer;
import org.zarvik.stb.host.Memory;

/** The image fixtures' files, and their pixels as stb's own decode and as the API's give them. */
public final class DecodedBytes {
    private DecodedBytes() {}

    public static byte[] fixture(String name) throws Exception {
        return Files.readAllBytes(TestSupport.sourceDir().resolve("tests/fixtures/images").resolve(name));
    }

    /** stb's own decode of {@code file} through the raw natives, with whatever the raw settings are; null if it fails. */
    public static byte[] raw(byte[] file, PixelType type, int channels) {
        Allocator.ensureInstalled();
        try (NativeBuffer in = NativeBuffer.copyOf(file, 0, file.length, 0); NativeBuffer out = NativeBuffer.allocate(12)) {
            long o = out.address();
            long pixels = type == PixelType.UINT8
                    ? STBImage.nstbi_load_from_memory(in.address(), file.length, o, o + 4, o + 8, channels)
                    : type == PixelType.UINT16
                            ? STBImage.nstbi_load_16_from_memory(in.address(), file.length, o, o + 4, o + 8, channels)
                            : STBImage.nstbi_loadf_from_memory(in.address(), file.length, o, o + 4, o + 8, channels);
            if (pixels == 0) {
                return null;
            }
            long size = (long) Memory.getInt(o) * Memory.getInt(o + 4)
                    * (channels == 0 ? Memory.getInt(o + 8) : channels) * type.bytes();
            byte[] bytes = new byte[(int) size];
            Memory.view(pixels, size).get(bytes);
            STBImage.nstbi_image_free(pixels);
            return bytes;
        }
    }

    public static byte[] bytes(Image image) {
        ByteBuffer pixels = image.pixels();
        byte[] bytes = new byte[pixels.remaining()];
        pixels.get(bytes);
        return bytes;
    }

    public static byte[] api(ImageDecoder decoder, byte[] file, PixelType type, int channels) {
        try (Image image = decoder.decode(file, type, channels)) {
            return bytes(image);
        }
    }
}

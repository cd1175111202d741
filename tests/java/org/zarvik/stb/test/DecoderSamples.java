package org.zarvik.stb.test;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.util.zip.CRC32;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.test.TestSupport.NativeBytes;

/** Small images of every format the decoder reads, made in memory (ImageIO or by hand). */
final class DecoderSamples {
    private DecoderSamples() {}

    /** The message stb_image records for bytes of no format it knows. */
    static final String UNKNOWN = "Image not of any known type, or corrupt";

    /** The failure message stb_image last recorded on this thread. */
    static String failure() {
        return NativeMemory.readUtf8(STBImage.nstbi_failure_reason());
    }

    /** Records {@link #UNKNOWN} as this thread's message, by loading bytes of no format. */
    static void primeFailure() {
        try (NativeBytes junk = new NativeBytes(new byte[] {1, 2, 3, 4, 5, 6, 7, 8})) {
            assertEquals(0, STBImage.nstbi_load_from_memory(junk.address, junk.length, new int[1], new int[1],
                    new int[1], 0));
        }
        assertEquals(UNKNOWN, failure());
    }

    /** A w x h image of the type with some content in every pixel. */
    static BufferedImage pattern(int w, int h, int type) {
        BufferedImage image = new BufferedImage(w, h, type);
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                image.setRGB(x, y, 0xff000000 | (x * 40) << 16 | (y * 60) << 8 | 0x30);
            }
        }
        return image;
    }

    static byte[] ascii(String text) {
        return text.getBytes(StandardCharsets.ISO_8859_1);
    }

    /** Uncompressed true-colour TGA, 24 bits. */
    static byte[] tga(int w, int h) {
        ByteBuffer b = ByteBuffer.allocate(18 + w * h * 3).order(java.nio.ByteOrder.LITTLE_ENDIAN);
        b.put((byte) 0).put((byte) 0).put((byte) 2).put(new byte[5]).putShort((short) 0).putShort((short) 0);
        b.putShort((short) w).putShort((short) h).put((byte) 24).put((byte) 0);
        return b.array();
    }

    /** A PSD header (RGB colour mode) with raw image data of the given depth (only the header when large). */
    static byte[] psd(int w, int h, int channels, int depth) {
        long bytes = (long) w * h * channels * (depth / 8);
        ByteBuffer b = ByteBuffer.allocate(26 + 4 + 4 + 4 + 2 + (int) Math.min(bytes, 4096));
        b.put(ascii("8BPS")).putShort((short) 1).put(new byte[6]).putShort((short) channels);
        b.putInt(h).putInt(w).putShort((short) depth).putShort((short) 3);
        b.putInt(0).putInt(0).putInt(0); // colour mode data, image resources, layer and mask info
        b.putShort((short) 0); // raw data
        return b.array();
    }

    /** A Softimage PIC header with one uncompressed packet of the channels (0x80 r, 0x40 g, 0x20 b, 0x10 a). */
    static byte[] pic(int w, int h, int channels) {
        ByteBuffer b = ByteBuffer.allocate(104 + 4 + w * h * 4);
        b.put(new byte[] {0x53, (byte) 0x80, (byte) 0xf6, 0x34});
        b.position(88);
        b.put(ascii("PICT")).putShort((short) w).putShort((short) h);
        b.putFloat(1.0f).putShort((short) 3).putShort((short) 0);
        b.put((byte) 0).put((byte) 8).put((byte) 0).put((byte) channels);
        return b.array();
    }

    /** A binary PNM: P5 grey or P6 colour, with the maximum value (255 or 65535). */
    static byte[] pnm(String magic, int w, int h, int max) {
        int comp = magic.equals("P6") ? 3 : 1;
        return ImageFixtures.pnm(magic, w, h, max, new byte[w * h * comp * (max > 255 ? 2 : 1)]);
    }

    static byte[] chunk(String type, byte[] data) {
        ByteBuffer b = ByteBuffer.allocate(12 + data.length);
        byte[] typeBytes = ascii(type);
        b.putInt(data.length).put(typeBytes).put(data);
        CRC32 crc = new CRC32();
        crc.update(typeBytes);
        crc.update(data);
        b.putInt((int) crc.getValue());
        return b.array();
    }

    /**
     * An 8-bit PNG of colour type 2 (3 components) or 6 (4 components) holding {@code stored} as its
     * pixels. In the iPhone variant it carries a CgBI chunk first and its IDAT is raw DEFLATE.
     */
    static byte[] png(int w, int h, int comp, byte[] stored, boolean iphone) {
        ByteArrayOutputStream rows = new ByteArrayOutputStream();
        for (int y = 0; y < h; y++) {
            rows.write(0); // filter: none
            rows.write(stored, y * w * comp, w * comp);
        }
        byte[] ihdr = ByteBuffer.allocate(13).putInt(w).putInt(h).put((byte) 8).put((byte) (comp == 4 ? 6 : 2))
                .put(new byte[3]).array();
        return TestSupport.concat(new byte[] {(byte) 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'},
                iphone ? chunk("CgBI", new byte[] {0x50, 0x00, 0x20, 0x06}) : new byte[0],
                chunk("IHDR", ihdr),
                chunk("IDAT", TestSupport.deflate(rows.toByteArray(), !iphone, 6)),
                chunk("IEND", new byte[0]));
    }
}

package org.zarvik.stb.test.support;

import java.io.ByteArrayOutputStream;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.util.zip.CRC32;
import java.util.zip.Deflater;

/**
 * Valid containers with hostile counts, lengths and flags, built the way stb_image parses them:
 * GIFs whose blocks a reader that follows the format walks differently from stb, PNGs whose
 * header asks for more than stb decodes, headers of the other formats with extreme sizes. Small:
 * each is a few hundred bytes to a few kilobytes.
 */
public final class CraftedImages {
    private CraftedImages() {}

    /** Little-endian bytes of a GIF's 16-bit fields. */
    private static void le16(ByteArrayOutputStream out, int value) {
        out.write(value);
        out.write(value >>> 8);
    }

    /** A GIF89a header of a logical screen with a two-colour global table. */
    private static ByteArrayOutputStream gifScreen(int width, int height) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        out.writeBytes("GIF89a".getBytes(StandardCharsets.US_ASCII));
        le16(out, width);
        le16(out, height);
        out.writeBytes(new byte[] {(byte) 0x80, 0, 0, 0, 0, 0, (byte) 0xff, (byte) 0xff, (byte) 0xff});
        return out;
    }

    /**
     * One full-screen frame whose LZW data is a clear code and an end code (stb draws nothing and
     * keeps the canvas), in one sub-block of {@code filler} + 1 bytes; {@code tail} is written into
     * the sub-block after the codes, where stb's decoder skips it.
     */
    private static void emptyFrame(ByteArrayOutputStream out, int width, int height, byte[] tail) {
        out.write(0x2c);
        le16(out, 0);
        le16(out, 0);
        le16(out, width);
        le16(out, height);
        out.write(0); // no local table, not interlaced
        out.write(2); // LZW code size 2: clear 4, end 5, three bits each
        out.write(1 + tail.length);
        out.write(4 | 5 << 3);
        out.writeBytes(tail);
        out.write(0);
    }

    /**
     * {@code frames} frames of {@code width} x {@code height}, each behind a Graphic Control
     * Extension whose length byte is 5: stb skips five bytes and reads the next as a block tag, so
     * it decodes every frame, while a reader that takes the 5 as a sub-block length reads the
     * frame's tag as the next length and lands on a 0 and a trailer hidden in the LZW data.
     */
    public static byte[] gifFramesBehindLongControlBlocks(int width, int height, int frames) {
        ByteArrayOutputStream out = gifScreen(width, height);
        byte[] tail = new byte[39];
        // the naive reader skips 44 bytes from the frame's tag: 9 of descriptor, the code size,
        // the length and 33 of data land it here
        tail[32] = 0;
        tail[33] = 0x3b;
        for (int f = 0; f < frames; f++) {
            out.writeBytes(new byte[] {0x21, (byte) 0xf9, 5, 0, 10, 0, 0, 0});
            emptyFrame(out, width, height, tail);
        }
        out.write(0x3b);
        return out.toByteArray();
    }

    /** {@code frames} plain frames, each behind a standard control block and a comment. */
    public static byte[] gifPlainFrames(int width, int height, int frames) {
        ByteArrayOutputStream out = gifScreen(width, height);
        for (int f = 0; f < frames; f++) {
            out.writeBytes(new byte[] {0x21, (byte) 0xf9, 4, 0, 10, 0, 0, 0});
            out.writeBytes(new byte[] {0x21, (byte) 0xfe, 3, 0x2c, 0x2c, 0x3b, 0}); // a comment of tags
            emptyFrame(out, width, height, new byte[0]);
        }
        out.write(0x3b);
        return out.toByteArray();
    }

    /**
     * {@code frames} frames and then data cut inside a frame's descriptor: stb reads zeros past the
     * end, and a descriptor of zeros is one more frame (of no pixels) that it decodes.
     */
    public static byte[] gifCutInADescriptor(int width, int height, int frames) {
        ByteArrayOutputStream out = gifScreen(width, height);
        for (int f = 0; f < frames; f++) {
            emptyFrame(out, width, height, new byte[0]);
        }
        out.writeBytes(new byte[] {0x2c, 0, 0});
        return out.toByteArray();
    }

    /** A GIF whose only frame has an LZW code size of 13: stb refuses the frame without a message. */
    public static byte[] gifCodeSizeTooLarge() {
        ByteArrayOutputStream out = gifScreen(8, 8);
        out.writeBytes(new byte[] {0x2c, 0, 0, 0, 0, 8, 0, 8, 0, 0, 13, 1, 0, 0, 0x3b});
        return out.toByteArray();
    }

    /** A GIF with a trailer before any frame: stb returns no image and records no message. */
    public static byte[] gifWithoutFrames() {
        ByteArrayOutputStream out = gifScreen(8, 8);
        out.write(0x3b);
        return out.toByteArray();
    }

    private static byte[] chunk(String type, byte[] data) {
        ByteBuffer b = ByteBuffer.allocate(12 + data.length);
        byte[] name = type.getBytes(StandardCharsets.US_ASCII);
        b.putInt(data.length).put(name).put(data);
        CRC32 crc = new CRC32();
        crc.update(name);
        crc.update(data);
        return b.putInt((int) crc.getValue()).array();
    }

    /**
     * A PNG of the given header whose data is {@code rawBytes} zero bytes, deflated (raw deflate for
     * an iPhone PNG, which has a CgBI chunk first).
     */
    public static byte[] png(long width, long height, int depth, int colour, boolean iphone, int rawBytes) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        out.writeBytes(new byte[] {(byte) 0x89, 'P', 'N', 'G', 13, 10, 26, 10});
        if (iphone) {
            out.writeBytes(chunk("CgBI", new byte[] {0x50, 0, 0x20, 6}));
        }
        ByteBuffer header = ByteBuffer.allocate(13).putInt((int) width).putInt((int) height);
        header.put((byte) depth).put((byte) colour);
        out.writeBytes(chunk("IHDR", header.array()));
        Deflater deflater = new Deflater(9, iphone);
        deflater.setInput(new byte[rawBytes]);
        deflater.finish();
        byte[] compressed = new byte[rawBytes / 100 + 1024];
        int length = deflater.deflate(compressed);
        deflater.end();
        out.writeBytes(chunk("IDAT", java.util.Arrays.copyOf(compressed, length)));
        out.writeBytes(chunk("IEND", new byte[0]));
        return out.toByteArray();
    }

    /** A PSD header (RGB, raw) of the size, channels and depth, with {@code dataBytes} zeros after it. */
    public static byte[] psd(int width, int height, int channels, int depth, int dataBytes) {
        ByteBuffer b = ByteBuffer.allocate(26 + 4 + 4 + 4 + 2 + dataBytes);
        b.put("8BPS".getBytes(StandardCharsets.US_ASCII)).putShort((short) 1).put(new byte[6]);
        b.putShort((short) channels).putInt(height).putInt(width).putShort((short) depth).putShort((short) 3);
        b.putInt(0).putInt(0).putInt(0).putShort((short) 0); // colour mode, resources, layers; raw data
        return b.array();
    }

    /**
     * A TGA header: {@code imageType} 1 (colour-mapped), 2 (true colour) or 9/10 (RLE), with a
     * colour map of {@code mapLength} entries of {@code mapBits}, then {@code dataBytes} zeros.
     */
    public static byte[] tga(int width, int height, int imageType, int bits, int mapLength, int mapBits,
            int dataBytes) {
        boolean mapped = imageType == 1 || imageType == 9;
        ByteBuffer b = ByteBuffer.allocate(18 + dataBytes).order(ByteOrder.LITTLE_ENDIAN);
        b.put((byte) 0).put((byte) (mapped ? 1 : 0)).put((byte) imageType);
        b.putShort((short) 0).putShort((short) (mapped ? mapLength : 0)).put((byte) (mapped ? mapBits : 0));
        b.putShort((short) 0).putShort((short) 0).putShort((short) width).putShort((short) height);
        b.put((byte) bits).put((byte) 0);
        return b.array();
    }

    /** A Radiance header with the size line as given, then {@code dataBytes} zeros. */
    public static byte[] hdr(String sizeLine, int dataBytes) {
        byte[] header = ("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n" + sizeLine + "\n").getBytes(StandardCharsets.US_ASCII);
        return java.util.Arrays.copyOf(header, header.length + dataBytes);
    }

    /** A binary PNM (P5 grey or P6 colour) header, then {@code dataBytes} zeros. */
    public static byte[] pnm(String magic, long width, long height, int maxValue, int dataBytes) {
        byte[] header = (magic + "\n" + width + " " + height + "\n" + maxValue + "\n").getBytes(StandardCharsets.US_ASCII);
        return java.util.Arrays.copyOf(header, header.length + dataBytes);
    }

    /** A BMP (BITMAPINFOHEADER) of the size and bits per pixel, with {@code dataBytes} zeros of pixels. */
    public static byte[] bmp(int width, int height, int bits, int dataBytes) {
        ByteBuffer b = ByteBuffer.allocate(54 + dataBytes).order(ByteOrder.LITTLE_ENDIAN);
        b.put((byte) 'B').put((byte) 'M').putInt(54 + dataBytes).putInt(0).putInt(54);
        b.putInt(40).putInt(width).putInt(height).putShort((short) 1).putShort((short) bits).putInt(0);
        b.putInt(dataBytes).putInt(2835).putInt(2835).putInt(0).putInt(0);
        return b.array();
    }

    /** A Softimage PIC header of the size with one packet of RGB channels, uncompressed, then zeros. */
    public static byte[] pic(int width, int height, int dataBytes) {
        ByteBuffer b = ByteBuffer.allocate(108 + dataBytes);
        b.putInt(0x5380f634).put(new byte[84]).put("PICT".getBytes(StandardCharsets.US_ASCII));
        b.putShort((short) width).putShort((short) height).putFloat(1).putShort((short) 0).putShort((short) 0);
        b.put((byte) 0).put((byte) 8).put((byte) 0).put((byte) 0xe0); // last packet, 8 bits, raw, RGB
        return b.array();
    }
}

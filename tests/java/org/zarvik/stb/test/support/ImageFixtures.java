package org.zarvik.stb.test.support;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.awt.image.BufferedImage;
import java.awt.image.IndexColorModel;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.util.zip.CRC32;
import javax.imageio.IIOImage;
import javax.imageio.ImageIO;
import javax.imageio.ImageTypeSpecifier;
import javax.imageio.ImageWriteParam;
import javax.imageio.ImageWriter;
import javax.imageio.metadata.IIOMetadata;
import javax.imageio.metadata.IIOMetadataNode;
import javax.imageio.stream.ImageOutputStream;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;

/**
 * Small encoded images of every format the decoder reads, with known pixels or headers only:
 * written by ImageIO or byte by byte; and stb_image's failure message for bytes of no format.
 */
public final class ImageFixtures {
    private ImageFixtures() {}

    /** A 3 × 2 RGBA image whose pixels are easy to tell apart. Row-major RGBA bytes. */
    public static final byte[] RGBA_3X2 = bytes(
            255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
            10, 20, 30, 40, 200, 100, 50, 0, 255, 255, 255, 128);

    public static byte[] bytes(int... values) {
        byte[] out = new byte[values.length];
        for (int i = 0; i < values.length; i++) {
            out[i] = (byte) values[i];
        }
        return out;
    }

    /** An ARGB image holding RGBA pixel bytes. */
    public static BufferedImage argb(int width, int height, byte[] rgba) {
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB);
        for (int i = 0; i < width * height; i++) {
            int r = rgba[4 * i] & 0xff, g = rgba[4 * i + 1] & 0xff, b = rgba[4 * i + 2] & 0xff;
            int a = rgba[4 * i + 3] & 0xff;
            image.setRGB(i % width, i / width, a << 24 | r << 16 | g << 8 | b);
        }
        return image;
    }

    /** An RGB image of the RGB parts of RGBA pixel bytes. */
    public static BufferedImage rgb(int width, int height, byte[] rgba) {
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_3BYTE_BGR);
        for (int i = 0; i < width * height; i++) {
            int r = rgba[4 * i] & 0xff, g = rgba[4 * i + 1] & 0xff, b = rgba[4 * i + 2] & 0xff;
            image.setRGB(i % width, i / width, r << 16 | g << 8 | b);
        }
        return image;
    }

    public static byte[] encode(BufferedImage image, String format) {
        try {
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            if (!ImageIO.write(image, format, out)) {
                throw new IllegalStateException("no ImageIO writer for " + format);
            }
            return out.toByteArray();
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /** A binary PNM file (P5 grey or P6 RGB) of zero samples, with the maximum value (255 or 65535). */
    public static byte[] pnm(String magic, int width, int height, int maxValue) {
        int comp = magic.equals("P6") ? 3 : 1;
        return pnm(magic, width, height, maxValue, new byte[width * height * comp * (maxValue > 255 ? 2 : 1)]);
    }

    /** A binary PNM file (P5 grey or P6 RGB) with the given maximum value and raw sample bytes. */
    public static byte[] pnm(String magic, int width, int height, int maxValue, byte[] samples) {
        byte[] header = (magic + "\n" + width + " " + height + "\n" + maxValue + "\n")
                .getBytes(StandardCharsets.US_ASCII);
        return TestSupport.concat(header, samples);
    }

    /** An uncompressed 24-bit TGA, top-left origin, from RGB pixel bytes. */
    public static byte[] tga24(int width, int height, byte[] rgb) {
        byte[] out = new byte[18 + rgb.length];
        out[2] = 2; // uncompressed true colour
        out[12] = (byte) width;
        out[13] = (byte) (width >> 8);
        out[14] = (byte) height;
        out[15] = (byte) (height >> 8);
        out[16] = 24;
        out[17] = 0x20; // rows run top to bottom
        for (int i = 0; i < rgb.length; i += 3) {
            out[18 + i] = rgb[i + 2];
            out[18 + i + 1] = rgb[i + 1];
            out[18 + i + 2] = rgb[i];
        }
        return out;
    }

    /** A raw (uncompressed) 8-bit RGB PSD from RGB pixel bytes. */
    public static byte[] psdRgb(int width, int height, byte[] rgb) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        out.writeBytes("8BPS".getBytes(StandardCharsets.US_ASCII));
        out.writeBytes(bytes(0, 1, 0, 0, 0, 0, 0, 0, 0, 3)); // version 1, reserved, 3 channels
        out.writeBytes(int32(height));
        out.writeBytes(int32(width));
        out.writeBytes(bytes(0, 8, 0, 3)); // depth 8, RGB mode
        out.writeBytes(int32(0)); // colour mode data
        out.writeBytes(int32(0)); // image resources
        out.writeBytes(int32(0)); // layers and masks
        out.writeBytes(bytes(0, 0)); // raw data
        for (int channel = 0; channel < 3; channel++) {
            for (int i = 0; i < width * height; i++) {
                out.write(rgb[3 * i + channel]);
            }
        }
        return out.toByteArray();
    }

    /** A flat (not run-length encoded) Radiance HDR file from RGBE pixel bytes; width below 8. */
    public static byte[] hdr(int width, int height, byte[] rgbe) {
        byte[] header = ("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + height + " +X " + width + "\n")
                .getBytes(StandardCharsets.US_ASCII);
        return TestSupport.concat(header, rgbe);
    }

    /** An animated GIF of indexed frames over one palette, each with its delay in 1/100 s. */
    public static byte[] animatedGif(int width, int height, int[] palette, byte[][] frames, int[] delays) {
        byte[] r = new byte[palette.length], g = new byte[palette.length], b = new byte[palette.length];
        for (int i = 0; i < palette.length; i++) {
            r[i] = (byte) (palette[i] >> 16);
            g[i] = (byte) (palette[i] >> 8);
            b[i] = (byte) palette[i];
        }
        IndexColorModel model = new IndexColorModel(8, palette.length, r, g, b);
        try {
            ImageWriter writer = ImageIO.getImageWritersByFormatName("gif").next();
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            try (ImageOutputStream stream = ImageIO.createImageOutputStream(bytes)) {
                writer.setOutput(stream);
                writer.prepareWriteSequence(null);
                for (int f = 0; f < frames.length; f++) {
                    BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_BYTE_INDEXED, model);
                    image.getRaster().setDataElements(0, 0, width, height, frames[f]);
                    ImageWriteParam param = writer.getDefaultWriteParam();
                    IIOMetadata metadata = writer.getDefaultImageMetadata(new ImageTypeSpecifier(image), param);
                    String format = metadata.getNativeMetadataFormatName();
                    IIOMetadataNode root = (IIOMetadataNode) metadata.getAsTree(format);
                    IIOMetadataNode control = (IIOMetadataNode) root.getElementsByTagName("GraphicControlExtension")
                            .item(0);
                    control.setAttribute("disposalMethod", "none");
                    control.setAttribute("userInputFlag", "FALSE");
                    control.setAttribute("transparentColorFlag", "FALSE");
                    control.setAttribute("delayTime", Integer.toString(delays[f]));
                    control.setAttribute("transparentColorIndex", "0");
                    metadata.setFromTree(format, root);
                    writer.writeToSequence(new IIOImage(image, null, metadata), param);
                }
                writer.endWriteSequence();
            }
            writer.dispose();
            return bytes.toByteArray();
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    public static byte[] int32(int value) {
        return bytes(value >>> 24, value >>> 16, value >>> 8, value);
    }

    /** The message stb_image records for bytes of no format it knows. */
    public static final String UNKNOWN = "Image not of any known type, or corrupt";

    /** The failure message stb_image last recorded on this thread. */
    public static String failure() {
        return NativeMemory.readUtf8(STBImage.nstbi_failure_reason());
    }

    /** Records {@link #UNKNOWN} as this thread's message, by loading bytes of no format. */
    public static void primeFailure() {
        try (NativeBytes junk = new NativeBytes(new byte[] {1, 2, 3, 4, 5, 6, 7, 8})) {
            assertEquals(0, STBImage.nstbi_load_from_memory(junk.address, junk.length, new int[1], new int[1],
                    new int[1], 0));
        }
        assertEquals(UNKNOWN, failure());
    }

    /** A w x h image of the type with some content in every pixel. */
    public static BufferedImage pattern(int w, int h, int type) {
        BufferedImage image = new BufferedImage(w, h, type);
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                image.setRGB(x, y, 0xff000000 | (x * 40) << 16 | (y * 60) << 8 | 0x30);
            }
        }
        return image;
    }

    public static byte[] ascii(String text) {
        return text.getBytes(StandardCharsets.ISO_8859_1);
    }

    /** A PSD header (RGB colour mode) with raw image data of the given depth (only the header when large). */
    public static byte[] psdHeader(int w, int h, int channels, int depth) {
        long bytes = (long) w * h * channels * (depth / 8);
        ByteBuffer b = ByteBuffer.allocate(26 + 4 + 4 + 4 + 2 + (int) Math.min(bytes, 4096));
        b.put(ascii("8BPS")).putShort((short) 1).put(new byte[6]).putShort((short) channels);
        b.putInt(h).putInt(w).putShort((short) depth).putShort((short) 3);
        b.putInt(0).putInt(0).putInt(0); // colour mode data, image resources, layer and mask info
        b.putShort((short) 0); // raw data
        return b.array();
    }

    /** A Softimage PIC header with one uncompressed packet of the channels (0x80 r, 0x40 g, 0x20 b, 0x10 a). */
    public static byte[] pic(int w, int h, int channels) {
        ByteBuffer b = ByteBuffer.allocate(104 + 4 + w * h * 4);
        b.put(new byte[] {0x53, (byte) 0x80, (byte) 0xf6, 0x34});
        b.position(88);
        b.put(ascii("PICT")).putShort((short) w).putShort((short) h);
        b.putFloat(1.0f).putShort((short) 3).putShort((short) 0);
        b.put((byte) 0).put((byte) 8).put((byte) 0).put((byte) channels);
        return b.array();
    }

    /** A PNG chunk: length, type, data and the CRC of type and data. */
    public static byte[] chunk(String type, byte[] data) {
        ByteBuffer b = ByteBuffer.allocate(12 + data.length);
        byte[] typeBytes = ascii(type);
        b.putInt(data.length).put(typeBytes).put(data);
        CRC32 crc = new CRC32();
        crc.update(typeBytes);
        crc.update(data);
        b.putInt((int) crc.getValue());
        return b.array();
    }

    /** Rows of {@code comp}-byte pixels as a PNG stores them, each after its filter byte 0 (none). */
    public static byte[] unfilteredRows(int w, int h, int comp, byte[] pixels) {
        ByteArrayOutputStream rows = new ByteArrayOutputStream();
        for (int y = 0; y < h; y++) {
            rows.write(0);
            rows.write(pixels, y * w * comp, w * comp);
        }
        return rows.toByteArray();
    }

    /**
     * An 8-bit PNG of the colour type whose one IDAT chunk holds {@code idat} as given, with the
     * chunks {@code beforeHeader} ahead of its IHDR.
     */
    public static byte[] pngFile(int w, int h, int colourType, byte[] idat, byte[]... beforeHeader) {
        byte[] ihdr = ByteBuffer.allocate(13).putInt(w).putInt(h).put((byte) 8).put((byte) colourType)
                .put(new byte[3]).array();
        return TestSupport.concat(new byte[] {(byte) 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'},
                TestSupport.concat(beforeHeader), chunk("IHDR", ihdr), chunk("IDAT", idat), chunk("IEND", new byte[0]));
    }

    /**
     * An 8-bit PNG of colour type 2 (3 components) or 6 (4 components) holding {@code stored} as its
     * pixels. In the iPhone variant it carries a CgBI chunk first and its IDAT is raw DEFLATE.
     */
    public static byte[] png(int w, int h, int comp, byte[] stored, boolean iphone) {
        byte[] idat = TestSupport.deflate(unfilteredRows(w, h, comp, stored), !iphone, 6);
        byte[][] first = iphone ? new byte[][] {chunk("CgBI", new byte[] {0x50, 0x00, 0x20, 0x06})} : new byte[0][];
        return pngFile(w, h, comp == 4 ? 6 : 2, idat, first);
    }
}

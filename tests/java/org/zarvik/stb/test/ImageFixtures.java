package org.zarvik.stb.test;

import java.awt.image.BufferedImage;
import java.awt.image.IndexColorModel;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import javax.imageio.IIOImage;
import javax.imageio.ImageIO;
import javax.imageio.ImageTypeSpecifier;
import javax.imageio.ImageWriteParam;
import javax.imageio.ImageWriter;
import javax.imageio.metadata.IIOMetadata;
import javax.imageio.metadata.IIOMetadataNode;
import javax.imageio.stream.ImageOutputStream;

/** Small encoded images with known pixels: written by ImageIO or byte by byte. */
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

    static byte[] int32(int value) {
        return bytes(value >>> 24, value >>> 16, value >>> 8, value);
    }
}

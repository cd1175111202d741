package org.zarvik.stb.cli;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import javax.imageio.ImageIO;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImageWrite;

/** {@code convert IN OUT}: loads any image the decoder reads and writes it as PNG, BMP, TGA, HDR or JPEG. */
final class ConvertCommand implements Command {
    static final List<String> FORMATS = List.of("png", "bmp", "tga", "hdr", "jpg");

    @Override
    public String name() {
        return "convert";
    }

    @Override
    public String usage() {
        return "IN OUT [--quality N] [--flip]   writes IN in the format of OUT's extension (png, bmp, tga, hdr, jpg);"
                + " --quality 1-100 for JPEG (default 90), --flip writes it upside down";
    }

    @Override
    public int run(String[] args) {
        List<String> files = new ArrayList<>();
        int quality = 90;
        boolean flip = false;
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--flip":
                    flip = true;
                    break;
                case "--quality":
                    Integer q = i + 1 < args.length ? parseQuality(args[++i]) : null;
                    if (q == null) {
                        System.err.println("convert: --quality takes a whole number from 1 to 100");
                        return 2;
                    }
                    quality = q;
                    break;
                default:
                    if (args[i].startsWith("--")) {
                        System.err.println("convert: unknown option " + args[i]);
                        return 2;
                    }
                    files.add(args[i]);
            }
        }
        if (files.size() != 2) {
            System.err.println("usage: convert " + usage());
            return 2;
        }
        String format = formatOf(files.get(1));
        if (format == null) {
            System.err.println("convert: " + files.get(1) + ": the extension must be one of " + FORMATS);
            return 2;
        }
        return convert(files.get(0), files.get(1), format, quality, flip) ? 0 : 1;
    }

    private static Integer parseQuality(String text) {
        try {
            int q = Integer.parseInt(text);
            return q >= 1 && q <= 100 ? q : null;
        } catch (NumberFormatException e) {
            return null;
        }
    }

    /** The output format an extension names ("jpeg" counts as jpg), or null. */
    static String formatOf(String file) {
        int dot = file.lastIndexOf('.');
        if (dot < 0) {
            return null;
        }
        String ext = file.substring(dot + 1).toLowerCase(Locale.ROOT);
        if (ext.equals("jpeg")) {
            ext = "jpg";
        }
        return FORMATS.contains(ext) ? ext : null;
    }

    /** Loads IN (as floats for HDR output) and writes OUT; prints what happened; returns success. */
    static boolean convert(String in, String out, String format, int quality, boolean flip) {
        long outName = NativeMemory.utf8(out);
        try (ImageFile image = ImageFile.load(in, 0, format.equals("hdr"))) {
            int w = image.width, h = image.height, n = image.channels;
            long pixels = image.pixels;
            if (write(outName, format, w, h, n, pixels, quality, flip) == 0) {
                System.out.println(out + ": cannot write");
                return false;
            }
            System.out.println(in + " -> " + out + ": " + w + " x " + h + ", " + n + " channel(s), "
                    + format.toUpperCase(Locale.ROOT) + (format.equals("jpg") ? " quality " + quality : "")
                    + (flip ? ", flipped" : ""));
            return true;
        } catch (IOException e) {
            System.out.println(e.getMessage());
            return false;
        } finally {
            NativeMemory.free(outName);
        }
    }

    /**
     * Writes pixels to the file at the native string {@code outName} with the library's encoder for
     * {@code format} (png, bmp, tga, jpg: 8-bit pixels; hdr: float pixels); the encoder's result.
     */
    static int write(long outName, String format, int w, int h, int n, long pixels, int quality, boolean flip) {
        STBImageWrite.nstbi_flip_vertically_on_write(flip ? 1 : 0);
        try {
            switch (format) {
                case "png": return STBImageWrite.nstbi_write_png(outName, w, h, n, pixels, 0);
                case "bmp": return STBImageWrite.nstbi_write_bmp(outName, w, h, n, pixels);
                case "tga": return STBImageWrite.nstbi_write_tga(outName, w, h, n, pixels);
                case "hdr": return STBImageWrite.nstbi_write_hdr(outName, w, h, n, pixels);
                default: return STBImageWrite.nstbi_write_jpg(outName, w, h, n, pixels, quality);
            }
        } finally {
            STBImageWrite.nstbi_flip_vertically_on_write(0);
        }
    }

    @Override
    public void demo(Path out) throws Exception {
        BufferedImage image = new BufferedImage(96, 64, BufferedImage.TYPE_INT_ARGB);
        for (int y = 0; y < image.getHeight(); y++) {
            for (int x = 0; x < image.getWidth(); x++) {
                int alpha = y < 8 ? 0x80 : 0xff; // a half-transparent band at the top
                image.setRGB(x, y, alpha << 24 | (x * 255 / 95) << 16 | (y * 255 / 63) << 8 | ((x + y) % 16) * 16);
            }
        }
        Path sample = out.resolve("convert-source.png"); // made by ImageIO; every output below by the library
        ImageIO.write(image, "png", sample.toFile());
        for (String format : FORMATS) {
            convert(sample.toString(), out.resolve("convert-sample." + format).toString(), format, 90, false);
        }
        convert(sample.toString(), out.resolve("convert-flipped.png").toString(), "png", 90, true);
        convert(sample.toString(), out.resolve("convert-quality-20.jpg").toString(), "jpg", 20, false);
        convert(out.resolve("convert-sample.hdr").toString(), out.resolve("convert-from-hdr.png").toString(), "png",
                90, false);
        for (String format : FORMATS) {
            InfoCommand.report(out.resolve("convert-sample." + format).toString(), System.out);
        }
    }
}

package org.zarvik.stb.cli;

import java.awt.image.BufferedImage;
import java.nio.file.Path;
import java.util.List;
import java.util.Locale;
import java.util.Set;
import javax.imageio.ImageIO;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.PixelType;

/** {@code convert IN OUT}: loads any image the decoder reads and writes it as PNG, BMP, TGA, HDR or JPEG. */
final class ConvertCommand implements Command {
    static final Usage USAGE = new Usage("convert", "IN OUT [--quality N] [--flip]",
            "writes IN in the format of OUT's extension (png, bmp, tga, hdr, jpg); --quality 1-100 for JPEG"
                    + " (default 90), --flip writes it upside down");

    @Override
    public List<Usage> usages() {
        return List.of(USAGE);
    }

    @Override
    public int run(String[] args) throws UsageError, Failure {
        Arguments parsed = Arguments.parse(USAGE, args, Set.of("--flip"), Set.of("--quality"));
        List<String> files = parsed.positional(2, "IN OUT");
        int quality = parsed.intValue("--quality", 90, 1, 100);
        Path out = OutputFile.checked(USAGE, files.get(1), OutputFile.IMAGES);
        System.out.println(convert(files.get(0), out, quality, parsed.flag("--flip")));
        return 0;
    }

    /** Loads IN (as floats for HDR output) and writes OUT; returns a line saying what was done. */
    static String convert(String in, Path out, int quality, boolean flip) throws Failure {
        String format = OutputFile.extension(out.toString());
        try (Image image = InputFile.image(in, format.equals("hdr") ? PixelType.FLOAT : PixelType.UINT8,
                ImageDecoder.FILE_CHANNELS)) {
            OutputFile.write(image, out, OutputFile.writer(out, quality).withFlipVertically(flip));
            return in + " -> " + out + ": " + image.width() + " x " + image.height() + ", " + image.channels()
                    + " channel(s), " + format.toUpperCase(Locale.ROOT) + (format.equals("jpg") ? " quality " + quality : "")
                    + (flip ? ", flipped" : "");
        }
    }

    /** {@link #convert}, printing its line or why it failed; for the demo. */
    private static void convertOrSayWhy(Path in, Path out, int quality, boolean flip) {
        try {
            System.out.println(convert(in.toString(), out, quality, flip));
        } catch (Failure e) {
            System.out.println(e.getMessage());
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
        for (String format : OutputFile.IMAGES) {
            convertOrSayWhy(sample, out.resolve("convert-sample." + format), 90, false);
        }
        convertOrSayWhy(sample, out.resolve("convert-flipped.png"), 90, true);
        convertOrSayWhy(sample, out.resolve("convert-quality-20.jpg"), 20, false);
        convertOrSayWhy(out.resolve("convert-sample.hdr"), out.resolve("convert-from-hdr.png"), 90, false);
        for (String format : OutputFile.IMAGES) {
            InfoCommand.reportOrSayWhy(out.resolve("convert-sample." + format).toString(), System.out);
        }
    }
}

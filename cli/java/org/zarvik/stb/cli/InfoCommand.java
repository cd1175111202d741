package org.zarvik.stb.cli;

import java.awt.image.BufferedImage;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Set;
import javax.imageio.ImageIO;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.PixelType;

/** {@code info FILE}: what loading reports about an image file or an Ogg Vorbis file. */
final class InfoCommand implements Command {
    static final Usage USAGE = new Usage("info", "FILE",
            "size and channels of an image, or channels, rate, length and comments of an Ogg Vorbis file;"
                    + " or why it cannot be loaded");

    @Override
    public List<Usage> usages() {
        return List.of(USAGE);
    }

    @Override
    public int run(String[] args) throws UsageError, Failure {
        String file = Arguments.parse(USAGE, args, Set.of(), Set.of()).positional(1, "FILE").get(0);
        report(file, System.out);
        return 0;
    }

    /** Prints what loading FILE reports. */
    static void report(String file, PrintStream out) throws Failure {
        if (Ogg2WavCommand.isOgg(file)) {
            Ogg2WavCommand.describe(file, out);
            return;
        }
        try (Image image = InputFile.image(file, PixelType.UINT8, ImageDecoder.FILE_CHANNELS)) {
            out.println(file + ": " + image.width() + " x " + image.height() + ", " + image.fileChannels()
                    + " channel(s) in the file");
        }
    }

    /** {@link #report}, or the line saying why not, on {@code out}; for the demos. */
    static void reportOrSayWhy(String file, PrintStream out) {
        try {
            report(file, out);
        } catch (Failure e) {
            out.println(e.getMessage());
        }
    }

    @Override
    public void demo(Path out) throws Exception {
        BufferedImage image = new BufferedImage(64, 32, BufferedImage.TYPE_INT_ARGB);
        for (int y = 0; y < image.getHeight(); y++) {
            for (int x = 0; x < image.getWidth(); x++) {
                image.setRGB(x, y, (0xff << 24) | (x * 4 << 16) | (y * 8 << 8) | 0x80);
            }
        }
        Path sample = out.resolve("sample.png");
        ImageIO.write(image, "png", sample.toFile());
        reportOrSayWhy(sample.toString(), System.out);
        Path broken = out.resolve("broken.png");
        Files.write(broken, new byte[] {(byte) 0x89, 'P', 'N', 'G', 1, 2, 3});
        reportOrSayWhy(broken.toString(), System.out);
    }
}

package org.zarvik.stb.cli;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import javax.imageio.ImageIO;

/** {@code info FILE}: what loading reports about an image file. */
final class InfoCommand implements Command {
    @Override
    public String name() {
        return "info";
    }

    @Override
    public String usage() {
        return "FILE               size and channels of an image, or channels, rate, length and comments of an"
                + " Ogg Vorbis file; or why it cannot be loaded";
    }

    @Override
    public int run(String[] args) {
        if (args.length != 1) {
            System.err.println("usage: info FILE");
            return 2;
        }
        return report(args[0], System.out) ? 0 : 1;
    }

    /** Prints what loading FILE reports; returns whether it loaded. */
    static boolean report(String file, PrintStream out) {
        if (Ogg2WavCommand.isOgg(file)) {
            return Ogg2WavCommand.describe(file, out);
        }
        try (ImageFile image = ImageFile.load(file, 0, false)) {
            out.println(file + ": " + image.width + " x " + image.height + ", " + image.channels
                    + " channel(s) in the file");
            return true;
        } catch (IOException e) {
            out.println(e.getMessage());
            return false;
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
        report(sample.toString(), System.out);
        Path broken = out.resolve("broken.png");
        Files.write(broken, new byte[] {(byte) 0x89, 'P', 'N', 'G', 1, 2, 3});
        report(broken.toString(), System.out);
    }
}

package org.zarvik.stb.cli;

import java.awt.image.BufferedImage;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import javax.imageio.ImageIO;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;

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
        long name = NativeMemory.utf8(file);
        int[] x = new int[1], y = new int[1], channels = new int[1];
        try {
            long pixels = STBImage.nstbi_load(name, x, y, channels, 0);
            if (pixels == 0) {
                out.println(file + ": cannot load: " + NativeMemory.readUtf8(STBImage.nstbi_failure_reason()));
                return false;
            }
            STBImage.nstbi_image_free(pixels);
            out.println(file + ": " + x[0] + " x " + y[0] + ", " + channels[0] + " channel(s) in the file");
            return true;
        } finally {
            NativeMemory.free(name);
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

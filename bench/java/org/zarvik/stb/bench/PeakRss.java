package org.zarvik.stb.bench;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.api.image.ResizeFilter;
import org.zarvik.stb.api.image.Resizer;

/**
 * A child JVM's run for the peak RSS rows: decodes a PNG file through the API, shrinks it to a
 * quarter of its side and prints its peak resident set in KiB before the decode and after it.
 */
final class PeakRss {
    private PeakRss() {}

    public static void main(String[] args) throws Exception {
        byte[] png = Files.readAllBytes(Paths.get(args[0]));
        int side = Integer.parseInt(args[1]) / 4;
        long before = peakKib();
        try (Image image = ImageDecoder.standard().decode(png, PixelType.UINT8, 3);
                Image small = Resizer.standard().withFilter(ResizeFilter.CATMULL_ROM).resize(image, side, side)) {
            small.width();
        }
        System.out.println(before + " " + peakKib());
    }

    static long peakKib() throws Exception {
        for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
            if (line.startsWith("VmHWM:")) {
                return Long.parseLong(line.replaceAll("[^0-9]", ""));
            }
        }
        throw new IllegalStateException("no VmHWM in /proc/self/status");
    }
}

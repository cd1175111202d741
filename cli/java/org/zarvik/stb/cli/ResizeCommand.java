package org.zarvik.stb.cli;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import javax.imageio.ImageIO;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.STBImageResize;

/**
 * {@code resize IN W H OUT [--filter F] [--edge E]}: loads an image, resizes it to W × H with
 * stb_image_resize2 (8-bit sRGB colour, alpha weighted when the image has alpha) and writes it.
 */
final class ResizeCommand implements Command {
    static final Map<String, Integer> FILTERS = Map.of(
            "default", STBImageResize.STBIR_FILTER_DEFAULT,
            "box", STBImageResize.STBIR_FILTER_BOX,
            "triangle", STBImageResize.STBIR_FILTER_TRIANGLE,
            "cubicbspline", STBImageResize.STBIR_FILTER_CUBICBSPLINE,
            "catmullrom", STBImageResize.STBIR_FILTER_CATMULLROM,
            "mitchell", STBImageResize.STBIR_FILTER_MITCHELL,
            "point", STBImageResize.STBIR_FILTER_POINT_SAMPLE);

    static final Map<String, Integer> EDGES = Map.of(
            "clamp", STBImageResize.STBIR_EDGE_CLAMP,
            "reflect", STBImageResize.STBIR_EDGE_REFLECT,
            "wrap", STBImageResize.STBIR_EDGE_WRAP,
            "zero", STBImageResize.STBIR_EDGE_ZERO);

    /** Pixel layouts for 1 to 4 channels as stb_image loads them: grey, grey+alpha, RGB, RGBA. */
    private static final int[] LAYOUTS = {0, STBImageResize.STBIR_1CHANNEL, STBImageResize.STBIR_RA,
        STBImageResize.STBIR_RGB, STBImageResize.STBIR_RGBA};

    @Override
    public String name() {
        return "resize";
    }

    @Override
    public String usage() {
        return "IN W H OUT [--filter default|box|triangle|cubicbspline|catmullrom|mitchell|point]"
                + " [--edge clamp|reflect|wrap|zero]   resize an image, write PNG, BMP or JPEG (by OUT's extension)";
    }

    /** Why the arguments cannot be used. */
    static final class UsageError extends Exception {
        UsageError(String message) {
            super(message);
        }
    }

    @Override
    public int run(String[] args) {
        List<String> positional = new ArrayList<>();
        String filter = "default", edge = "clamp";
        try {
            for (int i = 0; i < args.length; i++) {
                switch (args[i]) {
                    case "--filter":
                        filter = value(args, ++i, "--filter");
                        break;
                    case "--edge":
                        edge = value(args, ++i, "--edge");
                        break;
                    default:
                        positional.add(args[i]);
                }
            }
            if (positional.size() != 4) {
                throw new UsageError("expected IN W H OUT");
            }
            if (!FILTERS.containsKey(filter)) {
                throw new UsageError("unknown filter " + filter);
            }
            if (!EDGES.containsKey(edge)) {
                throw new UsageError("unknown edge mode " + edge);
            }
            int w = size(positional.get(1)), h = size(positional.get(2));
            formatOf(positional.get(3));
            String result = resize(positional.get(0), w, h, positional.get(3), FILTERS.get(filter), EDGES.get(edge));
            System.out.println(result);
            return 0;
        } catch (UsageError e) {
            System.err.println("resize: " + e.getMessage());
            System.err.println("usage: resize " + usage());
            return 2;
        } catch (IOException e) {
            System.err.println("resize: " + e.getMessage());
            return 1;
        }
    }

    private static String value(String[] args, int i, String option) throws UsageError {
        if (i >= args.length) {
            throw new UsageError(option + " needs a value");
        }
        return args[i];
    }

    private static int size(String text) throws UsageError {
        try {
            int value = Integer.parseInt(text);
            if (value < 1 || value > 1 << 15) {
                throw new UsageError("size out of range: " + text);
            }
            return value;
        } catch (NumberFormatException e) {
            throw new UsageError("not a size: " + text);
        }
    }

    /** The ImageIO format name for OUT's extension. */
    static String formatOf(String file) throws UsageError {
        String lower = file.toLowerCase(Locale.ROOT);
        if (lower.endsWith(".png")) {
            return "png";
        }
        if (lower.endsWith(".bmp")) {
            return "bmp";
        }
        if (lower.endsWith(".jpg") || lower.endsWith(".jpeg")) {
            return "jpeg";
        }
        throw new UsageError("OUT must end in .png, .bmp, .jpg or .jpeg: " + file);
    }

    /** Loads IN, resizes it to w × h and writes OUT; returns a line saying what was done. */
    static String resize(String in, int w, int h, String out, int filter, int edge) throws IOException, UsageError {
        int sourceWidth, sourceHeight, n;
        long resized;
        try (ImageFile source = ImageFile.load(in, 0, false)) {
            sourceWidth = source.width;
            sourceHeight = source.height;
            n = source.channels;
            // Output address 0: stb allocates a packed buffer from the allocator table.
            resized = STBImageResize.nstbir_resize(source.pixels, sourceWidth, sourceHeight, 0, 0, w, h, 0,
                    LAYOUTS[n], STBImageResize.STBIR_TYPE_UINT8_SRGB, edge, filter);
        }
        if (resized == 0) {
            throw new IOException(in + ": the resize failed");
        }
        BufferedImage image;
        try {
            image = toImage(NativeMemory.getBytes(resized, w * h * n), w, h, n);
        } finally {
            STBImage.nstbi_image_free(resized); // the allocator table's free
        }
        String format = formatOf(out);
        if (!format.equals("png")) {
            image = withoutAlpha(image);
        }
        if (!ImageIO.write(image, format, new File(out))) {
            throw new IOException(out + ": no " + format + " writer");
        }
        return String.format("%s: %d x %d, %d channel(s) -> %s: %d x %d", in, sourceWidth, sourceHeight, n, out, w, h);
    }

    /** Pixels of 1 to 4 channels (grey, grey+alpha, RGB, RGBA) as a Java image. */
    static BufferedImage toImage(byte[] data, int w, int h, int n) {
        boolean alpha = n == 2 || n == 4;
        BufferedImage image = new BufferedImage(w, h, alpha ? BufferedImage.TYPE_INT_ARGB : BufferedImage.TYPE_INT_RGB);
        for (int j = 0; j < h; j++) {
            for (int i = 0; i < w; i++) {
                int p = (j * w + i) * n;
                int r = data[p] & 0xff;
                int g = n >= 3 ? data[p + 1] & 0xff : r;
                int b = n >= 3 ? data[p + 2] & 0xff : r;
                int a = n == 4 ? data[p + 3] & 0xff : n == 2 ? data[p + 1] & 0xff : 0xff;
                image.setRGB(i, j, a << 24 | r << 16 | g << 8 | b);
            }
        }
        return image;
    }

    private static BufferedImage withoutAlpha(BufferedImage image) {
        if (!image.getColorModel().hasAlpha()) {
            return image;
        }
        BufferedImage rgb = new BufferedImage(image.getWidth(), image.getHeight(), BufferedImage.TYPE_INT_RGB);
        for (int j = 0; j < image.getHeight(); j++) {
            for (int i = 0; i < image.getWidth(); i++) {
                rgb.setRGB(i, j, image.getRGB(i, j) & 0xffffff);
            }
        }
        return rgb;
    }

    @Override
    public void demo(Path out) throws Exception {
        // A sample with detail at every scale: rings over a colour ramp, and a translucent bar.
        int w = 96, h = 64;
        BufferedImage sample = new BufferedImage(w, h, BufferedImage.TYPE_INT_ARGB);
        for (int j = 0; j < h; j++) {
            for (int i = 0; i < w; i++) {
                double d = Math.hypot(i - w / 2.0, j - h / 2.0);
                int ring = ((int) d / 3) % 2 == 0 ? 255 : 40;
                int r = ring * i / w, g = ring * j / h, b = 255 - ring / 2;
                int a = j >= 50 && j < 58 ? 96 : 255;
                sample.setRGB(i, j, a << 24 | r << 16 | g << 8 | b);
            }
        }
        Path input = out.resolve("resize-sample.png");
        ImageIO.write(sample, "png", input.toFile());
        Object[][] runs = {
            {"resize-shrunk-default.png", 32, 21, "default", "clamp"},
            {"resize-shrunk-box.png", 24, 16, "box", "clamp"},
            {"resize-grown-default.png", 288, 192, "default", "clamp"},
            {"resize-grown-point.png", 288, 192, "point", "clamp"},
            {"resize-grown-triangle-wrap.png", 200, 50, "triangle", "wrap"},
            {"resize-shrunk-mitchell.jpg", 48, 32, "mitchell", "reflect"},
        };
        for (Object[] run : runs) {
            System.out.println(resize(input.toString(), (Integer) run[1], (Integer) run[2],
                    out.resolve((String) run[0]).toString(), FILTERS.get((String) run[3]), EDGES.get((String) run[4]))
                    + " (" + run[3] + ", " + run[4] + ")");
        }
    }
}

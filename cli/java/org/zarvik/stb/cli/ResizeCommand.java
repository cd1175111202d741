package org.zarvik.stb.cli;

import java.awt.image.BufferedImage;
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
 * stb_image_resize2 (8-bit sRGB colour, alpha weighted when the image has alpha) and writes it
 * with stb_image_write in the format of OUT's extension.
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
                + " [--edge clamp|reflect|wrap|zero]   resize an image, write PNG, BMP, TGA or JPEG (by OUT's extension)";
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

    /** The 8-bit format OUT's extension names (png, bmp, tga, jpg). */
    static String formatOf(String file) throws UsageError {
        String format = ConvertCommand.formatOf(file);
        if (format == null || format.equals("hdr")) {
            throw new UsageError("OUT must end in .png, .bmp, .tga, .jpg or .jpeg: " + file);
        }
        return format;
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
        String format = formatOf(out);
        long outName = NativeMemory.utf8(out);
        try {
            if (ConvertCommand.write(outName, format, w, h, n, resized, 90, false) == 0) {
                throw new IOException(out + ": cannot write");
            }
        } finally {
            NativeMemory.free(outName);
            STBImage.nstbi_image_free(resized); // the allocator table's free
        }
        return String.format("%s: %d x %d, %d channel(s) -> %s: %d x %d", in, sourceWidth, sourceHeight, n, out, w, h);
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

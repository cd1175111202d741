package org.zarvik.stb.cli;

import java.awt.image.BufferedImage;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.Set;
import javax.imageio.ImageIO;
import org.zarvik.stb.api.image.EdgeMode;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.api.image.ResizeFilter;
import org.zarvik.stb.api.image.Resizer;

/**
 * {@code resize IN W H OUT [--filter F] [--edge E]}: loads an image, resizes it to W × H with
 * stb_image_resize2 (8-bit sRGB colour, alpha weighted when the image has alpha) in the image's own
 * layout, and writes it with stb_image_write in the format of OUT's extension.
 */
final class ResizeCommand implements Command {
    static final Map<String, ResizeFilter> FILTERS = Map.of(
            "default", ResizeFilter.DEFAULT,
            "box", ResizeFilter.BOX,
            "triangle", ResizeFilter.TRIANGLE,
            "cubicbspline", ResizeFilter.CUBIC_BSPLINE,
            "catmullrom", ResizeFilter.CATMULL_ROM,
            "mitchell", ResizeFilter.MITCHELL,
            "point", ResizeFilter.POINT_SAMPLE);

    static final Map<String, EdgeMode> EDGES = Map.of(
            "clamp", EdgeMode.CLAMP,
            "reflect", EdgeMode.REFLECT,
            "wrap", EdgeMode.WRAP,
            "zero", EdgeMode.ZERO);

    static final int MAX_SIZE = 1 << 15;

    static final Usage USAGE = new Usage("resize",
            "IN W H OUT [--filter default|box|triangle|cubicbspline|catmullrom|mitchell|point]"
                    + " [--edge clamp|reflect|wrap|zero]",
            "resizes an image to W x H (1 to 32768) and writes PNG, BMP, TGA or JPEG by OUT's extension");

    @Override
    public List<Usage> usages() {
        return List.of(USAGE);
    }

    @Override
    public int run(String[] args) throws UsageError, Failure {
        Arguments parsed = Arguments.parse(USAGE, args, Set.of(), Set.of("--filter", "--edge"));
        List<String> files = parsed.positional(4, "IN W H OUT");
        ResizeFilter filter = FILTERS.get(parsed.value("--filter", "default"));
        if (filter == null) {
            throw new UsageError(USAGE, "unknown filter " + parsed.value("--filter", null));
        }
        EdgeMode edge = EDGES.get(parsed.value("--edge", "clamp"));
        if (edge == null) {
            throw new UsageError(USAGE, "unknown edge mode " + parsed.value("--edge", null));
        }
        int w = Arguments.wholeNumber(USAGE, "W", files.get(1), 1, MAX_SIZE);
        int h = Arguments.wholeNumber(USAGE, "H", files.get(2), 1, MAX_SIZE);
        Path out = OutputFile.checked(USAGE, files.get(3), OutputFile.EIGHT_BIT_IMAGES);
        System.out.println(resize(files.get(0), w, h, out, filter, edge));
        return 0;
    }

    /** Loads IN, resizes it to w × h and writes OUT; returns a line saying what was done. */
    static String resize(String in, int w, int h, Path out, ResizeFilter filter, EdgeMode edge) throws Failure {
        try (Image source = InputFile.image(in, PixelType.UINT8, ImageDecoder.FILE_CHANNELS);
                Image resized = Resizer.standard().withFilter(filter).withEdgeMode(edge).resize(source, w, h)) {
            OutputFile.write(resized, out, OutputFile.writer(out, 90));
            return String.format("%s: %d x %d, %d channel(s) -> %s: %d x %d", in, source.width(), source.height(),
                    source.channels(), out, w, h);
        }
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
                    out.resolve((String) run[0]), FILTERS.get((String) run[3]), EDGES.get((String) run[4]))
                    + " (" + run[3] + ", " + run[4] + ")");
        }
    }
}

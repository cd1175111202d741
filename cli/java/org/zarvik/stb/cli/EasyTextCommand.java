package org.zarvik.stb.cli;

import java.nio.file.Path;
import java.util.List;
import java.util.Set;
import org.zarvik.stb.api.text.EasyFont;

/**
 * {@code text --easy "TEXT" OUT.png}: draws the quads of stb_easy_font's segment font into an
 * image, each font unit {@code --scale} pixels wide, with optional extra {@code --spacing}.
 */
final class EasyTextCommand implements Command {
    static final Usage USAGE = new Usage("text", "--easy \"TEXT\" OUT.png [--scale N] [--spacing S]",
            "draws text with the built-in segment font (printable ASCII; \\n for a new line), N pixels per unit");

    /** The colour of the text: dark blue. */
    static final int RED = 20, GREEN = 40, BLUE = 120;

    @Override
    public List<Usage> usages() {
        return List.of(USAGE);
    }

    @Override
    public int run(String[] args) throws UsageError, Failure {
        Arguments parsed = Arguments.parse(USAGE, args, Set.of("--easy"), Set.of("--scale", "--spacing"));
        List<String> positional = parsed.positional(2, "\"TEXT\" OUT.png");
        int scale = parsed.intValue("--scale", 4, 1, 256);
        float spacing = parsed.floatValue("--spacing", 0);
        String text = positional.get(0).replace("\\n", "\n");
        Path out = OutputFile.checked(USAGE, positional.get(1), OutputFile.PNG);
        System.out.println(render(text, scale, spacing, out));
        return 0;
    }

    /**
     * Draws the text's quads on white with a margin of 2 units and writes the picture; returns a
     * line saying what was written.
     */
    static String render(String text, int scale, float spacing, Path out) throws Failure {
        int width, height;
        float[] corners;
        // The spacing is one of stb's process-wide settings: set for this text only.
        EasyFont.setSpacing(spacing);
        try {
            width = Math.max(1, EasyFont.width(text));
            height = Math.max(1, EasyFont.height(text));
            corners = EasyFont.quads(2, 2, text);
        } catch (IllegalArgumentException e) {
            throw new Failure("\"" + text + "\": " + e.getMessage());
        } finally {
            EasyFont.setSpacing(0);
        }
        int w = (width + 4) * scale, h = (height + 4) * scale;
        byte[] rgb = new byte[w * h * 3];
        java.util.Arrays.fill(rgb, (byte) 255);
        int quads = corners.length / EasyFont.QUAD_FLOATS;
        for (int q = 0; q < quads; q++) {
            int at = q * EasyFont.QUAD_FLOATS;
            float x0 = corners[at], y0 = corners[at + 1], x1 = corners[at + 4], y1 = corners[at + 5]; // third corner
            int px = Math.round(x0 * scale), py = Math.round(y0 * scale);
            int qx = Math.round(x1 * scale), qy = Math.round(y1 * scale);
            for (int y = Math.max(0, py); y < Math.min(h, qy); y++) {
                for (int x = Math.max(0, px); x < Math.min(w, qx); x++) {
                    int i = 3 * (y * w + x);
                    rgb[i] = (byte) RED;
                    rgb[i + 1] = (byte) GREEN;
                    rgb[i + 2] = (byte) BLUE;
                }
            }
        }
        OutputFile.writePng(rgb, w, h, 3, out);
        return out + ": " + w + " x " + h + " pixels, " + quads + " quads";
    }

    @Override
    public void demo(Path out) throws Exception {
        String text = "Hello from stb_easy_font!\nThe quick brown fox jumps\nover the lazy dog. 0123456789 +-*/=<>";
        System.out.println(render(text, 4, 0, out.resolve("text-easy.png")));
        System.out.println(render("Wide spacing", 3, 2, out.resolve("text-easy-spaced.png")));
    }
}

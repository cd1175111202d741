package org.zarvik.stb.cli;

import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.Set;
import org.zarvik.stb.api.noise.Perlin;

/**
 * {@code noise W H OUT.png}: a grey image of Perlin noise (plain, fbm, ridge or turbulence),
 * stretched to the full grey range. Plain noise repeats every {@code --cells} cells across and the
 * matching number of cells down, so it tiles when the image holds whole cells both ways.
 */
final class NoiseCommand implements Command {
    static final String[] KINDS = {"plain", "fbm", "ridge", "turbulence"};

    static final int MAX_SIDE = 1 << 14;

    static final Usage USAGE = new Usage("noise",
            "W H OUT.png [--kind plain|fbm|ridge|turbulence] [--cells N] [--octaves N] [--seed N]",
            "Perlin noise as a grey image, N cells across (1 to " + Perlin.PERIOD + ", default 8), 1 to "
                    + Perlin.MAX_OCTAVES + " octaves (default 6), seed 0 to 255");

    @Override
    public List<Usage> usages() {
        return List.of(USAGE);
    }

    @Override
    public int run(String[] args) throws UsageError, Failure {
        Arguments parsed = Arguments.parse(USAGE, args, Set.of(), Set.of("--kind", "--cells", "--octaves", "--seed"));
        List<String> positional = parsed.positional(3, "W H OUT.png");
        String kind = parsed.value("--kind", "plain");
        if (!Arrays.asList(KINDS).contains(kind)) {
            throw new UsageError(USAGE, "unknown kind " + kind);
        }
        int cells = parsed.intValue("--cells", 8, 1, Perlin.PERIOD);
        int octaves = parsed.intValue("--octaves", 6, 1, Perlin.MAX_OCTAVES);
        int seed = parsed.intValue("--seed", 0, 0, 255);
        int width = Arguments.wholeNumber(USAGE, "W", positional.get(0), 1, MAX_SIDE);
        int height = Arguments.wholeNumber(USAGE, "H", positional.get(1), 1, MAX_SIDE);
        Path out = OutputFile.checked(USAGE, positional.get(2), OutputFile.PNG);
        OutputFile.writePng(render(width, height, kind, cells, octaves, seed), width, height, 1, out);
        System.out.println(out + ": " + width + " x " + height + " " + kind + " noise, " + cells
                + " cells across" + (kind.equals("plain") ? "" : ", " + octaves + " octaves"));
        return 0;
    }

    private static boolean powerOfTwo(int n) {
        return n > 0 && (n & (n - 1)) == 0;
    }

    /** Samples the noise at every pixel ({@code cells} noise cells across the width). */
    static float[] sample(int width, int height, String kind, int cells, int octaves, int seed) {
        float[] values = new float[width * height];
        float step = (float) cells / width;
        int wrapX = cells, wrapY = Math.max(1, Math.round(height * step));
        if (wrapY > Perlin.PERIOD) {
            wrapY = 0; // the noise's own period
        }
        // Powers of two wrap with stb's masks; other periods need its slower non-power-of-two form.
        boolean masks = powerOfTwo(wrapX) && (wrapY == 0 || powerOfTwo(wrapY));
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                float nx = x * step, ny = y * step, nz = seed * 0.5f;
                values[y * width + x] = switch (kind) {
                    case "plain" -> masks ? Perlin.wrapped(nx, ny, nz, wrapX, wrapY, 0, seed)
                            : Perlin.tiled(nx, ny, nz, wrapX, wrapY, 0, seed);
                    case "fbm" -> Perlin.fbm(nx, ny, nz, 2f, 0.5f, octaves);
                    case "ridge" -> Perlin.ridge(nx, ny, nz, 2f, 0.5f, 1f, octaves);
                    default -> Perlin.turbulence(nx, ny, nz, 2f, 0.5f, octaves);
                };
            }
        }
        return values;
    }

    /** The noise stretched to grey values 0 to 255. */
    static byte[] render(int width, int height, String kind, int cells, int octaves, int seed) {
        float[] values = sample(width, height, kind, cells, octaves, seed);
        float min = Float.MAX_VALUE, max = -Float.MAX_VALUE;
        for (float v : values) {
            min = Math.min(min, v);
            max = Math.max(max, v);
        }
        float range = max > min ? max - min : 1;
        byte[] grey = new byte[values.length];
        for (int i = 0; i < values.length; i++) {
            grey[i] = (byte) Math.round((values[i] - min) / range * 255);
        }
        return grey;
    }

    @Override
    public void demo(Path out) throws Exception {
        for (String kind : KINDS) {
            Path file = out.resolve("noise-" + kind + ".png");
            if (run(new String[] {"256", "256", file.toString(), "--kind", kind, "--cells", "8"}) != 0) {
                throw new IllegalStateException("noise failed");
            }
        }
    }
}

package org.zarvik.stb.cli;

import java.awt.image.BufferedImage;
import java.nio.file.Path;
import javax.imageio.ImageIO;
import org.zarvik.stb.STBPerlin;

/**
 * {@code noise W H OUT.png}: a grey image of Perlin noise (plain, fbm, ridge or turbulence),
 * stretched to the full grey range. Plain noise tiles: it wraps at the image's width and height
 * in noise cells when those are powers of two.
 */
final class NoiseCommand implements Command {
    static final String[] KINDS = {"plain", "fbm", "ridge", "turbulence"};

    @Override
    public String name() {
        return "noise";
    }

    @Override
    public String usage() {
        return "W H OUT.png [--kind plain|fbm|ridge|turbulence] [--cells N] [--octaves N] [--seed N]"
                + "   Perlin noise as a grey image";
    }

    @Override
    public int run(String[] args) throws Exception {
        String kind = "plain";
        int cells = 8, octaves = 6, seed = 0;
        java.util.List<String> positional = new java.util.ArrayList<>();
        try {
            for (int i = 0; i < args.length; i++) {
                switch (args[i]) {
                    case "--kind" -> kind = args[++i];
                    case "--cells" -> cells = Integer.parseInt(args[++i]);
                    case "--octaves" -> octaves = Integer.parseInt(args[++i]);
                    case "--seed" -> seed = Integer.parseInt(args[++i]);
                    default -> positional.add(args[i]);
                }
            }
            if (positional.size() != 3 || !java.util.Arrays.asList(KINDS).contains(kind) || cells < 1) {
                throw new IllegalArgumentException();
            }
            int width = Integer.parseInt(positional.get(0)), height = Integer.parseInt(positional.get(1));
            if (width < 1 || height < 1) {
                throw new IllegalArgumentException();
            }
            BufferedImage image = render(width, height, kind, cells, octaves, seed);
            ImageIO.write(image, "png", Path.of(positional.get(2)).toFile());
            System.out.println(positional.get(2) + ": " + width + " x " + height + " " + kind + " noise, " + cells
                    + " cells across" + (kind.equals("plain") ? "" : ", " + octaves + " octaves"));
            return 0;
        } catch (IllegalArgumentException | ArrayIndexOutOfBoundsException e) {
            System.err.println("usage: noise " + usage());
            return 2;
        }
    }

    /** Samples the noise at every pixel ({@code cells} noise cells across the width). */
    static float[] sample(int width, int height, String kind, int cells, int octaves, int seed) {
        float[] values = new float[width * height];
        float step = (float) cells / width;
        int wrapX = cells, wrapY = Math.max(1, Math.round(height * step));
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                float nx = x * step, ny = y * step, nz = seed * 0.5f;
                values[y * width + x] = switch (kind) {
                    case "plain" -> STBPerlin.stb_perlin_noise3_seed(nx, ny, nz, wrapX, wrapY, 0, seed);
                    case "fbm" -> STBPerlin.stb_perlin_fbm_noise3(nx, ny, nz, 2f, 0.5f, octaves);
                    case "ridge" -> STBPerlin.stb_perlin_ridge_noise3(nx, ny, nz, 2f, 0.5f, 1f, octaves);
                    default -> STBPerlin.stb_perlin_turbulence_noise3(nx, ny, nz, 2f, 0.5f, octaves);
                };
            }
        }
        return values;
    }

    static BufferedImage render(int width, int height, String kind, int cells, int octaves, int seed) {
        float[] values = sample(width, height, kind, cells, octaves, seed);
        float min = Float.MAX_VALUE, max = -Float.MAX_VALUE;
        for (float v : values) {
            min = Math.min(min, v);
            max = Math.max(max, v);
        }
        float range = max > min ? max - min : 1;
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_BYTE_GRAY);
        for (int i = 0; i < values.length; i++) {
            int grey = Math.round((values[i] - min) / range * 255);
            image.getRaster().setSample(i % width, i / width, 0, grey);
        }
        return image;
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

package org.zarvik.stb.test.reliability.mutation;

import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import org.zarvik.stb.test.support.CraftedImages;
import org.zarvik.stb.test.support.TestSupport;

/**
 * Images built rather than damaged: valid containers of every format stb_image reads (GIF, PNG,
 * PSD, TGA, Radiance, BMP, PIC, PNM) whose sizes, counts, lengths and flags are hostile: GIF
 * frames hidden behind control blocks of other lengths, cut descriptors and wrong LZW code sizes,
 * PNG sides past stb's largest and iPhone PNGs, PSD channel counts and depths, TGA colour maps and
 * RLE, Radiance size lines that wrap, top-down BMPs, PIC and PNM sizes at the edges. The
 * systematic mutations take each edge once; the random ones draw sizes and counts, then sometimes
 * flip a byte. Each image goes through {@link ImageMutations#exercise}, whose decoder has small limits.
 */
public final class CraftedImageMutations extends BuiltFamily {
    private static final int[] SIDES = {0, 1, 2, 255, 256, 1023, 1024, 4096, 16384, 65535};

    private final ImageMutations exercise = new ImageMutations();

    public CraftedImageMutations() {
        super("images-crafted", TestSupport.sourceDir().resolve("tests/fixtures/images/animated.gif"), edges());
    }

    private static List<Edge> edges() {
        List<Edge> edges = new ArrayList<>();
        for (int frames : new int[] {1, 2, 30, 300}) {
            for (int side : new int[] {1, 64, 1024, 4096}) {
                edges.add(new Edge("GIF " + side + "² with " + frames + " frames behind control blocks of length 5",
                        () -> CraftedImages.gifFramesBehindLongControlBlocks(side, side, frames)));
                edges.add(new Edge("GIF " + side + "² with " + frames + " plain frames",
                        () -> CraftedImages.gifPlainFrames(side, side, frames)));
                edges.add(new Edge("GIF " + side + "² with " + frames + " frames and a cut descriptor",
                        () -> CraftedImages.gifCutInADescriptor(side, side, frames)));
            }
        }
        edges.add(new Edge("GIF with an LZW code size of 13", CraftedImages::gifCodeSizeTooLarge));
        edges.add(new Edge("GIF without frames", CraftedImages::gifWithoutFrames));
        long[][] pngSides = {{1, 100_000_000}, {100_000_000, 1}, {16_777_216, 1}, {16_777_217, 1}, {30000, 30000},
            {0, 5}, {1 << 15, 1 << 15}, {0xffffffffL, 1}};
        for (long[] side : pngSides) {
            for (boolean iphone : new boolean[] {false, true}) {
                for (int[] form : new int[][] {{8, 0}, {16, 6}, {1, 3}, {8, 6}}) {
                    edges.add(new Edge("PNG " + side[0] + " x " + side[1] + " depth " + form[0] + " colour " + form[1]
                            + (iphone ? " iPhone" : ""),
                            () -> CraftedImages.png(side[0], side[1], form[0], form[1], iphone, 4096)));
                }
            }
        }
        for (int channels : new int[] {0, 1, 3, 4, 5, 16, 17, 56}) {
            for (int depth : new int[] {1, 8, 16, 32}) {
                edges.add(new Edge("PSD 4096² of " + channels + " channels of " + depth + " bits",
                        () -> CraftedImages.psd(4096, 4096, channels, depth, 256)));
            }
        }
        for (int type : new int[] {1, 2, 3, 9, 10, 11}) {
            for (int bits : new int[] {8, 15, 16, 24, 32}) {
                for (int mapLength : new int[] {0, 1, 256, 65535}) {
                    edges.add(new Edge("TGA type " + type + " of " + bits + " bits, colour map of " + mapLength,
                            () -> CraftedImages.tga(4096, 4096, type, bits, mapLength, 24, 1024)));
                }
            }
        }
        for (String line : new String[] {"-Y 4294967296 +X 10", "-Y 10 +X 4294967297", "-Y -5 +X 10", "-Y 100000 +X 100000",
            "-Y 16777217 +X 1", "-Y 1 +X 16777216", "-Y 2 +X 8", "+Y 10 +X 10", "-Y 10 +X"}) {
            edges.add(new Edge("Radiance size line \"" + line + "\"", () -> CraftedImages.hdr(line, 1024)));
        }
        for (int side : SIDES) {
            edges.add(new Edge("BMP " + side + " x -" + side, () -> CraftedImages.bmp(side, -side, 24, 1024)));
            edges.add(new Edge("BMP " + side + " x " + side + " of 1 bit", () -> CraftedImages.bmp(side, side, 1, 64)));
            edges.add(new Edge("PIC " + side + "²", () -> CraftedImages.pic(side, side, 1024)));
            edges.add(new Edge("PNM " + side + "² of 16 bits", () -> CraftedImages.pnm("P6", side, side, 65535, 1024)));
        }
        edges.add(new Edge("BMP of height -2147483648", () -> CraftedImages.bmp(1, Integer.MIN_VALUE, 24, 64)));
        edges.add(new Edge("PNM past the largest side", () -> CraftedImages.pnm("P5", 16_777_217, 1, 255, 64)));
        edges.add(new Edge("PNM of a side that wraps an int", () -> CraftedImages.pnm("P5", 4_294_967_297L, 1, 255, 64)));
        return edges;
    }

    @Override
    public Mutation random(byte[] input, Random random) {
        int side = SIDES[random.nextInt(SIDES.length)], other = SIDES[random.nextInt(SIDES.length)];
        int count = 1 + random.nextInt(40);
        byte[] image;
        String detail;
        switch (random.nextInt(8)) {
            case 0 -> {
                image = CraftedImages.gifFramesBehindLongControlBlocks(side, other, count);
                detail = "GIF " + side + " x " + other + ", " + count + " hidden frames";
            }
            case 1 -> {
                image = CraftedImages.png(side, other, new int[] {1, 2, 4, 8, 16}[random.nextInt(5)],
                        random.nextInt(7), random.nextBoolean(), random.nextInt(1 << 16));
                detail = "PNG " + side + " x " + other;
            }
            case 2 -> {
                image = CraftedImages.psd(side, other, random.nextInt(20), new int[] {1, 8, 16}[random.nextInt(3)],
                        random.nextInt(4096));
                detail = "PSD " + side + " x " + other;
            }
            case 3 -> {
                image = CraftedImages.tga(side, other, new int[] {1, 2, 3, 9, 10, 11}[random.nextInt(6)],
                        new int[] {8, 15, 16, 24, 32}[random.nextInt(5)], random.nextInt(65536), 24, random.nextInt(4096));
                detail = "TGA " + side + " x " + other;
            }
            case 4 -> {
                image = CraftedImages.hdr("-Y " + other + " +X " + side, random.nextInt(4096));
                detail = "Radiance " + side + " x " + other;
            }
            case 5 -> {
                image = CraftedImages.bmp(side, random.nextBoolean() ? other : -other,
                        new int[] {1, 4, 8, 16, 24, 32}[random.nextInt(6)], random.nextInt(4096));
                detail = "BMP " + side + " x " + other;
            }
            case 6 -> {
                image = CraftedImages.pic(side, other, random.nextInt(4096));
                detail = "PIC " + side + " x " + other;
            }
            default -> {
                image = CraftedImages.pnm(random.nextBoolean() ? "P5" : "P6", side, other,
                        random.nextBoolean() ? 255 : 65535, random.nextInt(4096));
                detail = "PNM " + side + " x " + other;
            }
        }
        if (random.nextInt(4) == 0 && image.length > 0) {
            int at = random.nextInt(image.length);
            image[at] = StructuredFamily.changed(image[at], random.nextInt(4), random);
            detail += ", byte " + at + " changed";
        }
        return new Mutation("built", detail, image);
    }

    @Override
    public void exercise(byte[] data) throws Exception {
        exercise.exercise(data);
    }
}

package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.STBImageResize.*;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.test.fixture.ReferenceStbImageResize;
import org.zarvik.stb.test.fixture.ResizeRecord;
import org.zarvik.stb.test.support.CountsAllocations;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;

/**
 * The vertical axis builds its own contributor lists when its input size is not the horizontal
 * axis's: against stb_image_resize2 built with every other patch, no resize changes by a byte but
 * those whose axes have the same filter, edge, scale, offset and output size and inputs of
 * different sizes, and those where it was wrong change (but those it read past the input, which
 * run in the library only). The table: whole images and input regions,
 * inside and past the edges, square ones (whose vertical axis still takes the horizontal lists)
 * and others, every edge and filter, 1 to 4 channels, 8-bit and float, in splits.
 */
class ResizeVerticalListsTest implements CountsAllocations {
    private static final int[] LAYOUTS = {STBIR_1CHANNEL, STBIR_2CHANNEL, STBIR_RGB, STBIR_4CHANNEL};

    /** One resize; the region in input pixels. */
    record Resize(int iw, int ih, int ow, int oh, int channels, int type, int[] edges, int[] filters, double[] region,
            int splits) {
        int valueBytes() {
            return type == STBIR_TYPE_FLOAT ? 4 : 1;
        }

        /** Whether the vertical axis took the horizontal lists before, though its input has another size. */
        boolean mended() {
            return iw != ih && ow == oh && edges[0] == edges[1] && filters[0] == filters[1]
                    && region[0] == region[1] && region[2] == region[3] && region[0] >= 0 && region[2] <= Math.min(iw, ih);
        }

        @Override
        public String toString() {
            return iw + "x" + ih + " -> " + ow + "x" + oh + ", " + channels + " channels, type " + type + ", region "
                    + Arrays.toString(region) + ", edges " + Arrays.toString(edges) + ", filters "
                    + Arrays.toString(filters) + ", " + splits + " splits";
        }
    }

    @Test
    void onlyTheResizesOfAxesWithInputsOfDifferentSizesChange() {
        List<Resize> table = table();
        int unchanged = 0, mended = 0;
        for (Resize r : table) {
            byte[][] both = resizeBoth(r);
            if (!r.mended()) {
                assertArrayEquals(both[1], both[0], r + ": bytes changed");
                unchanged++;
            }
        }
        // the faults: rows trimmed or folded at the width
        for (Resize r : mendedTable()) {
            assertTrue(r.mended(), r.toString());
            byte[][] both = resizeBoth(r);
            assertFalse(Arrays.equals(both[0], both[1]), r + ": mended, so changed");
            mended++;
        }
        assertTrue(unchanged > 1000, unchanged + " resizes that must not change");
        assertEquals(24, mended);
    }

    private static List<Resize> table() {
        List<Resize> table = new ArrayList<>();
        Random random = new Random(4949);
        int[] types = {STBIR_TYPE_UINT8, STBIR_TYPE_FLOAT};
        for (int c = 0; c < 1200; c++) {
            int kind = c % 4;
            int iw = 1 + random.nextInt(40), ih = kind == 0 ? iw : 1 + random.nextInt(40);
            int ow = 1 + random.nextInt(40), oh = kind == 0 || kind == 3 ? ow : 1 + random.nextInt(40);
            int edge = random.nextInt(4), filter = 1 + random.nextInt(6);
            int[] edges = kind < 2 ? new int[] {edge, edge} : new int[] {edge, random.nextInt(4)};
            int[] filters = kind < 2 ? new int[] {filter, filter} : new int[] {filter, 1 + random.nextInt(6)};
            double[] region = {0, 0, iw, ih};
            if (kind == 1 || kind == 3) {
                // a region of the same span and offset in both axes, inside the smaller side or past it
                double side = Math.min(iw, ih), from = Math.floor(random.nextDouble() * side * 4) / 4 - (c % 8 == 1 ? 2 : 0);
                double to = Math.min(side + (c % 8 == 3 ? 3 : 0), from + 0.25 + Math.floor(random.nextDouble() * side * 4) / 4);
                if (to < 0.25 || from > side - 0.25) {
                    continue; // stb takes only a region that overlaps the input
                }
                region = new double[] {from, from, to, to};
            }
            table.add(new Resize(iw, ih, ow, oh, 1 + random.nextInt(4), types[random.nextInt(2)], edges, filters,
                    region, 1 + random.nextInt(3)));
        }
        return table;
    }

    /**
     * Regions at the end of the width, in inputs higher than wide: the rows trimmed or folded at the
     * width. (Wider than high, the build without the patch reads rows past the input's end.)
     */
    private static List<Resize> mendedTable() {
        List<Resize> table = new ArrayList<>();
        // input width, height, output size, region from, to, edges
        int[][] cases = {{16, 32, 24, 0, 16, STBIR_EDGE_ZERO}, {16, 32, 8, 0, 16, STBIR_EDGE_ZERO},
            {12, 40, 12, 2, 12, STBIR_EDGE_ZERO}, {7, 30, 20, 1, 7, STBIR_EDGE_ZERO},
            {12, 40, 30, 4, 12, STBIR_EDGE_ZERO}, {16, 32, 24, 0, 16, STBIR_EDGE_CLAMP},
            {16, 32, 8, 0, 16, STBIR_EDGE_REFLECT}, {12, 40, 30, 4, 12, STBIR_EDGE_CLAMP},
            {9, 20, 9, 3, 9, STBIR_EDGE_REFLECT}, {9, 20, 5, 3, 9, STBIR_EDGE_ZERO},
            {7, 30, 14, 0, 7, STBIR_EDGE_CLAMP}, {13, 36, 3, 6, 13, STBIR_EDGE_REFLECT}};
        for (int i = 0; i < cases.length; i++) {
            int[] m = cases[i];
            int filter = i % 2 == 0 ? STBIR_FILTER_CATMULLROM : STBIR_FILTER_MITCHELL;
            for (int type : new int[] {STBIR_TYPE_UINT8, STBIR_TYPE_FLOAT}) {
                table.add(new Resize(m[0], m[1], m[2], m[2], 1 + i % 4, type, new int[] {m[5], m[5]},
                        new int[] {filter, filter}, new double[] {m[3], m[3], m[4], m[4]}, 1 + i % 3));
            }
        }
        return table;
    }

    /** The library's bytes and the reference build's, of the same input. */
    private static byte[][] resizeBoth(Resize r) {
        int inBytes = r.iw * r.ih * r.channels * r.valueBytes(), outBytes = r.ow * r.oh * r.channels * r.valueBytes();
        byte[] input = new byte[inBytes];
        Random random = new Random(r.toString().hashCode());
        if (r.type == STBIR_TYPE_FLOAT) {
            for (int i = 0; i < inBytes; i += 4) {
                int bits = Float.floatToIntBits(random.nextFloat());
                input[i] = (byte) bits;
                input[i + 1] = (byte) (bits >> 8);
                input[i + 2] = (byte) (bits >> 16);
                input[i + 3] = (byte) (bits >> 24);
            }
        } else {
            random.nextBytes(input);
        }
        double s0 = r.region[0] / r.iw, t0 = r.region[1] / r.ih, s1 = r.region[2] / r.iw, t1 = r.region[3] / r.ih;
        int layout = LAYOUTS[r.channels - 1];
        try (NativeBytes in = new NativeBytes(input); NativeBlock library = new NativeBlock(outBytes);
                NativeBlock reference = new NativeBlock(outBytes); ResizeRecord record = new ResizeRecord()) {
            long a = record.address;
            nstbir_resize_init(a, in.address, r.iw, r.ih, 0, library.address, r.ow, r.oh, 0, layout, r.type);
            nstbir_set_edgemodes(a, r.edges[0], r.edges[1]);
            nstbir_set_filters(a, r.filters[0], r.filters[1]);
            assertEquals(1, nstbir_set_input_subrect(a, s0, t0, s1, t1), r.toString());
            int built = nstbir_build_samplers_with_splits(a, r.splits);
            boolean done = built > 0;
            for (int s = 0; s < built; s++) {
                done &= nstbir_resize_extended_split(a, s, 1) == 1;
            }
            nstbir_free_samplers(a);
            assertFalse(!done && r.mended(), r + ": a mended resize is built");
            if (r.mended() && r.iw > r.ih) {
                // the build without the patch reads rows past the input's end here
                return new byte[][] {NativeMemory.getBytes(library.address, outBytes), null};
            }
            int before = ReferenceStbImageResize.resize(in.address, r.iw, r.ih, 0, reference.address, r.ow, r.oh, 0,
                    layout, r.type, r.edges[0], r.edges[1], r.filters[0], r.filters[1], s0, t0, s1, t1, r.splits);
            assertEquals(before == 1, done, r + ": both build and resize, or neither");
            return new byte[][] {NativeMemory.getBytes(library.address, outBytes),
                NativeMemory.getBytes(reference.address, outBytes)};
        }
    }
}

package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.test.support.BlockDecoders.u8;
import static org.zarvik.stb.test.support.BlockDecoders.u16;
import static org.zarvik.stb.test.support.BlockDecoders.expand565;
import static org.zarvik.stb.test.support.BlockDecoders.colourIndices;
import static org.zarvik.stb.test.support.BlockDecoders.decodeColour;
import static org.zarvik.stb.test.support.BlockDecoders.decodeBc4;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBDXT;
import org.zarvik.stb.test.support.TestSupport;

/**
 * Block compression through STBDXT. The blocks it writes are read back with the small BC1 and
 * BC4 decoders of {@link org.zarvik.stb.test.support.BlockDecoders}, written from the published
 * block layouts (S3TC and BC4/BC5), so the checks do not depend on the compressor's own arithmetic.
 */
class BlockCompressionTest {
    static final int GUARD = 16;
    static final byte FILL = (byte) 0xA5;

    // ---- running the natives ----------------------------------------------------

    /** The output of one call: {@code written} bytes, plus the guard bytes after them. */
    record Output(byte[] block, byte[] after) {}

    interface Call {
        void run(long dest, long src);
    }

    /** Runs a native over a copy of {@code src}, with guard bytes behind an output of {@code size}. */
    static Output run(byte[] src, int size, Call call) {
        try (TestSupport.NativeBytes in = new TestSupport.NativeBytes(src);
                TestSupport.NativeBlock out = new TestSupport.NativeBlock(size + GUARD)) {
            byte[] fill = new byte[size + GUARD];
            Arrays.fill(fill, FILL);
            NativeMemory.putBytes(out.address, fill);
            call.run(out.address, in.address);
            assertArrayEquals(src, NativeMemory.getBytes(in.address, src.length), "the source block is not changed");
            return new Output(NativeMemory.getBytes(out.address, size),
                    NativeMemory.getBytes(out.address + size, GUARD));
        }
    }

    static byte[] dxt(byte[] rgba, int alpha, int mode) {
        int size = alpha == 0 ? 8 : 16;
        Output out = run(rgba, size, (d, s) -> STBDXT.nstb_compress_dxt_block(d, s, alpha, mode));
        assertGuardIntact(out);
        return out.block();
    }

    static byte[] bc4(byte[] values) {
        Output out = run(values, 8, STBDXT::nstb_compress_bc4_block);
        assertGuardIntact(out);
        return out.block();
    }

    static byte[] bc5(byte[] values) {
        Output out = run(values, 16, STBDXT::nstb_compress_bc5_block);
        assertGuardIntact(out);
        return out.block();
    }

    static void assertGuardIntact(Output out) {
        byte[] expected = new byte[GUARD];
        Arrays.fill(expected, FILL);
        assertArrayEquals(expected, out.after(), "nothing written past the block");
    }

    // ---- source blocks ------------------------------------------------------------

    static byte[] rgba(int[][] texels) {
        byte[] out = new byte[64];
        for (int i = 0; i < 16; i++) {
            for (int ch = 0; ch < 4; ch++) {
                out[4 * i + ch] = (byte) texels[i][ch];
            }
        }
        return out;
    }

    static byte[] uniform(int r, int g, int b, int a) {
        int[][] texels = new int[16][];
        Arrays.fill(texels, new int[] {r, g, b, a});
        return rgba(texels);
    }

    static byte[] randomBlock(Random random, int base, int spread) {
        byte[] out = new byte[64];
        for (int i = 0; i < 64; i++) {
            out[i] = (byte) Math.max(0, Math.min(255, base + random.nextInt(spread + 1) - spread / 2));
        }
        return out;
    }

    /** A varied set of RGBA blocks: noise, gradients, two-colour patterns, hard edges. */
    static List<byte[]> variedBlocks() {
        Random random = new Random(8);
        List<byte[]> blocks = new ArrayList<>();
        for (int n = 0; n < 40; n++) {
            blocks.add(randomBlock(random, random.nextInt(256), 8 + random.nextInt(248)));
        }
        for (int n = 0; n < 20; n++) {
            int[] from = {random.nextInt(256), random.nextInt(256), random.nextInt(256)};
            int[] to = {random.nextInt(256), random.nextInt(256), random.nextInt(256)};
            int[][] texels = new int[16][];
            for (int i = 0; i < 16; i++) {
                double t = ((i % 4) + (i / 4)) / 6.0;
                texels[i] = new int[] {(int) Math.round(from[0] + t * (to[0] - from[0])),
                    (int) Math.round(from[1] + t * (to[1] - from[1])), (int) Math.round(from[2] + t * (to[2] - from[2])),
                    255};
            }
            blocks.add(rgba(texels));
        }
        int[][] edge = new int[16][];
        for (int i = 0; i < 16; i++) {
            edge[i] = (i % 4) < 2 ? new int[] {250, 20, 10, 255} : new int[] {5, 40, 230, 255};
        }
        blocks.add(rgba(edge));
        return blocks;
    }

    static double rmse(byte[] rgba, double[][] decoded) {
        double sum = 0;
        for (int i = 0; i < 16; i++) {
            for (int ch = 0; ch < 3; ch++) {
                double d = u8(rgba[4 * i + ch]) - decoded[i][ch];
                sum += d * d;
            }
        }
        return Math.sqrt(sum / 48);
    }

    /** The error of the best single colour for the block (its mean): the bar a 4-colour block beats. */
    static double rmseOfMean(byte[] rgba) {
        double[] mean = new double[3];
        for (int i = 0; i < 16; i++) {
            for (int ch = 0; ch < 3; ch++) {
                mean[ch] += u8(rgba[4 * i + ch]) / 16.0;
            }
        }
        double[][] flat = new double[16][];
        Arrays.fill(flat, mean);
        return rmse(rgba, flat);
    }

    // ---- BC1 and BC3 ------------------------------------------------------------------

    @Test
    void alphaZeroWritesEightBytesAndAnyOtherAlphaSixteen() {
        byte[] src = randomBlock(new Random(1), 128, 200);
        for (int alpha : new int[] {0, 1, 2, -1, Integer.MIN_VALUE}) {
            int size = alpha == 0 ? 8 : 16;
            // Guard bytes from the end of an 8-byte block on: BC1 must leave bytes 8.. alone.
            Output out = run(src, 8, (d, s) -> STBDXT.nstb_compress_dxt_block(d, s, alpha, 0));
            byte[] tail = out.after();
            boolean touched = false;
            for (int i = 0; i < 8; i++) {
                touched |= tail[i] != FILL;
            }
            assertEquals(size == 16, touched, "alpha " + alpha + " writes " + size + " bytes");
            for (int i = 8; i < GUARD; i++) {
                assertEquals(FILL, tail[i], "alpha " + alpha + ": nothing past 16 bytes");
            }
            dxt(src, alpha, 0); // checks the guard behind the full block size
        }
    }

    @Test
    void bc1ReconstructionStaysCloseToVariedBlocks() {
        for (byte[] src : variedBlocks()) {
            for (int mode : new int[] {STBDXT.STB_DXT_NORMAL, STBDXT.STB_DXT_HIGHQUAL}) {
                byte[] block = dxt(src, 0, mode);
                double error = rmse(src, decodeColour(block, 0, false));
                assertTrue(error <= rmseOfMean(src) + 1e-9, "BC1 beats a single colour: " + error);
            }
        }
        // A ramp along one line of colour space: each texel within half a palette step (a sixth
        // of the channel's range) plus the 5:6:5 quantisation of the endpoints.
        int[][] ramp = new int[16][];
        for (int i = 0; i < 16; i++) {
            ramp[i] = new int[] {16 + 14 * i, 200 - 10 * i, 40 + 5 * i, 255};
        }
        byte[] src = rgba(ramp);
        double[][] decoded = decodeColour(dxt(src, 0, 0), 0, false);
        int[] range = {14 * 15, 10 * 15, 5 * 15};
        for (int i = 0; i < 16; i++) {
            for (int ch = 0; ch < 3; ch++) {
                assertTrue(Math.abs(decoded[i][ch] - ramp[i][ch]) <= range[ch] / 6.0 + 8,
                        "texel " + i + " channel " + ch + ": " + decoded[i][ch] + " for " + ramp[i][ch]);
            }
        }
    }

    @Test
    void blocksOnOneBc1PaletteAreReproducedExactly() {
        Random random = new Random(3);
        for (int n = 0; n < 200; n++) {
            int c0, c1;
            do {
                c0 = random.nextInt(0x10000);
                c1 = random.nextInt(0x10000);
            } while (c0 <= c1);
            int[] e0 = expand565(c0), e1 = expand565(c1);
            int[][] palette = new int[4][3];
            for (int ch = 0; ch < 3; ch++) {
                palette[0][ch] = e0[ch];
                palette[1][ch] = e1[ch];
                palette[2][ch] = (2 * e0[ch] + e1[ch]) / 3;
                palette[3][ch] = (e0[ch] + 2 * e1[ch]) / 3;
            }
            int[][] texels = new int[16][];
            for (int i = 0; i < 16; i++) {
                int[] p = palette[i < 4 ? i : random.nextInt(4)];
                texels[i] = new int[] {p[0], p[1], p[2], 255};
            }
            byte[] src = rgba(texels);
            assertEquals(0.0, rmse(src, decodeColour(dxt(src, 0, 0), 0, false)), "block " + n);
        }
    }

    /**
     * The compressor matches texels against the interpolated colours of the format without a
     * rounding bias, so the indices it picks are the nearest entries of the palette a decoder
     * builds. Its matching is a projection onto the endpoint line, which misses the nearest
     * entry for a few texels; matching against colours with a rounding bias misses about ten
     * times as often in low-contrast blocks, where one unit decides.
     */
    @Test
    void indicesAreTheNearestEntriesOfTheUnbiasedPalette() {
        Random random = new Random(12);
        int texels = 0, notNearest = 0;
        for (int n = 0; n < 500; n++) {
            int[] base = {random.nextInt(200), random.nextInt(200), random.nextInt(200)};
            int[] spread = {1 + random.nextInt(4), 1 + random.nextInt(4), 1 + random.nextInt(4)};
            int[][] source = new int[16][];
            for (int i = 0; i < 16; i++) {
                source[i] = new int[] {base[0] + random.nextInt(spread[0]), base[1] + random.nextInt(spread[1]),
                    base[2] + random.nextInt(spread[2]), 255};
            }
            byte[] block = dxt(rgba(source), 0, 0);
            if (u16(block, 0) == u16(block, 2)) {
                continue; // one colour: every index decodes alike
            }
            double[][] palette = new double[4][];
            int[] indices = colourIndices(block, 0);
            for (int k = 0; k < 4; k++) {
                byte[] probe = block.clone();
                Arrays.fill(probe, 4, 8, (byte) (k | k << 2 | k << 4 | k << 6));
                palette[k] = decodeColour(probe, 0, false)[0];
            }
            for (int i = 0; i < 16; i++) {
                double chosen = distance(source[i], palette[indices[i]]);
                for (double[] entry : palette) {
                    if (distance(source[i], entry) < chosen) {
                        notNearest++;
                        break;
                    }
                }
                texels++;
            }
        }
        assertTrue(texels > 4000, "enough two-colour blocks: " + texels);
        assertTrue(notNearest * 200 < texels, notNearest + " of " + texels + " texels not at the nearest entry");
    }

    static double distance(int[] texel, double[] colour) {
        double sum = 0;
        for (int ch = 0; ch < 3; ch++) {
            sum += (texel[ch] - colour[ch]) * (texel[ch] - colour[ch]);
        }
        return sum;
    }

    @Test
    void ditherIsIgnoredAndHighQualityIsTheOnlyModeBit() {
        int highQualityDiffers = 0;
        for (byte[] src : variedBlocks()) {
            byte[] normal = dxt(src, 0, 0);
            byte[] high = dxt(src, 0, 2);
            assertArrayEquals(normal, dxt(src, 0, 1), "mode 1 equals mode 0");
            assertArrayEquals(normal, dxt(src, 0, 0x10), "unknown bits are ignored");
            assertArrayEquals(high, dxt(src, 0, 3), "mode 3 equals mode 2");
            assertArrayEquals(high, dxt(src, 0, 0x12), "unknown bits are ignored with mode 2");
            assertArrayEquals(dxt(src, 1, 2), dxt(src, 1, 3), "BC3: mode 3 equals mode 2");
            highQualityDiffers += Arrays.equals(normal, high) ? 0 : 1;
        }
        assertTrue(highQualityDiffers > 0, "the second refinement pass changes some blocks");
    }

    @Test
    void singleColourBlocksUseOneIndexAndDecodeNearTheColour() {
        for (int v = 0; v < 256; v += 5) {
            for (int[] c : new int[][] {{v, v, v}, {v, 255 - v, (v * 7) & 255}}) {
                byte[] src = uniform(c[0], c[1], c[2], 255);
                byte[] block = dxt(src, 0, 0);
                int[] indices = colourIndices(block, 0);
                assertTrue(Arrays.stream(indices).allMatch(i -> i == indices[0]), Arrays.toString(indices));
                double[] decoded = decodeColour(block, 0, false)[0];
                for (int ch = 0; ch < 3; ch++) {
                    assertTrue(Math.abs(decoded[ch] - c[ch]) <= 1.0, "colour " + Arrays.toString(c) + " ch " + ch
                            + " decodes to " + decoded[ch]);
                }
            }
        }
    }

    @Test
    void varyingAlphaMakesAGeneralBc1BlockButASingleColourBc3Block() {
        for (int[] c : new int[][] {{0, 0, 0}, {255, 255, 255}}) {
            int[][] texels = new int[16][];
            for (int i = 0; i < 16; i++) {
                texels[i] = new int[] {c[0], c[1], c[2], 17 * i};
            }
            byte[] varying = rgba(texels);
            byte[] singleColour = dxt(uniform(c[0], c[1], c[2], 255), 0, 0);

            byte[] bc1 = dxt(varying, 0, 0);
            assertFalse(Arrays.equals(singleColour, bc1), "BC1: the fourth byte makes the block non-uniform");
            byte[] bc3 = dxt(varying, 1, 0);
            assertArrayEquals(singleColour, Arrays.copyOfRange(bc3, 8, 16), "BC3: colour from opaque copy");
            // Either way the colour itself comes back.
            for (byte[] block : new byte[][] {bc1, Arrays.copyOfRange(bc3, 8, 16)}) {
                for (double[] t : decodeColour(block, 0, false)) {
                    assertArrayEquals(new double[] {c[0], c[1], c[2]}, t, 1e-9);
                }
            }
        }
    }

    @Test
    void bc3IsTheAlphaBlockThenTheColourBlockOfAnOpaqueCopy() {
        Random random = new Random(5);
        for (byte[] src : variedBlocks()) {
            for (int i = 0; i < 16; i++) {
                src[4 * i + 3] = (byte) random.nextInt(256);
            }
            byte[] opaque = src.clone();
            for (int i = 0; i < 16; i++) {
                opaque[4 * i + 3] = (byte) 255;
            }
            byte[] alphas = new byte[16];
            for (int i = 0; i < 16; i++) {
                alphas[i] = src[4 * i + 3];
            }
            for (int mode : new int[] {0, 2}) {
                byte[] bc3 = dxt(src, 1, mode);
                assertArrayEquals(bc4(alphas), Arrays.copyOfRange(bc3, 0, 8), "alpha half");
                assertArrayEquals(dxt(opaque, 0, mode), Arrays.copyOfRange(bc3, 8, 16), "colour half");
            }
        }
    }

    @Test
    void endpointsAreInTheOrderTheFormatsExpect() {
        Random random = new Random(6);
        List<byte[]> blocks = variedBlocks();
        for (int n = 0; n < 100; n++) {
            blocks.add(randomBlock(random, random.nextInt(256), random.nextInt(64)));
        }
        for (byte[] src : blocks) {
            for (int mode : new int[] {0, 2}) {
                byte[] bc1 = dxt(src, 0, mode);
                assertTrue(u16(bc1, 0) >= u16(bc1, 2), "BC1 first endpoint not below the second");
                byte[] bc3 = dxt(src, 1, mode);
                assertTrue(u16(bc3, 8) >= u16(bc3, 10), "BC3 colour endpoints");
                int maxAlpha = 0, minAlpha = 255;
                for (int i = 0; i < 16; i++) {
                    maxAlpha = Math.max(maxAlpha, u8(src[4 * i + 3]));
                    minAlpha = Math.min(minAlpha, u8(src[4 * i + 3]));
                }
                assertEquals(maxAlpha, u8(bc3[0]), "BC3 alpha: largest first");
                assertEquals(minAlpha, u8(bc3[1]), "BC3 alpha: smallest second");
            }
        }
    }

    // ---- BC4 and BC5 --------------------------------------------------------------------

    static List<byte[]> variedChannels(int count, long seed) {
        Random random = new Random(seed);
        List<byte[]> out = new ArrayList<>();
        for (int n = 0; n < count; n++) {
            byte[] values = new byte[16];
            int kind = n % 4, base = random.nextInt(256), spread = 1 + random.nextInt(255);
            for (int i = 0; i < 16; i++) {
                int v = switch (kind) {
                    case 0 -> base + random.nextInt(spread) - spread / 2; // noise
                    case 1 -> i * 17; // full ramp
                    case 2 -> (i & 1) == 0 ? base : base + spread / 3; // two levels
                    default -> base; // constant
                };
                values[i] = (byte) Math.max(0, Math.min(255, v));
            }
            out.add(values);
        }
        return out;
    }

    @Test
    void bc4StoresTheExtremesAndReconstructsWithinHalfAStep() {
        for (byte[] values : variedChannels(120, 4)) {
            byte[] block = bc4(values);
            int max = 0, min = 255;
            for (byte v : values) {
                max = Math.max(max, u8(v));
                min = Math.min(min, u8(v));
            }
            assertEquals(max, u8(block[0]), "largest value first");
            assertEquals(min, u8(block[1]), "smallest value second");
            double[] decoded = decodeBc4(block, 0);
            double bound = (max - min) / 14.0 + 1;
            for (int i = 0; i < 16; i++) {
                assertTrue(Math.abs(decoded[i] - u8(values[i])) <= bound,
                        "value " + u8(values[i]) + " decodes to " + decoded[i] + " (range " + min + ".." + max + ")");
            }
        }
    }

    @Test
    void bc5IsTwoBc4BlocksAndExchangingTheChannelsExchangesTheHalves() {
        List<byte[]> first = variedChannels(40, 10), second = variedChannels(40, 11);
        for (int n = 0; n < first.size(); n++) {
            byte[] a = first.get(n), b = second.get((n + 3) % second.size());
            byte[] ab = new byte[32], ba = new byte[32];
            for (int i = 0; i < 16; i++) {
                ab[2 * i] = a[i];
                ab[2 * i + 1] = b[i];
                ba[2 * i] = b[i];
                ba[2 * i + 1] = a[i];
            }
            byte[] blockAb = bc5(ab), blockBa = bc5(ba);
            assertArrayEquals(bc4(a), Arrays.copyOfRange(blockAb, 0, 8), "first half from the first channel");
            assertArrayEquals(bc4(b), Arrays.copyOfRange(blockAb, 8, 16), "second half from the second channel");
            assertArrayEquals(Arrays.copyOfRange(blockAb, 0, 8), Arrays.copyOfRange(blockBa, 8, 16));
            assertArrayEquals(Arrays.copyOfRange(blockAb, 8, 16), Arrays.copyOfRange(blockBa, 0, 8));
        }
    }

    @Test
    void blocksCompressIndependentlyOnSeveralThreads() throws Exception {
        List<byte[]> blocks = variedBlocks();
        List<byte[]> expected = new ArrayList<>();
        for (byte[] src : blocks) {
            expected.add(dxt(src, 1, 2));
        }
        List<Throwable> failures = java.util.Collections.synchronizedList(new ArrayList<>());
        Thread[] threads = new Thread[4];
        for (int t = 0; t < threads.length; t++) {
            threads[t] = new Thread(() -> {
                try {
                    for (int round = 0; round < 20; round++) {
                        for (int i = 0; i < blocks.size(); i++) {
                            assertArrayEquals(expected.get(i), dxt(blocks.get(i), 1, 2));
                        }
                    }
                } catch (Throwable e) {
                    failures.add(e);
                }
            });
            threads[t].start();
        }
        for (Thread thread : threads) {
            thread.join();
        }
        assertTrue(failures.isEmpty(), () -> failures.get(0).toString());
    }
}

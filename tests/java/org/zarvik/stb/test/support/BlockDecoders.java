package org.zarvik.stb.test.support;

/**
 * Small BC1 and BC4 decoders written from the published block layouts (S3TC and BC4/BC5), so that
 * checks of written blocks do not depend on the compressor's own arithmetic.
 */
public final class BlockDecoders {
    private BlockDecoders() {}

    public static int u8(byte b) {
        return b & 0xff;
    }

    public static int u16(byte[] b, int at) {
        return u8(b[at]) | u8(b[at + 1]) << 8;
    }

    /** RGB 5:6:5 to 8 bits per channel by bit replication. */
    public static int[] expand565(int c) {
        int r = c >> 11 & 31, g = c >> 5 & 63, b = c & 31;
        return new int[] {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
    }

    /** The 2-bit index of each texel of a BC1 colour block starting at {@code at}. */
    public static int[] colourIndices(byte[] block, int at) {
        long bits = u16(block, at + 4) | (long) u16(block, at + 6) << 16;
        int[] indices = new int[16];
        for (int i = 0; i < 16; i++) {
            indices[i] = (int) (bits >> 2 * i & 3);
        }
        return indices;
    }

    /**
     * Decodes a BC1 colour block into 16 RGB texels, the interpolated colours in integer
     * arithmetic without rounding bias ((2a + b) / 3, (a + 2b) / 3, (a + b) / 2). When
     * {@code fourColour} is false the order of the endpoints selects the mode, as BC1 does;
     * the colour half of a BC3 block always has four colours.
     */
    public static double[][] decodeColour(byte[] block, int at, boolean fourColour) {
        int c0 = u16(block, at), c1 = u16(block, at + 2);
        int[] e0 = expand565(c0), e1 = expand565(c1);
        double[][] palette = new double[4][3];
        for (int ch = 0; ch < 3; ch++) {
            palette[0][ch] = e0[ch];
            palette[1][ch] = e1[ch];
            if (fourColour || c0 > c1) {
                palette[2][ch] = (2 * e0[ch] + e1[ch]) / 3;
                palette[3][ch] = (e0[ch] + 2 * e1[ch]) / 3;
            } else {
                palette[2][ch] = (e0[ch] + e1[ch]) / 2;
                palette[3][ch] = 0;
            }
        }
        int[] indices = colourIndices(block, at);
        double[][] texels = new double[16][];
        for (int i = 0; i < 16; i++) {
            texels[i] = palette[indices[i]].clone();
        }
        return texels;
    }

    /** Decodes a BC4 block (unsigned) starting at {@code at} into 16 values (no rounding). */
    public static double[] decodeBc4(byte[] block, int at) {
        int e0 = u8(block[at]), e1 = u8(block[at + 1]);
        long bits = 0;
        for (int i = 0; i < 6; i++) {
            bits |= (long) u8(block[at + 2 + i]) << 8 * i;
        }
        double[] palette = new double[8];
        palette[0] = e0;
        palette[1] = e1;
        if (e0 > e1) {
            for (int k = 2; k < 8; k++) {
                palette[k] = ((8.0 - k) * e0 + (k - 1.0) * e1) / 7;
            }
        } else {
            for (int k = 2; k < 6; k++) {
                palette[k] = ((6.0 - k) * e0 + (k - 1.0) * e1) / 5;
            }
            palette[6] = 0;
            palette[7] = 255;
        }
        double[] values = new double[16];
        for (int i = 0; i < 16; i++) {
            values[i] = palette[(int) (bits >> 3 * i & 7)];
        }
        return values;
    }
}

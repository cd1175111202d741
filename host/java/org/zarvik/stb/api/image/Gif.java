package org.zarvik.stb.api.image;

import java.nio.ByteBuffer;

/** The block structure of a GIF, read without decoding, and stb's channel narrowing of RGBA frames. */
final class Gif {
    private static final int IMAGE = 0x2c, EXTENSION = 0x21;

    private Gif() {}

    static boolean isGif(ByteBuffer data) {
        return data.remaining() >= 4 && data.get(0) == 'G' && data.get(1) == 'I' && data.get(2) == 'F'
                && data.get(3) == '8';
    }

    /**
     * The number of image descriptors: the most frames stb can decode from the data (a truncated
     * descriptor counts, since stb reads zeros past the end). At least 1.
     */
    static int countFrames(ByteBuffer data) {
        int end = data.limit();
        if (end < 13) {
            return 1;
        }
        long at = 13;
        int flags = data.get(10) & 0xff;
        if ((flags & 0x80) != 0) {
            at += 3L << ((flags & 7) + 1);
        }
        int frames = 0;
        while (at < end) {
            int tag = data.get((int) at++) & 0xff;
            if (tag == IMAGE) {
                frames++;
                if (at + 9 > end) {
                    break;
                }
                int local = data.get((int) at + 8) & 0xff;
                at += 9;
                if ((local & 0x80) != 0) {
                    at += 3L << ((local & 7) + 1);
                }
                at = skipSubBlocks(data, at + 1);
            } else if (tag == EXTENSION) {
                at = skipSubBlocks(data, at + 1);
            } else {
                break;
            }
        }
        return Math.max(frames, 1);
    }

    private static long skipSubBlocks(ByteBuffer data, long at) {
        int end = data.limit();
        while (at < end) {
            int size = data.get((int) at++) & 0xff;
            if (size == 0) {
                break;
            }
            at += size;
        }
        return at;
    }

    /**
     * Converts {@code pixels} RGBA pixels in place to {@code channels} channels front to back, as
     * stb converts them: grey is (77 r + 150 g + 29 b) >> 8.
     */
    static void narrow(ByteBuffer rgba, long pixels, int channels) {
        int rowPixels = 4096;
        byte[] in = new byte[rowPixels * 4];
        byte[] out = new byte[rowPixels * channels];
        for (long done = 0; done < pixels; done += rowPixels) {
            int n = (int) Math.min(rowPixels, pixels - done);
            rgba.get((int) (done * 4), in, 0, n * 4);
            for (int i = 0, o = 0; i < n * 4; i += 4) {
                int r = in[i] & 0xff, g = in[i + 1] & 0xff, b = in[i + 2] & 0xff;
                if (channels == 3) {
                    out[o++] = (byte) r;
                    out[o++] = (byte) g;
                    out[o++] = (byte) b;
                } else {
                    out[o++] = (byte) ((r * 77 + g * 150 + b * 29) >> 8);
                    if (channels == 2) {
                        out[o++] = in[i + 3];
                    }
                }
            }
            rgba.put((int) (done * channels), out, 0, n * channels);
        }
    }
}

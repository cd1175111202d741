package org.zarvik.stb.api.image;

import java.nio.ByteBuffer;

/** The block structure of a GIF, read without decoding, and stb's channel narrowing of RGBA frames. */
final class Gif {
    private static final int IMAGE = 0x2c, EXTENSION = 0x21, GRAPHIC_CONTROL = 0xf9, TRAILER = 0x3b;

    private Gif() {}

    static boolean isGif(ByteBuffer data) {
        return data.remaining() >= 4 && data.get(0) == 'G' && data.get(1) == 'I' && data.get(2) == 'F'
                && data.get(3) == '8';
    }

    /**
     * The most frames stb can decode from the data: the image descriptors met on stb's own walk of
     * the blocks (stbi__gif_load_next). At least 1. Where stb stops earlier (a frame that fails to
     * decode) this counts more, never fewer.
     */
    static int countFrames(ByteBuffer data) {
        return Math.max(walk(data).frames, 1);
    }

    /**
     * Why stb refuses a GIF without recording a message, found on the same walk: a trailer or a
     * tag it refuses before any frame, or a first frame whose LZW code size is above stb's 12.
     */
    static String whyRefused(ByteBuffer data) {
        Walk walk = walk(data);
        if (walk.frames > 0) {
            return walk.firstCodeSize > 12
                    ? "GIF frame's LZW code size " + walk.firstCodeSize + " exceeds the limit of 12" : "corrupt GIF";
        }
        if (walk.pastEnd) {
            return "truncated GIF: it ends before its first frame";
        }
        return walk.endTag == TRAILER ? "GIF has no frame before its trailer"
                : "corrupt GIF: block tag 0x" + Integer.toHexString(walk.endTag) + " before its first frame";
    }

    /** What stb's walk of the blocks meets: the frames, the first one's LZW code size, the tag that ends it. */
    private record Walk(int frames, int firstCodeSize, int endTag, boolean pastEnd) {}

    /**
     * stb's walk, which reads past the end as zeros. A Graphic Control Extension whose length byte
     * is not 4 makes stb skip that many bytes and read the next byte as a block tag, not as a
     * sub-block; every other extension and each frame's LZW data are skipped as sub-blocks (stb's
     * LZW decoder reads the sub-blocks in order and, at the end code, skips the rest of them). Any
     * tag but a frame's or an extension's ends it.
     */
    private static Walk walk(ByteBuffer data) {
        long at = 13;
        int flags = byteAt(data, 10);
        if ((flags & 0x80) != 0) {
            at += 3L << ((flags & 7) + 1);
        }
        int frames = 0, firstCodeSize = 0;
        while (true) {
            int tag = byteAt(data, at++);
            if (tag == IMAGE) {
                int local = byteAt(data, at + 8);
                at += 9;
                if ((local & 0x80) != 0) {
                    at += 3L << ((local & 7) + 1);
                }
                if (frames++ == 0) {
                    firstCodeSize = byteAt(data, at);
                }
                at = skipSubBlocks(data, at + 1); // past the LZW code size
            } else if (tag == EXTENSION) {
                int label = byteAt(data, at++);
                if (label == GRAPHIC_CONTROL) {
                    int length = byteAt(data, at++);
                    if (length != 4) {
                        at += length; // stb reads the next byte as a tag
                        continue;
                    }
                    at += 4;
                }
                at = skipSubBlocks(data, at);
            } else {
                return new Walk(frames, firstCodeSize, tag, at > data.limit());
            }
        }
    }

    /** The byte stb reads at {@code at}: 0 past the end. */
    private static int byteAt(ByteBuffer data, long at) {
        return at < data.limit() ? data.get((int) at) & 0xff : 0;
    }

    private static long skipSubBlocks(ByteBuffer data, long at) {
        while (true) {
            int size = byteAt(data, at++);
            if (size == 0) {
                return at;
            }
            at += size;
        }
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

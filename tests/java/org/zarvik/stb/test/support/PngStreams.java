package org.zarvik.stb.test.support;

import java.io.ByteArrayOutputStream;
import java.nio.ByteBuffer;
import java.util.Random;
import java.util.zip.Adler32;
import java.util.zip.Deflater;

/**
 * PNG files of any colour type, bit depth, filter choice and interlacing, and zlib streams built
 * block by block: stored blocks, fixed-code blocks with long and overlapping matches of our own
 * encoder, and dynamic blocks from the JDK's deflater.
 */
public final class PngStreams {
    private PngStreams() {}

    /** How the image data is compressed. */
    public enum Blocks {
        /** Stored blocks only (deflater level 0). */
        STORED,
        /** Fixed-code blocks of our own encoder, literals and matches. */
        FIXED,
        /** Fixed-code blocks with a stored block between them. */
        MIXED,
        /** Dynamic blocks, the deflater at level 9. */
        DYNAMIC,
        /** Dynamic blocks of literals only (Huffman-only strategy). */
        HUFFMAN_ONLY
    }

    static final int[] LENGTH_BASE = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83,
        99, 115, 131, 163, 195, 227, 258};
    static final int[] LENGTH_EXTRA = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5,
        5, 0};
    static final int[] DISTANCE_BASE = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769,
        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};

    /** Bits written least significant first, as DEFLATE packs them. */
    static final class BitWriter {
        final ByteArrayOutputStream out = new ByteArrayOutputStream();
        long buffer;
        int count;

        void bits(int value, int n) {
            buffer |= (long) value << count;
            count += n;
            while (count >= 8) {
                out.write((int) buffer & 0xff);
                buffer >>>= 8;
                count -= 8;
            }
        }

        /** A Huffman code, sent most significant bit first. */
        void code(int code, int length) {
            bits(Integer.reverse(code) >>> (32 - length), length);
        }

        void align() {
            if (count > 0) bits(0, 8 - count);
        }
    }

    static void fixedSymbol(BitWriter w, int symbol) {
        if (symbol < 144) w.code(0x30 + symbol, 8);
        else if (symbol < 256) w.code(0x190 + symbol - 144, 9);
        else if (symbol < 280) w.code(symbol - 256, 7);
        else w.code(0xc0 + symbol - 280, 8);
    }

    static int index(int[] base, int value) {
        int i = base.length - 1;
        while (base[i] > value) i--;
        return i;
    }

    /** data[from, to) as one fixed-code block: greedy matches up to 258 bytes over the whole past. */
    static void fixedBlock(BitWriter w, byte[] data, int from, int to, boolean last) {
        w.bits(last ? 1 : 0, 1);
        w.bits(1, 2);
        int at = from;
        while (at < to) {
            int bestLength = 0, bestDistance = 0;
            for (int distance = 1; distance <= Math.min(at, 4096) && bestLength < 258; distance++) {
                int length = 0;
                while (length < 258 && at + length < to && data[at + length] == data[at + length - distance]) length++;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                }
                if (distance > 300 && bestLength >= 3) break; // near matches suffice; keeps it quick
            }
            if (bestLength < 3) {
                fixedSymbol(w, data[at++] & 0xff);
                continue;
            }
            int l = bestLength == 258 ? 28 : Math.min(index(LENGTH_BASE, bestLength), 27);
            fixedSymbol(w, 257 + l);
            w.bits(bestLength - LENGTH_BASE[l], LENGTH_EXTRA[l]);
            int d = index(DISTANCE_BASE, bestDistance);
            w.code(d, 5);
            w.bits(bestDistance - DISTANCE_BASE[d], d < 4 ? 0 : d / 2 - 1);
            at += bestLength;
        }
        fixedSymbol(w, 256);
    }

    static void storedBlock(BitWriter w, byte[] data, int from, int to, boolean last) {
        w.bits(last ? 1 : 0, 1);
        w.bits(0, 2);
        w.align();
        int length = to - from;
        w.bits(length & 0xffff, 16);
        w.bits(~length & 0xffff, 16);
        for (int i = from; i < to; i++) w.bits(data[i] & 0xff, 8);
    }

    /** A zlib stream (header and Adler-32) of the data in the given blocks. */
    public static byte[] zlib(byte[] data, Blocks blocks) {
        if (blocks == Blocks.STORED || blocks == Blocks.DYNAMIC || blocks == Blocks.HUFFMAN_ONLY) {
            Deflater deflater = new Deflater(blocks == Blocks.STORED ? 0 : 9);
            if (blocks == Blocks.HUFFMAN_ONLY) deflater.setStrategy(Deflater.HUFFMAN_ONLY);
            deflater.setInput(data);
            deflater.finish();
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            byte[] chunk = new byte[8192];
            while (!deflater.finished()) out.write(chunk, 0, deflater.deflate(chunk));
            deflater.end();
            return out.toByteArray();
        }
        BitWriter w = new BitWriter();
        w.bits(0x78, 8);
        w.bits(0x01, 8);
        if (blocks == Blocks.FIXED) {
            fixedBlock(w, data, 0, data.length, true);
        } else {
            int third = data.length / 3;
            fixedBlock(w, data, 0, third, false);
            storedBlock(w, data, third, 2 * third, false);
            fixedBlock(w, data, 2 * third, data.length, true);
        }
        w.align();
        Adler32 adler = new Adler32();
        adler.update(data);
        ByteBuffer check = ByteBuffer.allocate(4).putInt((int) adler.getValue());
        w.out.write(check.array(), 0, 4);
        return w.out.toByteArray();
    }

    /** Samples per pixel of a PNG colour type. */
    public static int channels(int colourType) {
        return new int[] {1, 0, 3, 1, 2, 0, 4}[colourType];
    }

    /** Image content: noise, long runs and repeats, or noise skewed towards few values (long codes). */
    public enum Content { NOISE, RUNS, SKEWED }

    /** The description of a PNG file this class builds. */
    public record Png(int width, int height, int colourType, int depth, boolean interlaced, int filter,
            boolean transparency, Blocks blocks, Content content, long seed) {
        /** Filter per row: 0 to 4 for one type on every row, 5 for the five in turn. */
        public static final int EVERY_FILTER = 5;

        @Override
        public String toString() {
            return width + "x" + height + " colour " + colourType + " depth " + depth + (interlaced ? " Adam7" : "")
                    + " filter " + (filter == EVERY_FILTER ? "each" : filter) + (transparency ? " tRNS" : "") + " "
                    + blocks + " " + content;
        }
    }

    /** samples[y][x * channels + c], each below 2^depth. */
    static int[][] samples(Png p, Random random) {
        int ch = channels(p.colourType()), max = (1 << p.depth()) - 1;
        int[][] rows = new int[p.height()][p.width() * ch];
        for (int y = 0; y < p.height(); y++) {
            for (int i = 0; i < rows[y].length; i++) {
                int v = switch (p.content()) {
                    case NOISE -> random.nextInt(max + 1);
                    case SKEWED -> Math.min(max, (int) (-Math.log(1 - random.nextDouble()) * 3));
                    case RUNS -> y > 0 && random.nextInt(4) > 0 ? rows[y - 1][i]
                            : i >= ch && random.nextInt(8) > 0 ? rows[y][i - ch] : random.nextInt(max + 1);
                };
                rows[y][i] = v;
            }
        }
        return rows;
    }

    /** One row of samples packed as PNG stores it (big-endian, bits from the top). */
    static byte[] pack(int[] row, int depth) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        if (depth == 16) {
            for (int v : row) {
                out.write(v >> 8);
                out.write(v);
            }
        } else if (depth == 8) {
            for (int v : row) out.write(v);
        } else {
            int bits = 0, n = 0;
            for (int v : row) {
                bits = bits << depth | v;
                n += depth;
                if (n == 8) {
                    out.write(bits);
                    bits = n = 0;
                }
            }
            if (n > 0) out.write(bits << (8 - n));
        }
        return out.toByteArray();
    }

    static int paeth(int a, int b, int c) {
        int p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    }

    /** Packed rows, each filtered and after its filter byte. */
    static void filterRows(byte[][] rows, int bpp, int filter, ByteArrayOutputStream out) {
        byte[] prior = new byte[rows.length == 0 ? 0 : rows[0].length];
        for (int y = 0; y < rows.length; y++) {
            byte[] row = rows[y];
            int type = filter == Png.EVERY_FILTER ? y % 5 : filter;
            out.write(type);
            for (int i = 0; i < row.length; i++) {
                int a = i >= bpp ? row[i - bpp] & 0xff : 0, b = prior[i] & 0xff, c = i >= bpp ? prior[i - bpp] & 0xff : 0;
                int predicted = switch (type) {
                    case 1 -> a;
                    case 2 -> b;
                    case 3 -> (a + b) >> 1;
                    case 4 -> paeth(a, b, c);
                    default -> 0;
                };
                out.write((row[i] & 0xff) - predicted);
            }
            prior = row;
        }
    }

    /** The filtered image data (every pass of an interlaced image), before compression. */
    public static byte[] imageData(Png p) {
        Random random = new Random(p.seed());
        int[][] samples = samples(p, random);
        int ch = channels(p.colourType()), bpp = Math.max(1, ch * p.depth() / 8);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        int[][] passes = p.interlaced()
                ? new int[][] {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2},
                    {0, 1, 1, 2}}
                : new int[][] {{0, 0, 1, 1}};
        for (int[] pass : passes) {
            int w = (p.width() - pass[0] + pass[2] - 1) / pass[2], h = (p.height() - pass[1] + pass[3] - 1) / pass[3];
            if (w <= 0 || h <= 0) continue;
            byte[][] rows = new byte[h][];
            for (int j = 0; j < h; j++) {
                int[] row = new int[w * ch];
                for (int i = 0; i < w; i++) {
                    System.arraycopy(samples[pass[1] + j * pass[3]], (pass[0] + i * pass[2]) * ch, row, i * ch, ch);
                }
                rows[j] = pack(row, p.depth());
            }
            filterRows(rows, bpp, p.filter(), out);
        }
        return out.toByteArray();
    }

    /** The PNG file: IHDR, a full palette (and its alpha) or a transparent colour, IDAT in two chunks. */
    public static byte[] file(Png p) {
        Random random = new Random(p.seed() ^ 0x5eed);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        out.write(new byte[] {(byte) 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, 0, 8);
        byte[] ihdr = ByteBuffer.allocate(13).putInt(p.width()).putInt(p.height()).put((byte) p.depth())
                .put((byte) p.colourType()).put((byte) 0).put((byte) 0).put((byte) (p.interlaced() ? 1 : 0)).array();
        write(out, ImageFixtures.chunk("IHDR", ihdr));
        if (p.colourType() == 3) {
            int entries = 1 << p.depth();
            byte[] palette = new byte[3 * entries];
            random.nextBytes(palette);
            write(out, ImageFixtures.chunk("PLTE", palette));
            if (p.transparency()) {
                byte[] alpha = new byte[entries / 2 + 1];
                random.nextBytes(alpha);
                write(out, ImageFixtures.chunk("tRNS", alpha));
            }
        } else if (p.transparency() && (p.colourType() == 0 || p.colourType() == 2)) {
            // the colour of the first pixel, so that some pixels match it
            int[] first = samples(p, new Random(p.seed()))[0];
            ByteBuffer key = ByteBuffer.allocate(2 * channels(p.colourType()));
            for (int c = 0; c < channels(p.colourType()); c++) key.putShort((short) first[c]);
            write(out, ImageFixtures.chunk("tRNS", key.array()));
        }
        write(out, idat(zlib(imageData(p), p.blocks())));
        write(out, ImageFixtures.chunk("IEND", new byte[0]));
        return out.toByteArray();
    }

    /** A zlib stream as two IDAT chunks (split at a third), which the decoder joins again. */
    public static byte[] idat(byte[] zlib) {
        int split = zlib.length / 3;
        return TestSupport.concat(ImageFixtures.chunk("IDAT", java.util.Arrays.copyOfRange(zlib, 0, split)),
                ImageFixtures.chunk("IDAT", java.util.Arrays.copyOfRange(zlib, split, zlib.length)));
    }

    /** {@code file} with other image data: its chunks but IDAT kept, {@code zlib} as its IDAT. */
    public static byte[] withImageData(byte[] file, byte[] zlib) {
        int at = 8;
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        out.write(file, 0, 8);
        while (at < file.length) {
            int length = ByteBuffer.wrap(file, at, 4).getInt();
            String type = new String(file, at + 4, 4, java.nio.charset.StandardCharsets.US_ASCII);
            if (type.equals("IEND")) write(out, idat(zlib));
            if (!type.equals("IDAT")) out.write(file, at, 12 + length);
            at += 12 + length;
        }
        return out.toByteArray();
    }

    static void write(ByteArrayOutputStream out, byte[] bytes) {
        out.write(bytes, 0, bytes.length);
    }
}

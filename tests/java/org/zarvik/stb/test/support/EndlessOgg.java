package org.zarvik.stb.test.support;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.Arrays;

/**
 * Ogg Vorbis streams made longer, or endless, from a real one by re-serialising its pages (serial
 * numbers, sequence numbers, granule positions, flags and CRCs): one logical stream whose audio
 * repeats, chains of logical streams, and filler pages of another logical stream multiplexed in.
 */
public final class EndlessOgg {
    private EndlessOgg() {}

    public static final int FIRST = 2;
    public static final int LAST = 4;
    /** The serial number of the filler stream. */
    public static final int FILLER_SERIAL = 0x7eed0001;

    /** The pages of a stream, each a copy. */
    public static byte[][] pages(byte[] stream) {
        int[] offsets = OggCraft.pageOffsets(stream);
        byte[][] pages = new byte[offsets.length][];
        for (int i = 0; i < offsets.length; i++) {
            int end = i + 1 < offsets.length ? offsets[i + 1] : stream.length;
            pages[i] = Arrays.copyOfRange(stream, offsets[i], end);
        }
        return pages;
    }

    /** How many pages the three header packets take: the audio starts on the next page. */
    public static int headerPages(byte[][] pages) {
        int packets = 0;
        for (int p = 0; p < pages.length; p++) {
            int segments = pages[p][26] & 0xff;
            for (int s = 0; s < segments; s++) {
                if ((pages[p][27 + s] & 0xff) < 255) {
                    packets++;
                }
            }
            if (packets >= 3) {
                return p + 1;
            }
        }
        throw new IllegalArgumentException("no three header packets");
    }

    /** A page with new serial, sequence and flags, its granule moved by {@code granuleShift} (unless -1), and its CRC. */
    public static byte[] rewritten(byte[] page, int serial, int sequence, int flags, long granuleShift) {
        byte[] b = page.clone();
        b[5] = (byte) flags;
        long granule = le(b, 6, 8);
        if (granule != -1) {
            put(b, 6, 8, granule + granuleShift);
        }
        put(b, 14, 4, serial);
        put(b, 18, 4, sequence);
        return withCrc(b);
    }

    /** The page with its CRC computed again. */
    public static byte[] withCrc(byte[] page) {
        byte[] b = page.clone();
        put(b, 22, 4, 0);
        put(b, 22, 4, OggCraft.crc(b));
        return b;
    }

    /** One logical stream: the headers once, the audio {@code repetitions} times, granules going on. */
    public static byte[] continued(byte[] stream, int repetitions) {
        byte[][] pages = pages(stream);
        int headers = headerPages(pages);
        long samples = le(pages[pages.length - 1], 6, 8);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        int sequence = 0;
        for (int p = 0; p < headers; p++) {
            out.writeBytes(rewritten(pages[p], 0x5eed, sequence++, pages[p][5] & ~LAST, 0));
        }
        for (int r = 0; r < repetitions; r++) {
            for (int p = headers; p < pages.length; p++) {
                boolean last = r == repetitions - 1 && p == pages.length - 1;
                int flags = (pages[p][5] & ~(LAST | FIRST)) | (last ? LAST : 0);
                out.writeBytes(rewritten(pages[p], 0x5eed, sequence++, flags, r * samples));
            }
        }
        return out.toByteArray();
    }

    /** The stream as logical stream {@code serial} of a chain: its pages with that serial. */
    public static byte[] chainLink(byte[] stream, int serial) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[][] pages = pages(stream);
        for (int p = 0; p < pages.length; p++) {
            out.writeBytes(rewritten(pages[p], serial, p, pages[p][5], 0));
        }
        return out.toByteArray();
    }

    /** A page of the filler stream (not its first): {@code bodyBytes} (at most 65025) of a counting pattern. */
    public static byte[] fillerPage(int bodyBytes) {
        int segments = (bodyBytes + 255) / 255 + (bodyBytes % 255 == 0 ? 1 : 0);
        segments = Math.min(segments, 255);
        byte[] b = new byte[27 + segments + bodyBytes];
        b[0] = 'O';
        b[1] = 'g';
        b[2] = 'g';
        b[3] = 'S';
        put(b, 14, 4, FILLER_SERIAL);
        b[26] = (byte) segments;
        for (int s = 0, left = bodyBytes; s < segments; s++, left -= 255) {
            b[27 + s] = (byte) Math.min(255, left);
        }
        for (int i = 27 + segments; i < b.length; i++) {
            b[i] = (byte) i;
        }
        return withCrc(b);
    }

    /**
     * An endless chained stream: link after link of {@code stream}, each a logical stream with
     * a serial of its own, and after each {@code fillerPages} filler pages of 65025 bytes, one of
     * them among the link's audio pages. Counts the bytes it gave.
     */
    public static final class Chain extends BlockSource {
        private final byte[][] pages;
        private final int fillerPages;
        private final byte[] filler = fillerPage(255 * 255);
        private final java.util.ArrayDeque<byte[]> queue = new java.util.ArrayDeque<>();
        private int link;
        private byte[] current = new byte[0];
        private int at;
        /** Bytes given so far. */
        public long given;

        public Chain(byte[] stream, int fillerPages) {
            this.pages = pages(stream);
            this.fillerPages = fillerPages;
        }

        /** Queues the next link: its pages, one filler page halfway, the rest after its last page. */
        private void nextLink() {
            int serial = 0x10000 + link++;
            for (int p = 0; p < pages.length; p++) {
                queue.add(rewritten(pages[p], serial, p, pages[p][5], 0));
                if (p == pages.length / 2 && fillerPages > 0) {
                    queue.add(filler);
                }
            }
            for (int f = 1; f < fillerPages; f++) {
                queue.add(filler);
            }
        }

        @Override
        public int read(byte[] b, int off, int len) {
            java.util.Objects.checkFromIndexSize(off, len, b.length);
            if (len == 0) {
                return 0;
            }
            if (at == current.length) {
                if (queue.isEmpty()) {
                    nextLink();
                }
                current = queue.poll();
                at = 0;
            }
            int n = Math.min(len, current.length - at);
            System.arraycopy(current, at, b, off, n);
            at += n;
            given += n;
            return n;
        }
    }

    /** A source that reads in blocks: its one-byte read goes through the block read. */
    public abstract static class BlockSource extends InputStream {
        @Override
        public int read() throws IOException {
            byte[] one = new byte[1];
            return read(one, 0, 1) < 0 ? -1 : one[0] & 0xff;
        }
    }

    /** A source that gives at most {@code most} bytes per read, or throws after {@code failAfter} bytes (-1: never). */
    public static InputStream trickle(InputStream in, int most, long failAfter) {
        return new BlockSource() {
            long given;

            @Override
            public int read(byte[] b, int off, int len) throws IOException {
                if (failAfter >= 0 && given >= failAfter) {
                    throw new IOException("source failed after " + given + " bytes");
                }
                int n = in.read(b, off, (int) Math.min(Math.min(len, most), failAfter < 0 ? len : failAfter - given));
                if (n > 0) {
                    given += n;
                }
                return n;
            }
        };
    }

    private static long le(byte[] b, int at, int bytes) {
        long v = 0;
        for (int i = bytes - 1; i >= 0; i--) {
            v = v << 8 | (b[at + i] & 0xff);
        }
        return v;
    }

    private static void put(byte[] b, int at, int bytes, long value) {
        for (int i = 0; i < bytes; i++) {
            b[at + i] = (byte) (value >>> (8 * i));
        }
    }
}

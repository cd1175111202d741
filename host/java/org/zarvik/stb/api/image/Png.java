package org.zarvik.stb.api.image;

import java.nio.ByteBuffer;

/**
 * The header of a PNG, read the way stb reads it: the size of a first IHDR chunk at once, and
 * otherwise the first IHDR among the chunks (the one stb takes). Not thread-safe; used for one call.
 */
final class Png {
    private static final int IHDR = 0x49484452, IEND = 0x49454e44;
    /** Bytes of the signature, 89 'PNG' 0d 0a 1a 0a. */
    private static final int SIGNATURE_LENGTH = 8;
    private static final int IHDR_LENGTH = 13;
    /** The signature, and the length and type of an IHDR chunk, as big-endian longs. */
    /** Where the body of a first chunk begins. */
    private static final int FIRST_BODY = SIGNATURE_LENGTH + 8;
    private static final long SIGNATURE_BITS = 0x89504e470d0a1a0aL, FIRST_IHDR_BITS = (long) IHDR_LENGTH << 32 | IHDR;
    /** stb's largest side (the library's STBI_MAX_DIMENSIONS). */
    private static final long MAX_SIDE = 1 << 24;

    private final ByteBuffer data;
    private int width;
    private int height;
    private long rawBytes;
    private boolean headerFirst;
    private boolean walked;

    private Png(ByteBuffer data) {
        this.data = data;
    }

    /** The PNG in {@code data} with its header read, or null for data that is not one. */
    static Png scan(ByteBuffer data) {
        if (data.remaining() < SIGNATURE_LENGTH || data.getLong(0) != SIGNATURE_BITS) {
            return null;
        }
        Png png = new Png(data);
        if (headerFirst(data)) {
            png.headerFirst = true;
            png.rawBytes = rawBytes(data, FIRST_BODY);
            long size = size(data);
            png.width = (int) (size >>> 32);
            png.height = (int) size;
        } else {
            png.walk();
        }
        return png;
    }

    /** Whether {@code data} is a PNG whose first chunk is an IHDR chunk of the right length. */
    private static boolean headerFirst(ByteBuffer data) {
        return data.limit() >= FIRST_BODY + IHDR_LENGTH && data.getLong(0) == SIGNATURE_BITS
                && data.getLong(SIGNATURE_LENGTH) == FIRST_IHDR_BITS;
    }

    /**
     * The size stb's decoder takes from a PNG, without allocating: width and height, packed as
     * {@code width << 32 | height}, of an IHDR chunk of the right length that comes first and
     * whose sides stb accepts. 0 when there is no such chunk or no PNG; stb's own probe then has
     * to say what it reads.
     */
    static long size(ByteBuffer data) {
        if (!headerFirst(data)) {
            return 0;
        }
        long width = data.getInt(FIRST_BODY) & 0xffffffffL, height = data.getInt(FIRST_BODY + 4) & 0xffffffffL;
        return width >= 1 && width <= MAX_SIDE && height >= 1 && height <= MAX_SIDE ? width << 32 | height : 0;
    }

    /** {@link #rawBytes()} of a PNG whose {@link #size} is not 0. */
    static long firstRawBytes(ByteBuffer data) {
        return rawBytes(data, FIRST_BODY);
    }

    /** Bytes of filtered rows that the IHDR body at {@code body} needs (without interlacing). */
    private static long rawBytes(ByteBuffer data, int body) {
        long width = data.getInt(body) & 0xffffffffL;
        long height = data.getInt(body + 4) & 0xffffffffL;
        int depth = data.get(body + 8) & 0xff;
        int colour = data.get(body + 9) & 0xff;
        int channels = colour == 0 || colour == 3 ? 1 : colour == 4 ? 2 : colour == 2 ? 3 : 4;
        int bits = depth >= 1 && depth <= 16 ? depth : 16;
        return ((width * channels * bits + 7) / 8 + 1) * height;
    }

    /** Reads the chunks up to the first IHDR (stb refuses a second before it inflates anything). */
    private void walk() {
        if (walked) {
            return;
        }
        walked = true;
        boolean seenHeader = headerFirst;
        long end = data.limit();
        long at = SIGNATURE_LENGTH;
        while (at + 8 <= end) {
            long length = data.getInt((int) at) & 0xffffffffL;
            int type = data.getInt((int) at + 4);
            long body = at + 8;
            long available = Math.max(0, Math.min(length, end - body));
            if (type == IHDR && available >= 13 && !seenHeader) {
                seenHeader = true;
                rawBytes = rawBytes(data, (int) body);
            } else if (type == IEND) {
                break;
            }
            at = body + length + 4;
        }
    }

    /** The width of {@link #size}, 0 when that is 0. */
    int width() {
        return width;
    }

    /** The height of {@link #size}, 0 when that is 0. */
    int height() {
        return height;
    }

    /** Bytes of filtered rows the header's size needs (without interlacing). */
    long rawBytes() {
        return rawBytes;
    }
}

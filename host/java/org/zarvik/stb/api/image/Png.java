package org.zarvik.stb.api.image;

import java.nio.ByteBuffer;
import java.util.ArrayList;
import java.util.List;
import org.zarvik.stb.api.internal.NativeBuffer;
import org.zarvik.stb.host.Memory;

/**
 * The chunk structure of a PNG, read the way stb reads it: the header's size, the iPhone marker
 * and where the compressed pixel data lies. Immutable.
 */
final class Png {
    private static final int IHDR = 0x49484452, IDAT = 0x49444154, IEND = 0x49454e44, CGBI = 0x43674249;
    private static final byte[] SIGNATURE = {(byte) 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

    private final boolean iphone;
    private final long rawBytes;
    private final long compressedBytes;
    private final List<long[]> idat;

    private Png(boolean iphone, long rawBytes, long compressedBytes, List<long[]> idat) {
        this.iphone = iphone;
        this.rawBytes = rawBytes;
        this.compressedBytes = compressedBytes;
        this.idat = idat;
    }

    /** The chunks of a PNG, or null for data that is not one. */
    static Png scan(ByteBuffer data) {
        if (data.remaining() < SIGNATURE.length) {
            return null;
        }
        for (int i = 0; i < SIGNATURE.length; i++) {
            if (data.get(i) != SIGNATURE[i]) {
                return null;
            }
        }
        boolean iphone = false;
        long raw = 0, compressed = 0;
        List<long[]> idat = new ArrayList<>();
        long end = data.limit();
        long at = SIGNATURE.length;
        while (at + 8 <= end) {
            long length = data.getInt((int) at) & 0xffffffffL;
            int type = data.getInt((int) at + 4);
            long body = at + 8;
            long available = Math.max(0, Math.min(length, end - body));
            if (type == CGBI) {
                iphone = true;
            } else if (type == IHDR && available >= 13) {
                long width = data.getInt((int) body) & 0xffffffffL;
                long height = data.getInt((int) body + 4) & 0xffffffffL;
                int depth = data.get((int) body + 8) & 0xff;
                int colour = data.get((int) body + 9) & 0xff;
                int channels = colour == 0 || colour == 3 ? 1 : colour == 4 ? 2 : colour == 2 ? 3 : 4;
                int bits = depth >= 1 && depth <= 16 ? depth : 16;
                raw = ((width * channels * bits + 7) / 8 + 1) * height;
            } else if (type == IDAT) {
                compressed += available;
                idat.add(new long[] {body, available});
            } else if (type == IEND) {
                break;
            }
            at = body + length + 4;
        }
        return new Png(iphone, raw, compressed, idat);
    }

    /** Whether it is Apple's variant, whose data is raw DEFLATE without a zlib header. */
    boolean iphone() {
        return iphone;
    }

    /** Bytes of filtered rows the header's size needs (without interlacing). */
    long rawBytes() {
        return rawBytes;
    }

    /** Bytes of compressed data in all IDAT chunks. */
    long compressedBytes() {
        return compressedBytes;
    }

    /** The IDAT data of {@code data} one chunk after the other, as stb inflates it. */
    NativeBuffer concatenate(EncodedData data) {
        NativeBuffer block = NativeBuffer.allocate(compressedBytes);
        long to = 0;
        for (long[] chunk : idat) {
            Memory.copy(data.address() + chunk[0], block.address() + to, chunk[1]);
            to += chunk[1];
        }
        return block;
    }
}

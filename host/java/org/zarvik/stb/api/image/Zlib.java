package org.zarvik.stb.api.image;

import java.nio.ByteBuffer;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.api.Allocator;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.internal.Checks;
import org.zarvik.stb.host.Memory;

/**
 * Inflates zlib streams (RFC 1950) and raw DEFLATE data (RFC 1951) with stb_image's inflater,
 * never into more than a given number of bytes: stb inflates into a buffer of fixed size, which is
 * made larger in steps up to the limit. A stream that needs more fails with a
 * {@link DecodeLimitException}; corrupt data fails with an {@link StbException} carrying stb's
 * message, which is "Corrupt PNG" for every inflate error.
 *
 * <p>Thread safety: stateless; may be called from any number of threads.
 */
public final class Zlib {
    /** Default output limit: 256 MiB. */
    public static final long DEFAULT_MAX_OUTPUT_BYTES = 256L << 20;
    /** The most output one byte of DEFLATE data can give: a 258-byte match in two bits. */
    static final long MAX_EXPANSION = 1032;
    /** Output beyond {@link #MAX_EXPANSION} per byte: one last match. */
    static final long MAX_EXPANSION_SLACK = 258;
    private static final long FIRST_STEP = 64 << 10;
    private static final long MAX_ARRAY = Integer.MAX_VALUE - 8;

    private Zlib() {}

    /**
     * Inflates a zlib stream, up to {@link #DEFAULT_MAX_OUTPUT_BYTES}.
     *
     * @param zlibData the stream, with its two-byte header
     * @return the inflated bytes
     * @throws NullPointerException if {@code zlibData} is null
     * @throws DecodeLimitException if it inflates to more than the limit
     * @throws StbException if the data is corrupt
     */
    public static byte[] inflate(byte[] zlibData) {
        return inflate(zlibData, DEFAULT_MAX_OUTPUT_BYTES);
    }

    /**
     * Inflates a zlib stream.
     *
     * @param zlibData the stream, with its two-byte header
     * @param maxOutputBytes the most bytes it may inflate to, 0 to {@code Integer.MAX_VALUE - 8}
     * @return the inflated bytes
     * @throws NullPointerException if {@code zlibData} is null
     * @throws IllegalArgumentException if {@code maxOutputBytes} is outside its range
     * @throws DecodeLimitException if it inflates to more than the limit
     * @throws StbException if the data is corrupt
     */
    public static byte[] inflate(byte[] zlibData, long maxOutputBytes) {
        try (EncodedData data = EncodedData.of(zlibData)) {
            return inflate(data, true, maxOutputBytes);
        }
    }

    /**
     * Inflates the zlib stream in a buffer's remaining bytes (its position is not changed).
     *
     * @param zlibData the stream, with its two-byte header
     * @param maxOutputBytes the most bytes it may inflate to, 0 to {@code Integer.MAX_VALUE - 8}
     * @return the inflated bytes
     * @throws NullPointerException if {@code zlibData} is null
     * @throws IllegalArgumentException if {@code maxOutputBytes} is outside its range
     * @throws DecodeLimitException if it inflates to more than the limit
     * @throws StbException if the data is corrupt
     */
    public static byte[] inflate(ByteBuffer zlibData, long maxOutputBytes) {
        try (EncodedData data = EncodedData.of(zlibData)) {
            return inflate(data, true, maxOutputBytes);
        }
    }

    /**
     * Inflates raw DEFLATE data (no zlib header or checksum).
     *
     * @param deflateData the data
     * @param maxOutputBytes the most bytes it may inflate to, 0 to {@code Integer.MAX_VALUE - 8}
     * @return the inflated bytes
     * @throws NullPointerException if {@code deflateData} is null
     * @throws IllegalArgumentException if {@code maxOutputBytes} is outside its range
     * @throws DecodeLimitException if it inflates to more than the limit
     * @throws StbException if the data is corrupt
     */
    public static byte[] inflateRaw(byte[] deflateData, long maxOutputBytes) {
        try (EncodedData data = EncodedData.of(deflateData)) {
            return inflate(data, false, maxOutputBytes);
        }
    }

    /**
     * Inflates the raw DEFLATE data in a buffer's remaining bytes (its position is not changed).
     *
     * @param deflateData the data
     * @param maxOutputBytes the most bytes it may inflate to, 0 to {@code Integer.MAX_VALUE - 8}
     * @return the inflated bytes
     * @throws NullPointerException if {@code deflateData} is null
     * @throws IllegalArgumentException if {@code maxOutputBytes} is outside its range
     * @throws DecodeLimitException if it inflates to more than the limit
     * @throws StbException if the data is corrupt
     */
    public static byte[] inflateRaw(ByteBuffer deflateData, long maxOutputBytes) {
        try (EncodedData data = EncodedData.of(deflateData)) {
            return inflate(data, false, maxOutputBytes);
        }
    }

    private static byte[] inflate(EncodedData data, boolean header, long maxOutputBytes) {
        Checks.range("maxOutputBytes", maxOutputBytes, 0, MAX_ARRAY);
        long possible = possibleOutput(data.length());
        long bound = Math.min(maxOutputBytes, possible);
        long[] length = new long[1];
        long block = inflateWithin(data.address(), data.length(), header, bound, length);
        if (block == 0) {
            if (bound < possible) {
                throw new DecodeLimitException((header ? "zlib" : "DEFLATE") + " data of " + data.length()
                        + " bytes inflates to more than the limit of " + maxOutputBytes + " bytes, or is corrupt");
            }
            throw new StbException("cannot inflate " + (header ? "zlib" : "DEFLATE") + " data: "
                    + FailureReason.read());
        }
        try {
            byte[] out = new byte[(int) length[0]];
            Memory.getBytes(block, out, 0, out.length);
            return out;
        } finally {
            Memory.free(block);
        }
    }

    /** The most that {@code length} bytes of DEFLATE data can inflate to. */
    static long possibleOutput(long length) {
        return length * MAX_EXPANSION + MAX_EXPANSION_SLACK;
    }

    /**
     * The inflated length of the data, or -1 when it is corrupt or needs more than {@code bound}
     * bytes. Nothing is kept.
     */
    static long inflatedLengthWithin(long address, int length, boolean header, long bound) {
        long[] out = new long[1];
        long block = inflateWithin(address, length, header, Math.min(bound, possibleOutput(length)), out);
        if (block == 0) {
            return -1;
        }
        Memory.free(block);
        return out[0];
    }

    /**
     * Inflates into a libc block of growing size, at most {@code bound} bytes; returns the block
     * (length in {@code length[0]}) or 0 when the data does not inflate within the bound.
     */
    private static long inflateWithin(long address, int length, boolean header, long bound, long[] outLength) {
        Allocator.ensureInstalled();
        long size = Math.min(bound, Math.max(FIRST_STEP, 4L * length));
        while (true) {
            long block = Memory.malloc(Math.max(1, size));
            if (block == 0) {
                throw new OutOfMemoryError("no native memory for " + size + " inflated bytes");
            }
            FailureReason.prime();
            int written = header ? STBImage.nstbi_zlib_decode_buffer(block, (int) size, address, length)
                    : STBImage.nstbi_zlib_decode_noheader_buffer(block, (int) size, address, length);
            if (written >= 0) {
                outLength[0] = written;
                return block;
            }
            Memory.free(block);
            if (size >= bound) {
                return 0;
            }
            size = Math.min(bound, size * 4);
        }
    }
}

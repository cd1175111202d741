package org.zarvik.stb.api.image;

import java.nio.ByteBuffer;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.api.Allocator;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.internal.Checks;
import org.zarvik.stb.host.ImageDecoding;
import org.zarvik.stb.host.Memory;

/**
 * Inflates zlib streams (RFC 1950) and raw DEFLATE data (RFC 1951) with stb_image's inflater,
 * never into more than a given number of bytes: stb inflates once, into a block that it grows as
 * the output needs, capped at the limit for that call. A stream that needs more fails with a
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
    /** stb's message for a decode that the thread's output cap stopped. */
    static final String OVER_LIMIT = "Inflated data over the limit";
    private static final String OUT_OF_MEMORY = "Out of memory";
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
        Allocator.ensureInstalled();
        String kind = header ? "zlib" : "DEFLATE";
        long possible = possibleOutput(data.length());
        long bound = Math.min(maxOutputBytes, possible);
        long first = Math.min(bound, Math.max(FIRST_STEP, 4L * data.length()));
        long block;
        int length;
        if (first >= bound) {
            FailureReason.prime();
            // the whole bound fits in the first block: one fixed buffer, whose overflow stb reports as corrupt data
            block = Memory.malloc(Math.max(1, bound));
            if (block == 0) {
                throw new OutOfMemoryError("no native memory for " + bound + " inflated bytes");
            }
            length = header ? STBImage.nstbi_zlib_decode_buffer(block, (int) bound, data.address(), data.length())
                    : STBImage.nstbi_zlib_decode_noheader_buffer(block, (int) bound, data.address(), data.length());
            if (length < 0) {
                Memory.free(block);
                if (bound < possible) {
                    throw new DecodeLimitException(kind + " data of " + data.length()
                            + " bytes inflates to more than the limit of " + maxOutputBytes + " bytes, or is corrupt");
                }
                throw new StbException("cannot inflate " + kind + " data: " + FailureReason.read());
            }
        } else {
            // a growing block, capped at the bound while stb inflates: one pass at any ratio
            long out = data.scratch().out();
            block = ImageDecoding.inflate(data.address(), data.length(), (int) first, out, header ? 1 : 0, (int) bound);
            if (block == 0) {
                String reason = FailureReason.text(Memory.getLong(out + ImageDecoding.INFLATE_REASON));
                reason = reason == null ? "stb gave no reason" : reason;
                if (reason.equals(OVER_LIMIT)) {
                    throw new DecodeLimitException(kind + " data of " + data.length()
                            + " bytes inflates to more than the limit of " + maxOutputBytes + " bytes");
                }
                if (reason.equals(OUT_OF_MEMORY)) {
                    throw new OutOfMemoryError("no native memory to inflate " + kind + " data of " + data.length()
                            + " bytes");
                }
                throw new StbException("cannot inflate " + kind + " data: " + reason);
            }
            length = Memory.getInt(out + ImageDecoding.INFLATED_LENGTH);
            try {
                return copy(block, length);
            } finally {
                ImageDecoding.free(block);
            }
        }
        try {
            return copy(block, length);
        } finally {
            Memory.free(block);
        }
    }

    private static byte[] copy(long block, int length) {
        byte[] bytes = new byte[length];
        Memory.getBytes(block, bytes, 0, length);
        return bytes;
    }

    /** The most that {@code length} bytes of DEFLATE data can inflate to. */
    static long possibleOutput(long length) {
        return length * MAX_EXPANSION + MAX_EXPANSION_SLACK;
    }
}

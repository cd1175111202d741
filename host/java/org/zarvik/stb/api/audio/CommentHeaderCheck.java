package org.zarvik.stb.api.audio;

import static org.zarvik.stb.STBVorbis.*;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;

/**
 * Checks the lengths in a stream's comment header before stb reads it. stb allocates each length
 * plus one as an int from the decoder's memory area without a test for overflow: a length near
 * 2<sup>31</sup> (or a count near 2<sup>28</sup>) becomes a negative size, which the area
 * "grants" and stb then writes far outside it. In a well-formed header every length lies inside
 * the packet. Stateless; thread-safe.
 */
final class CommentHeaderCheck {
    /** The header's state in the bytes given. */
    enum Result {
        /** The packet is whole and its lengths fit in it, or the stream is not one stb would read this far. */
        SAFE,
        /** The bytes end before the comment packet does; the lengths read so far are sane. */
        INCOMPLETE
    }

    private static final int MAX_LENGTH = Integer.MAX_VALUE - 16;
    private static final int MAX_COUNT = (1 << 28) - 1;

    private CommentHeaderCheck() {}

    /**
     * Checks the comment packet of the stream that starts at index 0 of {@code data}.
     *
     * @throws VorbisException if a length does not fit, or the packet's pages are damaged
     */
    static Result check(ByteBuffer data, String what) {
        ByteBuffer in = data.duplicate().order(ByteOrder.LITTLE_ENDIAN);
        int end = in.limit();
        // the identification header: one page of one 30-byte segment, as stb insists
        if (end < 27 + 1 || !capture(in, 0)) {
            return end < 28 ? Result.INCOMPLETE : Result.SAFE;
        }
        if ((in.get(26) & 0xff) != 1 || (in.get(27) & 0xff) != 30) {
            return Result.SAFE; // stb refuses the first page
        }
        int page = 28 + 30;
        // gather the comment packet from the pages that follow, as Ogg lacing gives it
        byte[] packet = new byte[1024];
        int length = 0;
        boolean first = true, complete = false;
        while (!complete) {
            if (page + 27 > end) {
                break;
            }
            if (!capture(in, page) || in.get(page + 4) != 0) {
                if (first) {
                    return Result.SAFE; // stb fails on this page itself
                }
                throw damaged(what, VORBIS_missing_capture_pattern);
            }
            boolean continued = (in.get(page + 5) & 1) != 0;
            if (continued == first) {
                if (first) {
                    return Result.SAFE; // stb refuses a continued second page
                }
                throw damaged(what, VORBIS_continued_packet_flag_invalid);
            }
            first = false;
            int segments = in.get(page + 26) & 0xff;
            int body = page + 27 + segments;
            if (body > end) {
                break;
            }
            for (int s = 0; s < segments && !complete; s++) {
                int size = in.get(page + 27 + s) & 0xff;
                if (body + size > end) {
                    size = end - body;
                    complete = false;
                    packet = append(packet, length, in, body, size);
                    length += size;
                    return lengths(packet, length, false, what);
                }
                packet = append(packet, length, in, body, size);
                length += size;
                body += size;
                complete = size < 255;
            }
            if (!complete && segments == 0) {
                throw damaged(what, VORBIS_invalid_stream);
            }
            page = body;
        }
        return lengths(packet, length, complete, what);
    }

    private static boolean capture(ByteBuffer in, int at) {
        return in.get(at) == 'O' && in.get(at + 1) == 'g' && in.get(at + 2) == 'g' && in.get(at + 3) == 'S';
    }

    private static byte[] append(byte[] packet, int length, ByteBuffer in, int from, int size) {
        if (length + size > packet.length) {
            packet = java.util.Arrays.copyOf(packet, Math.max(2 * packet.length, length + size));
        }
        in.get(from, packet, length, size);
        return packet;
    }

    /** Walks the vendor length, the count and the comment lengths of a packet gathered so far. */
    private static Result lengths(byte[] packet, int length, boolean complete, String what) {
        if (length >= 1 && packet[0] != 3) {
            return Result.SAFE; // not a comment packet: stb refuses it
        }
        int at = 7;
        if (at + 4 > length) {
            return complete ? Result.SAFE : Result.INCOMPLETE;
        }
        long vendor = u32(packet, at);
        at += 4;
        check(what, "vendor string length", vendor, complete ? length - at : MAX_LENGTH, MAX_LENGTH);
        if (at + vendor + 4 > length) {
            return complete ? Result.SAFE : Result.INCOMPLETE;
        }
        at += (int) vendor;
        long count = u32(packet, at);
        at += 4;
        check(what, "comment count", count, complete ? (length - at) / 4 : MAX_COUNT, MAX_COUNT);
        for (long i = 0; i < count; i++) {
            if (at + 4 > length) {
                return complete ? Result.SAFE : Result.INCOMPLETE;
            }
            long comment = u32(packet, at);
            at += 4;
            check(what, "comment " + i + " length", comment, complete ? length - at : MAX_LENGTH, MAX_LENGTH);
            if (at + comment > length) {
                return complete ? Result.SAFE : Result.INCOMPLETE;
            }
            at += (int) comment;
        }
        return complete ? Result.SAFE : Result.INCOMPLETE;
    }

    private static void check(String what, String field, long value, long limit, long cap) {
        long allowed = Math.max(0, Math.min(limit, cap));
        if (value > allowed) {
            throw new VorbisException(what, VORBIS_invalid_setup, "the comment header's " + field + " " + value
                    + " exceeds the " + allowed + " that fit in it");
        }
    }

    private static long u32(byte[] b, int at) {
        return (b[at] & 0xffL) | (b[at + 1] & 0xffL) << 8 | (b[at + 2] & 0xffL) << 16 | (b[at + 3] & 0xffL) << 24;
    }

    private static VorbisException damaged(String what, int code) {
        return new VorbisException(what, code, "the comment header's pages are damaged");
    }
}

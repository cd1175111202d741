package org.zarvik.stb.api.audio;

import static org.zarvik.stb.STBVorbis.*;

import java.nio.ByteBuffer;
import java.util.Arrays;

/**
 * Checks the sizes in a stream's comment and setup headers before stb reads them. stb computes
 * allocation sizes as ints without a test for overflow: a comment length near 2<sup>31</sup>, a
 * comment count near 2<sup>28</sup>, or a codebook whose entries × dimensions pass 2<sup>29</sup>
 * becomes a negative or wrapped size. libc refuses those, but the decoder's memory area grants
 * them, and stb then writes outside it (a 305-byte stream with one codebook of 65536 × 32767
 * lookup values is enough). In a well-formed header every comment lies inside its packet, and
 * real codebooks are thousands of times smaller. Stateless; thread-safe.
 */
final class HeaderCheck {
    /** The headers' state in the bytes given. */
    enum Result {
        /** Both packets are whole and their sizes sane, or the stream is not one stb reads this far. */
        SAFE,
        /** The bytes end before the setup packet does; the sizes read so far are sane. */
        INCOMPLETE
    }

    private static final long MAX_LOOKUP_VALUES = 1L << 28;

    /**
     * Checks a whole stream's headers: they must be complete in it, since stb reads zeros past
     * the end of the data and would take lengths from a packet that this check could not see whole.
     *
     * @throws VorbisException if a size is out of bounds, the headers are damaged, or the data ends inside them
     */
    static void checkWhole(ByteBuffer data, String what) {
        if (check(data, what) == Result.INCOMPLETE) {
            throw incomplete(what);
        }
    }

    static VorbisException incomplete(String what) {
        return new VorbisException(what, VORBIS_unexpected_eof, "the stream ends inside its headers");
    }

    static VorbisException tooLarge(String what, int budget) {
        return new VorbisException(what, VORBIS_outofmem, "the stream's headers take more than the memory budget of "
                + budget + " bytes; open it with a larger budget");
    }

    private HeaderCheck() {}

    /**
     * Checks the comment and setup packets of the stream that starts at index 0 of {@code data}.
     *
     * @throws VorbisException if a size is out of bounds, or the headers' pages are damaged
     */
    static Result check(ByteBuffer data, String what) {
        return new Progress(what).check(data);
    }

    /**
     * A check of a stream that arrives in pieces: each call gets the bytes of the call before and
     * more, and goes on where that one stopped, so that checking headers fed a few bytes at a time
     * costs their length once, not once per piece. A refusal is final. Not thread-safe.
     */
    static final class Progress {
        private final String what;
        private final Packets packets;
        private int stage; // 0: the first page, 1: the comment packet, 2: the setup packet, 3: done
        private VorbisException refusal;

        Progress(String what) {
            this.what = what;
            this.packets = new Packets(what);
        }

        /**
         * Checks the headers of the stream that starts at index 0 of {@code data}.
         *
         * @throws VorbisException if a size is out of bounds, or the headers' pages are damaged
         */
        Result check(ByteBuffer data) {
            if (refusal != null) {
                throw refusal;
            }
            try {
                return advance(data);
            } catch (VorbisException e) {
                refusal = e;
                throw e;
            }
        }

        private Result advance(ByteBuffer data) {
            if (stage == 3) {
                return Result.SAFE;
            }
            packets.bind(data);
            if (stage == 0) {
                if (!packets.start()) {
                    return stop();
                }
                stage = 1;
            }
            if (stage == 1) {
                byte[] comment = packets.next();
                if (comment == null) {
                    return stop();
                }
                checkComment(comment, what);
                stage = 2;
            }
            byte[] setup = packets.next();
            if (setup == null) {
                return stop();
            }
            checkCodebooks(setup, what);
            stage = 3;
            return Result.SAFE;
        }

        /** The bytes ended (the next call goes on), or stb stops at what was read (final). */
        private Result stop() {
            if (packets.incomplete) {
                return Result.INCOMPLETE;
            }
            stage = 3;
            return Result.SAFE;
        }
    }

    /**
     * The packets after the identification page, gathered by Ogg lacing as stb reads them. Where
     * the bytes end, it keeps its place, so that it goes on over a longer copy of the same bytes.
     */
    private static final class Packets {
        final String what;
        ByteBuffer in;
        int end;
        int page; // start of the current page
        int segment; // next segment of the current page
        int segments; // segments of the current page
        int body; // where the next segment's bytes start
        boolean incomplete;
        boolean commentPage = true; // the page after the first one, whose flags stb does not read
        // the packet being gathered
        byte[] packet = new byte[1024];
        int length;
        boolean started;

        Packets(String what) {
            this.what = what;
        }

        /** The bytes to read: those of the last call and perhaps more. */
        void bind(ByteBuffer data) {
            in = data.duplicate();
            end = in.limit();
            incomplete = false;
        }

        /** Checks the first page as stb insists on it: one segment of 30 bytes. */
        boolean start() {
            for (int i = 0; i < Math.min(4, end); i++) {
                if (in.get(i) != "OggS".charAt(i)) {
                    return false; // not an Ogg stream: stb refuses it
                }
            }
            if (end < 28) {
                incomplete = true;
                return false;
            }
            if (!capture(0) || (in.get(26) & 0xff) != 1 || (in.get(27) & 0xff) != 30) {
                return false; // stb refuses the stream itself
            }
            body = 28 + 30; // the second page starts after the first one's packet
            segment = segments = 0;
            return true;
        }

        private boolean capture(int at) {
            return in.get(at) == 'O' && in.get(at + 1) == 'g' && in.get(at + 2) == 'g' && in.get(at + 3) == 'S';
        }

        /**
         * Reads the header of the page at {@link #page} as stb's page reading does; false if the
         * bytes end inside it, or stb stops at it. stb starts the comment packet on the second page
         * without looking at its continued-packet flag; a packet that starts on a later page must
         * not carry it (stb refuses the stream), and one that goes on to a next page must: without
         * it stb's packet reading hands out one end-of-packet value and then reads on into the
         * page, which this check does not follow, so it refuses such a stream.
         */
        private boolean openPage(boolean continuing) {
            if (page + 27 > end) {
                incomplete = true;
                return false;
            }
            if (!capture(page) || in.get(page + 4) != 0) {
                if (!continuing) {
                    return false; // stb fails on this page itself
                }
                throw damaged(VORBIS_missing_capture_pattern);
            }
            boolean continued = (in.get(page + 5) & 1) != 0;
            if (!commentPage && continued != continuing) {
                if (!continuing) {
                    return false; // stb refuses a packet that starts as a continuation
                }
                throw damaged(VORBIS_continued_packet_flag_invalid);
            }
            int count = in.get(page + 26) & 0xff;
            if (page + 27 + count > end) {
                incomplete = true;
                return false;
            }
            if (count == 0) {
                throw damaged(VORBIS_invalid_stream);
            }
            commentPage = false;
            segments = count;
            segment = 0;
            body = page + 27 + count;
            return true;
        }

        /** The next whole packet, or null if the bytes end first or stb would stop here. */
        byte[] next() {
            while (true) {
                if (segment == segments) {
                    page = body;
                    if (!openPage(started)) {
                        return null;
                    }
                }
                started = true;
                int size = in.get(page + 27 + segment) & 0xff;
                if (body + size > end) {
                    incomplete = true;
                    return null;
                }
                segment++;
                if (length + size > packet.length) {
                    packet = Arrays.copyOf(packet, Math.max(2 * packet.length, length + size));
                }
                in.get(body, packet, length, size);
                length += size;
                body += size;
                if (size < 255) {
                    byte[] whole = Arrays.copyOf(packet, length);
                    length = 0;
                    started = false;
                    return whole;
                }
            }
        }

        private VorbisException damaged(int code) {
            return new VorbisException(what, code, "the pages of the stream's headers are damaged");
        }
    }

    /** Walks the vendor length, the count and the comment lengths of a whole comment packet. */
    private static void checkComment(byte[] packet, String what) {
        int length = packet.length;
        if (length < 11 || packet[0] != 3) {
            return; // stb refuses it, or reads only end-of-packet values, which make sizes of 0
        }
        int at = 7;
        long vendor = u32(packet, at);
        at += 4;
        require(what, "the comment header's vendor string length", vendor, length - at);
        at += (int) vendor;
        if (at + 4 > length) {
            return;
        }
        long count = u32(packet, at);
        at += 4;
        require(what, "the comment header's comment count", count, (length - at) / 4);
        for (long i = 0; i < count; i++) {
            if (at + 4 > length) {
                return; // stb reads end-of-packet values into the length, which its mended check refuses
            }
            long comment = u32(packet, at);
            at += 4;
            require(what, "the comment header's comment " + i + " length", comment, length - at);
            at += (int) comment;
        }
    }

    private static void require(String what, String field, long value, long limit) {
        long allowed = Math.max(0, limit);
        if (value > allowed) {
            throw new VorbisException(what, VORBIS_invalid_setup, field + " " + value + " exceeds the " + allowed + " that fit in it");
        }
    }

    private static long u32(byte[] b, int at) {
        return (b[at] & 0xffL) | (b[at + 1] & 0xffL) << 8 | (b[at + 2] & 0xffL) << 16 | (b[at + 3] & 0xffL) << 24;
    }

    /**
     * Reads the codebooks of a whole setup packet bit by bit as stb does (a read past the packet's
     * end gives 0, and so does every read after it) and refuses one whose tables stb would size
     * wrongly in its int arithmetic. Where stb would stop at a codebook, the check refuses the
     * stream itself rather than trust that stb stops there too.
     */
    private static void checkCodebooks(byte[] packet, String what) {
        if (packet.length < 7 || packet[0] != 5) {
            return; // stb refuses it before any codebook
        }
        Bits bits = new Bits(packet, 7 * 8);
        int count = bits.get(8) + 1;
        for (int i = 0; i < count; i++) {
            if (bits.get(8) != 0x42 || bits.get(8) != 0x43 || bits.get(8) != 0x56) {
                throw invalid(what, i, "does not start with its sync pattern");
            }
            int x = bits.get(8);
            int dimensions = (bits.get(8) << 8) + x;
            x = bits.get(8);
            int y = bits.get(8);
            int entries = (bits.get(8) << 16) + (y << 8) + x;
            boolean ordered = bits.get(1) != 0;
            boolean sparse = !ordered && bits.get(1) != 0;
            if (dimensions == 0 && entries != 0) {
                throw invalid(what, i, "has " + entries + " entries of 0 dimensions");
            }
            if (ordered) {
                int current = 0, length = bits.get(5) + 1;
                while (current < entries) {
                    int n = bits.get(ilog(entries - current));
                    if (length >= 32 || current + n > entries) {
                        throw invalid(what, i, "has codeword lengths that do not fit its " + entries + " entries");
                    }
                    current += n;
                    length++;
                }
            } else {
                for (int j = 0; j < entries; j++) {
                    if ((!sparse || bits.get(1) != 0) && bits.get(5) + 1 == 32) {
                        throw invalid(what, i, "has a codeword of 32 bits");
                    }
                }
            }
            int lookupType = bits.get(4);
            if (lookupType > 2) {
                throw invalid(what, i, "has lookup type " + lookupType);
            }
            if (lookupType > 0) {
                // stb's sizes: 2 bytes a lookup value (temporary), 4 bytes a value (type 2) or
                // entries x dimensions floats (type 1), each passed as an int and rounded up to 8
                long values = (long) entries * dimensions;
                if (values >= MAX_LOOKUP_VALUES) {
                    throw new VorbisException(what, VORBIS_invalid_setup, "codebook " + i + " has " + entries + " entries of "
                            + dimensions + " dimensions, " + values + " lookup values; at most " + (MAX_LOOKUP_VALUES - 1)
                            + " fit in stb's sizes");
                }
                bits.get(32); // minimum value
                bits.get(32); // delta value
                int valueBits = bits.get(4) + 1;
                bits.get(1); // sequence flag
                long lookupValues = lookupType == 1 ? lookup1Values(entries, dimensions, what, i) : values;
                if (lookupValues <= 0) {
                    throw invalid(what, i, "has no lookup values");
                }
                bits.skip(lookupValues * valueBits);
            }
        }
    }

    private static VorbisException invalid(String what, int codebook, String detail) {
        return new VorbisException(what, VORBIS_invalid_setup, "codebook " + codebook + " " + detail);
    }

    /**
     * stb's lookup1_values, in the same float arithmetic. stb converts the powers it compares to
     * int, which is undefined for a power past the int range (x86-64 gives the lowest int,
     * aarch64 the highest): the check refuses such a codebook, since stb's count is not known.
     */
    private static long lookup1Values(int entries, int dimensions, String what, int codebook) {
        int r = (int) Math.floor(Math.exp((float) Math.log((float) entries) / dimensions));
        double next = Math.pow((float) r + 1, dimensions), own = Math.pow((float) r, dimensions);
        if (next >= 0x1p31 || own >= 0x1p31) {
            throw invalid(what, codebook, "has " + entries + " entries of " + dimensions
                    + " dimensions, whose lookup value count stb cannot compute in its int conversions");
        }
        if ((int) Math.floor(next) <= entries) {
            ++r; // the power stb converts next is the one just compared, in range
            own = next;
            next = Math.pow((float) r + 1, dimensions);
        }
        if (next <= entries) {
            return -1;
        }
        if ((int) Math.floor(own) > entries) {
            return -1;
        }
        return r;
    }

    private static int ilog(int n) {
        return n <= 0 ? 0 : 32 - Integer.numberOfLeadingZeros(n);
    }

    /** stb's bit reader over one packet: least significant bit first. */
    private static final class Bits {
        final byte[] packet;
        final long limit;
        long position;

        Bits(byte[] packet, long position) {
            this.packet = packet;
            this.limit = 8L * packet.length;
            this.position = position;
        }

        int get(int n) {
            if (n > 24) {
                int low = get(24);
                return low + (get(n - 24) << 24);
            }
            if (position + n > limit) {
                position = Long.MAX_VALUE / 2; // stb's invalid state: every later read gives 0
                return 0;
            }
            int value = 0;
            for (int i = 0; i < n; i++, position++) {
                value |= ((packet[(int) (position >>> 3)] >>> (position & 7)) & 1) << i;
            }
            return value;
        }

        void skip(long n) {
            position = position + n > limit ? Long.MAX_VALUE / 2 : position + n;
        }
    }
}

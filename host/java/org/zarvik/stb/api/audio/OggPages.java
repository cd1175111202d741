package org.zarvik.stb.api.audio;

import java.io.IOException;
import java.io.InputStream;

/**
 * Ogg pages read one at a time from a stream of unknown length, each checked against its CRC.
 * Bytes that make no valid page (damage, garbage between pages) are passed over to the next page
 * that does, and counted, so the caller knows the stream was broken there. Holds at most two
 * pages' worth of bytes. Not thread-safe.
 */
final class OggPages {
    /** Header, the largest segment table and the largest body. */
    static final int MAX_PAGE_BYTES = 27 + 255 + 255 * 255;
    /** Bytes without a valid page after which the rest is taken for something else than Ogg. */
    static final int MAX_GAP_BYTES = 1 << 20;
    /**
     * Bytes checksummed for candidate pages within one gap: every capture pattern in damaged
     * bytes may claim a page of 64 KiB, so without this bound crafted bytes would cost 64 KiB of
     * checksum each.
     */
    static final long MAX_GAP_CHECKED_BYTES = 1 << 26;

    static final int CONTINUED = 1;
    static final int FIRST = 2;
    static final int LAST = 4;

    private static final int[] CRC_TABLE = new int[256];

    static {
        for (int i = 0; i < 256; i++) {
            int r = i << 24;
            for (int k = 0; k < 8; k++) {
                r = r < 0 ? (r << 1) ^ 0x04c11db7 : r << 1;
            }
            CRC_TABLE[i] = r;
        }
    }

    private final InputStream in;
    private final byte[] buffer = new byte[2 * MAX_PAGE_BYTES];
    private int start; // first byte not yet taken
    private int end; // bytes read into the buffer
    private long offset; // stream offset of buffer[start]
    private boolean sourceEnded;

    // The page last returned by next(): buffer[pageStart, pageStart + pageLength)
    private int pageStart;
    private int pageLength;
    private long pageOffset;
    private long skippedBefore;

    OggPages(InputStream in) {
        this.in = in;
    }

    /**
     * Reads the next valid page.
     *
     * @return true for a page; false at the end of the stream, when {@link #trailingBytes()} says
     *     how many bytes after the last page made no page (a stream cut off inside one)
     * @throws IOException if the source fails, or if {@link #MAX_GAP_BYTES} bytes pass without a
     *     valid page
     */
    boolean next() throws IOException {
        long skipped = 0, checked = 0;
        while (true) {
            if (!fill(27)) {
                break;
            }
            if (!isPageStart()) {
                skipped = passOver(skipped);
                continue;
            }
            int segments = buffer[start + 26] & 0xff;
            if (!fill(27 + segments)) {
                break;
            }
            int body = 0;
            for (int s = 0; s < segments; s++) {
                body += buffer[start + 27 + s] & 0xff;
            }
            int length = 27 + segments + body;
            if (!fill(length)) {
                break;
            }
            if (crc(buffer, start, length) != le32(start + 22)) {
                checked += length;
                if (checked > MAX_GAP_CHECKED_BYTES) {
                    throw new IOException("no valid Ogg page after checking " + checked + " bytes of candidate pages in the "
                            + skipped + " bytes after byte " + (offset - skipped) + " of the stream");
                }
                skipped = passOver(skipped);
                continue;
            }
            pageStart = start;
            pageLength = length;
            pageOffset = offset;
            skippedBefore = skipped;
            start += length;
            offset += length;
            return true;
        }
        pageLength = 0;
        pageOffset = offset;
        skippedBefore = skipped;
        return false;
    }

    /** Passes over one byte that starts no valid page. */
    private long passOver(long skipped) throws IOException {
        start++;
        offset++;
        if (++skipped > MAX_GAP_BYTES) {
            throw new IOException("no valid Ogg page in the " + MAX_GAP_BYTES + " bytes after byte "
                    + (offset - skipped) + " of the stream");
        }
        return skipped;
    }

    private boolean isPageStart() {
        return buffer[start] == 'O' && buffer[start + 1] == 'g' && buffer[start + 2] == 'g' && buffer[start + 3] == 'S'
                && buffer[start + 4] == 0;
    }

    /** Makes {@code n} bytes from {@link #start} available; false if the stream ends first. */
    private boolean fill(int n) throws IOException {
        if (end - start >= n) {
            return true;
        }
        if (start + n > buffer.length) {
            System.arraycopy(buffer, start, buffer, 0, end - start);
            end -= start;
            start = 0;
        }
        while (end - start < n && !sourceEnded) {
            int read = in.read(buffer, end, buffer.length - end);
            if (read < 0) {
                sourceEnded = true;
            } else {
                end += read;
            }
        }
        return end - start >= n;
    }

    /** Bytes left at the end of the stream that make no page; meaningful after {@link #next()} returned false. */
    long trailingBytes() {
        return skippedBefore + (end - start);
    }

    /** Bytes passed over before the current page because they made no valid page. */
    long skippedBefore() {
        return skippedBefore;
    }

    /** Stream offset of the current page (after the end: of the first byte that made no page). */
    long offset() {
        return pageOffset;
    }

    byte[] array() {
        return buffer;
    }

    int pageStart() {
        return pageStart;
    }

    int pageLength() {
        return pageLength;
    }

    int flags() {
        return buffer[pageStart + 5] & 0xff;
    }

    int serial() {
        return le32(pageStart + 14);
    }

    int sequence() {
        return le32(pageStart + 18);
    }

    /** Whether the page's first packet is a Vorbis identification header. */
    boolean startsVorbis() {
        int segments = buffer[pageStart + 26] & 0xff;
        int packet = pageStart + 27 + segments;
        if (segments == 0 || pageLength - (packet - pageStart) < 7) {
            return false;
        }
        return buffer[packet] == 1 && buffer[packet + 1] == 'v' && buffer[packet + 2] == 'o' && buffer[packet + 3] == 'r'
                && buffer[packet + 4] == 'b' && buffer[packet + 5] == 'i' && buffer[packet + 6] == 's';
    }

    private int le32(int at) {
        return (buffer[at] & 0xff) | (buffer[at + 1] & 0xff) << 8 | (buffer[at + 2] & 0xff) << 16
                | (buffer[at + 3] & 0xff) << 24;
    }

    /** Ogg's checksum of a page, with the checksum field read as zeros. */
    private static int crc(byte[] b, int from, int length) {
        int crc = 0;
        for (int i = 0; i < length; i++) {
            int v = i >= 22 && i < 26 ? 0 : b[from + i] & 0xff;
            crc = (crc << 8) ^ CRC_TABLE[((crc >>> 24) ^ v) & 0xff];
        }
        return crc;
    }
}

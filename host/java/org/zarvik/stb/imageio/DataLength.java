package org.zarvik.stb.imageio;

/**
 * Whether a TGA, PSD or flat HDR file holds all the bytes its pixels need. stb reads the missing
 * bytes of such truncated files as zeros and reports success, so the reader measures the data first, and
 * reports a truncated file as the JDK's readers do. Stateless.
 */
final class DataLength {
    private DataLength() {}

    /** Why the data is too short, or null; for the formats stb does not measure itself. */
    static String shortfall(StbFormat format, byte[] data) {
        switch (format) {
            case TGA:
                return tga(data);
            case PSD:
                return psd(data);
            case HDR:
                return hdr(data);
            default:
                return null;
        }
    }

    /**
     * Why the data is too short for its header, or null when it holds every pixel. Run-length
     * encoded data is walked packet by packet.
     */
    static String tga(byte[] data) {
        if (data.length < 18) {
            return "the 18-byte header is cut off after " + data.length + " bytes";
        }
        int colourMapType = data[1] & 0xff, imageType = data[2] & 0xff;
        int mapLength = u16(data, 5), entryBits = data[7] & 0xff;
        long pixels = (long) u16(data, 12) * u16(data, 14);
        int pixelBytes = ((data[16] & 0xff) + 7) / 8;
        long offset = 18L + (data[0] & 0xff) + (colourMapType == 1 ? (long) mapLength * ((entryBits + 7) / 8) : 0);
        if (imageType < 9) {
            long needed = offset + pixels * pixelBytes;
            return data.length >= needed ? null
                    : "the pixels need " + needed + " bytes and the file holds " + data.length;
        }
        long decoded = 0;
        while (decoded < pixels) {
            if (offset >= data.length) {
                return "the run-length encoded pixels end after " + decoded + " of " + pixels + " pixels";
            }
            int packet = data[(int) offset] & 0xff;
            int count = (packet & 0x7f) + 1;
            offset += 1 + ((packet & 0x80) != 0 ? pixelBytes : (long) count * pixelBytes);
            if (offset > data.length) {
                return "the run-length encoded pixels end after " + decoded + " of " + pixels + " pixels";
            }
            decoded += count;
        }
        return null;
    }

    /**
     * PSD: the sections before the pixels, then for raw data the planes of the first four
     * channels (the ones stb reads), for PackBits data the table of row lengths of every channel
     * and the rows of the first four.
     */
    static String psd(byte[] data) {
        if (data.length < 26) {
            return "the 26-byte header is cut off after " + data.length + " bytes";
        }
        int channels = be16(data, 12);
        long height = be32(data, 14) & 0xffffffffL, width = be32(data, 18) & 0xffffffffL;
        int sampleBytes = be16(data, 22) == 16 ? 2 : 1;
        long offset = 26;
        for (int section = 0; section < 3; section++) {
            if (offset + 4 > data.length) {
                return "the section lengths end at byte " + data.length;
            }
            offset += 4 + (be32(data, (int) offset) & 0xffffffffL);
        }
        if (offset + 2 > data.length) {
            return "the pixels, from byte " + offset + ", are missing; the file holds " + data.length;
        }
        int compression = be16(data, (int) offset);
        offset += 2;
        long read = Math.min(channels, 4);
        long needed;
        if (compression == 0) {
            needed = offset + read * width * height * sampleBytes;
        } else {
            long table = offset;
            needed = offset + 2L * height * channels;
            if (needed > data.length) {
                return "the row lengths need " + needed + " bytes and the file holds " + data.length;
            }
            for (long row = 0; row < read * height; row++) {
                needed += be16(data, (int) (table + 2 * row));
            }
        }
        return data.length >= needed ? null : "the pixels need " + needed + " bytes and the file holds " + data.length;
    }

    /**
     * HDR: only flat pixel data, four bytes a pixel, which stb reads for widths below 8 or from
     * 32768, or when the first scanline does not start as run-length encoded; stb itself reports
     * run-length encoded scanlines that end early.
     */
    static String hdr(byte[] data) {
        int blank = -1;
        for (int i = 1; i < data.length; i++) {
            if (data[i] == '\n' && data[i - 1] == '\n') {
                blank = i;
                break;
            }
        }
        int end = blank < 0 ? -1 : indexOf(data, (byte) '\n', blank + 1);
        if (end < 0) {
            return null; // stb's probe has found a header, so this does not happen
        }
        String[] size = new String(data, blank + 1, end - blank - 1, java.nio.charset.StandardCharsets.US_ASCII)
                .trim().split("\\s+");
        long width, height;
        try {
            height = Long.parseLong(size[1]);
            width = Long.parseLong(size[3]);
        } catch (RuntimeException e) {
            return null; // stb reports a size line it cannot read
        }
        int start = end + 1;
        boolean runLength = width >= 8 && width < 32768 && data.length >= start + 4 && data[start] == 2
                && data[start + 1] == 2 && (data[start + 2] & 0x80) == 0;
        long needed = start + 4 * width * height;
        return runLength || data.length >= needed ? null
                : "the flat pixels need " + needed + " bytes and the file holds " + data.length;
    }

    private static int indexOf(byte[] data, byte value, int from) {
        for (int i = from; i < data.length; i++) {
            if (data[i] == value) {
                return i;
            }
        }
        return -1;
    }

    private static int be16(byte[] data, int at) {
        return (data[at] & 0xff) << 8 | (data[at + 1] & 0xff);
    }

    private static int be32(byte[] data, int at) {
        return be16(data, at) << 16 | be16(data, at + 2);
    }

    private static int u16(byte[] data, int at) {
        return (data[at] & 0xff) | (data[at + 1] & 0xff) << 8;
    }
}

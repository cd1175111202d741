package org.zarvik.stb.imageio;

import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.image.ImageDecoder;

/**
 * The formats the plug-ins add to ImageIO, with their names and how their first bytes are told
 * apart. Every test is strict, so that no file another reader owns is claimed.
 */
enum StbFormat {
    TGA(new String[] {"tga", "TGA", "targa", "TARGA"}, new String[] {"tga", "icb", "vda", "vst"},
            new String[] {"image/x-tga", "image/x-targa", "image/tga", "image/targa"}, 18),
    PSD(new String[] {"psd", "PSD"}, new String[] {"psd"},
            new String[] {"image/vnd.adobe.photoshop", "image/x-photoshop", "image/x-psd"}, 6),
    HDR(new String[] {"hdr", "HDR", "radiance", "RADIANCE", "rgbe", "RGBE"}, new String[] {"hdr", "rgbe"},
            new String[] {"image/vnd.radiance", "image/x-hdr", "image/x-radiance"}, 11),
    PIC(new String[] {"pic", "PIC", "softimage"}, new String[] {"pic"}, new String[] {"image/x-softimage-pic"}, 92),
    PNM(new String[] {"pnm", "PNM", "pgm", "PGM", "ppm", "PPM"}, new String[] {"pnm", "pgm", "ppm"},
            new String[] {"image/x-portable-anymap", "image/x-portable-graymap", "image/x-portable-pixmap"}, 3);

    final String[] names;
    final String[] suffixes;
    final String[] mimeTypes;
    /** Bytes the test reads from the start of the input. */
    final int headerBytes;

    StbFormat(String[] names, String[] suffixes, String[] mimeTypes, int headerBytes) {
        this.names = names;
        this.suffixes = suffixes;
        this.mimeTypes = mimeTypes;
        this.headerBytes = headerBytes;
    }

    /** The format's short name, as ImageIO readers report it. */
    String formatName() {
        return names[0];
    }

    /** Whether the first {@code length} bytes of {@code head} start a file of this format. */
    boolean matches(byte[] head, int length) {
        if (length < headerBytes) {
            return false;
        }
        switch (this) {
            case PSD:
                return startsWith(head, "8BPS") && head[4] == 0 && head[5] == 1;
            case HDR:
                return startsWith(head, "#?RADIANCE\n") || startsWith(head, "#?RGBE\n");
            case PIC:
                return (head[0] & 0xff) == 0x53 && (head[1] & 0xff) == 0x80 && (head[2] & 0xff) == 0xf6
                        && (head[3] & 0xff) == 0x34 && head[88] == 'P' && head[89] == 'I' && head[90] == 'C'
                        && head[91] == 'T';
            case PNM:
                // stb reads the binary grey (P5) and colour (P6) maps only
                return head[0] == 'P' && (head[1] == '5' || head[1] == '6') && isPnmSeparator(head[2]);
            default:
                return plausibleTga(head);
        }
    }

    /**
     * Whether a reader of this format, chosen by the caller, takes the input: when its bytes match,
     * or, for TGA, whose header tests are stricter than stb's, when they start no other format
     * stb reads.
     */
    boolean accepts(byte[] head, int length) {
        if (matches(head, Math.min(length, head.length))) {
            return true;
        }
        if (this != TGA || length < 18) {
            return false;
        }
        for (StbFormat other : values()) {
            if (other != TGA && other.matches(head, Math.min(length, head.length))) {
                return false;
            }
        }
        boolean png = (head[0] & 0xff) == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G';
        boolean jpeg = (head[0] & 0xff) == 0xff && (head[1] & 0xff) == 0xd8;
        return !png && !jpeg && !startsWith(head, "GIF8") && !startsWith(head, "BM");
    }

    private static boolean startsWith(byte[] head, String magic) {
        byte[] bytes = magic.getBytes(StandardCharsets.US_ASCII);
        return head.length >= bytes.length && Arrays.equals(head, 0, bytes.length, bytes, 0, bytes.length);
    }

    private static boolean isPnmSeparator(byte b) {
        return b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == 0x0b || b == 0x0c || b == '#';
    }

    /**
     * TGA has no magic number, so its 18-byte header must make sense as a whole: a colour map
     * exactly when the image type is colour-mapped, no colour-map fields otherwise (which also
     * turns away Windows cursors), a depth that suits the type, a size, no interleaving, and
     * finally stb's own probe.
     */
    private static boolean plausibleTga(byte[] h) {
        int colourMapType = h[1] & 0xff, imageType = h[2] & 0xff;
        int colourMapLength = (h[5] & 0xff) | (h[6] & 0xff) << 8, entryBits = h[7] & 0xff;
        int width = (h[12] & 0xff) | (h[13] & 0xff) << 8, height = (h[14] & 0xff) | (h[15] & 0xff) << 8;
        int depth = h[16] & 0xff, descriptor = h[17] & 0xff;
        if (width == 0 || height == 0 || (descriptor & 0xc0) != 0 || (descriptor & 0x0f) > 8) {
            return false;
        }
        if (colourMapType == 1) {
            boolean entries = entryBits == 15 || entryBits == 16 || entryBits == 24 || entryBits == 32;
            if ((imageType != 1 && imageType != 9) || colourMapLength == 0 || !entries || (depth != 8 && depth != 16)) {
                return false;
            }
        } else if (colourMapType == 0) {
            for (int i = 3; i <= 7; i++) {
                if (h[i] != 0) {
                    return false;
                }
            }
            boolean colour = imageType == 2 || imageType == 10, grey = imageType == 3 || imageType == 11;
            boolean colourDepth = depth == 15 || depth == 16 || depth == 24 || depth == 32;
            if (!(colour && colourDepth) && !(grey && (depth == 8 || depth == 16))) {
                return false;
            }
        } else {
            return false;
        }
        try {
            ImageDecoder.standard().probe(Arrays.copyOf(h, 18));
            return true;
        } catch (StbException | LinkageError e) {
            return false; // not TGA to stb, or no library on this platform: leave it to other readers
        }
    }
}

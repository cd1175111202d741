package org.zarvik.stb.test.support;

import java.io.ByteArrayOutputStream;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.function.Consumer;

/**
 * Builds Ogg Vorbis streams from a description of their headers: any count, size, index or flag
 * that the bits can carry, inside pages that are valid (lacing, sequence numbers, CRCs) unless a
 * page is told otherwise. The audio packets it writes mark every channel unused by its floor, so
 * a frame decodes the residues' setup and scratch without needing real codewords.
 */
public final class OggCraft {
    private OggCraft() {}

    /** Bits least significant first, as Vorbis packs them. */
    public static final class BitWriter {
        final ByteArrayOutputStream out = new ByteArrayOutputStream();
        int pending, count;

        public BitWriter put(long value, int bits) {
            for (int i = 0; i < bits; i++) {
                pending |= (int) ((value >>> i) & 1) << count;
                if (++count == 8) {
                    out.write(pending);
                    pending = count = 0;
                }
            }
            return this;
        }

        public BitWriter text(String s) {
            for (char c : s.toCharArray()) {
                put(c, 8);
            }
            return this;
        }

        public byte[] bytes() {
            if (count > 0) {
                out.write(pending);
            }
            return out.toByteArray();
        }
    }

    /** A codebook: entries × dimensions, every codeword of one length, and a lookup table. */
    public record Codebook(int entries, int dimensions, int lookupType, int valueBits) {
        public static Codebook scalar(int entries) {
            return new Codebook(entries, 1, 0, 1);
        }

        void write(BitWriter w) {
            w.put(0x564342, 24).put(dimensions, 16).put(entries, 24).put(0, 1).put(0, 1);
            int length = Math.max(1, 32 - Integer.numberOfLeadingZeros(Math.max(1, entries - 1)));
            for (int i = 0; i < entries; i++) {
                w.put(length - 1, 5);
            }
            w.put(lookupType, 4);
            if (lookupType > 0) {
                w.put(0, 32).put(0, 32).put(valueBits - 1, 4).put(0, 1);
                // a huge table is cut short: stb reads zeros past the packet's end
                long values = Math.min(lookupType == 2 ? (long) entries * dimensions : lookup1Values(), 1 << 16);
                for (long i = 0; i < values; i++) {
                    w.put(0, valueBits);
                }
            }
        }

        /** The lookup values of a type-1 table: the largest r with r^dimensions at most entries. */
        long lookup1Values() {
            if (dimensions == 0 || entries == 0) {
                return 0;
            }
            long r = (long) Math.floor(Math.pow(entries, 1.0 / dimensions));
            while (Math.pow(r + 1, dimensions) <= entries) {
                r++;
            }
            while (r > 0 && Math.pow(r, dimensions) > entries) {
                r--;
            }
            return r;
        }
    }

    /** A residue: its type, range, partition size and classification book (no cascade books). */
    public record Residue(int type, int begin, int end, int partSize, int classifications, int classbook) {
        void write(BitWriter w) {
            w.put(type, 16).put(begin, 24).put(end, 24).put(partSize - 1, 24).put(classifications - 1, 6).put(classbook, 8);
            for (int j = 0; j < classifications; j++) {
                w.put(0, 3).put(0, 1);
            }
        }
    }

    /** A mapping: per submap its floor and residue; each channel's submap. */
    public record Mapping(int[] floors, int[] residues, int[] mux) {
        public static Mapping single(int channels) {
            return new Mapping(new int[] {0}, new int[] {0}, new int[channels]);
        }

        void write(BitWriter w, int channels) {
            int submaps = floors.length;
            w.put(0, 16).put(submaps > 1 ? 1 : 0, 1);
            if (submaps > 1) {
                w.put(submaps - 1, 4);
            }
            w.put(0, 1).put(0, 2);
            if (submaps > 1) {
                for (int c = 0; c < channels; c++) {
                    w.put(mux[c], 4);
                }
            }
            for (int s = 0; s < submaps; s++) {
                w.put(0, 8).put(floors[s], 8).put(residues[s], 8);
            }
        }
    }

    /** What a stream's headers say; each field may be set to anything the bits can hold. */
    public static final class Stream {
        public int channels = 1;
        public int rate = 44100;
        public int blockLog0 = 8, blockLog1 = 11;
        public String vendor = "crafted";
        public List<Codebook> codebooks = new ArrayList<>(List.of(Codebook.scalar(2)));
        /** Floor 1 count; each has no partitions and a range of 256. */
        public int floors = 1;
        public List<Residue> residues = new ArrayList<>(List.of(new Residue(0, 0, 256, 16, 1, 0)));
        public List<Mapping> mappings = new ArrayList<>();
        /** Per mode: its block flag (1 for a long block) and mapping. */
        public int[][] modes = {{0, 0}};
        public int audioPackets = 3;
        /** Body bytes per page before a packet goes on to the next (255 × 255 is Ogg's most). */
        public int pageBytes = 255 * 255;
        /** Changes each page's header flags (page index → flags); null keeps them. */
        public int[] pageFlags;
        /** The header packets put on pages of their own from this one on (2: the setup starts a page). */
        public boolean setupOnItsOwnPage;

        public Stream with(Consumer<Stream> change) {
            change.accept(this);
            return this;
        }

        byte[] identification() {
            return new BitWriter().put(1, 8).text("vorbis").put(0, 32).put(channels, 8).put(rate, 32).put(0, 32).put(0, 32)
                    .put(0, 32).put(blockLog0, 4).put(blockLog1, 4).put(1, 8).bytes();
        }

        byte[] comment() {
            return new BitWriter().put(3, 8).text("vorbis").put(vendor.length(), 32).text(vendor).put(0, 32).put(1, 8).bytes();
        }

        public byte[] setup() {
            BitWriter w = new BitWriter().put(5, 8).text("vorbis").put(codebooks.size() - 1, 8);
            codebooks.forEach(c -> c.write(w));
            w.put(0, 6).put(0, 16); // one time-domain transform, 0
            w.put(floors - 1, 6);
            for (int i = 0; i < floors; i++) {
                w.put(1, 16).put(0, 5).put(0, 2).put(8, 4); // floor 1: no partitions, multiplier 1, range 256
            }
            w.put(residues.size() - 1, 6);
            residues.forEach(r -> r.write(w));
            List<Mapping> maps = mappings.isEmpty() ? List.of(Mapping.single(channels)) : mappings;
            w.put(maps.size() - 1, 6);
            maps.forEach(m -> m.write(w, channels));
            w.put(modes.length - 1, 6);
            for (int[] mode : modes) {
                w.put(mode[0], 1).put(0, 16).put(0, 16).put(mode[1], 8);
            }
            return w.put(1, 1).bytes();
        }

        /** An audio packet in mode 0 whose floors mark every channel unused. */
        byte[] audio() {
            BitWriter w = new BitWriter().put(0, 1).put(0, 32 - Integer.numberOfLeadingZeros(modes.length - 1));
            if (modes[0][0] == 1) {
                w.put(1, 1).put(1, 1);
            }
            for (int c = 0; c < channels; c++) {
                w.put(0, 1);
            }
            return w.bytes();
        }

        /** The stream: identification page, header pages, one page of audio packets. */
        public byte[] bytes() {
            List<List<byte[]>> pages = new ArrayList<>();
            pages.add(List.of(identification()));
            if (setupOnItsOwnPage) {
                pages.add(List.of(comment()));
                pages.add(List.of(setup()));
            } else {
                pages.add(List.of(comment(), setup()));
            }
            List<byte[]> audio = new ArrayList<>();
            for (int i = 0; i < audioPackets; i++) {
                audio.add(audio());
            }
            if (!audio.isEmpty()) {
                pages.add(audio);
            }
            int block = 1 << (modes[0][0] == 1 ? blockLog1 : blockLog0);
            return paged(pages, pageBytes, pageFlags, Math.max(0, audioPackets - 1) * (long) (block / 2));
        }
    }

    /**
     * Pages holding the given groups of packets, one group per page, a packet longer than
     * {@code pageBytes} going on in pages flagged as continued. The first page is flagged first,
     * the last last, with the granule position given; {@code flags} (by the index of the page
     * written) replaces the flags.
     */
    public static byte[] paged(List<List<byte[]>> groups, int pageBytes, int[] flags, long lastGranule) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        int sequence = 0;
        for (int g = 0; g < groups.size(); g++) {
            ByteArrayOutputStream lacing = new ByteArrayOutputStream(), body = new ByteArrayOutputStream();
            boolean continued = false;
            for (byte[] packet : groups.get(g)) {
                for (int at = 0; ; ) {
                    int size = Math.min(255, packet.length - at);
                    if (lacing.size() == 255 || body.size() + size > pageBytes && lacing.size() > 0) {
                        sequence = page(out, sequence, continued, false, sequence == 0, lacing, body, flags, 0);
                        continued = at > 0;
                    }
                    lacing.write(size);
                    body.write(packet, at, size);
                    at += size;
                    if (size < 255) {
                        break;
                    }
                }
            }
            boolean last = g == groups.size() - 1;
            sequence = page(out, sequence, continued, last, sequence == 0, lacing, body, flags, last ? lastGranule : 0);
        }
        return out.toByteArray();
    }

    private static int page(ByteArrayOutputStream out, int sequence, boolean continued, boolean last, boolean first,
            ByteArrayOutputStream lacing, ByteArrayOutputStream body, int[] flags, long granule) {
        int flag = (continued ? 1 : 0) | (first ? 2 : 0) | (last ? 4 : 0);
        if (flags != null && sequence < flags.length && flags[sequence] >= 0) {
            flag = flags[sequence];
        }
        ByteArrayOutputStream page = new ByteArrayOutputStream();
        page.writeBytes(new byte[] {'O', 'g', 'g', 'S', 0, (byte) flag});
        for (int i = 0; i < 8; i++) {
            page.write((int) (granule >>> (8 * i)));
        }
        page.writeBytes(new byte[] {0x34, 0x12, 0, 0});
        for (int i = 0; i < 4; i++) {
            page.write(sequence >>> (8 * i));
        }
        page.writeBytes(new byte[4]);
        page.write(lacing.size());
        page.writeBytes(lacing.toByteArray());
        page.writeBytes(body.toByteArray());
        byte[] bytes = page.toByteArray();
        int crc = crc(bytes);
        for (int i = 0; i < 4; i++) {
            bytes[22 + i] = (byte) (crc >>> (8 * i));
        }
        out.writeBytes(bytes);
        lacing.reset();
        body.reset();
        return sequence + 1;
    }

    /** Ogg's page checksum: CRC-32, polynomial 0x04c11db7, no reflection, initial value 0. */
    public static int crc(byte[] page) {
        int crc = 0;
        for (byte b : page) {
            crc ^= (b & 0xff) << 24;
            for (int k = 0; k < 8; k++) {
                crc = crc < 0 ? (crc << 1) ^ 0x04c11db7 : crc << 1;
            }
        }
        return crc;
    }

    /** The packets of a stream by Ogg lacing, as far as {@code count} of them. */
    public static List<byte[]> packets(byte[] stream, int count) {
        List<byte[]> packets = new ArrayList<>();
        ByteArrayOutputStream packet = new ByteArrayOutputStream();
        for (int page = 0; page + 27 <= stream.length && packets.size() < count; ) {
            int segments = stream[page + 26] & 0xff, body = page + 27 + segments;
            for (int s = 0; s < segments; s++) {
                int size = stream[page + 27 + s] & 0xff;
                packet.write(stream, body, size);
                body += size;
                if (size < 255) {
                    packets.add(packet.toByteArray());
                    packet.reset();
                }
            }
            page = body;
        }
        return packets;
    }

    /** The offset of each page of a stream. */
    public static int[] pageOffsets(byte[] stream) {
        int[] offsets = new int[0];
        for (int page = 0; page + 27 <= stream.length; ) {
            offsets = Arrays.copyOf(offsets, offsets.length + 1);
            offsets[offsets.length - 1] = page;
            int segments = stream[page + 26] & 0xff, body = page + 27 + segments;
            for (int s = 0; s < segments; s++) {
                body += stream[page + 27 + s] & 0xff;
            }
            page = body;
        }
        return offsets;
    }
}

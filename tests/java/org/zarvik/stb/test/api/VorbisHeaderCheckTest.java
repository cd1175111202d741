package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBVorbis;
import org.zarvik.stb.api.audio.VorbisComments;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.api.audio.VorbisException;
import org.zarvik.stb.api.audio.VorbisPushDecoder;
import org.zarvik.stb.host.Libc;
import org.zarvik.stb.test.support.ChildVm;
import org.zarvik.stb.test.support.CliRunner;
import org.zarvik.stb.test.support.OggCraft;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;
import org.zarvik.stb.test.support.TestSupport;
import org.zarvik.stb.test.support.VorbisStreams;

/**
 * The check of the comment and setup headers that the API makes before stb reads them: a comment
 * header over several pages passes, and hostile lengths and codebook sizes give exceptions
 * however the stream is opened.
 */
class VorbisHeaderCheckTest {
    static final Path COMMENTS = TestSupport.sourceDir().resolve("tests/fixtures/vorbis/comments.ogg");

    @Test
    void aCommentHeaderOverSeveralPagesOpensEveryWay() throws Exception {
        byte[] bytes = Files.readAllBytes(COMMENTS);
        short[] expected;
        try (NativeBytes ogg = new NativeBytes(bytes); NativeBlock out = new NativeBlock(16)) {
            int n = STBVorbis.nstb_vorbis_decode_memory(ogg.address, ogg.length, out.address + 8, 0, out.address);
            long buffer = NativeMemory.getAddress(out.address);
            expected = NativeMemory.getShorts(buffer, n);
            Libc.free(buffer);
        }
        List<VorbisComments> seen = new ArrayList<>();
        try (VorbisDecoder decoder = VorbisDecoder.open(COMMENTS)) {
            seen.add(decoder.comments());
            assertArrayEquals(expected, decoder.decodeRemaining().samples());
        }
        try (VorbisDecoder decoder = VorbisDecoder.open(bytes)) {
            seen.add(decoder.comments());
            assertArrayEquals(expected, decoder.decodeRemaining().samples());
        }
        try (VorbisPushDecoder decoder = VorbisPushDecoder.create()) {
            for (int at = 0; at < bytes.length && !decoder.headersRead(); at += 1000) {
                decoder.feed(bytes, at, Math.min(1000, bytes.length - at));
            }
            seen.add(decoder.comments());
        }
        for (VorbisComments comments : seen) {
            assertEquals(List.of("x".repeat(70000)), comments.valuesOf("PADDING"));
            assertEquals(List.of("comments"), comments.valuesOf("TITLE"));
        }
    }

    /**
     * Each length of the comment header (vendor, count, first comment) set to values that stb
     * would turn into negative or overflowing sizes, or just past the packet: every way of opening
     * gives a VorbisException. In a child JVM, since the faults they aim at lie inside stb.
     */
    @Test
    void hostileLengthsGiveExceptionsEveryWay() throws Exception {
        Path program = TestSupport.workDir("vorbis-comments").resolve("HostileLengths.java");
        Files.writeString(program, """
                import java.nio.file.*;
                import org.zarvik.stb.api.audio.*;

                public class HostileLengths {
                    static int u32(byte[] b, int at) {
                        return (b[at] & 0xff) | (b[at + 1] & 0xff) << 8 | (b[at + 2] & 0xff) << 16 | (b[at + 3] & 0xff) << 24;
                    }

                    static void put(byte[] b, int at, long v) {
                        for (int i = 0; i < 4; i++) { b[at + i] = (byte) (v >>> (8 * i)); }
                    }

                    public static void main(String[] args) throws Exception {
                        Path work = Path.of(args[0]);
                        int cases = 0;
                        for (int f = 1; f < args.length; f++) {
                            byte[] original = Files.readAllBytes(Path.of(args[f]));
                            int page = 58, body = page + 27 + (original[page + 26] & 0xff);
                            int vendorAt = body + 7, countAt = vendorAt + 4 + u32(original, vendorAt), firstAt = countAt + 4;
                            int packetLeft = original.length - body;
                            long[] values = {0x7fffffffL, 0x80000000L, 0xffffffffL, 0xfffffff8L, 0x40000000L, 0x1fffffffL, packetLeft + 1L};
                            for (int field : new int[] {vendorAt, countAt, firstAt}) {
                                for (long value : values) {
                                    byte[] bytes = original.clone();
                                    put(bytes, field, value);
                                    Path file = work.resolve("hostile.ogg");
                                    Files.write(file, bytes);
                                    String line = field + "=" + Long.toHexString(value);
                                    for (int way = 0; way < 3; way++) {
                                        try {
                                            if (way == 0) { VorbisDecoder.open(file).close(); }
                                            if (way == 1) { VorbisDecoder.open(bytes).close(); }
                                            if (way == 2) {
                                                try (VorbisPushDecoder p = VorbisPushDecoder.create()) {
                                                    for (int at = 0; at < bytes.length; at += 500) {
                                                        p.feed(bytes, at, Math.min(500, bytes.length - at));
                                                        p.headersRead();
                                                    }
                                                }
                                            }
                                            System.out.println(line + " way " + way + " opened");
                                        } catch (VorbisException e) {
                                            cases++;
                                        }
                                    }
                                }
                            }
                        }
                        System.out.println("exceptions " + cases);
                    }
                }
                """);
        ChildVm.Run run = CliRunner.java(null, List.of(), program.toString(), program.getParent().toString(),
                VorbisStreams.STEREO.path().toString(), COMMENTS.toString());
        assertEquals(0, run.status(), run.output());
        assertEquals("exceptions " + (2 * 3 * 7 * 3), run.output().strip(), "every hostile header is refused");
    }

    /**
     * The stereo fixture's first page, then a page with its comment packet and a setup packet of
     * one codebook: {@code entries} codewords of one length, the given dimensions and lookup type,
     * then zeros. stb reads no CRC when it opens a stream.
     */
    static byte[] withCodebook(int entries, int dimensions, int lookupType) {
        byte[] stereo = VorbisStreams.STEREO.bytes();
        OggCraft.BitWriter setup = new OggCraft.BitWriter().put(5, 8);
        for (char c : "vorbis".toCharArray()) {
            setup.put(c, 8);
        }
        int lengthBits = 32 - Integer.numberOfLeadingZeros(entries - 1);
        setup.put(0, 8).put(0x564342, 24).put(dimensions, 16).put(entries, 24).put(1, 1).put(lengthBits - 1, 5)
                .put(entries, 32 - Integer.numberOfLeadingZeros(entries)).put(lookupType, 4).put(0, 32).put(0, 32)
                .put(7, 4).put(0, 1).put(0, 8 * 64);
        List<byte[]> page = List.of(OggCraft.packets(stereo, 2).get(1), setup.bytes());
        ByteArrayOutputStream lacing = new ByteArrayOutputStream(), body = new ByteArrayOutputStream();
        for (byte[] packet : page) {
            int size = packet.length;
            for (; size >= 255; size -= 255) {
                lacing.write(255);
            }
            lacing.write(size);
            body.writeBytes(packet);
        }
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        out.write(stereo, 0, 58);
        out.write(stereo, 0, 4); // OggS
        out.writeBytes(new byte[10]); // version, flags, granule position
        out.write(stereo, 14, 4); // serial number
        out.writeBytes(new byte[] {1, 0, 0, 0, 0, 0, 0, 0}); // sequence number, CRC
        out.write(lacing.size());
        out.writeBytes(lacing.toByteArray());
        out.writeBytes(body.toByteArray());
        return out.toByteArray();
    }

    /**
     * Codebooks whose lookup tables overflow stb's int sizes. The first wrote past the decoder's
     * memory area and crashed the VM through the API's first version (libc would have refused the
     * wrapped size); each must give a VorbisException every way. In a child JVM.
     */
    @Test
    void hugeCodebooksGiveExceptionsEveryWay() throws Exception {
        Path work = TestSupport.workDir("vorbis-codebooks");
        int[][] cases = {{65536, 32767, 2}, {65536, 16384, 2}, {16384, 65535, 1}, {131072, 8192, 1}};
        List<String> args = new ArrayList<>();
        for (int[] c : cases) {
            Path file = work.resolve("codebook-" + c[0] + "x" + c[1] + "-" + c[2] + ".ogg");
            Files.write(file, withCodebook(c[0], c[1], c[2]));
            args.add(file.toString());
        }
        Path program = work.resolve("Codebooks.java");
        Files.writeString(program, """
                import java.nio.file.*;
                import org.zarvik.stb.api.audio.*;

                public class Codebooks {
                    public static void main(String[] args) throws Exception {
                        for (String name : args) {
                            byte[] bytes = Files.readAllBytes(Path.of(name));
                            for (int way = 0; way < 3; way++) {
                                try {
                                    if (way == 0) { VorbisDecoder.open(Path.of(name)).close(); }
                                    if (way == 1) { VorbisDecoder.open(bytes).close(); }
                                    if (way == 2) {
                                        try (VorbisPushDecoder p = VorbisPushDecoder.create()) { p.feed(bytes); p.headersRead(); }
                                    }
                                    System.out.println(name + " way " + way + " opened");
                                } catch (VorbisException e) {
                                    System.out.println(e.getMessage());
                                }
                            }
                        }
                    }
                }
                """);
        args.add(0, program.toString());
        ChildVm.Run run = CliRunner.java(null, List.of(), args.toArray(String[]::new));
        assertEquals(0, run.status(), run.output());
        String[] lines = run.output().strip().split("\n");
        assertEquals(3 * cases.length, lines.length, run.output());
        for (String line : lines) {
            assertTrue(line.contains("VORBIS_invalid_setup (codebook 0 has ") && line.contains("lookup values"), line);
        }
    }

    @Test
    void anOrdinaryCodebookOfTheSameShapePassesTheCheck() {
        // 65536 entries of one dimension: stb reads the codebook and stops later, at the zeroed floors
        VorbisException e = assertThrows(VorbisException.class, () -> VorbisDecoder.open(withCodebook(65536, 1, 2)));
        assertEquals("VORBIS_feature_not_supported", e.errorName());
    }
}

package org.zarvik.stb.test;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBVorbis;
import org.zarvik.stb.api.audio.VorbisComments;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.api.audio.VorbisPushDecoder;
import org.zarvik.stb.host.Libc;
import org.zarvik.stb.test.TestSupport.NativeBlock;
import org.zarvik.stb.test.TestSupport.NativeBytes;

/**
 * The check of the comment header's lengths that the API makes before stb reads them: a header
 * over several pages passes, and hostile lengths give exceptions however the stream is opened.
 */
class VorbisCommentHeaderTest {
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
        CliRunner.Run run = CliRunner.java(null, List.of(), program.toString(), program.getParent().toString(),
                VorbisStreams.STEREO.path().toString(), COMMENTS.toString());
        assertEquals(0, run.status(), run.output());
        assertEquals("exceptions " + (2 * 3 * 7 * 3), run.output().strip(), "every hostile header is refused");
    }
}

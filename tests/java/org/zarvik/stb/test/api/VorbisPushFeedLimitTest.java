package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.nio.ByteBuffer;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import java.util.function.Consumer;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.api.audio.VorbisPushDecoder;
import org.zarvik.stb.test.support.EndlessOgg;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.OggCraft;
import org.zarvik.stb.test.support.TestSupport;
import org.zarvik.stb.test.support.VorbisStreams;

/**
 * The push decoder holds at most its limit of bytes fed and not yet used: endless data that
 * makes no stream fails the feed that would pass it, and leaves the decoder usable; valid streams
 * fed in small pieces, in Ogg's largest pages, or with an audio packet of megabytes decode as the
 * in-memory decoder does.
 */
class VorbisPushFeedLimitTest {
    static final int PIECE = 64 * 1024;

    /** The decoder's frames over the bytes, fed in pieces of {@code piece} with the frames taken between feeds. */
    static float[] pushedChannel0(VorbisPushDecoder decoder, byte[] bytes, int piece) {
        List<float[]> frames = new ArrayList<>();
        for (int at = 0; at < bytes.length; at += piece) {
            decoder.feed(bytes, at, Math.min(piece, bytes.length - at));
            assertTrue(decoder.heldBytes() <= decoder.heldLimit(), decoder.heldBytes() + " bytes held");
            for (float[][] frame; (frame = decoder.nextFrame()) != null; ) {
                frames.add(frame[0]);
            }
        }
        float[] out = new float[frames.stream().mapToInt(f -> f.length).sum()];
        int at = 0;
        for (float[] frame : frames) {
            System.arraycopy(frame, 0, out, at, frame.length);
            at += frame.length;
        }
        return out;
    }

    /** The in-memory decoder's frames over the bytes. */
    static float[] inMemoryChannel0(byte[] bytes) {
        try (VorbisStreams.Decoder d = new VorbisStreams.Decoder(bytes)) {
            return VorbisStreams.decodeFrames(d.handle, 1)[0];
        }
    }

    /** A feeder of endless bytes that make no stream, after what it feeds first. */
    record Endless(String name, Consumer<VorbisPushDecoder> first, boolean takeFrames) {
        @Override
        public String toString() {
            return name;
        }
    }

    @Test
    void endlessBytesThatMakeNoStreamFailTheFeedPastTheLimitAndTakeNothing() {
        byte[] stream = VorbisStreams.LONG.bytes(); // pages enough to resume on after a flush
        byte[][] pages = EndlessOgg.pages(stream);
        int headerBytes = Arrays.stream(pages, 0, EndlessOgg.headerPages(pages)).mapToInt(p -> p.length).sum();
        List<Endless> rows = List.of(
                new Endless("garbage from the first byte, nothing asked", d -> {}, false),
                new Endless("garbage after the headers, frames asked between feeds", d -> {
                    d.feed(stream, 0, headerBytes);
                    assertTrue(d.headersRead());
                }, true),
                new Endless("a stream's first page, then garbage", d -> d.feed(pages[0]), false));
        Random random = new Random(5);
        byte[] garbage = new byte[PIECE];
        for (Endless row : rows) {
            try (VorbisPushDecoder decoder = VorbisPushDecoder.create()) {
                int limit = decoder.heldLimit();
                assertEquals(VorbisPushDecoder.MAX_PACKET_BYTES + 2 * 65_307, limit, "the default budget's limit");
                row.first().accept(decoder);
                IllegalStateException refused = null;
                for (long fed = 0; refused == null; fed += PIECE) {
                    assertTrue(fed <= limit + PIECE, row + ": " + fed + " bytes fed without a refusal");
                    random.nextBytes(garbage);
                    int before = decoder.heldBytes();
                    try {
                        decoder.feed(garbage);
                        if (row.takeFrames()) {
                            assertEquals(null, decoder.nextFrame(), row + ": a frame from garbage");
                        }
                    } catch (IllegalStateException e) {
                        refused = e;
                        assertEquals(before, decoder.heldBytes(), row + ": the refused feed took nothing");
                        assertTrue(before + PIECE > limit && before <= limit, row + ": refused at " + before);
                        String message = e.getMessage();
                        for (String part : List.of("feeding " + PIECE + " bytes", "hold " + (before + PIECE),
                                "limit of " + limit, "nextFrame", "flush()")) {
                            assertTrue(message.contains(part), row + ": '" + part + "' in: " + message);
                        }
                    }
                }
                // the ByteBuffer feed is refused the same way, and leaves the buffer where it was
                ByteBuffer buffer = ByteBuffer.wrap(garbage);
                assertThrows(IllegalStateException.class, () -> decoder.feed(buffer), row.toString());
                assertEquals(0, buffer.position(), row + ": buffer position");

                // flushed, the decoder takes a stream again
                decoder.flush();
                assertEquals(0, decoder.heldBytes());
                if (row.takeFrames()) {
                    decoder.feed(Arrays.copyOfRange(stream, headerBytes, stream.length));
                    assertNotNull(decoder.nextFrame(), row + ": frames after the flush");
                } else {
                    assertArrayEquals(inMemoryChannel0(stream), pushedChannel0(decoder, stream, 4096), row + ": samples");
                }
            }
        }
    }

    @Test
    void theLimitIsTheBudgetWhenLargerAndHoldsExactly() {
        int budget = 16 << 20;
        try (VorbisPushDecoder decoder = VorbisPushDecoder.create(budget)) {
            int limit = decoder.heldLimit();
            assertEquals(budget + VorbisPushDecoder.FEED_SLACK_BYTES, limit);
            decoder.feed(new byte[limit - 1]);
            decoder.feed(ByteBuffer.allocateDirect(1));
            assertEquals(limit, decoder.heldBytes());
            assertThrows(IllegalStateException.class, () -> decoder.feed(new byte[1]));
            decoder.feed(new byte[0]);
            assertEquals(limit, decoder.heldBytes());
        }
        try (VorbisPushDecoder decoder = VorbisPushDecoder.create(VorbisDecoder.MAX_MEMORY_BUDGET)) {
            assertEquals(Integer.MAX_VALUE - 8, decoder.heldLimit(), "the largest budget's limit");
        }
        VorbisPushDecoder closed = VorbisPushDecoder.create();
        closed.close();
        assertThrows(IllegalStateException.class, closed::heldLimit);
    }

    @Test
    void validStreamsInSmallPiecesLargestPagesAndAPacketOfMegabytes() {
        byte[] comments = Fonts.read(TestSupport.sourceDir().resolve("tests/fixtures/vorbis/comments.ogg"));
        // a 70,000-byte comment on a page of 65,307 bytes, Ogg's largest, and the next
        assertTrue(Arrays.stream(EndlessOgg.pages(comments)).anyMatch(p -> p.length == 65_307), "a page of 65,307 bytes");
        byte[] megabytePacket = withLargeAudioPacket(3 << 20);
        Object[][] rows = {
            {"the comment header over largest pages, in pieces of 7 bytes", comments, 7},
            {"the comment header over largest pages, a page a piece", comments, 65_307},
            {"in pieces of two largest pages", VorbisStreams.LONG.bytes(), VorbisPushDecoder.FEED_SLACK_BYTES},
            {"a 3 MiB audio packet over 49 pages, in pieces of a page", megabytePacket, 65_307},
            {"a 3 MiB audio packet, the whole stream in one piece", megabytePacket, megabytePacket.length}};
        for (Object[] row : rows) {
            byte[] bytes = (byte[]) row[1];
            try (VorbisPushDecoder decoder = VorbisPushDecoder.create()) {
                float[] pushed = pushedChannel0(decoder, bytes, (int) row[2]);
                assertTrue(pushed.length > 0, row[0] + ": frames");
                assertArrayEquals(inMemoryChannel0(bytes), pushed, row[0] + ": samples");
            }
        }
    }

    /** A crafted stream whose second audio packet is padded to {@code size} bytes (stb reads what it needs of it). */
    static byte[] withLargeAudioPacket(int size) {
        OggCraft.Stream crafted = new OggCraft.Stream().with(s -> s.audioPackets = 4);
        List<byte[]> packets = OggCraft.packets(crafted.bytes(), 7);
        ByteArrayOutputStream padded = new ByteArrayOutputStream();
        padded.writeBytes(packets.get(4));
        padded.writeBytes(new byte[size - packets.get(4).length]);
        List<byte[]> audio = new ArrayList<>(packets.subList(3, 7));
        audio.set(1, padded.toByteArray());
        int block = 1 << crafted.blockLog0;
        return OggCraft.paged(List.of(List.of(packets.get(0)), List.of(packets.get(1), packets.get(2)), audio),
                255 * 255, null, 3L * (block / 2));
    }
}

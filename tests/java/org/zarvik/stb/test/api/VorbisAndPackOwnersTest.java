package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.List;
import java.util.function.Consumer;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.api.audio.VorbisPushDecoder;
import org.zarvik.stb.api.pack.RectPacker;
import org.zarvik.stb.api.pack.RectSize;
import org.zarvik.stb.test.support.VorbisStreams;

/**
 * The owners of the Vorbis, push and packing families close once and refuse use afterwards: the
 * raw natives crashed on a Vorbis decoder closed twice or read after close.
 */
class VorbisAndPackOwnersTest {
    static <T extends AutoCloseable> void closesOnceAndRefusesUse(T owner, List<Consumer<T>> uses) throws Exception {
        for (Consumer<T> use : uses) {
            use.accept(owner); // works while open
        }
        owner.close();
        owner.close();
        for (Consumer<T> use : uses) {
            IllegalStateException e = assertThrows(IllegalStateException.class, () -> use.accept(owner));
            assertTrue(e.getMessage().contains("closed"), e.getMessage());
        }
    }

    static final List<Consumer<VorbisDecoder>> DECODER_USES = List.of(VorbisDecoder::info, VorbisDecoder::comments,
            VorbisDecoder::lengthInSamples, VorbisDecoder::position, d -> d.seek(100), d -> d.seekFrame(100),
            VorbisDecoder::seekStart, VorbisDecoder::readFrame, d -> d.readInterleaved(new short[64]),
            d -> d.readInterleaved(new float[64]), d -> d.read(new float[][] {new float[8]}, 0, 8),
            d -> d.read(new short[][] {new short[8]}, 0, 8), VorbisDecoder::decodeRemaining);

    @Test
    void pullDecodersFromMemoryAndFromFiles() throws Exception {
        closesOnceAndRefusesUse(VorbisDecoder.open(VorbisStreams.STEREO.bytes()), DECODER_USES);
        closesOnceAndRefusesUse(VorbisDecoder.open(VorbisStreams.LONG.path()), DECODER_USES);
    }

    @Test
    void pushDecoders() throws Exception {
        VorbisPushDecoder decoder = VorbisPushDecoder.create();
        byte[] bytes = VorbisStreams.MONO.bytes();
        closesOnceAndRefusesUse(decoder, List.of(d -> d.feed(bytes, 0, 100), VorbisPushDecoder::headersRead,
                VorbisPushDecoder::nextFrame, VorbisPushDecoder::position, VorbisPushDecoder::heldBytes,
                d -> d.feed(java.nio.ByteBuffer.wrap(bytes, 100, bytes.length - 100)), VorbisPushDecoder::info,
                VorbisPushDecoder::comments, VorbisPushDecoder::flush));
    }

    @Test
    void rectanglePackers() throws Exception {
        closesOnceAndRefusesUse(new RectPacker(64, 64), List.of(p -> p.pack(List.of(new RectSize(3, 3))),
                p -> p.pack(new int[] {1}, new int[] {2}), p -> p.setHeuristic(org.zarvik.stb.api.pack.PackHeuristic.BEST_FIT),
                p -> p.setAllowOutOfMemory(true), RectPacker::reset));
    }

    @Test
    void closingFromAnotherThreadWhileDecodingIsSafe() throws Exception {
        for (int round = 0; round < 20; round++) {
            VorbisDecoder decoder = VorbisDecoder.open(VorbisStreams.LONG.bytes());
            Thread reader = new Thread(() -> {
                try {
                    while (decoder.readFrame() != null) {
                        // decode until closed
                    }
                } catch (IllegalStateException closed) {
                    // the close came first
                }
            });
            reader.start();
            Thread.sleep(round % 3);
            decoder.close();
            reader.join();
        }
    }
}

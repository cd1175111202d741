package org.zarvik.stb.test.api;

import static org.zarvik.stb.test.support.Mistakes.mistake;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.api.audio.VorbisException;
import org.zarvik.stb.api.audio.VorbisPushDecoder;
import org.zarvik.stb.test.support.Mistakes;
import org.zarvik.stb.test.support.TestSupport;
import org.zarvik.stb.test.support.VorbisStreams;

/**
 * Honest mistakes with the Vorbis API, each of which used to be one call away from a crash or a
 * silent wrong result through the raw natives: every one gives its exception, with a message
 * that names the value and the limit.
 */
class VorbisMistakesTest {
    static VorbisDecoder stereo;
    static VorbisPushDecoder pushWithoutHeaders;

    @BeforeAll
    static void open() {
        stereo = VorbisDecoder.open(VorbisStreams.STEREO.bytes());
        pushWithoutHeaders = VorbisPushDecoder.create();
        pushWithoutHeaders.feed(Arrays.copyOf(VorbisStreams.STEREO.bytes(), 30));
    }

    @AfterAll
    static void close() {
        stereo.close();
        pushWithoutHeaders.close();
    }

    static Stream<Arguments> mistakes() {
        Path missing = TestSupport.workDir("vorbis-mistakes").resolve("missing.ogg");
        Path directory = TestSupport.workDir("vorbis-mistakes");
        byte[] bytes = VorbisStreams.STEREO.bytes();
        return Stream.of(
                mistake("a null path", NullPointerException.class, "file", () -> VorbisDecoder.open((Path) null)),
                mistake("a missing file", java.nio.file.NoSuchFileException.class, "missing.ogg", () -> {
                    Files.deleteIfExists(missing);
                    VorbisDecoder.open(missing);
                }),
                mistake("a directory", java.nio.file.FileSystemException.class, "vorbis-mistakes: is a directory",
                        () -> VorbisDecoder.open(directory)),
                mistake("a null array", NullPointerException.class, "stream", () -> VorbisDecoder.open((byte[]) null)),
                mistake("no bytes at all", VorbisException.class, "VORBIS_", () -> VorbisDecoder.open(new byte[0])),
                mistake("text instead of Ogg", VorbisException.class, "VORBIS_missing_capture_pattern",
                        () -> VorbisDecoder.open("not an ogg file".getBytes())),
                mistake("headers cut short", VorbisException.class, "VORBIS_", () -> VorbisDecoder.open(Arrays.copyOf(bytes, 200))),
                mistake("17 channels", VorbisException.class, "VORBIS_too_many_channels",
                        () -> VorbisDecoder.open(VorbisStreams.SEVENTEEN.path())),
                mistake("a budget of 0", IllegalArgumentException.class, "memory budget 0 is outside 4096..2147483640",
                        () -> VorbisDecoder.open(bytes, 0)),
                mistake("a negative push budget", IllegalArgumentException.class, "memory budget -1 is outside",
                        () -> VorbisPushDecoder.create(-1)),
                mistake("an array shorter than a frame", IllegalArgumentException.class, "length 1 holds no whole frame of 2 channels",
                        () -> stereo.readInterleaved(new short[1])),
                mistake("a count past the array", IndexOutOfBoundsException.class, "range [0, 0 + 11) is outside [0, 10)",
                        () -> stereo.readInterleaved(new short[10], 0, 11)),
                mistake("a negative offset", IndexOutOfBoundsException.class, "range [-2",
                        () -> stereo.readInterleaved(new float[10], -2, 4)),
                mistake("0 channels", IllegalArgumentException.class, "channels 0 is outside 1..16",
                        () -> stereo.readInterleaved(0, new short[10], 0, 10)),
                mistake("17 channels asked for", IllegalArgumentException.class, "channels 17 is outside 1..16",
                        () -> stereo.readInterleaved(17, new short[100], 0, 100)),
                mistake("no channel arrays", IllegalArgumentException.class, "channel arrays 0 is outside 1..16",
                        () -> stereo.read(new float[0][], 0, 1)),
                mistake("a null channel array", NullPointerException.class, "destination[1]",
                        () -> stereo.read(new float[][] {new float[4], null}, 0, 4)),
                mistake("a channel array too short", IndexOutOfBoundsException.class, "is outside [0, 3)",
                        () -> stereo.read(new short[][] {new short[8], new short[3]}, 0, 8)),
                mistake("no samples asked for", IllegalArgumentException.class, "length 0 asks for no samples",
                        () -> stereo.read(new float[][] {new float[4]}, 0, 0)),
                mistake("a negative seek", IllegalArgumentException.class, "sample -1 is outside 0..4294967295",
                        () -> stereo.seek(-1)),
                mistake("a seek beyond 32 bits", IllegalArgumentException.class, "sample 4294967296 is outside",
                        () -> stereo.seekFrame(1L << 32)),
                mistake("a seek past the end", VorbisException.class, "to sample 50000: VORBIS_seek_invalid",
                        () -> stereo.seek(50000)),
                mistake("feeding null", NullPointerException.class, "bytes", () -> pushWithoutHeaders.feed((byte[]) null)),
                mistake("feeding past the array", IndexOutOfBoundsException.class, "range [5, 5 + 10) is outside [0, 8)",
                        () -> pushWithoutHeaders.feed(new byte[8], 5, 10)),
                mistake("info before the headers", IllegalStateException.class, "headers are not complete yet: 30 bytes fed",
                        () -> pushWithoutHeaders.info()),
                mistake("pushing text", VorbisException.class, "reading the stream headers: VORBIS_missing_capture_pattern", () -> {
                    try (VorbisPushDecoder push = VorbisPushDecoder.create()) {
                        push.feed("no Ogg page here, only words".getBytes());
                        push.nextFrame();
                    }
                }));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("mistakes")
    void eachMistakeGivesItsException(String what, Class<? extends Throwable> type, String message, Executable call) {
        Mistakes.assertGivesItsException(what, type, message, call);
    }
}

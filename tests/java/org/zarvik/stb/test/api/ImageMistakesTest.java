package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.ByteBuffer;
import java.nio.ReadOnlyBufferException;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.concurrent.Executor;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.image.AnimatedImage;
import org.zarvik.stb.api.image.DecodeLimitException;
import org.zarvik.stb.api.image.DecoderSettings;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.ImageWriter;
import org.zarvik.stb.api.image.PixelData;
import org.zarvik.stb.api.image.PixelLayout;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.api.image.ResizeDataType;
import org.zarvik.stb.api.image.Resizer;
import org.zarvik.stb.api.image.WriterSettings;
import org.zarvik.stb.api.image.Zlib;
import org.zarvik.stb.test.reliability.ApiMisuseInChild;
import org.zarvik.stb.test.support.TestSupport;

/**
 * Honest mistakes with the image API, each of which must end in its exception with a message that
 * names the value and the limit, never in a crash of the VM.
 */
class ImageMistakesTest {
    private static final ImageDecoder DECODER = ImageDecoder.standard();
    private static final byte[] PNG = ApiSamples.pngRgba(4, 3);
    private static final String LIMIT = "exceeds the decoder's limit of 178956970 pixels";
    private static final Executor INLINE = Runnable::run;

    private static Image closedImage() {
        Image image = DECODER.decode(PNG);
        image.close();
        return image;
    }

    private static Image image16() {
        return DECODER.decode(PNG, PixelType.UINT16, 4);
    }

    /** A PSD header (version 1, 4 x 4, 8-bit RGB) with the given channel count, and some bytes after it. */
    static byte[] psdHeader(int channels) {
        return ByteBuffer.allocate(90).put("8BPS".getBytes(java.nio.charset.StandardCharsets.US_ASCII))
                .putShort((short) 1).put(new byte[6]).putShort((short) channels).putInt(4).putInt(4)
                .putShort((short) 8).putShort((short) 3).array();
    }

    /** A Softimage PIC header of the given sides, and some bytes after it. */
    static byte[] picHeader(int width, int height) {
        return ByteBuffer.allocate(128).putInt(0x5380f634).put(new byte[88]).putShort((short) width)
                .putShort((short) height).array();
    }

    static Stream<Arguments> mistakes() {
        byte[] jpeg = ApiSamples.jpegRgb(16, 16);
        return Stream.of(
                // decoding
                mistake("null data", () -> DECODER.decode((byte[]) null), NullPointerException.class, "data"),
                mistake("null type", () -> DECODER.decode(PNG, null, 4), NullPointerException.class, "type"),
                mistake("null path", () -> DECODER.decode((Path) null, PixelType.UINT8, 0),
                        NullPointerException.class, "path"),
                mistake("channel count 5", () -> DECODER.decode(PNG, PixelType.UINT8, 5),
                        IllegalArgumentException.class, "channels 5 is outside 0..4"),
                mistake("channel count -1", () -> DECODER.decode(ByteBuffer.wrap(PNG), PixelType.FLOAT, -1),
                        IllegalArgumentException.class, "channels -1 is outside 0..4"),
                mistake("GIF channel count 5", () -> DECODER.decodeFrames(ApiSamples.threeFrameGif(), 5),
                        IllegalArgumentException.class, "channels 5 is outside 0..4"),
                mistake("half floats are not decoded", () -> DECODER.decode(PNG, PixelType.HALF_FLOAT, 0),
                        IllegalArgumentException.class, "HALF_FLOAT cannot be decoded"),
                mistake("bytes of no format", () -> DECODER.decode(new byte[] {1, 2, 3, 4, 5, 6, 7, 8}),
                        StbException.class, "cannot decode image: Image not of any known type, or corrupt"),
                mistake("empty data", () -> DECODER.decode(new byte[0]),
                        StbException.class, "Image not of any known type, or corrupt"),
                mistake("PNG cut in its pixel data", () -> DECODER.decode(Arrays.copyOf(PNG, PNG.length - 20)),
                        StbException.class, "cannot decode image: Corrupt PNG"),
                mistake("JPEG cut inside its header", () -> DECODER.decode(Arrays.copyOf(jpeg, 100)),
                        StbException.class, "cannot decode image: Image not of any known type, or corrupt"),
                mistake("no such file", () -> DECODER.decode(Path.of("/nonexistent/image.png"), PixelType.UINT8, 0),
                        NoSuchFileException.class, "/nonexistent/image.png"),
                mistake("a directory", () -> DECODER.decode(TestSupport.sourceDir(), PixelType.UINT8, 0),
                        java.io.IOException.class, ""),
                mistake("HDR cut after its size line", () -> DECODER.decode(ApiSamples.hdrCutAtWidth()),
                        StbException.class, "cannot decode image: its header gives a size of 0 x 3"),
                // headers stb's probe refuses without a message: the API reads the reason from them
                mistake("PSD of 17 channels", () -> DECODER.decode(psdHeader(17)),
                        StbException.class, "cannot decode image: PSD of 17 channels: stb reads at most 16"),
                mistake("PIC taller than stb's bound for its width", () -> DECODER.decode(picHeader(65535, 4097)),
                        StbException.class, "PIC of 65535 x 4097: stb reads at most 2^28 / width rows (4096 at this"),
                mistake("GIF decoder on a PNG", () -> DECODER.decodeFrames(PNG, 0),
                        StbException.class, "cannot decode GIF: Image was not as a gif type."),
                mistake("pixel limit 0", () -> DECODER.withMaxPixels(0), IllegalArgumentException.class,
                        "maxPixels 0 is outside 1.."),
                // decompression bombs, refused from the header before stb allocates
                mistake("BMP bomb", () -> DECODER.decode(ApiSamples.reliability("bomb_bmp_30000x8000.bmp")),
                        DecodeLimitException.class, "30000 x 8000 = 240000000 pixels " + LIMIT),
                mistake("TGA bomb", () -> DECODER.decode(ApiSamples.reliabilityPath("bomb_tga_30000x8000.tga"),
                        PixelType.FLOAT, 4), DecodeLimitException.class, "30000 x 8000 = 240000000 pixels " + LIMIT),
                mistake("RLE TGA bomb", () -> DECODER.decode(
                        ByteBuffer.wrap(ApiSamples.reliability("bomb_tgarle_30000x8000.tga")), PixelType.UINT16, 0),
                        DecodeLimitException.class, LIMIT),
                mistake("PSD bomb", () -> DECODER.decode(ApiSamples.reliability("bomb_psd_20000x20000.psd")),
                        DecodeLimitException.class, "20000 x 20000 = 400000000 pixels " + LIMIT),
                mistake("GIF bomb decoded as one image",
                        () -> DECODER.decode(ApiSamples.reliability("bomb_gif_10000x10000.gif")),
                        DecodeLimitException.class, "GIF of 10000 x 10000 with 1 frame takes 3 canvases"),
                mistake("GIF bomb decoded as frames",
                        () -> DECODER.decodeFrames(ApiSamples.reliability("bomb_gif_10000x10000.gif"), 4),
                        DecodeLimitException.class, LIMIT),
                // writing
                mistake("null pixels", () -> PixelData.of((byte[]) null, 1, 1, 4), NullPointerException.class,
                        "pixels"),
                mistake("channel count 0", () -> PixelData.of(new byte[16], 2, 2, 0),
                        IllegalArgumentException.class, "channels 0 is outside 1..4"),
                mistake("channel count 5", () -> PixelData.of(new byte[80], 4, 4, 5),
                        IllegalArgumentException.class, "channels 5 is outside 1..4"),
                mistake("width larger than the buffer", () -> PixelData.of(new byte[12], 4, 1, 4),
                        IllegalArgumentException.class, "pixel data holds 12 values; 4 x 1 x 4 channels needs 16"),
                mistake("stride too small", () -> PixelData.of(new byte[16], 0, 2, 2, 4, 7),
                        IllegalArgumentException.class, "strideBytes 7 is smaller than a row of 2 pixels x 4"),
                mistake("stride past the end", () -> PixelData.of(new byte[19], 0, 2, 2, 4, 12),
                        IllegalArgumentException.class, "pixel data holds 19 values; 2 x 2 x 4 channels at a stride of 12 needs 20"),
                mistake("offset past the end", () -> PixelData.of(new byte[4], 5, 1, 1, 1, 1),
                        IndexOutOfBoundsException.class, "outside [0, 4)"),
                mistake("buffer shorter than described", () -> PixelData.of(ByteBuffer.allocateDirect(10), 2, 2, 3, 6),
                        IllegalArgumentException.class, "holds 10 values"),
                mistake("HDR from 8-bit pixels", () -> ImageWriter.HDR.encode(PixelData.of(new byte[4], 1, 1, 4)),
                        IllegalArgumentException.class, "HDR is written from FLOAT pixels; these are UINT8"),
                mistake("PNG from floats", () -> ImageWriter.PNG.encode(PixelData.ofFloats(new float[3], 1, 1, 3)),
                        IllegalArgumentException.class, "PNG is written from UINT8 pixels; these are FLOAT"),
                mistake("PNG from 16-bit pixels", () -> {
                    try (Image image = image16()) {
                        ImageWriter.PNG.encode(image);
                    }
                }, IllegalArgumentException.class, "these are UINT16"),
                mistake("JPEG wider than its header holds",
                        () -> ImageWriter.jpeg(90).encode(PixelData.of(new byte[70000], 70000, 1, 1)),
                        IllegalArgumentException.class, "width 70000 is outside 1..65535"),
                mistake("JPEG quality 0", () -> ImageWriter.jpeg(0), IllegalArgumentException.class,
                        "quality 0 is outside 1..100"),
                mistake("unknown extension", () -> ImageWriter.forPath(Path.of("out.gif")),
                        IllegalArgumentException.class, "cannot tell the image format of out.gif"),
                mistake("PNG level 101", () -> WriterSettings.setPngCompressionLevel(101),
                        IllegalArgumentException.class, "level 101 is outside 0..100"),
                // resizing
                mistake("resize to width 0", () -> {
                    try (Image image = DECODER.decode(PNG)) {
                        Resizer.standard().resize(image, 0, 5);
                    }
                }, IllegalArgumentException.class, "width 0 is outside 1.."),
                mistake("resize to a column taller than stb's dimensions", () -> {
                    try (Image image = DECODER.decode(PNG)) {
                        Resizer.standard().resize(image, 1, 1 << 29);
                    }
                }, IllegalArgumentException.class, "height 536870912 is outside 1..16777216"),
                mistake("a buffer of 1 x 2^30 pixels shrunk", () -> Resizer.standard().resize(ByteBuffer.allocateDirect(16),
                        1, 1 << 30, 1, PixelLayout.ONE_CHANNEL, ResizeDataType.UINT8_LINEAR, 1, 1),
                        IllegalArgumentException.class, "height 1073741824 is outside 1..16777216"),
                mistake("GIF frames past stb's int block with the pixel limit off",
                        () -> DECODER.withMaxPixels(Long.MAX_VALUE).decodeFrames(ApiMisuseInChild.onePixelFrames(4096, 4096, 40), 4),
                        DecodeLimitException.class, "2684354560 bytes of RGBA frames; stb_image holds at most 2147483647"),
                mistake("RGB pixels resized as RGBA", () -> Resizer.standard().resize(ByteBuffer.allocateDirect(48),
                        4, 4, 16, PixelLayout.RGBA, ResizeDataType.UINT8_SRGB, 2, 2),
                        IllegalArgumentException.class, "pixels holds 48 bytes; 4 x 4 RGBA pixels of UINT8_SRGB"),
                mistake("resize stride too small", () -> Resizer.standard().resize(ByteBuffer.allocate(64), 4, 4, 8,
                        PixelLayout.RGBA, ResizeDataType.UINT8_SRGB, 2, 2),
                        IllegalArgumentException.class, "strideBytes 8 is smaller than a row of 4 RGBA pixels"),
                mistake("float pixels too few", () -> Resizer.standard().resize(ByteBuffer.allocate(63), 4, 4, 16,
                        PixelLayout.ONE_CHANNEL, ResizeDataType.FLOAT, 2, 2),
                        IllegalArgumentException.class, "need 64"),
                mistake("null layout", () -> Resizer.standard().resize(ByteBuffer.allocate(64), 4, 4, 16, null,
                        ResizeDataType.UINT8_SRGB, 2, 2), NullPointerException.class, "layout"),
                mistake("resize into a heap buffer", () -> Resizer.standard().resizeInto(ByteBuffer.allocateDirect(64),
                        4, 4, 16, PixelLayout.RGBA, ResizeDataType.UINT8_SRGB, ByteBuffer.allocate(16), 2, 2, 8),
                        IllegalArgumentException.class, "destination is a heap buffer; stb writes into a direct buffer only"),
                mistake("resize into a read-only buffer", () -> Resizer.standard().resizeInto(
                        ByteBuffer.allocateDirect(64), 4, 4, 16, PixelLayout.RGBA, ResizeDataType.UINT8_SRGB,
                        ByteBuffer.allocateDirect(16).asReadOnlyBuffer(), 2, 2, 8), ReadOnlyBufferException.class, ""),
                mistake("resize into too small a buffer", () -> Resizer.standard().resizeInto(
                        ByteBuffer.allocateDirect(64), 4, 4, 16, PixelLayout.RGBA, ResizeDataType.UINT8_SRGB,
                        ByteBuffer.allocateDirect(19), 2, 2, 12, INLINE, 2), IllegalArgumentException.class,
                        "destination holds 19 bytes; 2 x 2 RGBA pixels of UINT8_SRGB at a stride of 12 need 20"),
                mistake("resize destination stride too small", () -> Resizer.standard().resizeInto(
                        ByteBuffer.allocateDirect(64), 4, 4, 16, PixelLayout.RGBA, ResizeDataType.UINT8_SRGB,
                        ByteBuffer.allocateDirect(64), 2, 2, 7), IllegalArgumentException.class,
                        "destinationStrideBytes 7 is smaller than a row of 2 RGBA pixels of UINT8_SRGB = 8 bytes"),
                mistake("resize into its own input", () -> {
                    ByteBuffer both = ByteBuffer.allocateDirect(64);
                    Resizer.standard().resizeInto(both, 4, 4, 16, PixelLayout.RGBA, ResizeDataType.UINT8_SRGB,
                            both.duplicate().position(48), 2, 2, 8);
                }, IllegalArgumentException.class, "destination overlaps the input pixels"),
                mistake("resize into no buffer", () -> Resizer.standard().resizeInto(ByteBuffer.allocateDirect(64), 4,
                        4, 16, PixelLayout.RGBA, ResizeDataType.UINT8_SRGB, null, 2, 2, 8), NullPointerException.class,
                        "destination"),
                mistake("16-bit type for 8-bit images", () -> Resizer.standard().withUint8Type(ResizeDataType.UINT16),
                        IllegalArgumentException.class, "UINT16 is not an 8-bit type"),
                mistake("zero splits", () -> {
                    try (Image image = DECODER.decode(PNG)) {
                        Resizer.standard().resize(image, 2, 2, INLINE, 0);
                    }
                }, IllegalArgumentException.class, "splits 0 is outside 1..1024"),
                mistake("zero threads", () -> {
                    try (Image image = DECODER.decode(PNG)) {
                        Resizer.standard().resize(image, 2, 2, 0);
                    }
                }, IllegalArgumentException.class, "threads 0 is outside 1..256"),
                // settings and zlib
                mistake("HDR gamma 0", () -> DecoderSettings.setHdrToLdrGamma(0), IllegalArgumentException.class,
                        "gamma 0.0 is not above 0"),
                mistake("HDR scale NaN", () -> DecoderSettings.setLdrToHdrScale(Float.NaN),
                        IllegalArgumentException.class, "scale NaN is not a finite number"),
                mistake("null zlib data", () -> Zlib.inflate((byte[]) null), NullPointerException.class, "data"),
                mistake("negative output limit", () -> Zlib.inflate(new byte[2], -1), IllegalArgumentException.class,
                        "maxOutputBytes -1 is outside 0.."),
                mistake("corrupt zlib data", () -> Zlib.inflate(new byte[] {0x78, (byte) 0x9c, (byte) 0xff, 0x00}),
                        StbException.class, "cannot inflate zlib data: stb gave no reason"),
                mistake("zlib data with a bad header", () -> Zlib.inflate(new byte[] {0x78, 0x00, 0x03, 0x00}),
                        StbException.class, "cannot inflate zlib data: Corrupt PNG"),
                mistake("zlib output over the limit",
                        () -> Zlib.inflate(TestSupport.deflate(new byte[100_000], true, 9), 99_999),
                        DecodeLimitException.class, "inflates to more than the limit of 99999 bytes"));
    }

    private static Arguments mistake(String name, Executable call, Class<? extends Throwable> type, String message) {
        return Arguments.of(name, call, type, message);
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("mistakes")
    void givesItsExceptionWithAClearMessage(String name, Executable call, Class<? extends Throwable> type,
            String message) {
        Throwable thrown = assertThrows(type, call, name);
        String text = String.valueOf(thrown.getMessage());
        assertTrue(text.contains(message), name + ": message \"" + text + "\" should contain \"" + message + "\"");
    }

    @Test
    void closeTwiceIsHarmlessAndUseAfterCloseIsRefused() {
        Image image = closedImage();
        assertDoesNotThrow(image::close);
        Executable[] uses = {image::width, image::height, image::channels, image::type, image::pixels,
            image::toBufferedImage, image::byteSize, () -> ImageWriter.PNG.encode(image),
            () -> Resizer.standard().resize(image, 2, 2), () -> Resizer.standard().resize(image, 2, 2, INLINE, 2)};
        for (Executable use : uses) {
            IllegalStateException e = assertThrows(IllegalStateException.class, use);
            assertEquals("image is closed", e.getMessage());
        }
        assertEquals("Image[closed]", image.toString());

        AnimatedImage frames = DECODER.decodeFrames(ApiSamples.threeFrameGif(), 0);
        frames.close();
        assertDoesNotThrow(frames::close);
        for (Executable use : new Executable[] {frames::frameCount, () -> frames.frame(0), frames::delays,
            () -> frames.frameAsBufferedImage(0)}) {
            assertEquals("animated image is closed", assertThrows(IllegalStateException.class, use).getMessage());
        }
    }

    @ParameterizedTest(name = "{0}")
    @ValueSource(strings = {"imagePixelViewReadAfterClose", "gifFrameViewReadAfterClose", "splitResizeExecutorFailsPartWay"})
    void misuseThatCrashedTheVmSurvivesInAJvmOfItsOwn(String name) throws Exception {
        ApiMisuseInChild.runInChild(name);
    }

    @Test
    void frameIndexOutsideTheFramesIsRefused() {
        try (AnimatedImage frames = DECODER.decodeFrames(ApiSamples.threeFrameGif(), 0)) {
            for (int index : new int[] {-1, 3}) {
                IndexOutOfBoundsException e = assertThrows(IndexOutOfBoundsException.class, () -> frames.frame(index));
                assertTrue(e.getMessage().contains("outside [0, 3)"), e.getMessage());
            }
        }
    }
}

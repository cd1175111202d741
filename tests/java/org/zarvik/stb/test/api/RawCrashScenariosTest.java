package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.stream.Stream;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.api.Allocator;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.api.audio.VorbisPushDecoder;
import org.zarvik.stb.api.font.Font;
import org.zarvik.stb.api.font.GlyphBitmap;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.ImageWriter;
import org.zarvik.stb.api.image.PixelData;
import org.zarvik.stb.api.image.PixelLayout;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.api.image.ResizeDataType;
import org.zarvik.stb.api.image.Resizer;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.ImageFixtures;
import org.zarvik.stb.test.support.TestSupport;
import org.zarvik.stb.test.support.VorbisStreams;

/**
 * The honest mistakes that ended the VM through the raw natives, made again through the API, all
 * in this one JVM: each now gives its exception with a message saying what was wrong, or works.
 * The families' own tables hold the argument checks one by one; these are the scenarios as a new
 * user met them. The first row runs before anything in this JVM has installed the allocator table.
 */
class RawCrashScenariosTest {
    static final Path DIR = TestSupport.workDir("honest-mistakes");
    static final ImageDecoder DECODER = ImageDecoder.standard();

    static Arguments scenario(String what, Executable check) {
        return Arguments.of(what, check);
    }

    static Stream<Arguments> scenarios() {
        return Stream.of(
                scenario("glyph bitmaps without any allocator set-up are drawn", () -> {
                    assertFalse(Allocator.isInstalled(), "nothing has installed the table before this row");
                    try (Font font = Font.open(Fonts.DEJAVU_SANS);
                            GlyphBitmap a = font.codepointBitmap('A', font.scaleForPixelHeight(32), font.scaleForPixelHeight(32))) {
                        assertTrue(a.width() > 10 && a.height() > 10, a.width() + " x " + a.height());
                        int ink = 0;
                        for (byte b : a.toArray()) {
                            ink += b & 0xff;
                        }
                        assertTrue(ink > 255 * 50, "the bitmap of A has ink: " + ink);
                    }
                    assertTrue(Allocator.isInstalled(), "the API installed libc's table itself");
                }),
                scenario("a TrueType file cut to 5000 bytes, opened from its path", () -> {
                    Path cut = DIR.resolve("DejaVuSans-5000.ttf");
                    Files.write(cut, Arrays.copyOf(Files.readAllBytes(Fonts.DEJAVU_SANS), 5000));
                    StbException e = assertThrows(StbException.class, () -> Font.open(cut));
                    assertTrue(e.getMessage().startsWith("font data is damaged: "), e.getMessage());
                    assertTrue(e.getMessage().contains("outside the data"), e.getMessage());
                }),
                scenario("null where the raw load took the channel-count array", () -> {
                    // The API has no out-arrays: the count comes back on the image.
                    byte[] grey = ImageFixtures.encode(ImageFixtures.pattern(5, 3, BufferedImage.TYPE_BYTE_GRAY), "png");
                    try (Image image = DECODER.decode(grey)) {
                        assertEquals(1, image.channels());
                        assertEquals(1, image.fileChannels());
                    }
                    assertEquals(1, DECODER.probe(grey).channels());
                    assertEquals("in", assertThrows(NullPointerException.class,
                            () -> DECODER.decode((InputStream) null, PixelType.UINT8, 0)).getMessage());
                    assertEquals("data", assertThrows(NullPointerException.class,
                            () -> DECODER.probe((ByteBuffer) null)).getMessage());
                }),
                scenario("the old README resize on a 3-channel JPEG resizes in the image's own layout", () -> {
                    BufferedImage flat = new BufferedImage(40, 30, BufferedImage.TYPE_3BYTE_BGR);
                    for (int y = 0; y < 30; y++) {
                        for (int x = 0; x < 40; x++) {
                            flat.setRGB(x, y, 0x3080c0);
                        }
                    }
                    try (Image photo = DECODER.decode(ImageFixtures.encode(flat, "jpg"), PixelType.UINT8,
                            ImageDecoder.FILE_CHANNELS);
                            Image small = Resizer.standard().resize(photo, 20, 15)) {
                        assertEquals(3, photo.channels());
                        assertEquals(3, small.channels(), "the layout comes from the image");
                        assertEquals(20 * 15 * 3, small.byteSize());
                        ByteBuffer in = photo.pixels(), out = small.pixels();
                        for (int i = 0; i < out.limit(); i++) {
                            assertEquals(in.get(i % 3) & 0xff, out.get(i) & 0xff, 2, "value " + i);
                        }
                        // Naming RGBA for these pixels, as the old example did, is refused, not overrun.
                        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                                () -> Resizer.standard().resize(photo.pixels(), 40, 30, 40 * 3, PixelLayout.RGBA,
                                        ResizeDataType.UINT8_SRGB, 20, 15));
                        assertEquals("strideBytes 120 is smaller than a row of 40 RGBA pixels of UINT8_SRGB = 160 bytes",
                                e.getMessage());
                    }
                }),
                scenario("an image closed twice", () -> {
                    Image image = DECODER.decode(ImageFixtures.encode(ImageFixtures.pattern(4, 4,
                            BufferedImage.TYPE_INT_ARGB), "png"));
                    image.close();
                    assertDoesNotThrow(image::close);
                    for (Executable use : new Executable[] {image::pixels, image::toBufferedImage, image::width,
                        () -> Resizer.standard().resize(image, 2, 2), () -> ImageWriter.PNG.encode(image)}) {
                        assertEquals("image is closed", assertThrows(IllegalStateException.class, use).getMessage());
                    }
                }),
                scenario("a Vorbis decoder closed twice, and read after close", () -> {
                    VorbisDecoder decoder = VorbisDecoder.open(VorbisStreams.STEREO.path());
                    assertTrue(decoder.readInterleaved(new short[512]) > 0);
                    decoder.close();
                    assertDoesNotThrow(decoder::close);
                    for (Executable use : new Executable[] {() -> decoder.readInterleaved(new short[512]),
                        () -> decoder.read(new float[2][64], 0, 64), () -> decoder.seek(0), decoder::info,
                        decoder::decodeRemaining}) {
                        IllegalStateException e = assertThrows(IllegalStateException.class, use);
                        assertTrue(e.getMessage().endsWith("stereo.ogg is closed"), e.getMessage());
                    }
                    VorbisPushDecoder push = VorbisPushDecoder.create();
                    push.close();
                    assertDoesNotThrow(push::close);
                    assertThrows(IllegalStateException.class, () -> push.feed(new byte[16]));
                }),
                scenario("samples read into an array of a size the raw count did not match", () -> {
                    try (VorbisDecoder decoder = VorbisDecoder.open(VorbisStreams.STEREO.path())) {
                        short[] odd = new short[1001];
                        odd[1000] = 12345;
                        int frames = decoder.readInterleaved(odd);
                        assertEquals(500, frames, "whole stereo frames that fit 1001 values");
                        assertEquals(12345, odd[1000], "the value past the last whole frame is left alone");
                        float[][] channels = {new float[300], new float[200]};
                        IndexOutOfBoundsException e = assertThrows(IndexOutOfBoundsException.class,
                                () -> decoder.read(channels, 0, 300));
                        assertTrue(e.getMessage().contains("outside [0, 200)"), e.getMessage());
                        assertEquals(200, decoder.read(channels, 0, 200), "the counts the arrays allow");
                    }
                }),
                scenario("a PNG written with a width larger than the buffer", () -> {
                    Path target = DIR.resolve("too-wide.png");
                    Files.deleteIfExists(target);
                    byte[] pixels = new byte[8 * 8 * 3];
                    IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                            () -> ImageWriter.PNG.write(PixelData.of(pixels, 9, 8, 3), target));
                    assertEquals("pixel data holds 192 values; 9 x 8 x 3 channels needs 216", e.getMessage());
                    assertFalse(Files.exists(target), "no file was created");
                    ImageWriter.PNG.write(PixelData.of(pixels, 8, 8, 3), target);
                    try (Image back = DECODER.decode(target, PixelType.UINT8, 0)) {
                        assertEquals(8, back.width());
                    }
                }),
                scenario("PNG and JPEG (and BMP, TGA, HDR) report a failed write alike", () -> {
                    byte[] rgb = new byte[4 * 4 * 3];
                    Path missingFolder = DIR.resolve("no-such-folder");
                    for (ImageWriter writer : new ImageWriter[] {ImageWriter.PNG, ImageWriter.jpeg(90), ImageWriter.BMP,
                        ImageWriter.TGA, ImageWriter.HDR}) {
                        PixelData data = writer.format() == ImageWriter.Format.HDR
                                ? PixelData.ofFloats(new float[4 * 4 * 3], 4, 4, 3) : PixelData.of(rgb, 4, 4, 3);
                        Path target = missingFolder.resolve("out." + writer.format().name().toLowerCase());
                        NoSuchFileException e = assertThrows(NoSuchFileException.class, () -> writer.write(data, target),
                                writer.toString());
                        assertEquals(target.toString(), e.getFile(), writer.toString());
                        assertThrows(IOException.class, () -> writer.write(data, DIR), writer + " onto a folder");
                        assertTrue(writer.encode(data).length > 0, writer + " encodes the same data");
                    }
                    assertFalse(Files.exists(missingFolder));
                }));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("scenarios")
    void givesItsExceptionOrWorks(String what, Executable check) throws Throwable {
        check.execute();
    }
}

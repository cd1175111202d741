package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.function.Consumer;
import javax.imageio.IIOImage;
import javax.imageio.ImageIO;
import javax.imageio.ImageWriteParam;
import javax.imageio.stream.ImageOutputStream;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.STBImageWrite;
import org.zarvik.stb.api.Allocator;
import org.zarvik.stb.api.image.ImageWriter;
import org.zarvik.stb.api.image.PixelData;
import org.zarvik.stb.api.image.PngFilter;
import org.zarvik.stb.api.image.WriterSettings;
import org.zarvik.stb.api.internal.NativeBuffer;
import org.zarvik.stb.host.Memory;
import org.zarvik.stb.test.fixture.WriteBuffer;
import org.zarvik.stb.test.support.ImageFixtures;

/**
 * The writer's per-call options: each writes what stb writes with the same global set on the raw
 * layer, the raw settings never reach the API, and encodes with different options on many threads
 * at once (the ImageIO plug-in's among them) each get their own.
 */
class WriteOptionsTest {
    private static final int W = 64, H = 32;
    private static final byte[] RGBA = pattern();

    static byte[] pattern() {
        byte[] rgba = new byte[W * H * 4];
        for (int i = 0; i < rgba.length; i++) {
            // runs for RLE, repeats at many distances for the compressor's match chains
            rgba[i] = (byte) (i / 4 % 7 < 4 ? 40 : (i * i) % 251 ^ i / 97);
        }
        return rgba;
    }

    /** stb's own encode through the raw natives, with whatever the globals hold. */
    static byte[] raw(ImageWriter.Format format) {
        Allocator.ensureInstalled();
        try (WriteBuffer out = new WriteBuffer(); NativeBuffer pixels = NativeBuffer.copyOf(RGBA, 0, RGBA.length, 0)) {
            long f = WriteBuffer.function(), p = pixels.address();
            int ok = format == ImageWriter.Format.PNG
                    ? STBImageWrite.nstbi_write_png_to_func(f, out.context, W, H, 4, p, W * 4)
                    : format == ImageWriter.Format.TGA ? STBImageWrite.nstbi_write_tga_to_func(f, out.context, W, H, 4, p)
                    : format == ImageWriter.Format.BMP ? STBImageWrite.nstbi_write_bmp_to_func(f, out.context, W, H, 4, p)
                    : STBImageWrite.nstbi_write_jpg_to_func(f, out.context, W, H, 4, p, 90);
            assertEquals(1, ok);
            return WriteBuffer.contents(out.context);
        }
    }

    static byte[] api(ImageWriter writer) {
        return writer.encode(PixelData.of(RGBA, W, H, 4));
    }

    private record Row(String name, ImageWriter writer, Consumer<Boolean> rawSetting) {}

    @Test
    void eachOptionWritesWhatStbWritesWithThatGlobal() {
        long rle = STBImageWrite.nstbi_write_tga_with_rle();
        Consumer<Boolean> flip = on -> STBImageWrite.nstbi_flip_vertically_on_write(on ? 1 : 0);
        Row[] rows = {
            new Row("TGA plain", ImageWriter.TGA.withTgaRunLengthEncoding(false), on -> Memory.putInt(rle, on ? 0 : 1)),
            new Row("TGA flipped", ImageWriter.TGA.withFlipVertically(true), flip),
            new Row("BMP flipped", ImageWriter.BMP.withFlipVertically(true), flip),
            new Row("JPEG flipped", ImageWriter.jpeg(90).withFlipVertically(true), flip),
        };
        for (Row row : rows) {
            ImageWriter.Format format = row.writer().format();
            byte[] standard = raw(format);
            row.rawSetting().accept(true);
            byte[] expected;
            try {
                expected = raw(format);
            } finally {
                row.rawSetting().accept(false);
            }
            assertFalse(Arrays.equals(standard, expected), row.name() + ": the option changes the file");
            assertArrayEquals(expected, api(row.writer()), row.name());
            assertArrayEquals(standard, api(ImageWriter.of(format)), row.name() + ": the standard writer");
        }
    }

    @Test
    void pngOptionsChangeTheFileAndKeepThePixels() {
        byte[] standard = api(ImageWriter.PNG);
        byte[] flippedRows = new byte[RGBA.length];
        for (int y = 0; y < H; y++) {
            System.arraycopy(RGBA, (H - 1 - y) * W * 4, flippedRows, y * W * 4, W * 4);
        }
        Object[][] rows = {{ImageWriter.PNG.withPngCompressionLevel(1), RGBA}, {ImageWriter.PNG.withPngCompressionLevel(12), RGBA},
            {ImageWriter.PNG.withPngFilter(PngFilter.SUB), RGBA}, {ImageWriter.PNG.withPngFilter(PngFilter.NONE), RGBA},
            {ImageWriter.PNG.withFlipVertically(true), flippedRows}};
        for (Object[] row : rows) {
            byte[] file = api((ImageWriter) row[0]);
            assertFalse(Arrays.equals(standard, file), row[0] + " writes another file");
            try (org.zarvik.stb.api.image.Image back = org.zarvik.stb.api.image.ImageDecoder.standard().decode(file)) {
                byte[] pixels = new byte[RGBA.length];
                back.pixels().get(pixels);
                assertArrayEquals((byte[]) row[1], pixels, row[0] + " keeps the pixels");
            }
        }
        assertEquals("ImageWriter[PNG, level 12, filter NONE, flipped]",
                ImageWriter.PNG.withPngCompressionLevel(12).withPngFilter(PngFilter.NONE).withFlipVertically(true).toString());
    }

    @Test
    void rawSettingsReachRawCallsAndNoEncodeOfTheApi() {
        byte[] rleTga = api(ImageWriter.TGA), png = api(ImageWriter.PNG);
        WriterSettings.setTgaRunLengthEncoding(false);
        WriterSettings.setPngCompressionLevel(1);
        WriterSettings.setPngFilter(PngFilter.PAETH);
        WriterSettings.setFlipVerticallyOnWrite(true);
        try {
            assertFalse(WriterSettings.tgaRunLengthEncoding());
            assertEquals(1, WriterSettings.pngCompressionLevel());
            assertEquals(PngFilter.PAETH, WriterSettings.pngFilter());
            assertTrue(WriterSettings.flipVerticallyOnWrite());
            byte[] rawTga = raw(ImageWriter.Format.TGA);
            assertArrayEquals(rleTga, api(ImageWriter.TGA));
            assertArrayEquals(png, api(ImageWriter.PNG));
            // after the API's encodes, raw calls see the raw settings again
            assertArrayEquals(rawTga, raw(ImageWriter.Format.TGA));
            assertEquals(1, Memory.getInt(STBImageWrite.nstbi_write_png_compression_level()));
            assertEquals(4, Memory.getInt(STBImageWrite.nstbi_write_force_png_filter()));
            assertEquals(0, Memory.getInt(STBImageWrite.nstbi_write_tga_with_rle()));
            assertTrue(rawTga.length > rleTga.length, "the raw TGA is plain");
        } finally {
            WriterSettings.setTgaRunLengthEncoding(true);
            WriterSettings.setPngCompressionLevel(8);
            WriterSettings.setPngFilter(PngFilter.ADAPTIVE);
            WriterSettings.setFlipVerticallyOnWrite(false);
        }
        assertEquals(8, Memory.getInt(STBImageWrite.nstbi_write_png_compression_level()));
    }

    static byte[] pluginTga(boolean plain) throws Exception {
        javax.imageio.ImageWriter writer = ImageIO.getImageWritersByFormatName("tga").next();
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        try (ImageOutputStream out = ImageIO.createImageOutputStream(bytes)) {
            writer.setOutput(out);
            ImageWriteParam param = writer.getDefaultWriteParam();
            if (plain) {
                param.setCompressionMode(ImageWriteParam.MODE_DISABLED);
            }
            writer.write(null, new IIOImage(ImageFixtures.argb(W, H, RGBA), null, null), param);
        } finally {
            writer.dispose();
        }
        return bytes.toByteArray();
    }

    @Test
    void encodesWithDifferentOptionsOnManyThreadsEachGetTheirOwn() throws Exception {
        ImageWriter[] writers = {ImageWriter.TGA, ImageWriter.TGA.withTgaRunLengthEncoding(false),
            ImageWriter.TGA.withFlipVertically(true), ImageWriter.PNG, ImageWriter.PNG.withPngCompressionLevel(1),
            ImageWriter.PNG.withPngFilter(PngFilter.UP).withFlipVertically(true), ImageWriter.BMP, ImageWriter.jpeg(90)};
        byte[][] expected = new byte[writers.length][];
        for (int i = 0; i < writers.length; i++) {
            expected[i] = api(writers[i]);
        }
        byte[] pluginPlain = pluginTga(true), pluginRle = pluginTga(false);
        AtomicBoolean stop = new AtomicBoolean();
        ExecutorService pool = Executors.newFixedThreadPool(10);
        try {
            // the raw settings change all the while, as another component of the program might
            Future<?> setter = pool.submit(() -> {
                for (boolean on = true; !stop.get(); on = !on) {
                    WriterSettings.setTgaRunLengthEncoding(!on);
                    WriterSettings.setFlipVerticallyOnWrite(on);
                    WriterSettings.setPngCompressionLevel(on ? 2 : 8);
                }
                return null;
            });
            List<Future<String>> encoders = new ArrayList<>();
            for (int t = 0; t < 8; t++) {
                int first = t;
                encoders.add(pool.submit(() -> {
                    for (int i = 0; i < 400; i++) {
                        int which = (first + i) % writers.length;
                        if (!Arrays.equals(expected[which], api(writers[which]))) {
                            return writers[which] + " wrote another file at encode " + i;
                        }
                        if (i % 40 == first && !Arrays.equals(first % 2 == 0 ? pluginPlain : pluginRle,
                                pluginTga(first % 2 == 0))) {
                            return "the ImageIO TGA writer wrote another file at encode " + i;
                        }
                    }
                    return "";
                }));
            }
            for (Future<String> encoder : encoders) {
                assertEquals("", encoder.get());
            }
            stop.set(true);
            setter.get();
        } finally {
            stop.set(true);
            pool.shutdown();
            WriterSettings.setTgaRunLengthEncoding(true);
            WriterSettings.setFlipVerticallyOnWrite(false);
            WriterSettings.setPngCompressionLevel(8);
        }
        assertFalse(Arrays.equals(pluginPlain, pluginRle));
    }
}

package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.zip.Inflater;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImageWrite;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.ImageWriter;
import org.zarvik.stb.api.image.PixelData;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.api.image.PngFilter;
import org.zarvik.stb.api.image.WriterSettings;
import org.zarvik.stb.test.support.TestSupport;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.fixture.WriteBuffer;

/**
 * The API's PNG writer compresses with libdeflate; its files decode to the written pixels through
 * stb, libpng and ImageIO. The raw PNG natives keep stb's own compressor, byte for byte.
 */
class PngDeflateTest {
    /**
     * width, height, channels, level, forced filter (-1 adaptive), length and FNV-1a hash of the PNG
     * that stb's own writer, built from its unpatched header, makes of {@link #pixels}.
     */
    static final Object[][] RAW = {
        {64, 48, 3, 8, -1, 8990, 0x8c64a725d23f7f69L},
        {33, 17, 4, 8, -1, 2286, 0xab08e96d9962ed42L},
        {20, 20, 1, 5, 2, 484, 0xfc1150c3befb8baaL},
        {50, 10, 2, 12, -1, 1078, 0xe0faa61966c7ee84L},
        {40, 30, 4, 1, 4, 4792, 0xf67e06bf02c3e7d1L},
        {31, 7, 3, 30, 0, 726, 0xaf0131f882caaafaL}};

    /** Rows of ramps with a little noise, as the hashes of {@link #RAW} were made from. */
    static byte[] pixels(int width, int height, int channels) {
        byte[] out = new byte[width * height * channels];
        int seed = 12345;
        for (int i = 0; i < out.length; i++) {
            seed = seed * 1103515245 + 12345;
            int y = i / (width * channels);
            out[i] = (byte) ((i % (width * channels)) * 3 + y * 5 + ((seed >>> 16) & 15));
        }
        return out;
    }

    static long fnv1a(byte[] bytes) {
        long hash = 0xcbf29ce484222325L;
        for (byte b : bytes) {
            hash = (hash ^ (b & 0xff)) * 0x100000001b3L;
        }
        return hash;
    }

    @AfterEach
    void restoreSettings() {
        WriterSettings.setPngCompressionLevel(8);
        WriterSettings.setPngFilter(PngFilter.ADAPTIVE);
        WriterSettings.setFlipVerticallyOnWrite(false);
    }

    @Test
    void rawPngNativesKeepStbsOwnCompressor() {
        CountingAllocators.install();
        for (Object[] c : RAW) {
            int w = (Integer) c[0], h = (Integer) c[1], comp = (Integer) c[2];
            NativeMemory.putInt(STBImageWrite.nstbi_write_png_compression_level(), (Integer) c[3]);
            NativeMemory.putInt(STBImageWrite.nstbi_write_force_png_filter(), (Integer) c[4]);
            String name = Arrays.toString(c);
            try (NativeBytes data = new NativeBytes(pixels(w, h, comp)); WriteBuffer buffer = new WriteBuffer()) {
                assertEquals(1, STBImageWrite.nstbi_write_png_to_func(WriteBuffer.function(), buffer.context, w, h,
                        comp, data.address, 0), name);
                byte[] file = buffer.contents();
                assertEquals((int) c[5], file.length, name);
                assertEquals((long) c[6], fnv1a(file), name + ": stb's own bytes");
            }
        }
    }

    /** The RGBA pixels libpng decodes a PNG file to. */
    static byte[] libpngRgba(byte[] png, int width, int height) throws Exception {
        Path file = Files.createTempFile(TestSupport.workDir("png-deflate"), "libpng", ".png");
        Files.write(file, png);
        Process process = new ProcessBuilder("python3",
                TestSupport.sourceDir().resolve("tests/tools/libpng_pixels.py").toString(), file.toString())
                .redirectError(ProcessBuilder.Redirect.INHERIT).start();
        byte[] out = process.getInputStream().readAllBytes();
        assertEquals(0, process.waitFor(), "libpng decoded the file");
        String header = width + " " + height + "\n";
        assertEquals(header, new String(out, 0, header.length(), java.nio.charset.StandardCharsets.US_ASCII));
        return Arrays.copyOfRange(out, header.length(), out.length);
    }

    static byte[] toRgba(byte[] pixels, int channels) {
        int count = pixels.length / channels;
        byte[] rgba = new byte[count * 4];
        for (int i = 0; i < count; i++) {
            for (int k = 0; k < 4; k++) {
                int from = channels >= 3 ? (k < 3 ? k : 3) : (k < 3 ? 0 : 1);
                rgba[4 * i + k] = from < channels ? pixels[i * channels + from] : (byte) 255;
            }
        }
        return rgba;
    }

    static byte[] flipRows(byte[] pixels, int rowBytes) {
        byte[] out = new byte[pixels.length];
        int rows = pixels.length / rowBytes;
        for (int y = 0; y < rows; y++) {
            System.arraycopy(pixels, y * rowBytes, out, (rows - 1 - y) * rowBytes, rowBytes);
        }
        return out;
    }

    /** The filter byte of each row, from the file's IDAT data inflated by the JDK. */
    static byte[] filterBytes(byte[] png, int rowBytes, int rows) throws Exception {
        Inflater inflater = new Inflater();
        inflater.setInput(ApiSamples.idat(png));
        byte[] raw = new byte[(rowBytes + 1) * rows];
        assertEquals(raw.length, inflater.inflate(raw));
        assertTrue(inflater.finished(), "a whole zlib stream, its checksum read");
        byte[] filters = new byte[rows];
        for (int y = 0; y < rows; y++) {
            filters[y] = raw[y * (rowBytes + 1)];
        }
        return filters;
    }

    @Test
    void apiPngsDecodeToTheirPixelsThroughStbLibpngAndImageIo() throws Exception {
        // width, height, channels, level, filter, flip
        Object[][] cases = {
            {64, 48, 3, 8, PngFilter.ADAPTIVE, false}, {33, 17, 4, 8, PngFilter.ADAPTIVE, false},
            {20, 20, 1, 1, PngFilter.UP, false}, {50, 10, 2, 12, PngFilter.ADAPTIVE, true},
            {40, 30, 4, 0, PngFilter.PAETH, true}, {31, 7, 3, 100, PngFilter.NONE, false},
            {1, 1, 4, 6, PngFilter.SUB, false}, {300, 200, 3, 6, PngFilter.AVERAGE, true}};
        for (Object[] c : cases) {
            int w = (Integer) c[0], h = (Integer) c[1], comp = (Integer) c[2];
            PngFilter filter = (PngFilter) c[4];
            boolean flip = (Boolean) c[5];
            String name = Arrays.toString(c);
            ImageWriter writer = ImageWriter.PNG.withPngCompressionLevel((Integer) c[3]).withPngFilter(filter)
                    .withFlipVertically(flip);
            byte[] source = pixels(w, h, comp);
            byte[] png = writer.encode(PixelData.of(source, w, h, comp));
            byte[] stored = flip ? flipRows(source, w * comp) : source;
            try (Image decoded = ImageDecoder.standard().decode(png, PixelType.UINT8, 0)) {
                assertEquals(comp, decoded.channels(), name);
                byte[] stb = new byte[decoded.pixels().remaining()];
                decoded.pixels().get(stb);
                assertArrayEquals(stored, stb, name + " through stb");
            }
            byte[] rgba = toRgba(stored, comp);
            assertArrayEquals(rgba, libpngRgba(png, w, h), name + " through libpng");
            // ImageIO's samples (its getRGB would convert grey from a linear colour space)
            java.awt.image.Raster raster = ImageIO.read(new ByteArrayInputStream(png)).getRaster();
            assertEquals(comp, raster.getNumBands(), name);
            byte[] imageIo = new byte[stored.length];
            for (int y = 0, i = 0; y < h; y++) {
                for (int x = 0; x < w; x++) {
                    for (int band = 0; band < comp; band++) {
                        imageIo[i++] = (byte) raster.getSample(x, y, band);
                    }
                }
            }
            assertArrayEquals(stored, imageIo, name + " through ImageIO");
            byte[] filters = filterBytes(png, w * comp, h);
            if (filter != PngFilter.ADAPTIVE) {
                byte[] forced = new byte[h];
                Arrays.fill(forced, (byte) Math.max(0, filterValue(filter)));
                assertArrayEquals(forced, filters, name + ": every row has the forced filter");
            }
        }
    }

    static int filterValue(PngFilter filter) {
        return filter.ordinal() - 1; // ADAPTIVE, NONE, SUB, UP, AVERAGE, PAETH
    }

    @Test
    void theLevelChoosesLibdeflatesEffortNotStbs() throws IOException {
        int w = 256, h = 128;
        PixelData photo = PixelData.of(pixels(w, h, 3), w, h, 3);
        byte[][] byLevel = new byte[13][];
        for (int level = 0; level <= 12; level++) {
            byLevel[level] = ImageWriter.PNG.withPngCompressionLevel(level).encode(photo);
        }
        assertTrue(byLevel[0].length > w * h * 3, "level 0 stores: " + byLevel[0].length);
        assertTrue(byLevel[12].length < byLevel[1].length, "12 is smaller than 1");
        assertArrayEquals(byLevel[12], ImageWriter.PNG.withPngCompressionLevel(40).encode(photo), "above 12 acts as 12");
        // stb's own compressor at the same level makes other bytes
        try (NativeBytes data = new NativeBytes(pixels(w, h, 3)); WriteBuffer buffer = new WriteBuffer()) {
            CountingAllocators.install();
            WriterSettings.setPngCompressionLevel(8);
            assertEquals(1, STBImageWrite.nstbi_write_png_to_func(WriteBuffer.function(), buffer.context, w, h, 3,
                    data.address, 0));
            assertNotEquals(Arrays.toString(byLevel[8]), Arrays.toString(buffer.contents()));
        }
    }
}

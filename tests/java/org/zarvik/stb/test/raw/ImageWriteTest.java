package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.image.BufferedImage;
import java.awt.image.Raster;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.lang.reflect.Array;
import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.zip.Inflater;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.STBImageWrite;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.fixture.WriteBuffer;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;
import org.zarvik.stb.test.support.TestSupport;

/** The five encoders, to files and through a write function, and the encoder's options. */
class ImageWriteTest {
    enum Format { PNG, BMP, TGA, HDR, JPG }

    static final Path DIR = TestSupport.workDir("image-write");

    /** Components of an 8-bit test image: every value differs between neighbouring rows and pixels. */
    static byte[] pixels(int w, int h, int comp) {
        byte[] data = new byte[w * h * comp];
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                for (int c = 0; c < comp; c++) {
                    data[(y * w + x) * comp + c] = (byte) (x * 37 + y * 71 + c * 101 + 13);
                }
            }
        }
        return data;
    }

    /** Float components that RGBE holds exactly: powers of two whose pixel maximum sets the exponent. */
    static float[] hdrPixels(int w, int h, int comp) {
        float[] data = new float[w * h * comp];
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                float top = (float) Math.pow(2, (x + 2 * y) % 7 - 3);
                for (int c = 0; c < comp; c++) {
                    // Colour components within 2^-7 of the pixel's largest; alpha is ignored by RGBE.
                    data[(y * w + x) * comp + c] = c == 0 || c == 3 ? top : top / (1 << ((x + y + c) % 4));
                }
            }
        }
        return data;
    }

    /** The rows of an image held in an array of bytes or floats, w * comp values a row, bottom up. */
    @SuppressWarnings("unchecked")
    static <A> A reverseRows(A data, int w, int h, int comp) {
        A out = (A) Array.newInstance(data.getClass().getComponentType(), Array.getLength(data));
        int row = w * comp;
        for (int y = 0; y < h; y++) {
            System.arraycopy(data, y * row, out, (h - 1 - y) * row, row);
        }
        return out;
    }

    /** Writes through the write function; returns the bytes (or null when the writer returned 0). */
    static byte[] toFunc(Format format, int w, int h, int comp, long data) {
        try (WriteBuffer buffer = new WriteBuffer()) {
            int ok = toFunc(format, buffer, w, h, comp, data, 90);
            if (ok == 0) {
                assertEquals(0, buffer.calls(), format + ": a rejected encode writes nothing");
                return null;
            }
            assertEquals(1, ok);
            return buffer.contents();
        }
    }

    static int toFunc(Format format, WriteBuffer buffer, int w, int h, int comp, long data, int quality) {
        long f = WriteBuffer.function();
        long c = buffer.context;
        switch (format) {
            case PNG: return STBImageWrite.nstbi_write_png_to_func(f, c, w, h, comp, data, 0);
            case BMP: return STBImageWrite.nstbi_write_bmp_to_func(f, c, w, h, comp, data);
            case TGA: return STBImageWrite.nstbi_write_tga_to_func(f, c, w, h, comp, data);
            case HDR: return STBImageWrite.nstbi_write_hdr_to_func(f, c, w, h, comp, data);
            default: return STBImageWrite.nstbi_write_jpg_to_func(f, c, w, h, comp, data, quality);
        }
    }

    static int toFile(Format format, String path, int w, int h, int comp, long data) {
        long name = NativeMemory.utf8(path);
        try {
            switch (format) {
                case PNG: return STBImageWrite.nstbi_write_png(name, w, h, comp, data, 0);
                case BMP: return STBImageWrite.nstbi_write_bmp(name, w, h, comp, data);
                case TGA: return STBImageWrite.nstbi_write_tga(name, w, h, comp, data);
                case HDR: return STBImageWrite.nstbi_write_hdr(name, w, h, comp, data);
                default: return STBImageWrite.nstbi_write_jpg(name, w, h, comp, data, 90);
            }
        } finally {
            NativeMemory.free(name);
        }
    }

    /** Native pixels for a format: floats for HDR, bytes otherwise. Free with NativeMemory.free. */
    static long nativePixels(Format format, int w, int h, int comp) {
        return format == Format.HDR ? TestSupport.nativeFloats(hdrPixels(w, h, comp))
                : NativeMemory.copyOf(pixels(w, h, comp));
    }

    static byte[] encode(Format format, int w, int h, int comp) {
        long data = nativePixels(format, w, h, comp);
        try {
            return toFunc(format, w, h, comp, data);
        } finally {
            NativeMemory.free(data);
        }
    }

    static final class Decoded {
        int w, h, comp;
        byte[] bytes;
        float[] floats;
    }

    static Decoded load(byte[] file, boolean asFloat) {
        Decoded d = new Decoded();
        int[] x = new int[1], y = new int[1], n = new int[1];
        try (NativeBytes in = new NativeBytes(file)) {
            long pixels = asFloat ? STBImage.nstbi_loadf_from_memory(in.address, in.length, x, y, n, 0)
                    : STBImage.nstbi_load_from_memory(in.address, in.length, x, y, n, 0);
            assertNotEquals(0, pixels, () -> NativeMemory.readUtf8(STBImage.nstbi_failure_reason()));
            d.w = x[0];
            d.h = y[0];
            d.comp = n[0];
            if (asFloat) {
                d.floats = NativeMemory.getFloats(pixels, d.w * d.h * d.comp);
            } else {
                d.bytes = NativeMemory.getBytes(pixels, d.w * d.h * d.comp);
            }
            STBImage.nstbi_image_free(pixels);
        }
        return d;
    }

    static int u8(byte b) {
        return b & 0xff;
    }

    static int le32(byte[] b, int at) {
        return ByteBuffer.wrap(b, at, 4).order(java.nio.ByteOrder.LITTLE_ENDIAN).getInt();
    }

    static int le16(byte[] b, int at) {
        return u8(b[at]) | u8(b[at + 1]) << 8;
    }

    @BeforeEach
    void install() {
        CountingAllocators.install();
    }

    @AfterEach
    void restoreOptions() {
        NativeMemory.putInt(STBImageWrite.nstbi_write_png_compression_level(), 8);
        NativeMemory.putInt(STBImageWrite.nstbi_write_force_png_filter(), -1);
        NativeMemory.putInt(STBImageWrite.nstbi_write_tga_with_rle(), 1);
        STBImageWrite.nstbi_flip_vertically_on_write(0);
    }

    @Test
    void optionsStartAtTheirDefaultsAtFourDistinctAddresses() {
        long level = STBImageWrite.nstbi_write_png_compression_level();
        long filter = STBImageWrite.nstbi_write_force_png_filter();
        long rle = STBImageWrite.nstbi_write_tga_with_rle();
        long compress = STBImageWrite.nstbi_zlib_compress();
        assertEquals(8, NativeMemory.getInt(level));
        assertEquals(-1, NativeMemory.getInt(filter));
        assertEquals(1, NativeMemory.getInt(rle));
        for (long a : new long[] {level, filter, rle, compress}) {
            assertNotEquals(0, a);
        }
        assertEquals(4, new java.util.HashSet<>(Arrays.asList(level, filter, rle, compress)).size());
    }

    @Test
    void fileAndFunctionFormsWriteTheSameBytes() throws IOException {
        int w = 13, h = 7;
        for (Format format : Format.values()) {
            for (int comp = 1; comp <= 4; comp++) {
                long data = nativePixels(format, w, h, comp);
                try {
                    byte[] viaFunc = toFunc(format, w, h, comp, data);
                    assertNotNull(viaFunc, format + " " + comp);
                    Path file = DIR.resolve("same-" + comp + "." + format.name().toLowerCase());
                    Files.deleteIfExists(file);
                    assertEquals(1, toFile(format, file.toString(), w, h, comp, data), format + " " + comp);
                    assertArrayEquals(viaFunc, Files.readAllBytes(file), format + " " + comp);
                } finally {
                    NativeMemory.free(data);
                }
            }
        }
    }

    @Test
    void hdrArrayFormsWriteWhatTheAddressFormsWrite() throws IOException {
        int w = 9, h = 4, comp = 3;
        float[] floats = hdrPixels(w, h, comp);
        byte[] expected = encode(Format.HDR, w, h, comp);
        try (WriteBuffer buffer = new WriteBuffer()) {
            assertEquals(1, STBImageWrite.nstbi_write_hdr_to_func(WriteBuffer.function(), buffer.context, w, h, comp,
                    floats));
            assertArrayEquals(expected, buffer.contents());
        }
        Path file = DIR.resolve("array.hdr");
        Files.deleteIfExists(file);
        long name = NativeMemory.utf8(file.toString());
        try {
            assertEquals(1, STBImageWrite.nstbi_write_hdr(name, w, h, comp, floats));
        } finally {
            NativeMemory.free(name);
        }
        assertArrayEquals(expected, Files.readAllBytes(file));
        assertArrayEquals(hdrPixels(w, h, comp), floats, "input array left as it was");
    }

    @Test
    void pngCallsTheWriteFunctionOnceTheOthersStream() {
        int w = 40, h = 30;
        for (Format format : Format.values()) {
            long data = nativePixels(format, w, h, 3);
            try (WriteBuffer buffer = new WriteBuffer()) {
                assertEquals(1, toFunc(format, buffer, w, h, 3, data, 90));
                if (format == Format.PNG) {
                    assertEquals(1, buffer.calls());
                } else {
                    assertTrue(buffer.calls() > 10, format + " writes in pieces: " + buffer.calls());
                }
            } finally {
                NativeMemory.free(data);
            }
        }
    }

    @Test
    void bmpHeadersAndPixelLayout() {
        int w = 3, h = 5;
        byte[] rgba = pixels(w, h, 4);
        byte[] bmp4 = encode(Format.BMP, w, h, 4);
        assertEquals(122 + w * h * 4, bmp4.length);
        assertEquals('B', bmp4[0]);
        assertEquals('M', bmp4[1]);
        assertEquals(bmp4.length, le32(bmp4, 2));
        assertEquals(122, le32(bmp4, 10), "pixel offset");
        assertEquals(108, le32(bmp4, 14), "information header size");
        assertEquals(32, le16(bmp4, 28), "bits per pixel");
        assertEquals(0xff000000, le32(bmp4, 66), "alpha mask");
        // Bottom row first, blue, green, red, alpha.
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                int src = ((h - 1 - y) * w + x) * 4, dst = 122 + (y * w + x) * 4;
                assertEquals(rgba[src + 2], bmp4[dst]);
                assertEquals(rgba[src + 1], bmp4[dst + 1]);
                assertEquals(rgba[src], bmp4[dst + 2]);
                assertEquals(rgba[src + 3], bmp4[dst + 3]);
            }
        }
        byte[] bmp3 = encode(Format.BMP, w, h, 3);
        int row = 12; // 9 bytes padded to a multiple of 4
        assertEquals(54 + row * h, bmp3.length);
        assertEquals(54, le32(bmp3, 10));
        assertEquals(40, le32(bmp3, 14));
        assertEquals(24, le16(bmp3, 28));
        byte[] rgb = pixels(w, h, 3);
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                int src = ((h - 1 - y) * w + x) * 3, dst = 54 + y * row + x * 3;
                assertArrayEquals(new byte[] {rgb[src + 2], rgb[src + 1], rgb[src]},
                        Arrays.copyOfRange(bmp3, dst, dst + 3));
            }
            assertArrayEquals(new byte[3], Arrays.copyOfRange(bmp3, 54 + y * row + 9, 54 + y * row + 12), "padding");
        }
    }

    @Test
    void losslessFormatsDecodeToTheSamePixels() throws IOException {
        int w = 11, h = 6;
        for (Format format : new Format[] {Format.PNG, Format.BMP, Format.TGA}) {
            for (int comp = 1; comp <= 4; comp++) {
                byte[] original = pixels(w, h, comp);
                byte[] file = encode(format, w, h, comp);
                Decoded d = load(file, false);
                assertEquals(w, d.w);
                assertEquals(h, d.h);
                String what = format + " " + comp;
                if (format == Format.BMP && comp < 3) {
                    // A 24-bit bitmap of the grey values; the alpha of 2 components is dropped.
                    assertEquals(3, d.comp, what);
                    for (int i = 0; i < w * h; i++) {
                        for (int c = 0; c < 3; c++) {
                            assertEquals(original[i * comp], d.bytes[i * 3 + c], what);
                        }
                    }
                } else {
                    assertEquals(comp, d.comp, what);
                    assertArrayEquals(original, d.bytes, what);
                }
                if (format != Format.TGA) {
                    assertSameAsImageIO(file, original, w, h, comp, what);
                }
            }
        }
    }

    /** ImageIO's reading of a PNG or BMP against the original components. */
    static void assertSameAsImageIO(byte[] file, byte[] original, int w, int h, int comp, String what)
            throws IOException {
        BufferedImage image = ImageIO.read(new ByteArrayInputStream(file));
        assertNotNull(image, what);
        assertEquals(w, image.getWidth(), what);
        assertEquals(h, image.getHeight(), what);
        Raster raster = image.getRaster();
        boolean bmpGrey = file[0] == 'B' && comp < 3;
        boolean alpha = image.getColorModel().hasAlpha();
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                int at = (y * w + x) * comp;
                int[] p = raster.getPixel(x, y, (int[]) null);
                if (bmpGrey) {
                    assertArrayEquals(new int[] {u8(original[at]), u8(original[at]), u8(original[at])}, p, what);
                } else if (comp == 4 && file[0] == 'B' && !alpha) {
                    // ImageIO may read a 32-bit bitmap as colour only.
                    assertArrayEquals(new int[] {u8(original[at]), u8(original[at + 1]), u8(original[at + 2])},
                            Arrays.copyOf(p, 3), what);
                } else {
                    int[] expected = new int[comp];
                    for (int c = 0; c < comp; c++) {
                        expected[c] = u8(original[at + c]);
                    }
                    assertArrayEquals(expected, p, what + " at " + x + "," + y);
                }
            }
        }
    }

    @Test
    void hdrHeaderAndExactRoundTrip() {
        for (int w : new int[] {5, 12}) { // below 8: flat scanlines; 8 and above: run-length encoded
            int h = 3;
            byte[] file = encode(Format.HDR, w, h, 3);
            String text = new String(file, 0, Math.min(file.length, 120), StandardCharsets.ISO_8859_1);
            assertTrue(text.startsWith("#?RADIANCE\n#"), text);
            assertTrue(text.contains("\nFORMAT=32-bit_rle_rgbe\nEXPOSURE="), text);
            String resolution = "\n\n-Y " + h + " +X " + w + "\n";
            int pixelsAt = text.indexOf(resolution) + resolution.length();
            assertTrue(pixelsAt > resolution.length(), text);
            if (w < 8) {
                assertEquals(pixelsAt + 4 * w * h, file.length, "flat RGBE");
            } else {
                assertEquals(2, file[pixelsAt]);
                assertEquals(2, file[pixelsAt + 1]);
            }
            for (int comp = 1; comp <= 4; comp++) {
                Decoded d = load(encode(Format.HDR, w, h, comp), true);
                assertEquals(3, d.comp);
                float[] original = hdrPixels(w, h, comp);
                for (int i = 0; i < w * h; i++) {
                    for (int c = 0; c < 3; c++) {
                        float expected = original[i * comp + (comp < 3 ? 0 : c)];
                        assertEquals(expected, d.floats[i * 3 + c], 0f, "comp " + comp + " pixel " + i);
                    }
                }
            }
        }
    }

    @Test
    void jpegDecodesAndQualityIsClampedWithZeroMeaning90() throws IOException {
        int w = 24, h = 16;
        long data = NativeMemory.copyOf(pixels(w, h, 3));
        try {
            int[][] same = {{0, 90}, {101, 100}, {5000, 100}, {-3, 1}};
            for (int[] pair : same) {
                assertArrayEquals(jpeg(w, h, data, pair[1]), jpeg(w, h, data, pair[0]), "quality " + pair[0]);
            }
            assertFalse(Arrays.equals(jpeg(w, h, data, 90), jpeg(w, h, data, 30)));
        } finally {
            NativeMemory.free(data);
        }
        // A flat colour survives closely at quality 100.
        byte[] flat = new byte[w * h * 3];
        for (int i = 0; i < w * h; i++) {
            flat[i * 3] = (byte) 200;
            flat[i * 3 + 1] = 100;
            flat[i * 3 + 2] = 50;
        }
        long flatData = NativeMemory.copyOf(flat);
        try {
            byte[] file = jpeg(w, h, flatData, 100);
            BufferedImage image = ImageIO.read(new ByteArrayInputStream(file));
            assertEquals(w, image.getWidth());
            assertEquals(h, image.getHeight());
            int rgb = image.getRGB(w / 2, h / 2);
            assertEquals(200, rgb >> 16 & 0xff, 3);
            assertEquals(100, rgb >> 8 & 0xff, 3);
            assertEquals(50, rgb & 0xff, 3);
            Decoded d = load(file, false);
            assertEquals(3, d.comp);
            assertEquals(200, u8(d.bytes[0]), 3);
        } finally {
            NativeMemory.free(flatData);
        }
    }

    static byte[] jpeg(int w, int h, long data, int quality) {
        try (WriteBuffer buffer = new WriteBuffer()) {
            assertEquals(1, toFunc(Format.JPG, buffer, w, h, 3, data, quality));
            return buffer.contents();
        }
    }

    @Test
    void tgaRunLengthOption() {
        int w = 20, h = 4;
        byte[] rle = encode(Format.TGA, w, h, 3);
        assertEquals(10, rle[2], "run-length true-colour");
        NativeMemory.putInt(STBImageWrite.nstbi_write_tga_with_rle(), 0);
        for (int comp = 1; comp <= 4; comp++) {
            byte[] original = pixels(w, h, comp);
            byte[] tga = encode(Format.TGA, w, h, comp);
            assertEquals(comp < 3 ? 3 : 2, tga[2], "uncompressed grey or true-colour");
            assertEquals(18 + w * h * comp, tga.length);
            assertEquals(w, le16(tga, 12));
            assertEquals(h, le16(tga, 14));
            assertEquals(8 * comp, u8(tga[16]));
            // Bottom row first; colours as blue, green, red.
            for (int y = 0; y < h; y++) {
                for (int x = 0; x < w; x++) {
                    int src = ((h - 1 - y) * w + x) * comp, dst = 18 + (y * w + x) * comp;
                    for (int c = 0; c < comp; c++) {
                        int from = comp >= 3 && c < 3 ? 2 - c : c;
                        assertEquals(original[src + from], tga[dst + c]);
                    }
                }
            }
            assertArrayEquals(original, load(tga, false).bytes);
        }
    }

    @Test
    void forcedPngFilters() throws Exception {
        int w = 16, h = 9, comp = 3;
        for (int filter = 0; filter <= 4; filter++) {
            NativeMemory.putInt(STBImageWrite.nstbi_write_force_png_filter(), filter);
            byte[] png = encode(Format.PNG, w, h, comp);
            byte[] raw = inflateIdat(png);
            assertEquals(h * (w * comp + 1), raw.length);
            for (int y = 0; y < h; y++) {
                assertEquals(filter, raw[y * (w * comp + 1)], "filter of row " + y);
            }
            assertArrayEquals(pixels(w, h, comp), load(png, false).bytes);
        }
        NativeMemory.putInt(STBImageWrite.nstbi_write_force_png_filter(), -1);
        byte[] chosen = encode(Format.PNG, w, h, comp);
        for (int other : new int[] {5, 7, 1000}) {
            NativeMemory.putInt(STBImageWrite.nstbi_write_force_png_filter(), other);
            assertArrayEquals(chosen, encode(Format.PNG, w, h, comp), "filter option " + other);
        }
    }

    /** The PNG's IDAT data, inflated by the JDK (which also checks the zlib stream's check value). */
    static byte[] inflateIdat(byte[] png) throws Exception {
        ByteArrayOutputStream idat = new ByteArrayOutputStream();
        for (int at = 8; at < png.length;) {
            int length = ByteBuffer.wrap(png, at, 4).getInt();
            String type = new String(png, at + 4, 4, StandardCharsets.ISO_8859_1);
            if (type.equals("IDAT")) {
                idat.write(png, at + 8, length);
            }
            at += 12 + length;
        }
        return inflate(idat.toByteArray());
    }

    static byte[] inflate(byte[] zlib) throws Exception {
        Inflater inflater = new Inflater();
        inflater.setInput(zlib);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] chunk = new byte[4096];
        while (!inflater.finished()) {
            int n = inflater.inflate(chunk);
            assertFalse(n == 0 && (inflater.needsInput() || inflater.needsDictionary()), "stream ends early");
            out.write(chunk, 0, n);
        }
        inflater.end();
        return out.toByteArray();
    }

    @Test
    void compressionLevelsBelowFiveActAsFive() {
        int w = 64, h = 32;
        NativeMemory.putInt(STBImageWrite.nstbi_write_png_compression_level(), 5);
        byte[] five = encode(Format.PNG, w, h, 4);
        for (int level : new int[] {4, 1, 0, -20}) {
            NativeMemory.putInt(STBImageWrite.nstbi_write_png_compression_level(), level);
            assertArrayEquals(five, encode(Format.PNG, w, h, 4), "level " + level);
        }
        NativeMemory.putInt(STBImageWrite.nstbi_write_png_compression_level(), 9);
        assertArrayEquals(pixels(w, h, 4), load(encode(Format.PNG, w, h, 4), false).bytes);
    }

    @Test
    void flipOnWriteWritesTheRowsInReverse() {
        int w = 10, h = 7;
        for (Format format : Format.values()) {
            for (int comp : new int[] {1, 3, 4}) {
                long data = nativePixels(format, w, h, comp);
                long reversed = format == Format.HDR
                        ? TestSupport.nativeFloats(reverseRows(hdrPixels(w, h, comp), w, h, comp))
                        : NativeMemory.copyOf(reverseRows(pixels(w, h, comp), w, h, comp));
                try {
                    for (int flag : new int[] {1, 2, -1}) {
                        STBImageWrite.nstbi_flip_vertically_on_write(flag);
                        byte[] flipped = toFunc(format, w, h, comp, data);
                        STBImageWrite.nstbi_flip_vertically_on_write(0);
                        assertArrayEquals(toFunc(format, w, h, comp, reversed), flipped, format + " " + comp);
                    }
                    assertFalse(Arrays.equals(toFunc(format, w, h, comp, reversed), toFunc(format, w, h, comp, data)));
                } finally {
                    NativeMemory.free(data);
                    NativeMemory.free(reversed);
                }
            }
        }
        STBImageWrite.nstbi_flip_vertically_on_write(1);
        byte[] png = encode(Format.PNG, w, h, 3);
        STBImageWrite.nstbi_flip_vertically_on_write(0);
        assertArrayEquals(reverseRows(pixels(w, h, 3), w, h, 3), load(png, false).bytes);
    }

    @Test
    void rejectedArgumentsLeaveAnEmptyFileAndCallNothing() throws IOException {
        long bytes = NativeMemory.copyOf(pixels(4, 4, 4));
        long floats = TestSupport.nativeFloats(hdrPixels(4, 4, 4));
        try {
            Object[][] cases = {
                // format, w, h, comp, data
                {Format.HDR, 0, 4, 3, floats}, {Format.HDR, 4, 0, 3, floats}, {Format.HDR, -2, 4, 3, floats},
                {Format.HDR, 4, 4, 3, 0L},
                {Format.JPG, 4, 4, 5, bytes}, {Format.JPG, 4, 4, 0, bytes}, {Format.JPG, 0, 4, 3, bytes},
                {Format.JPG, 4, 0, 3, bytes}, {Format.JPG, 4, 4, 3, 0L},
                {Format.BMP, -1, 4, 3, bytes}, {Format.BMP, 4, -1, 3, bytes},
                {Format.TGA, -1, 4, 3, bytes}, {Format.TGA, 4, -1, 3, bytes}};
            int k = 0;
            for (Object[] c : cases) {
                Format format = (Format) c[0];
                int w = (Integer) c[1], h = (Integer) c[2], comp = (Integer) c[3];
                long data = (Long) c[4];
                String what = "case " + k + ": " + Arrays.toString(c);
                assertEquals(null, toFunc(format, w, h, comp, data), what);
                Path file = DIR.resolve("rejected-" + k++ + "." + format.name().toLowerCase());
                Files.write(file, new byte[] {1, 2, 3});
                assertEquals(0, toFile(format, file.toString(), w, h, comp, data), what);
                assertTrue(Files.exists(file), what);
                assertEquals(0, Files.size(file), what + ": created or truncated, then left empty");
            }
        } finally {
            NativeMemory.free(bytes);
            NativeMemory.free(floats);
        }
    }

    @Test
    void pngThatCannotBeEncodedCreatesNoFile() throws IOException {
        long data = NativeMemory.copyOf(pixels(8, 8, 3));
        try {
            Path file = DIR.resolve("no-memory.png");
            Files.deleteIfExists(file);
            CountingAllocators.failAllocation(1);
            assertEquals(0, toFile(Format.PNG, file.toString(), 8, 8, 3, data));
            assertFalse(Files.exists(file));
            CountingAllocators.failAllocation(1);
            assertEquals(null, toFunc(Format.PNG, 8, 8, 3, data));
            CountingAllocators.failAllocation(0);
            assertEquals(0, CountingAllocators.liveBlocks(), "nothing left allocated");
            assertEquals(1, toFile(Format.PNG, file.toString(), 8, 8, 3, data));
            assertEquals(0, CountingAllocators.liveBlocks());
        } finally {
            NativeMemory.free(data);
        }
    }

    @Test
    void fileWritersReportAFullDiskOrAnUnopenablePath() throws IOException {
        int w = 64, h = 64; // more than stdio's buffer for every format, so the failure shows before the close
        Path missingDir = DIR.resolve("no-such-directory").resolve("out");
        for (Format format : Format.values()) {
            long data = nativePixels(format, w, h, 3);
            try {
                assertEquals(0, toFile(format, "/dev/full", w, h, 3, data), format + " to /dev/full");
                assertEquals(0, toFile(format, "/dev/full", 1, 1, 3, data), format + " 1x1 to /dev/full (at close)");
                assertEquals(0, toFile(format, missingDir.toString(), w, h, 3, data), format + " unopenable");
                assertEquals(1, toFile(format, "/dev/null", w, h, 3, data), format + " to /dev/null");
            } finally {
                NativeMemory.free(data);
            }
        }
        float[] floats = hdrPixels(w, h, 3);
        long name = NativeMemory.utf8("/dev/full");
        try {
            assertEquals(0, STBImageWrite.nstbi_write_hdr(name, w, h, 3, floats));
        } finally {
            NativeMemory.free(name);
        }
        assertFalse(Files.exists(missingDir));
    }

    @Test
    void zlibCompressorAddressCompresses() throws Exception {
        byte[] text = new byte[50000];
        for (int i = 0; i < text.length; i++) {
            text[i] = (byte) ("stb_image_write ".charAt(i % 16) + (i % 997 == 0 ? 1 : 0));
        }
        long function = STBImageWrite.nstbi_zlib_compress();
        try (NativeBytes in = new NativeBytes(text); NativeBlock outLen = new NativeBlock(4)) {
            for (int quality : new int[] {1, 8}) {
                long block = WriteBuffer.callZlibCompress(function, in.address, in.length, outLen.address, quality);
                assertNotEquals(0, block);
                int length = NativeMemory.getInt(outLen.address);
                assertTrue(length > 2 && length < text.length / 4, "compressed to " + length);
                assertArrayEquals(text, inflate(NativeMemory.getBytes(block, length)));
                assertEquals(1, CountingAllocators.liveBlocks(), "one block from the table");
                STBImage.nstbi_image_free(block);
                assertEquals(0, CountingAllocators.liveBlocks());
            }
        }
    }
}

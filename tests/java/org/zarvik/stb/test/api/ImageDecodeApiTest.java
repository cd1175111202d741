package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.atomic.AtomicReference;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.image.AnimatedImage;
import org.zarvik.stb.api.image.DecodeLimitException;
import org.zarvik.stb.api.image.DecoderSettings;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.ImageInfo;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.api.image.Zlib;
import org.zarvik.stb.test.support.ImageFixtures;
import org.zarvik.stb.test.support.TestSupport;

/** Decoding, probing, GIF frames, the decoder's limits and bounded inflating through the API. */
class ImageDecodeApiTest {
    private static final ImageDecoder DECODER = ImageDecoder.standard();

    private static byte[] bytes(ByteBuffer view) {
        byte[] out = new byte[view.remaining()];
        view.get(out);
        return out;
    }

    @Test
    void everySourceDecodesToTheSamePixels() throws IOException {
        byte[] png = ApiSamples.pngRgba(5, 3);
        Path file = TestSupport.workDir("api-image").resolve("five-by-three.png");
        Files.write(file, png);
        ByteBuffer direct = ByteBuffer.allocateDirect(png.length + 7).position(7);
        direct.put(png).position(7);
        // a read-only window of a larger heap buffer: only its remaining bytes are the image
        ByteBuffer window = ByteBuffer.allocate(png.length + 20).position(3);
        window.put(png).put(new byte[17]).position(3).limit(3 + png.length);
        window = window.asReadOnlyBuffer();
        try (Image fromWindow = DECODER.decode(window, PixelType.UINT8, 0)) {
            assertArrayEquals(ApiSamples.rgba(5, 3), bytes(fromWindow.pixels()));
            assertEquals(3, window.position(), "a read-only window's position stays");
        }
        try (Image fromArray = DECODER.decode(png);
                Image fromPath = DECODER.decode(file, PixelType.UINT8, 0);
                Image fromHeap = DECODER.decode(ByteBuffer.wrap(png), PixelType.UINT8, 0);
                Image fromDirect = DECODER.decode(direct, PixelType.UINT8, 0);
                Image fromStream = DECODER.decode(new ByteArrayInputStream(png), PixelType.UINT8, 0)) {
            assertArrayEquals(ApiSamples.rgba(5, 3), bytes(fromArray.pixels()));
            for (Image other : new Image[] {fromPath, fromHeap, fromDirect, fromStream}) {
                assertEquals(5, other.width());
                assertEquals(3, other.height());
                assertEquals(4, other.channels());
                assertArrayEquals(ApiSamples.rgba(5, 3), bytes(other.pixels()));
            }
            assertEquals(7, direct.position(), "the caller's buffer position stays");
        }
    }

    @Test
    void pixelTypesAndChannelCounts() {
        byte[] png = ApiSamples.pngRgba(3, 2);
        byte[] rgba = ApiSamples.rgba(3, 2);
        try (Image grey = DECODER.decode(png, PixelType.UINT8, 1);
                Image wide = DECODER.decode(png, PixelType.UINT16, 3);
                Image floats = DECODER.decode(png, PixelType.FLOAT, 2)) {
            assertEquals(1, grey.channels());
            assertEquals(4, grey.fileChannels());
            assertEquals(6, grey.byteSize());
            assertEquals(PixelType.UINT16, wide.type());
            assertEquals(3 * 2 * 3 * 2, wide.byteSize());
            ByteBuffer sixteen = wide.pixels().order(ByteOrder.nativeOrder());
            // 8-bit values widen to 16 bits by repeating the byte
            assertEquals((rgba[4] & 0xff) * 257, sixteen.getShort(3 * 2) & 0xffff);
            assertEquals(PixelType.FLOAT, floats.type());
            assertEquals(3 * 2 * 2 * 4, floats.byteSize());
            // the alpha of a float load stays linear: a / 255
            float alpha = floats.pixels().order(ByteOrder.nativeOrder()).getFloat(4);
            assertEquals((rgba[3] & 0xff) / 255f, alpha, 1e-6f);
        }
    }

    @Test
    void probeReadsTheHeaderOnly() {
        ImageInfo png = DECODER.probe(ApiSamples.pngRgba(7, 4));
        assertEquals(new ImageInfo(7, 4, 4, false, false), png);
        byte[] hdr = ImageFixtures.hdr(2, 1, new byte[] {(byte) 128, 64, 32, (byte) 129, 1, 2, 3, (byte) 128});
        ImageInfo radiance = DECODER.probe(ByteBuffer.wrap(hdr));
        assertTrue(radiance.isHdr());
        assertEquals(3, radiance.channels());
        byte[] pgm16 = ImageFixtures.pnm("P5", 2, 2, 65535, new byte[8]);
        assertTrue(DECODER.probe(pgm16).is16Bit());
        // the bomb files are probed without trouble: it is decoding them that is refused
        assertEquals(new ImageInfo(30000, 8000, 3, false, false),
                DECODER.probe(ApiSamples.reliability("bomb_bmp_30000x8000.bmp")));
    }

    @Test
    void gifFramesWithDelaysAndNarrowedChannels() {
        byte[] gif = ApiSamples.threeFrameGif();
        try (AnimatedImage rgba = DECODER.decodeFrames(gif, 0);
                AnimatedImage grey = DECODER.decodeFrames(ByteBuffer.wrap(gif), 1);
                AnimatedImage rgb = DECODER.decodeFrames(gif, 3)) {
            assertEquals(3, rgba.frameCount());
            assertArrayEquals(new int[] {100, 200, 300}, rgba.delays());
            assertEquals(4, rgba.channels());
            assertArrayEquals(ImageFixtures.bytes(255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255),
                    bytes(rgba.frame(0)));
            assertArrayEquals(ImageFixtures.bytes(255, 255, 255, 255, 0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255),
                    bytes(rgba.frame(1)));
            for (int f = 0; f < 3; f++) {
                byte[] four = bytes(rgba.frame(f)), one = bytes(grey.frame(f)), three = bytes(rgb.frame(f));
                assertEquals(4, one.length);
                for (int p = 0; p < 4; p++) {
                    int r = four[4 * p] & 0xff, g = four[4 * p + 1] & 0xff, b = four[4 * p + 2] & 0xff;
                    assertEquals((r * 77 + g * 150 + b * 29) >> 8, one[p] & 0xff, "frame " + f + " pixel " + p);
                    assertArrayEquals(new byte[] {four[4 * p], four[4 * p + 1], four[4 * p + 2]},
                            new byte[] {three[3 * p], three[3 * p + 1], three[3 * p + 2]});
                }
            }
        }
    }

    @Test
    void narrowedGifFramesFlipWithTheFlipOptionAndOnlyWithIt() throws Exception {
        // stb flips GIF frames as if they had 4 channels, whatever was asked for; the API asks for 4
        byte[] gif = ApiSamples.threeFrameGif();
        AtomicReference<byte[][]> frames = new AtomicReference<>();
        AtomicReference<byte[]> unflipped = new AtomicReference<>();
        Thread thread = new Thread(() -> {
            // the thread's own stb flag is for raw calls: the decoder's option alone decides
            DecoderSettings.setFlipVerticallyOnLoadForThisThread(true);
            try (AnimatedImage flipped = DECODER.withFlipVertically(true).decodeFrames(gif, 2);
                    AnimatedImage plain = DECODER.decodeFrames(gif, 2)) {
                frames.set(new byte[][] {bytes(flipped.frame(0)), bytes(flipped.frame(2))});
                unflipped.set(bytes(plain.frame(0)));
            }
        });
        thread.start();
        thread.join();
        try (AnimatedImage upright = DECODER.decodeFrames(gif, 2)) {
            assertArrayEquals(bytes(upright.frame(0)), unflipped.get());
            for (int i = 0; i < 2; i++) {
                byte[] expected = bytes(upright.frame(i * 2));
                byte[] flippedRows = new byte[expected.length];
                int row = 2 * 2;
                System.arraycopy(expected, row, flippedRows, 0, row);
                System.arraycopy(expected, 0, flippedRows, row, row);
                assertArrayEquals(flippedRows, frames.get()[i]);
            }
        }
    }

    @Test
    void pixelLimitIsSettable() {
        byte[] png = ApiSamples.pngRgba(10, 10);
        DecodeLimitException e = assertThrows(DecodeLimitException.class,
                () -> DECODER.withMaxPixels(99).decode(png));
        assertEquals("image of 10 x 10 = 100 pixels exceeds the decoder's limit of 99 pixels", e.getMessage());
        try (Image image = DECODER.withMaxPixels(100).decode(png)) {
            assertEquals(10, image.width());
        }
        byte[] gif = ApiSamples.threeFrameGif();
        // three 2 x 2 frames and stb's two working canvases: 20 pixels
        assertThrows(DecodeLimitException.class, () -> DECODER.withMaxPixels(19).decodeFrames(gif, 0));
        try (AnimatedImage frames = DECODER.withMaxPixels(20).decodeFrames(gif, 0)) {
            assertEquals(3, frames.frameCount());
        }
        assertEquals(ImageDecoder.DEFAULT_MAX_PIXELS, DECODER.maxPixels());
    }

    @Test
    void theLimitTakesTheHeaderThatStbTakes() {
        byte[] signature = {(byte) 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        byte[] data = ImageFixtures.chunk("IDAT", TestSupport.deflate(ApiSamples.rows(1, 1, ApiSamples.rgba(1, 1)), true, 9));
        byte[] end = ImageFixtures.chunk("IEND", new byte[0]);
        ImageDecoder limited = DECODER.withMaxPixels(99);
        // stb skips an iPhone marker before the header: the header still counts
        byte[] marked = TestSupport.concat(signature, ImageFixtures.chunk("CgBI", new byte[4]), header(10, 10), data, end);
        assertEquals("image of 10 x 10 = 100 pixels exceeds the decoder's limit of 99 pixels",
                assertThrows(DecodeLimitException.class, () -> limited.decode(marked)).getMessage());
        // stb refuses a second header before it inflates anything, so the first is the one to limit
        byte[] twoHeaders = TestSupport.concat(signature, header(1, 1), header(10, 10), data, end);
        assertEquals("cannot decode image: Corrupt PNG",
                assertThrows(StbException.class, () -> limited.decode(twoHeaders)).getMessage());
        // sides that stb refuses are refused with its reason, not read as a size
        for (byte[] ihdr : new byte[][] {header(0, 10), header(10, 0), header(1 << 25, 1), header(-1, -1)}) {
            byte[] png = TestSupport.concat(signature, ihdr, data, end);
            String message = assertThrows(StbException.class, () -> DECODER.decode(png)).getMessage();
            assertTrue(message.startsWith("cannot decode image: "), message);
        }
        try (Image one = limited.decode(TestSupport.concat(signature, header(1, 1), data, end))) {
            assertEquals(1, one.width());
        }
    }

    private static byte[] header(int width, int height) {
        return ImageFixtures.chunk("IHDR", ByteBuffer.allocate(13).putInt(width).putInt(height).put((byte) 8)
                .put((byte) 6).put(new byte[3]).array());
    }

    @Test
    void smallAndLargeArraysDecodeAlikeOnSeveralThreadsAtOnce() throws Exception {
        // small arrays go through each thread's own native block, large ones (stored data past
        // its 64 KiB) through a block of their own
        byte[] small = ApiSamples.pngRgba(5, 3);
        byte[] largePixels = ApiSamples.rgba(160, 120);
        byte[] large = TestSupport.concat(new byte[] {(byte) 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'},
                header(160, 120), ImageFixtures.chunk("IDAT", TestSupport.deflate(ApiSamples.rows(160, 120, largePixels),
                        true, 0)), ImageFixtures.chunk("IEND", new byte[0]));
        assertTrue(large.length > 64 << 10, "a large input: " + large.length);
        ExecutorService pool = Executors.newFixedThreadPool(6);
        try {
            List<Future<?>> runs = new ArrayList<>();
            for (int t = 0; t < 6; t++) {
                runs.add(pool.submit(() -> {
                    for (int i = 0; i < 40; i++) {
                        try (Image a = DECODER.decode(small); Image b = DECODER.decode(large)) {
                            assertArrayEquals(ApiSamples.rgba(5, 3), bytes(a.pixels()));
                            assertArrayEquals(largePixels, bytes(b.pixels()));
                        }
                        assertThrows(StbException.class, () -> DECODER.decode(Arrays.copyOf(small, 40)));
                    }
                    return null;
                }));
            }
            for (Future<?> run : runs) {
                run.get();
            }
        } finally {
            pool.shutdownNow();
        }
    }

    @Test
    void pngDataThatInflatesPastItsHeaderIsRefused() {
        // stb grows its inflate buffer for as long as the data goes on, whatever the header says:
        // a 1 x 1 PNG whose data inflates to 64 MiB
        byte[] bomb = ApiSamples.pngWithRows(1, 1, new byte[64 << 20]);
        assertTrue(bomb.length < 100_000, "a small file: " + bomb.length);
        DecodeLimitException e = assertThrows(DecodeLimitException.class, () -> DECODER.decode(bomb));
        assertTrue(e.getMessage().startsWith("PNG image data of 1 x 1 does not inflate within 1048586 bytes"),
                e.getMessage());
        // a little more data than the header needs is what stb accepts, and so does the API
        byte[] rgba = ApiSamples.rgba(4, 4);
        byte[] rows = ApiSamples.rows(4, 4, rgba);
        byte[] extra = ApiSamples.pngWithRows(4, 4, TestSupport.concat(rows, new byte[5000]));
        try (Image image = DECODER.decode(extra)) {
            byte[] pixels = new byte[64];
            image.pixels().get(pixels);
            assertArrayEquals(rgba, pixels);
        }
    }

    @Test
    void inflateLimitAppliesToPngData() {
        // 512 x 512 of zeros compresses about a thousandfold: stb's inflate stops at the set limit
        byte[] zeros = ApiSamples.pngWithRows(512, 512, new byte[(512 * 4 + 1) * 512]);
        try (Image image = DECODER.decode(zeros)) {
            assertEquals(512 * 512 * 4, image.byteSize());
        }
        DecodeLimitException e = assertThrows(DecodeLimitException.class,
                () -> DECODER.withMaxInflatedBytes(100_000).decode(zeros));
        assertTrue(e.getMessage().contains("at most the decoder's limit of 100000"), e.getMessage());
    }

    /** The bytes a PNG's IDAT chunks inflate to, by the JDK's inflater. */
    private static int inflatedLength(byte[] png) throws java.util.zip.DataFormatException {
        java.util.zip.Inflater inflater = new java.util.zip.Inflater();
        inflater.setInput(ApiSamples.idat(png));
        byte[] out = new byte[1 << 20];
        int total = 0;
        while (!inflater.finished()) {
            total += inflater.inflate(out);
        }
        return total;
    }

    @Test
    void pngDataIsBoundedToTheByteWhileStbInflatesIt() throws Exception {
        // the Adam7 file inflates to more than its header's rows (each pass has its own filter bytes)
        for (String name : new String[] {"interlaced.png", "rgba.png", "grey16.png", "indexed.png"}) {
            byte[] png = Files.readAllBytes(TestSupport.sourceDir().resolve("tests/fixtures/images").resolve(name));
            int inflated = inflatedLength(png);
            for (PixelType type : new PixelType[] {PixelType.UINT8, PixelType.UINT16, PixelType.FLOAT}) {
                try (Image whole = DECODER.decode(png, type, 0);
                        Image exact = DECODER.withMaxInflatedBytes(inflated).decode(png, type, 0)) {
                    assertArrayEquals(bytes(whole.pixels()), bytes(exact.pixels()), name + " " + type);
                }
                DecodeLimitException e = assertThrows(DecodeLimitException.class,
                        () -> DECODER.withMaxInflatedBytes(inflated - 1).decode(png, type, 0), name + " " + type);
                assertTrue(e.getMessage().contains("does not inflate within " + (inflated - 1) + " bytes"),
                        e.getMessage());
            }
        }
        // a corrupt stream is reported as corrupt, not as over the limit
        byte[] corrupt = ImageFixtures.pngFile(4, 4, 6, new byte[] {0x78, 0x00, 0x03, 0x00});
        StbException e = assertThrows(StbException.class, () -> DECODER.decode(corrupt));
        assertTrue(!(e instanceof DecodeLimitException) && e.getMessage().endsWith("Corrupt PNG"), e.getMessage());
    }

    @Test
    void zlibInflatesWithinItsLimit() {
        byte[] data = new byte[200_000];
        for (int i = 0; i < data.length; i++) {
            data[i] = (byte) (i * 7 / 300);
        }
        byte[] zlib = TestSupport.deflate(data, true, 6);
        byte[] raw = TestSupport.deflate(data, false, 6);
        assertArrayEquals(data, Zlib.inflate(zlib));
        assertArrayEquals(data, Zlib.inflate(ByteBuffer.wrap(zlib), data.length), "exactly the limit");
        assertArrayEquals(data, Zlib.inflateRaw(raw, data.length));
        ByteBuffer direct = ByteBuffer.allocateDirect(raw.length).put(raw).flip();
        assertArrayEquals(data, Zlib.inflateRaw(direct, Zlib.DEFAULT_MAX_OUTPUT_BYTES));
        DecodeLimitException e = assertThrows(DecodeLimitException.class, () -> Zlib.inflate(zlib, data.length - 1));
        assertTrue(e.getMessage().contains("more than the limit of 199999 bytes"), e.getMessage());
        assertArrayEquals(new byte[0], Zlib.inflate(TestSupport.deflate(new byte[0], true, 6), 0));
    }
}

package org.zarvik.stb.test.reliability;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.zip.CRC32;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.test.support.DecodedBytes;
import org.zarvik.stb.test.support.ChildVm.Run;
import org.zarvik.stb.test.support.ChildVm;
import org.zarvik.stb.test.support.TestSupport;

/**
 * Files of every format cut short: stb's own decode gives the same pixels whatever the heap held
 * (two child VMs under different MALLOC_PERTURB_ values), the API refuses them by default with a
 * message that says "truncated" and names the file, and with partial images accepted returns
 * exactly what stb decodes.
 */
class TruncatedDataTest {
    static final String[] FILES = {"baseline.jpg", "progressive.jpg", "grey.jpg", "rgba.png", "interlaced.png",
        "animated.gif", "rgb.bmp", "grey.bmp", "rgb.tga", "rle.tga", "rgb.psd", "flat.hdr", "rgb.pic", "rgb.ppm",
        "grey16.pgm"};
    static final int[] PERCENT = {10, 30, 50, 70, 90, 99};
    static final PixelType[] TYPES = {PixelType.UINT8, PixelType.UINT16, PixelType.FLOAT};

    /** Every cut of every fixture: its name and bytes. */
    record Cut(String name, byte[] bytes) {}

    static List<Cut> cuts() throws Exception {
        List<Cut> cuts = new ArrayList<>();
        for (String file : FILES) {
            byte[] whole = DecodedBytes.fixture(file);
            for (int percent : PERCENT) {
                cuts.add(new Cut(file + " at " + percent + "%", Arrays.copyOf(whole, whole.length * percent / 100)));
            }
            cuts.add(new Cut(file + " less one byte", Arrays.copyOf(whole, whole.length - 1)));
        }
        return cuts;
    }

    /** Decodes every cut with stb's raw natives and prints one line each: the pixels' CRC, or "fails". */
    public static void main(String[] args) throws Exception {
        for (Cut cut : cuts()) {
            for (PixelType type : TYPES) {
                byte[] pixels = DecodedBytes.raw(cut.bytes(), type, 0);
                CRC32 crc = new CRC32();
                if (pixels != null) {
                    crc.update(pixels);
                }
                System.out.println(cut.name() + " " + type + ": " + (pixels == null ? "fails" : Long.toHexString(crc.getValue())));
            }
        }
    }

    static String decodeUnder(String perturb) throws Exception {
        ProcessBuilder builder = new ProcessBuilder(ChildVm.testMain(List.of(), TruncatedDataTest.class));
        builder.environment().put("MALLOC_PERTURB_", perturb);
        Run run = ChildVm.run(builder);
        assertEquals(0, run.status(), run.describe());
        return run.output();
    }

    @Test
    void stbDecodesTruncatedFilesTheSameWhateverTheHeapHeld() throws Exception {
        String first = decodeUnder("85"), second = decodeUnder("170");
        assertEquals(cuts().size() * TYPES.length, first.lines().count(), first);
        assertEquals(first, second);
        assertTrue(first.contains("progressive.jpg at 90% UINT8: ") && !first.contains("progressive.jpg at 90% UINT8: fails"),
                "stb decodes a progressive JPEG cut short: " + first);
    }

    @Test
    void theApiRefusesTruncatedDataUnlessPartialImagesAreAccepted() throws Exception {
        ImageDecoder partial = ImageDecoder.standard().withPartialImages(true);
        int partialImages = 0;
        for (Cut cut : cuts()) {
            if (cut.name().endsWith("gif") || cut.name().contains(".gif ")) {
                // a still decode of a GIF reads its first frame only: a cut after it is no truncation,
                // but every frame's decode reads to the trailer
                assertThrows(StbException.class, () -> ImageDecoder.standard().decodeFrames(cut.bytes(), 0).close(),
                        cut.name());
                continue;
            }
            for (PixelType type : TYPES) {
                String what = cut.name() + " " + type;
                StbException refused = assertThrows(StbException.class,
                        () -> ImageDecoder.standard().decode(cut.bytes(), type, 0).close(), what);
                byte[] raw = DecodedBytes.raw(cut.bytes(), type, 0);
                if (raw == null) {
                    assertThrows(StbException.class, () -> partial.decode(cut.bytes(), type, 0).close(), what);
                } else {
                    assertTrue(refused.getMessage().contains("truncated"), what + ": " + refused.getMessage());
                    assertArrayEquals(raw, DecodedBytes.api(partial, cut.bytes(), type, 0), what);
                    partialImages++;
                }
            }
        }
        assertTrue(partialImages > 100, partialImages + " partial images");
    }

    @Test
    void aPngIsTruncatedWhenItEndsInsideItsLastChunkAndWholeWithBytesAfterIt() throws Exception {
        for (String file : new String[] {"rgba.png", "interlaced.png", "indexed.png", "grey16.png"}) {
            byte[] whole = DecodedBytes.fixture(file);
            byte[] pixels = DecodedBytes.raw(whole, PixelType.UINT8, 0);
            // IEND's CRC is the last thing stb reads: every cut inside it decodes raw, and the API refuses it
            for (int cut = 1; cut <= 4; cut++) {
                byte[] shorter = Arrays.copyOf(whole, whole.length - cut);
                assertArrayEquals(pixels, DecodedBytes.raw(shorter, PixelType.UINT8, 0), file + " less " + cut);
                StbException refused = assertThrows(StbException.class,
                        () -> ImageDecoder.standard().decode(shorter).close(), file + " less " + cut);
                assertTrue(refused.getMessage().contains("truncated"), refused.getMessage());
            }
            // bytes after IEND are never read: the image is whole
            byte[] longer = Arrays.copyOf(whole, whole.length + 3);
            assertArrayEquals(pixels, DecodedBytes.api(ImageDecoder.standard(), longer, PixelType.UINT8, 0), file);
        }
    }

    @Test
    void aTruncatedFileIsNamedInTheMessage() throws Exception {
        Path file = TestSupport.workDir("truncated").resolve("cut.tga");
        byte[] tga = DecodedBytes.fixture("rgb.tga");
        Files.write(file, Arrays.copyOf(tga, tga.length * 6 / 10));
        StbException e = assertThrows(StbException.class,
                () -> ImageDecoder.standard().decode(file, PixelType.UINT8, 0).close());
        assertTrue(e.getMessage().contains(file.toString()) && e.getMessage().contains("truncated"), e.getMessage());
        try (Image image = ImageDecoder.standard().withPartialImages(true).decode(file, PixelType.UINT8, 0)) {
            assertEquals(DecodedBytes.raw(Files.readAllBytes(file), PixelType.UINT8, 0).length,
                    image.pixels().remaining());
        }
    }
}

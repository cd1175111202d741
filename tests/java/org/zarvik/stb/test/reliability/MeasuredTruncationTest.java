package org.zarvik.stb.test.reliability;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.test.support.ImageFixtures.bytes;

import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.api.Allocator;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.host.ImageDecoding;
import org.zarvik.stb.test.support.DecodedBytes;
import org.zarvik.stb.test.support.TestSupport.NativeBlock;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;

/**
 * TGA, PSD and Radiance data that ends before its pixels do is measured before the decode, on
 * stb's own reading of it: files built to end exactly where stb stops reading decode, one byte
 * less is refused before any pixel is decoded, and the measure agrees with what stb itself reads
 * (its read past the end when the decode is allowed to run), case by case. Where stb fails on the
 * way (a short palette, bad run lengths), its own message stays.
 */
class MeasuredTruncationTest {
    enum Outcome { WHOLE, SHORT, FAILS }

    record Case(String name, byte[] data, Outcome outcome) {}

    // ---- TGA ------------------------------------------------------------------------------------

    /** A TGA header: id length, colour-map type, image type, palette start, length, bits; size, bits, descriptor. */
    static byte[] tgaHeader(int idLength, int mapType, int type, int paletteStart, int paletteLength, int paletteBits,
            int width, int height, int bits) {
        return bytes(idLength, mapType, type, paletteStart & 0xff, paletteStart >> 8, paletteLength & 0xff,
                paletteLength >> 8, paletteBits, 0, 0, 0, 0, width & 0xff, width >> 8, height & 0xff, height >> 8,
                bits, 0x20);
    }

    static byte[] filled(int length, int seed) {
        byte[] out = new byte[length];
        for (int i = 0; i < length; i++) {
            out[i] = (byte) (seed + i * 7);
        }
        return out;
    }

    static byte[] cat(byte[]... parts) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        for (byte[] part : parts) {
            out.writeBytes(part);
        }
        return out.toByteArray();
    }

    /** A file, the same less its last byte, and optionally the same less more. */
    static void exactAndShort(List<Case> cases, String name, byte[] whole) {
        cases.add(new Case(name + " exact", whole, Outcome.WHOLE));
        cases.add(new Case(name + " less one byte", Arrays.copyOf(whole, whole.length - 1), Outcome.SHORT));
    }

    static List<Case> tgaCases() {
        List<Case> cases = new java.util.ArrayList<>();
        exactAndShort(cases, "TGA raw 24-bit 5x3", cat(tgaHeader(0, 0, 2, 0, 0, 0, 5, 3, 24), filled(45, 1)));
        exactAndShort(cases, "TGA raw 8-bit grey, 9-byte id", cat(tgaHeader(9, 0, 3, 0, 0, 0, 4, 4, 8), filled(9 + 16, 3)));
        exactAndShort(cases, "TGA raw 16-bit colour", cat(tgaHeader(0, 0, 2, 0, 0, 0, 3, 3, 16), filled(18, 5)));
        // run-length encoded 24-bit 4x2: a run of 3, a raw packet of 5 that the last 5 pixels fill exactly
        byte[] rle = cat(tgaHeader(0, 0, 10, 0, 0, 0, 4, 2, 24), bytes(0x82), filled(3, 9), bytes(0x04), filled(15, 11));
        exactAndShort(cases, "TGA RLE 24-bit", rle);
        // a raw packet of 4 where 2 pixels remain: stb reads those 2 only, so the file ends after them
        exactAndShort(cases, "TGA RLE last packet longer than the image",
                cat(tgaHeader(0, 0, 10, 0, 0, 0, 3, 1, 24), bytes(0x80), filled(3, 2), bytes(0x03), filled(6, 4)));
        exactAndShort(cases, "TGA RLE 16-bit colour",
                cat(tgaHeader(0, 0, 10, 0, 0, 0, 4, 1, 16), bytes(0x81), filled(2, 6), bytes(0x01), filled(4, 8)));
        // colour-mapped: stb skips as many bytes as the palette's first index says before the palette
        exactAndShort(cases, "TGA indexed, 24-bit palette from index 2",
                cat(tgaHeader(0, 1, 1, 2, 4, 24, 3, 2, 8), filled(2, 0), filled(12, 1), bytes(0, 1, 2, 3, 2, 1)));
        exactAndShort(cases, "TGA indexed, 16-bit indices, RLE",
                cat(tgaHeader(0, 1, 9, 0, 2, 24, 4, 1, 16), filled(6, 1), bytes(0x83, 1, 0)));
        exactAndShort(cases, "TGA indexed, 15-bit palette",
                cat(tgaHeader(0, 1, 1, 0, 3, 15, 2, 2, 8), filled(6, 2), bytes(0, 1, 2, 1)));
        // the palette ends inside its last entry: stb reads it in one piece and fails
        cases.add(new Case("TGA indexed, palette cut", cat(tgaHeader(0, 1, 1, 0, 4, 24, 2, 2, 8), filled(11, 1)),
                Outcome.FAILS));
        // a 15-bit palette is read entry by entry: cut inside it, the rest are zeros
        cases.add(new Case("TGA indexed, 15-bit palette cut",
                cat(tgaHeader(0, 1, 1, 0, 3, 15, 2, 2, 8), filled(5, 2)), Outcome.SHORT));
        return cases;
    }

    // ---- PSD ------------------------------------------------------------------------------------

    static byte[] int32(long value) {
        return bytes((int) (value >>> 24) & 0xff, (int) (value >>> 16) & 0xff, (int) (value >>> 8) & 0xff,
                (int) value & 0xff);
    }

    static byte[] psdHeader(int channels, int width, int height, int depth, int compression, int resources) {
        return cat("8BPS".getBytes(StandardCharsets.US_ASCII), bytes(0, 1, 0, 0, 0, 0, 0, 0, 0, channels),
                int32(height), int32(width), bytes(0, depth, 0, 3), int32(0), int32(resources), filled(resources, 4),
                int32(0), bytes(0, compression));
    }

    /** One channel of RLE for n pixels: literal packets of up to 3 bytes, then a run for the rest. */
    static byte[] psdRleChannel(int pixels, int seed) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        int literal = Math.min(3, pixels);
        out.write(literal - 1);
        out.writeBytes(filled(literal, seed));
        out.write(128); // no-op
        if (pixels > literal) {
            out.write(257 - (pixels - literal));
            out.write(seed);
        }
        return out.toByteArray();
    }

    static List<Case> psdCases() {
        List<Case> cases = new java.util.ArrayList<>();
        exactAndShort(cases, "PSD raw 8-bit 3 channels", cat(psdHeader(3, 3, 2, 8, 0, 0), filled(18, 1)));
        exactAndShort(cases, "PSD raw 16-bit 1 channel, resources", cat(psdHeader(1, 2, 2, 16, 0, 6), filled(8, 1)));
        // 5 channels: stb reads the first 4 planes only
        exactAndShort(cases, "PSD raw 8-bit 5 channels", cat(psdHeader(5, 2, 2, 8, 0, 0), filled(16, 2)));
        int w = 9, h = 2;
        byte[] table = new byte[2 * h * 5]; // every channel's row lengths, which stb skips without reading
        exactAndShort(cases, "PSD RLE 5 channels", cat(psdHeader(5, w, h, 8, 1, 0), table, psdRleChannel(w * h, 1),
                psdRleChannel(w * h, 2), psdRleChannel(w * h, 3), psdRleChannel(w * h, 4)));
        exactAndShort(cases, "PSD RLE 3 channels 16-bit", cat(psdHeader(3, 4, 1, 16, 1, 0), new byte[6],
                psdRleChannel(4, 1), psdRleChannel(4, 2), psdRleChannel(4, 3)));
        // a run longer than the pixels left: stb's "bad RLE data"
        cases.add(new Case("PSD RLE run past the channel", cat(psdHeader(1, 2, 1, 8, 1, 0), new byte[2],
                bytes(257 - 3, 7)), Outcome.FAILS));
        return cases;
    }

    // ---- Radiance -------------------------------------------------------------------------------

    static byte[] hdrHeader(int width, int height) {
        return ("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + height + " +X " + width + "\n")
                .getBytes(StandardCharsets.US_ASCII);
    }

    /** One run-length encoded scanline of width w: per component a run of w - 2, then a dump of 2. */
    static byte[] hdrScanline(int w, int seed) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        out.writeBytes(bytes(2, 2, w >> 8, w & 0xff));
        for (int k = 0; k < 4; k++) {
            out.writeBytes(bytes(128 + w - 2, seed + k, 2, seed, seed + 1));
        }
        return out.toByteArray();
    }

    static List<Case> hdrCases() {
        List<Case> cases = new java.util.ArrayList<>();
        exactAndShort(cases, "HDR flat 3x2", cat(hdrHeader(3, 2), filled(24, 100)));
        byte[] twoRows = cat(hdrHeader(8, 2), hdrScanline(8, 10), hdrScanline(8, 20));
        // cut in the last dump: its missing byte reads as zero and the image is complete
        exactAndShort(cases, "HDR RLE", twoRows);
        // cut before the last count: stb reads a zero count past the end and fails
        cases.add(new Case("HDR RLE less three bytes", Arrays.copyOf(twoRows, twoRows.length - 3), Outcome.FAILS));
        // cut at a scanline's start: stb takes the zeros as a flat pixel and reads the whole image flat
        cases.add(new Case("HDR RLE cut after a scanline", cat(hdrHeader(8, 2), hdrScanline(8, 10)), Outcome.SHORT));
        // a first scanline that is no run: flat from the second pixel on
        byte[] flatWide = cat(hdrHeader(8, 2), bytes(1, 2, 3, 4), filled(4 * 15, 3));
        exactAndShort(cases, "HDR width 8 stored flat", flatWide);
        return cases;
    }

    static List<Case> cases() {
        List<Case> all = new java.util.ArrayList<>(tgaCases());
        all.addAll(psdCases());
        all.addAll(hdrCases());
        return all;
    }

    /** The host decoder's out block after a decode: the truncation fact; the pixels freed. */
    static int truncation(byte[] data, PixelType type, int partial, boolean[] decoded) {
        Allocator.ensureInstalled();
        int bits = type == PixelType.UINT8 ? 8 : type == PixelType.UINT16 ? 16 : 32;
        try (NativeBytes in = new NativeBytes(data); NativeBlock out = new NativeBlock(ImageDecoding.OUT_BYTES)) {
            long pixels = ImageDecoding.decode(in.address, in.length, out.address, 0, bits, 0, 2.2f, 1f, 2.2f, 1f, -1,
                    partial, -1);
            decoded[0] = pixels != 0;
            ImageDecoding.free(pixels);
            return NativeMemory.getInt(out.address + ImageDecoding.TRUNCATED);
        }
    }

    @Test
    void theMeasureAgreesWithWhatStbReads() {
        PixelType[] types = {PixelType.UINT8, PixelType.UINT16, PixelType.FLOAT};
        boolean[] decoded = {false};
        for (Case c : cases()) {
            for (PixelType type : types) {
                String what = c.name() + " " + type;
                // stb's own reading, the measure off: did it read past the end, and did it succeed
                int read = truncation(c.data(), type, 1, decoded);
                assertEquals(c.outcome() == Outcome.FAILS ? false : true, decoded[0], what + ": stb decodes it");
                if (c.outcome() != Outcome.FAILS) {
                    assertEquals(c.outcome() == Outcome.SHORT ? ImageDecoding.READ_PAST_END : 0, read,
                            what + ": stb reads past the end");
                }
                int measured = truncation(c.data(), type, 0, decoded);
                if (c.outcome() == Outcome.SHORT) {
                    assertEquals(ImageDecoding.MEASURED_SHORT, measured, what + ": measured short");
                    assertEquals(false, decoded[0], what + ": nothing decoded");
                } else {
                    assertTrue(measured != ImageDecoding.MEASURED_SHORT, what + ": not measured short");
                }
            }
        }
    }

    @Test
    void theApiRefusesShortDataWithTheTruncationMessageAndReturnsPartialImages() throws Exception {
        ImageDecoder partial = ImageDecoder.standard().withPartialImages(true);
        for (Case c : cases()) {
            switch (c.outcome()) {
                case WHOLE -> assertArrayEquals(DecodedBytes.raw(c.data(), PixelType.UINT8, 0),
                        DecodedBytes.api(ImageDecoder.standard(), c.data(), PixelType.UINT8, 0), c.name());
                case SHORT -> {
                    StbException e = assertThrows(StbException.class,
                            () -> ImageDecoder.standard().decode(c.data()).close(), c.name());
                    assertTrue(e.getMessage().contains("truncated, its " + c.data().length + " bytes end before"),
                            c.name() + ": " + e.getMessage());
                    assertArrayEquals(DecodedBytes.raw(c.data(), PixelType.UINT8, 0),
                            DecodedBytes.api(partial, c.data(), PixelType.UINT8, 0), c.name() + " partial");
                }
                case FAILS -> {
                    StbException e = assertThrows(StbException.class,
                            () -> ImageDecoder.standard().decode(c.data()).close(), c.name());
                    assertTrue(!e.getMessage().contains("truncated"), c.name() + ": stb's own reason: " + e.getMessage());
                }
            }
        }
    }

    @Test
    void aSmallFileClaimingAHugeImageIsRefusedWithoutDecodingIt() {
        // 184 bytes of PSD claiming 12000 x 12000 run-length encoded pixels: without the measure stb
        // allocates 576 MB and decodes every pixel from zeros before the end shows
        byte[] psd = Arrays.copyOf(cat(psdHeader(3, 12000, 12000, 8, 1, 0), filled(200, 9)), 184);
        byte[] tga = cat(tgaHeader(0, 0, 10, 0, 0, 0, 12000, 12000, 32), filled(184 - 18, 9));
        byte[] hdr = Arrays.copyOf(cat(hdrHeader(7, 12_000_000), filled(200, 9)), 184);
        for (byte[] data : List.of(psd, tga, hdr)) {
            boolean[] decoded = {true};
            assertEquals(ImageDecoding.MEASURED_SHORT, truncation(data, PixelType.UINT8, 0, decoded));
            assertEquals(false, decoded[0]);
            try (Image ignored = ImageDecoder.standard().decode(data)) {
                throw new AssertionError("decoded");
            } catch (StbException e) {
                assertTrue(e.getMessage().contains("truncated"), e.getMessage());
            }
        }
    }
}

package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;
import static org.zarvik.stb.test.support.DecodedBytes.api;
import static org.zarvik.stb.test.support.DecodedBytes.bytes;
import static org.zarvik.stb.test.support.DecodedBytes.fixture;
import static org.zarvik.stb.test.support.DecodedBytes.raw;

import java.awt.image.BufferedImage;
import java.awt.image.DataBufferByte;
import java.io.ByteArrayInputStream;
import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.function.Consumer;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.api.Allocator;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.image.DecoderSettings;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.api.internal.NativeBuffer;
import org.zarvik.stb.host.Memory;
import org.zarvik.stb.test.support.ChildVm.Run;
import org.zarvik.stb.test.support.ChildVm;
import org.zarvik.stb.test.support.ImageFixtures;
import org.zarvik.stb.test.support.TestSupport;

/**
 * The decoder's per-call options: each gives exactly what stb gives with the same setting made
 * process-wide on the raw layer, and nothing the raw setters do, on any thread, reaches a decode of
 * the API or the ImageIO plug-in.
 */
class DecodeOptionsTest {
    private static final ImageDecoder STANDARD = ImageDecoder.standard();
    private static final String[] STILLS = {"baseline.jpg", "progressive.jpg", "grey.jpg", "rgba.png", "indexed.png",
        "interlaced.png", "grey16.png", "rgb.bmp", "grey.bmp", "rgb.tga", "rle.tga", "rgb.psd", "rgb.pic", "rgb.ppm",
        "grey16.pgm", "flat.hdr", "animated.gif"};

    /** One option against the raw setting that stb applies the same way. */
    private record Row(String name, ImageDecoder decoder, Runnable rawSetting, Runnable rawDefault, PixelType[] types,
            List<byte[]> files) {}

    static List<byte[]> stills() throws Exception {
        List<byte[]> files = new ArrayList<>();
        for (String name : STILLS) {
            files.add(fixture(name));
        }
        return files;
    }

    static byte[] iphonePng() {
        byte[] stored = new byte[4 * 4 * 4];
        for (int i = 0; i < stored.length; i++) {
            stored[i] = (byte) (i % 4 == 3 ? 0x80 + i : i * 5 % 0x80); // premultiplied: colour below alpha
        }
        stored[3] = 0; // a pixel of alpha 0 is only swapped
        return ImageFixtures.png(4, 4, 4, stored, true);
    }

    @Test
    void eachOptionDecodesAsStbDoesWithThatSetting() throws Exception {
        PixelType[] all = {PixelType.UINT8, PixelType.UINT16, PixelType.FLOAT};
        Runnable none = () -> {};
        List<byte[]> iphone = List.of(iphonePng());
        List<byte[]> hdr = List.of(fixture("flat.hdr"));
        List<byte[]> ldr = List.of(fixture("rgba.png"), fixture("baseline.jpg"), fixture("grey16.png"));
        Row[] rows = {
            new Row("standard", STANDARD, none, none, all, stills()),
            new Row("flip", STANDARD.withFlipVertically(true), () -> DecoderSettings.setFlipVerticallyOnLoad(true),
                    () -> DecoderSettings.setFlipVerticallyOnLoad(false), all, stills()),
            new Row("iPhone PNG as stored", STANDARD, none, none, all, iphone),
            new Row("iPhone PNG converted", STANDARD.withConvertIphonePng(true),
                    () -> DecoderSettings.setConvertIphonePngToRgb(true),
                    () -> DecoderSettings.setConvertIphonePngToRgb(false), all, iphone),
            new Row("iPhone PNG converted and unpremultiplied",
                    STANDARD.withConvertIphonePng(true).withUnpremultiply(true).withFlipVertically(true), () -> {
                        DecoderSettings.setConvertIphonePngToRgb(true);
                        DecoderSettings.setUnpremultiplyOnLoad(true);
                        DecoderSettings.setFlipVerticallyOnLoad(true);
                    }, () -> {
                        DecoderSettings.setConvertIphonePngToRgb(false);
                        DecoderSettings.setUnpremultiplyOnLoad(false);
                        DecoderSettings.setFlipVerticallyOnLoad(false);
                    }, all, iphone),
            new Row("unpremultiply alone", STANDARD.withUnpremultiply(true),
                    () -> DecoderSettings.setUnpremultiplyOnLoad(true),
                    () -> DecoderSettings.setUnpremultiplyOnLoad(false), all, iphone),
            new Row("HDR to 8 and 16 bits, gamma 1 scale 0.25", STANDARD.withHdrToLdr(1f, 0.25f), () -> {
                DecoderSettings.setHdrToLdrGamma(1f);
                DecoderSettings.setHdrToLdrScale(0.25f);
            }, () -> {
                DecoderSettings.setHdrToLdrGamma(2.2f);
                DecoderSettings.setHdrToLdrScale(1f);
            }, new PixelType[] {PixelType.UINT8, PixelType.UINT16}, hdr),
            new Row("8 and 16 bits to float, gamma 1.7 scale 3", STANDARD.withLdrToHdr(1.7f, 3f).withFlipVertically(true),
                    () -> {
                        DecoderSettings.setLdrToHdrGamma(1.7f);
                        DecoderSettings.setLdrToHdrScale(3f);
                        DecoderSettings.setFlipVerticallyOnLoad(true);
                    }, () -> {
                        DecoderSettings.setLdrToHdrGamma(2.2f);
                        DecoderSettings.setLdrToHdrScale(1f);
                        DecoderSettings.setFlipVerticallyOnLoad(false);
                    }, new PixelType[] {PixelType.FLOAT}, ldr),
        };
        for (Row row : rows) {
            for (byte[] file : row.files()) {
                for (PixelType type : row.types()) {
                    for (int channels : new int[] {0, 1, 3, 4}) {
                        byte[] expected;
                        row.rawSetting().run();
                        try {
                            expected = raw(file, type, channels);
                        } finally {
                            row.rawDefault().run();
                        }
                        String what = row.name() + ", " + type + ", " + channels + " channels, file of " + file.length
                                + " bytes";
                        if (expected == null) {
                            assertThrows(StbException.class, () -> api(row.decoder(), file, type, channels), what);
                        } else {
                            assertArrayEquals(expected, api(row.decoder(), file, type, channels), what);
                        }
                    }
                }
            }
        }
        // the options do change the pixels, so the table compares something
        byte[] png = fixture("rgba.png");
        assertNotEquals(ByteBuffer.wrap(api(STANDARD, png, PixelType.UINT8, 4)),
                ByteBuffer.wrap(api(STANDARD.withFlipVertically(true), png, PixelType.UINT8, 4)));
        assertNotEquals(ByteBuffer.wrap(api(STANDARD, iphonePng(), PixelType.UINT8, 4)),
                ByteBuffer.wrap(api(STANDARD.withConvertIphonePng(true), iphonePng(), PixelType.UINT8, 4)));
        byte[] hdrFile = fixture("flat.hdr");
        assertNotEquals(ByteBuffer.wrap(api(STANDARD, hdrFile, PixelType.UINT8, 3)),
                ByteBuffer.wrap(api(STANDARD.withHdrToLdr(1f, 0.25f), hdrFile, PixelType.UINT8, 3)));
    }

    /** Every raw setting flipped back and forth on its own thread while {@code decodes} runs. */
    static void whileRawSettingsChange(Consumer<Integer> decodes) throws Exception {
        AtomicBoolean stop = new AtomicBoolean();
        Thread setter = new Thread(() -> {
            for (boolean on = true; !stop.get(); on = !on) {
                DecoderSettings.setFlipVerticallyOnLoad(on);
                DecoderSettings.setConvertIphonePngToRgb(on);
                DecoderSettings.setUnpremultiplyOnLoad(on);
                DecoderSettings.setHdrToLdrGamma(on ? 1f : 2.2f);
                DecoderSettings.setHdrToLdrScale(on ? 4f : 1f);
                DecoderSettings.setLdrToHdrGamma(on ? 1f : 2.2f);
                DecoderSettings.setLdrToHdrScale(on ? 4f : 1f);
            }
        });
        setter.start();
        try {
            // the decoding thread's own stb flags, set once, reach raw calls only
            DecoderSettings.setFlipVerticallyOnLoadForThisThread(true);
            DecoderSettings.setConvertIphonePngToRgbForThisThread(true);
            for (int i = 0; i < 300; i++) {
                decodes.accept(i);
            }
        } finally {
            stop.set(true);
            setter.join();
            DecoderSettings.setFlipVerticallyOnLoadForThisThread(false);
            DecoderSettings.setConvertIphonePngToRgbForThisThread(false);
            DecoderSettings.setFlipVerticallyOnLoad(false);
            DecoderSettings.setConvertIphonePngToRgb(false);
            DecoderSettings.setUnpremultiplyOnLoad(false);
            DecoderSettings.setHdrToLdrGamma(2.2f);
            DecoderSettings.setHdrToLdrScale(1f);
            DecoderSettings.setLdrToHdrGamma(2.2f);
            DecoderSettings.setLdrToHdrScale(1f);
        }
    }

    @Test
    void rawSettingsOnAnyThreadReachNeitherTheApiNorThePlugin() throws Exception {
        byte[] png = fixture("rgba.png"), iphone = iphonePng(), hdr = fixture("flat.hdr"), tga = fixture("rgb.tga");
        byte[] upright = api(STANDARD, png, PixelType.UINT8, 4);
        byte[] stored = api(STANDARD, iphone, PixelType.UINT8, 4);
        byte[] ldr = api(STANDARD, hdr, PixelType.UINT8, 3);
        byte[] linear = api(STANDARD, png, PixelType.FLOAT, 4);
        byte[] flipped = api(STANDARD.withFlipVertically(true), png, PixelType.UINT8, 4);
        byte[] plugin = ((DataBufferByte) ImageIO.read(new ByteArrayInputStream(tga)).getRaster().getDataBuffer())
                .getData();
        whileRawSettingsChange(i -> {
            assertArrayEquals(upright, api(STANDARD, png, PixelType.UINT8, 4), "decode " + i);
            assertArrayEquals(flipped, api(STANDARD.withFlipVertically(true), png, PixelType.UINT8, 4), "decode " + i);
            assertArrayEquals(stored, api(STANDARD, iphone, PixelType.UINT8, 4), "decode " + i);
            assertArrayEquals(ldr, api(STANDARD, hdr, PixelType.UINT8, 3), "decode " + i);
            assertArrayEquals(linear, api(STANDARD, png, PixelType.FLOAT, 4), "decode " + i);
            try {
                BufferedImage read = ImageIO.read(new ByteArrayInputStream(tga));
                assertArrayEquals(plugin, ((DataBufferByte) read.getRaster().getDataBuffer()).getData(), "read " + i);
            } catch (java.io.IOException e) {
                throw new AssertionError(e);
            }
        });
    }

    private static final String VIRTUAL_THREADS = """
            import java.nio.ByteBuffer;
            import java.nio.file.*;
            import java.util.*;
            import java.util.concurrent.*;
            import java.util.concurrent.atomic.*;
            import org.zarvik.stb.api.image.*;

            public class VirtualDecodes {
                static byte[] pixels(ImageDecoder decoder, byte[] file) {
                    try (Image image = decoder.decode(file, PixelType.UINT8, 4)) {
                        ByteBuffer view = image.pixels();
                        byte[] bytes = new byte[view.remaining()];
                        view.get(bytes);
                        return bytes;
                    }
                }

                public static void main(String[] args) throws Exception {
                    byte[] file = Files.readAllBytes(Path.of(args[0]));
                    ImageDecoder upright = ImageDecoder.standard(), flipping = upright.withFlipVertically(true);
                    byte[] plain = pixels(upright, file), flipped = pixels(flipping, file);
                    AtomicInteger wrong = new AtomicInteger(), done = new AtomicInteger();
                    try (ExecutorService threads = Executors.newVirtualThreadPerTaskExecutor()) {
                        for (int t = 0; t < 64; t++) {
                            int id = t;
                            threads.submit(() -> {
                                // a quarter flip, and another quarter set stb's thread flag, which lives
                                // on the carrier and must reach no decode of the API
                                ImageDecoder mine = id % 4 == 0 ? flipping : upright;
                                if (id % 4 == 1) {
                                    DecoderSettings.setFlipVerticallyOnLoadForThisThread(true);
                                }
                                for (int i = 0; i < 100; i++) {
                                    if (!Arrays.equals(pixels(mine, file), mine == flipping ? flipped : plain)) {
                                        wrong.incrementAndGet();
                                    }
                                    done.incrementAndGet();
                                    Thread.sleep(1);
                                }
                                return null;
                            });
                        }
                    }
                    System.out.println(Thread.currentThread().isVirtual() + " " + done.get() + " decodes, "
                            + wrong.get() + " wrong");
                }
            }
            """;

    @Test
    void optionsFollowVirtualThreadsThatSleepBetweenDecodes() throws Exception {
        Path java25 = Path.of("/usr/lib/jvm/temurin-25-jdk-amd64/bin/java");
        assumeTrue(Files.isExecutable(java25) && TestSupport.emulator().isEmpty(), "needs the JDK 25 of x86-64");
        Path probe = TestSupport.workDir("decode-options").resolve("VirtualDecodes.java");
        Files.writeString(probe, VIRTUAL_THREADS);
        List<String> command = new ArrayList<>(List.of(java25.toString()));
        command.addAll(ChildVm.settings());
        command.add("-Djdk.virtualThreadScheduler.parallelism=4");
        command.addAll(ChildVm.forwarded("zarvik.stb.library", "zarvik.stb.hostsupport"));
        command.addAll(List.of("-cp", System.getProperty("zarvik.stb.cli"), probe.toString(),
                TestSupport.sourceDir().resolve("tests/fixtures/images/rgba.png").toString()));
        Run run = ChildVm.run(new ProcessBuilder(command));
        assertEquals(0, run.status(), run.output());
        assertTrue(run.output().contains("false 6400 decodes, 0 wrong"), run.output());
    }
}

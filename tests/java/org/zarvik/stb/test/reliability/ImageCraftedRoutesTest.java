package org.zarvik.stb.test.reliability;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.File;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.api.image.AnimatedImage;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.test.support.ChildVm;
import org.zarvik.stb.test.support.CraftedImages;
import org.zarvik.stb.test.support.TestSupport;

/**
 * Crafted images through every route a user has (the API's array, direct buffer, file, stream and
 * frame decodes, the ImageIO plug-ins, the command-line tool), each in a child JVM bounded in time
 * and in peak memory: every one is refused with a reason, or decoded within the pixel limit.
 */
class ImageCraftedRoutesTest {
    /** A bound well above the JVM and the images the limit allows here, well below each bomb. */
    private static final long MAX_PEAK_KB = 1_000_000;
    private static final long SECONDS = 300;

    /** Name, bytes, and a part of the reason every refusing route gives (null: the image decodes). */
    private static Map<String, Object[]> cases() {
        Map<String, Object[]> cases = new LinkedHashMap<>();
        cases.put("gif-hidden-frames.gif", new Object[] {
            CraftedImages.gifFramesBehindLongControlBlocks(2048, 2048, 60), "with 60 frames"});
        cases.put("gif-no-frames.gif", new Object[] {CraftedImages.gifWithoutFrames(), "no frame before its trailer"});
        cases.put("gif-code-size.gif", new Object[] {CraftedImages.gifCodeSizeTooLarge(), "LZW code size 13"});
        cases.put("png-1x100000000.png", new Object[] {
            CraftedImages.png(1, 100_000_000, 8, 0, false, 4096), "Very large image"});
        cases.put("png-cgbi-30000.png", new Object[] {
            CraftedImages.png(30000, 30000, 8, 6, true, 4096), "too large"});
        cases.put("psd-16-channels.psd", new Object[] {CraftedImages.psd(20000, 20000, 16, 16, 64), "exceeds"});
        cases.put("tga-rle-mapped.tga", new Object[] {CraftedImages.tga(65535, 65535, 9, 8, 65535, 32, 64), "exceeds"});
        cases.put("hdr-height-wraps.hdr", new Object[] {CraftedImages.hdr("-Y 4294967296 +X 10", 64), "10 x 0"});
        cases.put("hdr-huge.hdr", new Object[] {CraftedImages.hdr("-Y 100000 +X 100000", 64), "exceeds"});
        cases.put("pnm-huge.ppm", new Object[] {CraftedImages.pnm("P6", 16777216, 16777216, 255, 64), "exceeds"});
        cases.put("bmp-top-down.bmp", new Object[] {CraftedImages.bmp(30000, -30000, 24, 64), "30000 x 30000"});
        cases.put("pic-huge.pic", new Object[] {CraftedImages.pic(16384, 16384, 64), "exceeds"});
        return cases;
    }

    /** Runs every route on each file named, one line each, then this VM's peak resident size. */
    public static final class Routes {
        public static void main(String[] args) throws Exception {
            ImageDecoder decoder = ImageDecoder.standard();
            for (String name : args) {
                Path file = Path.of(name);
                byte[] bytes = Files.readAllBytes(file);
                report(file, "bytes", () -> close(decoder.decode(bytes, PixelType.UINT8, 0)));
                report(file, "float", () -> close(decoder.decode(bytes, PixelType.FLOAT, 0)));
                report(file, "buffer", () -> close(decoder.decode(
                        ByteBuffer.allocateDirect(bytes.length).put(bytes).flip(), PixelType.UINT16, 0)));
                report(file, "path", () -> close(decoder.decode(file, PixelType.UINT8, 4)));
                report(file, "stream", () -> {
                    try (InputStream in = Files.newInputStream(file)) {
                        close(decoder.decode(in, PixelType.UINT8, 0));
                    }
                });
                report(file, "probe", () -> decoder.probe(bytes));
                if (name.endsWith(".gif")) {
                    report(file, "frames", () -> {
                        try (AnimatedImage frames = decoder.decodeFrames(bytes, 0)) {
                            frames.frameCount();
                        }
                    });
                } else if (!name.endsWith(".png") && !name.endsWith(".bmp")) {
                    // the plug-ins read the formats the JDK has no reader for
                    report(file, "imageio", () -> {
                        if (ImageIO.read(file.toFile()) == null) {
                            throw new IllegalStateException("no reader");
                        }
                    });
                }
            }
            System.out.println("peak " + peakKb());
        }

        private interface Route {
            void run() throws Exception;
        }

        private static void close(Image image) {
            image.close();
        }

        private static void report(Path file, String route, Route call) {
            String outcome;
            try {
                call.run();
                outcome = "decoded";
            } catch (Exception e) {
                outcome = e.getClass().getSimpleName() + ": " + e.getMessage()
                        + (e.getCause() != null ? " / " + e.getCause().getMessage() : "");
            }
            System.out.println(file.getFileName() + " " + route + " " + outcome.replace('\n', ' '));
        }
    }

    /** The command-line tool's main with this VM's peak resident size printed as it exits. */
    public static final class Cli {
        public static void main(String[] args) {
            Runtime.getRuntime().addShutdownHook(new Thread(() -> System.out.println("peak " + peakKb())));
            org.zarvik.stb.cli.Main.main(args);
        }
    }

    static long peakKb() {
        try {
            for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
                if (line.startsWith("VmHWM:")) {
                    return Long.parseLong(line.replaceAll("[^0-9]", ""));
                }
            }
        } catch (java.io.IOException e) {
            throw new java.io.UncheckedIOException(e);
        }
        return -1;
    }

    /** Runs a child to its end within the time bound and checks its status (0, or 1 for {@code failing}) and its peak size. */
    private static String runBounded(Class<?> main, List<String> args, boolean failing) throws Exception {
        List<String> command = ChildVm.testMain(List.of("-Xmx512m"), main, args.toArray(new String[0]));
        File log = Files.createTempFile(TestSupport.workDir("crafted-routes"), "child", ".txt").toFile();
        Process child = new ProcessBuilder(command).redirectErrorStream(true).redirectOutput(log).start();
        boolean ended = child.waitFor(SECONDS, TimeUnit.SECONDS);
        if (!ended) {
            child.destroyForcibly().waitFor();
        }
        String output = Files.readString(log.toPath(), StandardCharsets.UTF_8);
        assertTrue(ended, "the child still ran after " + SECONDS + " s:\n" + output);
        assertEquals(failing ? 1 : 0, child.exitValue(), output);
        String peak = output.lines().filter(l -> l.startsWith("peak ")).reduce((a, b) -> b).orElse("peak -1");
        long kb = Long.parseLong(peak.substring(5));
        assertTrue(kb > 0 && kb < MAX_PEAK_KB, "peak resident size " + kb + " kB:\n" + output);
        return output;
    }

    @Test
    void everyRouteRefusesWithAReasonOrDecodesWithinTheLimit() throws Exception {
        Path dir = TestSupport.workDir("crafted-routes");
        Map<String, Object[]> cases = cases();
        List<String> files = new ArrayList<>();
        for (Map.Entry<String, Object[]> c : cases.entrySet()) {
            Path file = dir.resolve(c.getKey());
            Files.write(file, (byte[]) c.getValue()[0]);
            files.add(file.toString());
        }
        String api = runBounded(Routes.class, files, false);
        for (Map.Entry<String, Object[]> c : cases.entrySet()) {
            String reason = (String) c.getValue()[1];
            List<String> lines = api.lines().filter(l -> l.startsWith(c.getKey() + " ")).toList();
            assertTrue(lines.size() >= 6, c.getKey() + ":\n" + api);
            for (String line : lines) {
                assertFalse(line.contains("no reason"), line);
                boolean stillGifFrame = c.getKey().equals("gif-hidden-frames.gif") && !line.contains(" frames ");
                if (stillGifFrame) {
                    // one frame of 2048 x 2048 and stb's two canvases fit in the limit
                    assertTrue(line.endsWith("decoded") || line.contains("ImageInfo"), line);
                } else if (!line.contains(" probe ")) {
                    assertTrue(line.contains(reason), "expected \"" + reason + "\": " + line);
                }
            }
        }
        for (Map.Entry<String, Object[]> c : cases.entrySet()) {
            boolean decodes = c.getKey().equals("gif-hidden-frames.gif");
            String cli = runBounded(Cli.class, List.of("info", dir.resolve(c.getKey()).toString()), !decodes);
            assertFalse(cli.contains("no reason"), cli);
            assertTrue(cli.contains(c.getKey() + (decodes ? ": 2048 x 2048" : ": cannot load: ")), cli);
            if (!decodes) {
                assertTrue(cli.contains((String) c.getValue()[1]), cli);
            }
        }
    }
}

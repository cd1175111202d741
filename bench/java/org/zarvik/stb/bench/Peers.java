package org.zarvik.stb.bench;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.function.LongSupplier;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.STBImageResize;
import org.zarvik.stb.STBImageWrite;
import org.zarvik.stb.STBTruetype;
import org.zarvik.stb.STBVorbis;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.ImageWriter;
import org.zarvik.stb.api.image.PixelData;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.api.image.WriterSettings;
import org.zarvik.stb.api.image.Zlib;

/**
 * The families against the libraries a user would pick instead, on the same inputs, each pair
 * measured in turns: libpng, libjpeg-turbo, zlib, libvorbisfile, FreeType and libvips from C
 * ({@link Anchors}), Pillow from a script ({@code bench/pillow_rows.py}), and the safe API against
 * the raw natives it calls. Peak RSS of a 4096² decode and shrink, in child processes.
 */
final class Peers {
    static final String SECTION = "peers (ms per operation; ratio = peer / zarvik-stb, above 1: zarvik-stb is faster)";
    static final String API = "safe API against the raw native it calls (ms; ratio = API / raw, goal ≤ 1.1)";
    static final int STBIR_RGBA = 4, STBIR_RGB = 3, STBIR_TYPE_UINT8 = 0, STBIR_EDGE_CLAMP = 0,
            STBIR_FILTER_CATMULLROM = 4;

    private final Bench bench;
    private final long ints = NativeMemory.calloc(16), length = NativeMemory.calloc(8);

    private Peers(Bench bench) {
        this.bench = bench;
    }

    static void run(Bench bench) throws Exception {
        if (!Anchors.AVAILABLE) {
            System.err.println("peers: the anchors library was not built (install libpng-dev, libjpeg-dev, zlib1g-dev,"
                    + " libvorbis-dev, libfreetype-dev, libvips-dev); their rows are left out");
            return;
        }
        new Peers(bench).all();
    }

    /** Two timings in turns: {@code [ours, peer]} in ms per operation. */
    Stats[] pair(LongSupplier ours, LongSupplier peer) {
        Stats[] ns = bench.measurePair(1, ours, peer);
        return new Stats[] {Bench.ms(ns[0], 1), Bench.ms(ns[1], 1)};
    }

    void all() throws Exception {
        int size = bench.smoke ? 64 : 2048;
        BufferedImage photo = Inputs.photo(size), shot = Inputs.screenshot(size);
        byte[] photoRgb = Inputs.rgb(photo), shotRgb = Inputs.rgb(shot);
        byte[] photoPng = Inputs.png(photo), shotPng = Inputs.png(shot), jpeg = Inputs.jpeg(photo, 0.9f);
        String side = size + "²";

        pngDecode("PNG decode " + side + " photo", photoPng);
        // ImageIO leaves the photo's rows unfiltered; most encoders filter them (average, Paeth, ...)
        pngDecode("PNG decode " + side + " photo, filtered rows", ImageWriter.PNG.encode(PixelData.of(photoRgb, size,
                size, 3)));
        pngDecode("PNG decode " + side + " screenshot", shotPng);
        jpegDecode("JPEG decode " + side + " photo, 3 channels", jpeg);
        pngEncode("PNG encode " + side + " photo", photoRgb, size);
        pngEncode("PNG encode " + side + " screenshot", shotRgb, size);
        jpegEncode("JPEG encode " + side + " photo q90", photoRgb, size);
        inflate();
        vorbis();
        glyphs();
        resize(photo, size);
        pillow(photo, shot, photoRgb, shotRgb, photoPng, jpeg, size);
        peakRss();
    }

    /** A C decoder of the file at an address: nanoseconds of one decode. */
    interface PeerDecode {
        long decode(long data, int length);
    }

    /**
     * The raw native decoding to {@code rawChannels}, the API decoding to 3 channels and the peer,
     * in turns, in ms per decode.
     */
    Stats[] decodes(byte[] file, int rawChannels, PeerDecode peer) {
        long data = NativeMemory.copyOf(file);
        ImageDecoder decoder = ImageDecoder.standard();
        LongSupplier raw = Stats.timed(() -> STBImage.nstbi_image_free(Bench.expectNonZero(
                STBImage.nstbi_load_from_memory(data, file.length, ints, ints + 4, ints + 8, rawChannels))));
        LongSupplier api = Stats.timed(() -> {
            try (Image image = decoder.decode(file, PixelType.UINT8, 3)) {
                image.width();
            }
        });
        Stats[] ns = Stats.inTurns(bench.warmups, bench.repetitions, 1, raw, api, () -> peer.decode(data, file.length));
        NativeMemory.free(data);
        return new Stats[] {Bench.ms(ns[0], 1), Bench.ms(ns[1], 1), Bench.ms(ns[2], 1)};
    }

    void pngDecode(String task, byte[] png) {
        Stats[] s = decodes(png, 3, (data, length) -> Anchors.pngDecode(data, length, 1));
        bench.add(API, task + ", byte[]", "raw nstbi_load_from_memory", s[0], "ImageDecoder.decode", s[1], "ms",
                s[1].median() / s[0].median() > 1.1 ? "above the goal" : "");
        bench.add(SECTION, task, "ImageDecoder.decode", s[1], "libpng", s[2], "ms");
        bench.add(SECTION, task, "raw stb_image", s[0], "libpng", s[2], "ms");
    }

    void jpegDecode(String task, byte[] jpeg) {
        Stats[] s = decodes(jpeg, 4, (data, length) -> Anchors.jpegDecode(data, length, 1));
        bench.add(SECTION, task, "ImageDecoder.decode", s[1], "libjpeg-turbo", s[2], "ms");
        bench.add(SECTION, task, "ImageDecoder.decode", s[1], "raw stb_image, 4 channels", s[0], "ms",
                "the SIMD path 3 channels now take");
    }

    /** Three timings in turns, in ms per operation. */
    Stats[] threeWay(LongSupplier a, LongSupplier b, LongSupplier c) {
        Stats[] ns = Stats.inTurns(bench.warmups, bench.repetitions, 1, a, b, c);
        return new Stats[] {Bench.ms(ns[0], 1), Bench.ms(ns[1], 1), Bench.ms(ns[2], 1)};
    }

    void pngEncode(String task, byte[] rgb, int size) {
        long pixels = NativeMemory.copyOf(rgb);
        PixelData data = PixelData.of(rgb, size, size, 3);
        int[] apiBytes = new int[1];
        for (int level : new int[] {6, 8}) {
            WriterSettings.setPngCompressionLevel(level);
            Stats[] s = pair(Stats.timed(() -> apiBytes[0] = ImageWriter.PNG.encode(data).length),
                    () -> Anchors.pngEncode(pixels, size, size, 3, 6, 1, length));
            bench.add(SECTION, task, "ImageWriter.PNG level " + level, s[0], "libpng, zlib level 6", s[1], "ms",
                    "files " + Bench.bytes(apiBytes[0]) + " / " + Bench.bytes(NativeMemory.getLong(length)));
        }
        WriterSettings.setPngCompressionLevel(8);
        long counter = NativeMemory.calloc(8), function = Direct.countingWriteFunction();
        Stats[] s = pair(Stats.timed(() -> {
            NativeMemory.putLong(counter, 0);
            STBImageWrite.nstbi_write_png_to_func(function, counter, size, size, 3, pixels, 0);
        }), Stats.timed(() -> apiBytes[0] = ImageWriter.PNG.encode(data).length));
        bench.add(SECTION, task, "ImageWriter.PNG level 8", s[1], "raw stb_image_write (its own zlib)", s[0], "ms",
                "files " + Bench.bytes(apiBytes[0]) + " / " + Bench.bytes(NativeMemory.getLong(counter)));
        NativeMemory.free(counter);
        NativeMemory.free(pixels);
    }

    void jpegEncode(String task, byte[] rgb, int size) {
        long pixels = NativeMemory.copyOf(rgb), counter = NativeMemory.calloc(8), function = Direct.countingWriteFunction();
        Stats[] s = pair(Stats.timed(() -> {
            NativeMemory.putLong(counter, 0);
            STBImageWrite.nstbi_write_jpg_to_func(function, counter, size, size, 3, pixels, 90);
        }), () -> Anchors.jpegEncode(pixels, size, size, 90, 1, length));
        bench.add(SECTION, task, "stb_image_write", s[0], "libjpeg-turbo", s[1], "ms",
                "files " + Bench.bytes(NativeMemory.getLong(counter)) + " / " + Bench.bytes(NativeMemory.getLong(length)));
        NativeMemory.free(pixels);
        NativeMemory.free(counter);
    }

    void inflate() {
        int size = bench.smoke ? 1 << 16 : 64 << 20;
        for (byte[] plain : new byte[][] {Inputs.compressible(size), Inputs.runs(size)}) {
            byte[] zlib = Inputs.zlib(plain);
            long data = NativeMemory.copyOf(zlib);
            String task = String.format("inflate %s at %.2f:1", size >= 1 << 20 ? (size >> 20) + " MiB"
                    : (size >> 10) + " KiB", plain.length / (double) zlib.length);
            LongSupplier raw = Stats.timed(() -> STBImage.nstbi_image_free(Bench.expectNonZero(
                    STBImage.nstbi_zlib_decode_malloc(data, zlib.length, length))));
            LongSupplier api = Stats.timed(() -> {
                if (Zlib.inflate(zlib).length != plain.length) {
                    throw new IllegalStateException("short inflate");
                }
            });
            LongSupplier peer = () -> Anchors.zlibInflate(data, zlib.length, plain.length, 1);
            Stats[] s = threeWay(raw, api, peer);
            bench.add(SECTION, task, "Zlib.inflate", s[1], "zlib inflate", s[2], "ms");
            bench.add(SECTION, task, "raw stbi_zlib_decode_malloc", s[0], "zlib inflate", s[2], "ms");
            NativeMemory.free(data);
        }
    }

    void vorbis() throws Exception {
        int seconds = bench.smoke ? 1 : 180;
        byte[] ogg = Inputs.vorbis(bench.out, seconds);
        long data = NativeMemory.copyOf(ogg), output = NativeMemory.calloc(8);
        Stats[] s = pair(Stats.timed(() -> {
            if (STBVorbis.nstb_vorbis_decode_memory(data, ogg.length, ints, ints + 4, output) <= 0) {
                throw new IllegalStateException("stb_vorbis cannot decode its input");
            }
            Direct.libcFree(NativeMemory.getAddress(output));
        }), () -> Anchors.vorbisDecode(data, ogg.length, 1));
        bench.add(SECTION, "Vorbis decode " + seconds + " s stereo to 16-bit", "stb_vorbis", s[0], "libvorbisfile",
                s[1], "ms");
        NativeMemory.free(data);
        NativeMemory.free(output);
    }

    void glyphs() throws IOException {
        byte[] fontBytes = Files.readAllBytes(Paths.get(Bench.FONT));
        long font = NativeMemory.copyOf(fontBytes);
        long info = Bench.fontInfo(font);
        int[][] runs = {{32, 32, 127}, {12, 32, 232}};
        for (int[] run : runs) {
            // FreeType sizes by the em square, stb by ascent - descent: the same pixel size for both
            float emScale = STBTruetype.nstbtt_ScaleForMappingEmToPixels(info, run[0]);
            Stats[] s = pair(Stats.timed(() -> {
                for (int c = run[1]; c < run[2]; c++) {
                    STBTruetype.nstbtt_FreeBitmap(STBTruetype.nstbtt_GetCodepointBitmap(info, 0, emScale, c, ints,
                            ints + 4, ints + 8, ints + 12), 0);
                }
            }), () -> Anchors.freetypeGlyphs(font, fontBytes.length, run[0], run[1], run[2], 1));
            bench.add(SECTION, (run[2] - run[1]) + " glyph bitmaps at " + run[0] + " px (em)", "stb_truetype", s[0],
                    "FreeType, unhinted", s[1], "ms");
        }
    }

    void resize(BufferedImage photo, int size) {
        int small = size / 4;
        long rgba = Bench.argbPixels(photo);
        long shrunk = NativeMemory.calloc(4L * small * small), grown = NativeMemory.calloc(4L * size * size);
        long quarter = NativeMemory.calloc(4L * small * small);
        Bench.expectNonZero(STBImageResize.nstbir_resize(rgba, size, size, 0, quarter, small, small, 0, STBIR_RGBA,
                STBIR_TYPE_UINT8, STBIR_EDGE_CLAMP, STBIR_FILTER_CATMULLROM));
        Stats[] s = pair(Stats.timed(() -> Bench.expectNonZero(STBImageResize.nstbir_resize(rgba, size, size, 0, shrunk,
                small, small, 0, STBIR_RGBA, STBIR_TYPE_UINT8, STBIR_EDGE_CLAMP, STBIR_FILTER_CATMULLROM))),
                () -> Anchors.vipsResize(rgba, size, size, 4, small, 1, 1));
        bench.add(SECTION, "resize " + size + "² → " + small + "² RGBA, Catmull-Rom", "stb_image_resize2", s[0],
                "libvips cubic, 1 thread", s[1], "ms");
        s = pair(Stats.timed(() -> Bench.expectNonZero(STBImageResize.nstbir_resize(quarter, small, small, 0, grown,
                size, size, 0, STBIR_RGBA, STBIR_TYPE_UINT8, STBIR_EDGE_CLAMP, STBIR_FILTER_CATMULLROM))),
                () -> Anchors.vipsResize(quarter, small, small, 4, size, 1, 1));
        bench.add(SECTION, "resize " + small + "² → " + size + "² RGBA, Catmull-Rom", "stb_image_resize2", s[0],
                "libvips cubic, 1 thread", s[1], "ms");
        NativeMemory.free(rgba);
        NativeMemory.free(shrunk);
        NativeMemory.free(grown);
        NativeMemory.free(quarter);
    }

    /** Pillow's rows, from the script, against ours measured just before it. */
    void pillow(BufferedImage photo, BufferedImage shot, byte[] photoRgb, byte[] shotRgb, byte[] photoPng,
            byte[] jpeg, int size) throws Exception {
        Path folder = Files.createDirectories(bench.out.resolve("pillow-inputs"));
        Files.write(folder.resolve("photo.rgb"), photoRgb);
        Files.write(folder.resolve("shot.rgb"), shotRgb);
        Files.write(folder.resolve("photo.png"), photoPng);
        Files.write(folder.resolve("photo.jpg"), jpeg);
        Files.writeString(folder.resolve("sizes.txt"), "photo " + size + "\nshot " + size + "\n");
        Map<String, double[]> pillow = new HashMap<>();
        List<String> lines = script(String.valueOf(bench.repetitions), folder.toString());
        if (lines == null) {
            return;
        }
        for (String line : lines) {
            String[] f = line.split("\t");
            pillow.put(f[0], new double[] {Double.parseDouble(f[1]), Double.parseDouble(f[2]),
                Double.parseDouble(f[3]), Double.parseDouble(f[4])});
        }
        ImageDecoder decoder = ImageDecoder.standard();
        Stats ourPng = Bench.ms(bench.measure(1, () -> {
            try (Image image = decoder.decode(photoPng, PixelType.UINT8, 3)) {
                image.width();
            }
        }), 1);
        Stats ourJpeg = Bench.ms(bench.measure(1, () -> {
            try (Image image = decoder.decode(jpeg, PixelType.UINT8, 3)) {
                image.width();
            }
        }), 1);
        String side = size + "²";
        bench.add(SECTION, "PNG decode " + side + " photo", "ImageDecoder.decode", ourPng, "Pillow", stats(pillow,
                "PNG decode photo"), "ms");
        bench.add(SECTION, "JPEG decode " + side + " photo, 3 channels", "ImageDecoder.decode", ourJpeg, "Pillow",
                stats(pillow, "JPEG decode photo"), "ms");
        WriterSettings.setPngCompressionLevel(8);
        for (String[] what : new String[][] {{"photo", "PNG encode photo level "}, {"screenshot",
            "PNG encode screenshot level "}}) {
            PixelData data = PixelData.of(what[0].equals("photo") ? photoRgb : shotRgb, size, size, 3);
            int[] bytes = new int[1];
            Stats ours = Bench.ms(bench.measure(1, () -> bytes[0] = ImageWriter.PNG.encode(data).length), 1);
            for (String level : new String[] {"1", "6"}) {
                long pillowBytes = (long) pillow.get(what[1] + level)[3];
                bench.add(SECTION, "PNG encode " + side + " " + what[0], "ImageWriter.PNG level 8", ours,
                        "Pillow level " + level, stats(pillow, what[1] + level), "ms", "files "
                                + Bench.bytes(bytes[0]) + " / " + Bench.bytes(pillowBytes));
            }
        }
        int small = size / 4;
        try (Image big = decoder.decode(photoPng, PixelType.UINT8, 3);
                Image little = org.zarvik.stb.api.image.Resizer.standard()
                        .withFilter(org.zarvik.stb.api.image.ResizeFilter.CATMULL_ROM)
                        .withUint8Type(org.zarvik.stb.api.image.ResizeDataType.UINT8_LINEAR).resize(big, small, small)) {
            org.zarvik.stb.api.image.Resizer resizer = org.zarvik.stb.api.image.Resizer.standard()
                    .withFilter(org.zarvik.stb.api.image.ResizeFilter.CATMULL_ROM)
                    .withUint8Type(org.zarvik.stb.api.image.ResizeDataType.UINT8_LINEAR);
            Stats shrink = Bench.ms(bench.measure(1, () -> resizer.resize(big, small, small).close()), 1);
            Stats grow = Bench.ms(bench.measure(1, () -> resizer.resize(little, size, size).close()), 1);
            bench.add(SECTION, "resize " + side + " → " + small + "² RGB, Catmull-Rom", "Resizer", shrink,
                    "Pillow BICUBIC (same kernel)", stats(pillow, "resize photo shrink BICUBIC"), "ms");
            bench.add(SECTION, "resize " + small + "² → " + side + " RGB, Catmull-Rom", "Resizer", grow,
                    "Pillow BICUBIC (same kernel)", stats(pillow, "resize photo grow BICUBIC"), "ms");
        }
    }

    static Stats stats(Map<String, double[]> rows, String name) {
        double[] p = rows.get(name);
        return new Stats(p[0], p[1], p[2]);
    }

    /** The Pillow script's output lines, or null when Debian's python3 has no Pillow. */
    static List<String> script(String... args) throws Exception {
        String python = "/usr/bin/python3";
        Path script = Paths.get(System.getProperty("zarvik.bench.source", "."), "bench/pillow_rows.py");
        List<String> command = new ArrayList<>(List.of(python, script.toString()));
        command.addAll(List.of(args));
        Process process = plainHeap(new ProcessBuilder(command)).redirectError(ProcessBuilder.Redirect.INHERIT).start();
        List<String> lines = new String(process.getInputStream().readAllBytes()).lines().toList();
        if (process.waitFor() != 0) {
            System.err.println("peers: Pillow's rows are left out (python3-pil missing?)");
            return null;
        }
        return lines;
    }

    /** The child without the test suite's heap filling (MALLOC_PERTURB_ touches every block it allocates). */
    static ProcessBuilder plainHeap(ProcessBuilder builder) {
        builder.environment().remove("MALLOC_PERTURB_");
        return builder;
    }

    /** Peak RSS of a decode of a 4096² PNG and a shrink to 1024², ours in a child JVM against Pillow's. */
    void peakRss() throws Exception {
        int side = bench.smoke ? 256 : 4096;
        Path png = bench.out.resolve("peak-rss-" + side + ".png");
        if (!Files.exists(png)) {
            Files.write(png, Inputs.png(Inputs.photo(side)));
        }
        List<String> pillow = script("--peak-rss", png.toString(), String.valueOf(side));
        String java = Paths.get(System.getProperty("java.home"), "bin", "java").toString();
        List<String> command = new ArrayList<>(List.of(java, "-Dzarvik.stb.library=" + System.getProperty("zarvik.stb.library"),
                "-Dzarvik.stb.hostsupport=" + System.getProperty("zarvik.stb.hostsupport"), "-cp",
                System.getProperty("java.class.path"), PeakRss.class.getName(), png.toString(), String.valueOf(side)));
        Process child = plainHeap(new ProcessBuilder(command)).redirectError(ProcessBuilder.Redirect.INHERIT).start();
        String[] ours = new String(child.getInputStream().readAllBytes()).trim().split(" ");
        if (child.waitFor() != 0 || pillow == null) {
            return;
        }
        double ourPeak = Double.parseDouble(ours[1]) / 1024, jvm = Double.parseDouble(ours[0]) / 1024;
        double pillowPeak = Double.parseDouble(pillow.get(0).trim()) / 1024;
        String unit = "MiB";
        bench.add("peak RSS of a " + side + "² PNG decode and a shrink to a quarter (MiB; ratio = peer / zarvik-stb)",
                "decode and shrink " + side + "²", "child JVM, API", new Stats(ourPeak, ourPeak, ourPeak),
                "Pillow, python3", new Stats(pillowPeak, pillowPeak, pillowPeak), unit,
                String.format("the JVM alone %.0f MiB before the decode", jvm));
    }
}

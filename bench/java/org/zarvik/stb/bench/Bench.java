package org.zarvik.stb.bench;

import java.awt.Font;
import java.awt.Graphics2D;
import java.awt.Image;
import java.awt.RenderingHints;
import java.awt.image.BufferedImage;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.zip.DataFormatException;
import java.util.zip.Inflater;
import javax.imageio.IIOImage;
import javax.imageio.ImageIO;
import javax.imageio.ImageWriteParam;
import javax.imageio.ImageWriter;
import javax.imageio.stream.ImageOutputStream;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBDXT;
import org.zarvik.stb.STBEasyFont;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.STBImageResize;
import org.zarvik.stb.STBImageWrite;
import org.zarvik.stb.STBPerlin;
import org.zarvik.stb.STBTTFontinfo;
import org.zarvik.stb.STBTruetype;
import org.zarvik.stb.STBVorbis;
import org.zarvik.stb.host.Allocators;

/**
 * Measures libzarvik_stb.so on this machine and prints a results table, with a bar chart of the
 * ratios beside it. {@code --smoke} runs every measurement once over tiny inputs.
 * <ol>
 * <li>The boundary: the smallest natives through the JVM against the same stb functions called
 * from C in this process, and array overloads against address forms.
 * <li>Families against what a Java user would use instead, on the same input bytes.
 * <li>Build flags: the decoders and the resizer compiled at -O2 and -O3, with and without link-time
 * optimisation.
 * </ol>
 */
public final class Bench {
    static final String FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static final int STBIR_4CHANNEL = 5;

    final boolean smoke;
    final Path out;
    final int warmups, repetitions;
    final List<Row> rows = new ArrayList<>();

    /** One line of the results: ours against a reference, ratio = reference / ours. */
    record Row(String section, String task, String oursLabel, Stats ours, String referenceLabel, Stats reference,
            String unit) {
        double ratio() {
            return reference.median() / ours.median();
        }
    }

    Bench(boolean smoke, Path out) {
        this.smoke = smoke;
        this.out = out;
        this.warmups = smoke ? 1 : 3;
        this.repetitions = smoke ? 1 : 7;
    }

    public static void main(String[] args) throws Exception {
        boolean smoke = false;
        Path out = Paths.get("bench-results");
        String flagsChild = null;
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--smoke" -> smoke = true;
                case "--out" -> out = Paths.get(args[++i]);
                case "--flags-child" -> flagsChild = args[++i];
                default -> throw new IllegalArgumentException("unknown argument " + args[i]);
            }
        }
        Files.createDirectories(out);
        if (flagsChild != null) {
            FlagRun.child(smoke, out);
            return;
        }
        Allocators.installLibc();
        Bench bench = new Bench(smoke, out);
        bench.boundary();
        bench.families();
        PluginBench.run(bench);
        new FlagRun(bench).run();
        bench.report();
    }

    long reps(long full) {
        return smoke ? Math.max(1, full / 10000) : full;
    }

    Stats measure(long operations, Runnable operation) {
        return Stats.of(warmups, repetitions, operations, Stats.timed(operation));
    }

    Stats measureNative(long operations, java.util.function.LongSupplier nativeLoop) {
        return Stats.of(warmups, repetitions, operations, nativeLoop);
    }

    void add(String section, String task, String oursLabel, Stats ours, String referenceLabel, Stats reference,
            String unit) {
        rows.add(new Row(section, task, oursLabel, ours, referenceLabel, reference, unit));
    }

    // ---- 1. The boundary -------------------------------------------------------

    void boundary() throws IOException {
        
        int n = (int) reps(2_000_000);
        float[] sink = new float[1];
        boundary("stb_perlin_noise3", measure(n, () -> {
            float sum = 0;
            for (int i = 0; i < n; i++) {
                sum += STBPerlin.stb_perlin_noise3(i * 0.01f, 0.5f, 0.25f, 0, 0, 0);
            }
            sink[0] += sum;
        }), measureNative(n, () -> Direct.perlinNoise3(n)));

        long text = NativeMemory.utf8("Hello, world");
        boundary("nstb_easy_font_width (12 chars)", measure(n, () -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                sum += STBEasyFont.nstb_easy_font_width(text);
            }
            sink[0] += sum;
        }), measureNative(n, () -> Direct.easyFontWidth(text, n)));

        int blocks = (int) reps(500_000);
        long source = NativeMemory.calloc(64), dest = NativeMemory.calloc(16);
        for (int i = 0; i < 64; i++) {
            NativeMemory.putByte(source + i, (byte) (i * 37 + (i >> 2) * 11));
        }
        boundary("nstb_compress_dxt_block (BC1)", measure(blocks, () -> {
            for (int i = 0; i < blocks; i++) {
                STBDXT.nstb_compress_dxt_block(dest, source, 0, 2);
            }
        }), measureNative(blocks, () -> Direct.compressDxtBlock(dest, source, blocks)));

        byte[] png = Inputs.png(Inputs.photo(16));
        long data = NativeMemory.copyOf(png);
        int loads = (int) reps(50_000);
        long ints = NativeMemory.calloc(12);
        int[] x = new int[1], y = new int[1], c = new int[1];
        Stats loadAddress = measure(loads, () -> {
            for (int i = 0; i < loads; i++) {
                STBImage.nstbi_image_free(STBImage.nstbi_load_from_memory(data, png.length, ints, ints + 4, ints + 8, 0));
            }
        });
        boundary("nstbi_load_from_memory (16x16 PNG)", loadAddress,
                measureNative(loads, () -> Direct.loadFromMemory(data, png.length, loads)));

        byte[] fontBytes = Files.readAllBytes(Paths.get(FONT));
        long font = NativeMemory.copyOf(fontBytes);
        long info = fontInfo(font);
        Stats metricsAddress = measure(n, () -> {
            for (int i = 0; i < n; i++) {
                STBTruetype.nstbtt_GetCodepointHMetrics(info, 'A' + i % 26, ints, ints + 4);
            }
        });
        boundary("nstbtt_GetCodepointHMetrics", metricsAddress,
                measureNative(n, () -> Direct.codepointHMetrics(font, n)));

        String overloads = "array overload against address form (ns per call; ratio = int[] / address)";
        add(overloads, "nstbi_load_from_memory", "address", loadAddress, "int[]", measure(loads, () -> {
            for (int i = 0; i < loads; i++) {
                STBImage.nstbi_image_free(STBImage.nstbi_load_from_memory(data, png.length, x, y, c, 0));
            }
        }), "ns");
        int[] advance = new int[1], bearing = new int[1];
        add(overloads, "nstbtt_GetCodepointHMetrics", "address", metricsAddress, "int[]", measure(n, () -> {
            for (int i = 0; i < n; i++) {
                STBTruetype.nstbtt_GetCodepointHMetrics(info, 'A' + i % 26, advance, bearing);
            }
        }), "ns");
        System.err.println("(sink " + sink[0] + ")");
    }

    void boundary(String task, Stats throughJvm, Stats directC) {
        add("boundary (ns per call; ratio = through the JVM / stb called from C)", task, "direct C", directC,
                "through the JVM", throughJvm, "ns");
    }

    static long fontInfo(long font) {
        long scratch = NativeMemory.calloc(8);
        long info = NativeMemory.calloc(STBTTFontinfo.offsets(scratch));
        NativeMemory.free(scratch);
        if (STBTruetype.nstbtt_InitFont(info, font, STBTruetype.nstbtt_GetFontOffsetForIndex(font, 0)) == 0) {
            throw new IllegalStateException("cannot read " + FONT);
        }
        return info;
    }

    // ---- 2. Families against the JDK and Debian alternatives --------------------

    void families() throws Exception {
        String section = "families (ms per operation; ratio = alternative / zarvik-stb, above 1: zarvik-stb is faster)";
        int size = smoke ? 64 : 2048, small = size / 4;
        BufferedImage photo = Inputs.photo(size);
        byte[] rgb = Inputs.rgb(photo);
        long pixels = NativeMemory.copyOf(rgb);
        byte[] png = Inputs.png(photo), jpeg = Inputs.jpeg(photo, 0.9f);
        long pngData = NativeMemory.copyOf(png), jpegData = NativeMemory.copyOf(jpeg);
        long ints = NativeMemory.calloc(12);

        add(section, "PNG decode " + size + "²", "stb_image", ms(measure(1, () -> STBImage.nstbi_image_free(
                expectNonZero(STBImage.nstbi_load_from_memory(pngData, png.length, ints, ints + 4, ints + 8, 3)))),
                1), "ImageIO.read", ms(measure(1, () -> imageIoRead(png)), 1), "ms");
        add(section, "JPEG decode " + size + "²", "stb_image", ms(measure(1, () -> STBImage.nstbi_image_free(
                expectNonZero(STBImage.nstbi_load_from_memory(jpegData, jpeg.length, ints, ints + 4, ints + 8, 3)))),
                1), "ImageIO.read", ms(measure(1, () -> imageIoRead(jpeg)), 1), "ms");

        long counter = NativeMemory.calloc(8), write = Direct.countingWriteFunction();
        add(section, "PNG encode " + size + "²", "stb_image_write", ms(measure(1, () -> expectNonZero(
                STBImageWrite.nstbi_write_png_to_func(write, counter, size, size, 3, pixels, size * 3))), 1),
                "ImageIO.write", ms(measure(1, () -> imageIoWrite(photo, "png", -1)), 1), "ms");
        add(section, "JPEG encode " + size + "² q90", "stb_image_write", ms(measure(1, () -> expectNonZero(
                STBImageWrite.nstbi_write_jpg_to_func(write, counter, size, size, 3, pixels, 90))), 1),
                "ImageIO.write", ms(measure(1, () -> imageIoWrite(photo, "jpeg", 0.9f)), 1), "ms");

        resizes(section, photo, size, small);
        inflate(section);
        glyphs(section);
        vorbis(section);
    }

    static long expectNonZero(long value) {
        if (value == 0) {
            throw new IllegalStateException("a native failed: " + NativeMemory.readUtf8(STBImage.nstbi_failure_reason()));
        }
        return value;
    }

    static Stats ms(Stats ns, long perOperation) {
        return new Stats(ns.median() / 1e6 / perOperation, ns.min() / 1e6 / perOperation, ns.max() / 1e6 / perOperation);
    }

    static void imageIoRead(byte[] encoded) {
        try {
            if (ImageIO.read(new ByteArrayInputStream(encoded)) == null) {
                throw new IllegalStateException("ImageIO cannot read its input");
            }
        } catch (IOException e) {
            throw new IllegalStateException(e);
        }
    }

    static void imageIoWrite(BufferedImage image, String format, float quality) {
        try {
            ImageWriter writer = ImageIO.getImageWritersByFormatName(format).next();
            ImageWriteParam param = writer.getDefaultWriteParam();
            if (quality >= 0) {
                param.setCompressionMode(ImageWriteParam.MODE_EXPLICIT);
                param.setCompressionQuality(quality);
            }
            try (ImageOutputStream stream = ImageIO.createImageOutputStream(new ByteArrayOutputStream())) {
                writer.setOutput(stream);
                writer.write(null, new IIOImage(image, null, null), param);
            }
            writer.dispose();
        } catch (IOException e) {
            throw new IllegalStateException(e);
        }
    }

    void resizes(String section, BufferedImage photo, int size, int small) {
        BufferedImage smallPhoto = scaled(photo, small, RenderingHints.VALUE_INTERPOLATION_BICUBIC);
        long big = argbPixels(photo), little = argbPixels(smallPhoto);
        long shrunk = NativeMemory.calloc(4L * small * small), grown = NativeMemory.calloc(4L * size * size);
        Stats ourShrink = ms(measure(1, () -> expectNonZero(STBImageResize.nstbir_resize_uint8_srgb(big, size, size, 0,
                shrunk, small, small, 0, STBIR_4CHANNEL))), 1);
        add(section, "resize " + size + "² → " + small + "²", "stb_image_resize2", ourShrink,
                "drawImage bicubic", ms(measure(1, () -> scaled(photo, small,
                        RenderingHints.VALUE_INTERPOLATION_BICUBIC)), 1), "ms");
        add(section, "resize " + size + "² → " + small + "²", "stb_image_resize2", ourShrink,
                "getScaledInstance area averaging", ms(measure(1, () -> areaAveraged(photo, small)), 1), "ms");
        add(section, "resize " + small + "² → " + size + "²", "stb_image_resize2", ms(measure(1, () -> expectNonZero(
                STBImageResize.nstbir_resize_uint8_srgb(little, small, small, 0, grown, size, size, 0,
                        STBIR_4CHANNEL))), 1), "drawImage bicubic", ms(measure(1, () -> scaled(smallPhoto, size,
                                RenderingHints.VALUE_INTERPOLATION_BICUBIC)), 1), "ms");
    }

    static long argbPixels(BufferedImage image) {
        int w = image.getWidth(), h = image.getHeight();
        int[] argb = image.getRGB(0, 0, w, h, null, 0, w);
        long pixels = NativeMemory.calloc(4L * w * h);
        for (int i = 0; i < argb.length; i++) {
            NativeMemory.putInt(pixels + 4L * i, argb[i]);
        }
        return pixels;
    }

    static BufferedImage scaled(BufferedImage source, int size, Object interpolation) {
        BufferedImage target = new BufferedImage(size, size, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = target.createGraphics();
        g.setRenderingHint(RenderingHints.KEY_INTERPOLATION, interpolation);
        g.drawImage(source, 0, 0, size, size, null);
        g.dispose();
        return target;
    }

    static BufferedImage areaAveraged(BufferedImage source, int size) {
        Image scaled = source.getScaledInstance(size, size, Image.SCALE_AREA_AVERAGING);
        BufferedImage target = new BufferedImage(size, size, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = target.createGraphics();
        g.drawImage(scaled, 0, 0, null);
        g.dispose();
        return target;
    }

    void inflate(String section) {
        byte[] plain = Inputs.compressible(smoke ? 1 << 16 : 64 << 20);
        byte[] zlib = Inputs.zlib(plain);
        long data = NativeMemory.copyOf(zlib), length = NativeMemory.calloc(4);
        byte[] target = new byte[plain.length];
        add(section, "inflate " + (plain.length >> 20 > 0 ? (plain.length >> 20) + " MB" : (plain.length >> 10) + " KB"),
                "stbi_zlib_decode_malloc", ms(measure(1, () -> STBImage.nstbi_image_free(expectNonZero(
                        STBImage.nstbi_zlib_decode_malloc(data, zlib.length, length)))), 1),
                "java.util.zip.Inflater", ms(measure(1, () -> {
                    Inflater inflater = new Inflater();
                    inflater.setInput(zlib);
                    try {
                        if (inflater.inflate(target) != plain.length) {
                            throw new IllegalStateException("short inflate");
                        }
                    } catch (DataFormatException e) {
                        throw new IllegalStateException(e);
                    }
                    inflater.end();
                }), 1), "ms");
    }

    void glyphs(String section) throws Exception {
        byte[] fontBytes = Files.readAllBytes(Paths.get(FONT));
        long font = NativeMemory.copyOf(fontBytes);
        long info = fontInfo(font);
        float scale = STBTruetype.nstbtt_ScaleForPixelHeight(info, 32);
        long ints = NativeMemory.calloc(16);
        Font awt;
        try (InputStream in = Files.newInputStream(Paths.get(FONT))) {
            awt = Font.createFont(Font.TRUETYPE_FONT, in).deriveFont(32f);
        }
        BufferedImage canvas = new BufferedImage(64, 64, BufferedImage.TYPE_BYTE_GRAY);
        Graphics2D g = canvas.createGraphics();
        g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
        g.setFont(awt);
        add(section, "95 ASCII glyph bitmaps at 32 px", "stb_truetype", ms(measure(1, () -> {
            for (int c = 32; c < 127; c++) {
                long bitmap = STBTruetype.nstbtt_GetCodepointBitmap(info, 0, scale, c, ints, ints + 4, ints + 8,
                        ints + 12);
                STBTruetype.nstbtt_FreeBitmap(bitmap, 0);
            }
        }), 1), "Java2D drawString", ms(measure(1, () -> {
            for (int c = 32; c < 127; c++) {
                g.clearRect(0, 0, 64, 64);
                g.drawString(String.valueOf((char) c), 8, 44);
            }
        }), 1), "ms");
        g.dispose();
    }

    void vorbis(String section) throws Exception {
        int seconds = smoke ? 1 : 180;
        byte[] ogg = Inputs.vorbis(out, seconds);
        long data = NativeMemory.copyOf(ogg), ints = NativeMemory.calloc(8), output = NativeMemory.calloc(8);
        add(section, "Vorbis decode " + seconds + " s stereo", "stb_vorbis", ms(measure(1, () -> {
            if (STBVorbis.nstb_vorbis_decode_memory(data, ogg.length, ints, ints + 4, output) <= 0) {
                throw new IllegalStateException("stb_vorbis cannot decode its input");
            }
            Direct.libcFree(NativeMemory.getAddress(output));
        }), 1), "JOrbis", ms(measure(1, () -> JOrbisDecoder.decode(ogg)), 1), "ms");
    }

    // ---- Output --------------------------------------------------------------------

    void report() throws IOException {
        StringBuilder text = new StringBuilder();
        text.append(machine()).append('\n');
        text.append(String.format("median of %d runs after %d warm-up runs; [min – max]%n", repetitions, warmups));
        String section = null;
        for (Row row : rows) {
            if (!row.section().equals(section)) {
                section = row.section();
                text.append('\n').append(section).append('\n');
                text.append(String.format("  %-38s %-18s %-26s %-34s %-26s %s%n", "task", "measured", "median [min – max]",
                        "against", "median [min – max]", "ratio"));
            }
            text.append(String.format("  %-38s %-18s %-26s %-34s %-26s %.2f%n", row.task(), row.oursLabel(),
                    format(row.ours()), row.referenceLabel(), format(row.reference()), row.ratio()));
        }
        text.append(FlagRun.table);
        System.out.print(text);
        Files.writeString(out.resolve("results.txt"), text);
        Chart.write(rows, out.resolve("ratios.png"));
        System.out.println("\nresults: " + out.resolve("results.txt") + ", chart: " + out.resolve("ratios.png"));
    }

    static String format(Stats s) {
        return String.format("%.3g [%.3g – %.3g]", s.median(), s.min(), s.max());
    }

    static String machine() {
        String model = "unknown CPU";
        try {
            for (String line : Files.readAllLines(Paths.get("/proc/cpuinfo"))) {
                if (line.startsWith("model name")) {
                    model = line.substring(line.indexOf(':') + 1).trim();
                    break;
                }
            }
        } catch (IOException e) {
            // keep "unknown CPU"
        }
        return String.format("machine: %d cores, %s; %s %s; %s", Runtime.getRuntime().availableProcessors(), model,
                System.getProperty("java.vm.name"), System.getProperty("java.version"), System.getProperty("os.arch"));
    }
}

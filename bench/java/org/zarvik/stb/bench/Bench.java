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
import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.function.LongSupplier;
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
import org.zarvik.stb.api.font.GlyphBitmap;
import org.zarvik.stb.api.font.HorizontalMetrics;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.PixelLayout;
import org.zarvik.stb.api.image.ResizeDataType;
import org.zarvik.stb.api.image.ResizePlan;
import org.zarvik.stb.api.image.Resizer;
import org.zarvik.stb.api.internal.Scratch;
import org.zarvik.stb.api.noise.Perlin;
import org.zarvik.stb.api.texture.Dxt;
import org.zarvik.stb.api.texture.DxtFormat;
import org.zarvik.stb.api.texture.DxtMode;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.host.Memory;

/**
 * Measures libzarvik_stb.so on this machine and prints a results table, with a bar chart of the
 * ratios beside it. {@code --smoke} runs every measurement once over tiny inputs; {@code
 * --safe-api} runs only the rows of the safe API against its address forms, {@code --peers} only those
 * against the libraries a user would pick instead ({@link Peers}).
 * <ol>
 * <li>The boundary: the smallest natives through the JVM against the same stb functions called
 * from C in this process, and array overloads against address forms; the safe API against the
 * address forms it calls.
 * <li>Families against what a Java user would use instead, on the same input bytes.
 * <li>Resizing on 1 to 8 threads, against one thread; PNG encodes through the writer on 1 to 8
 * threads, with one set of options and with two.
 * <li>Build flags: the decoders and the resizer compiled with each set of flags, and with the
 * library's own.
 * </ol>
 */
public final class Bench {
    static final String FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static final int STBIR_4CHANNEL = 5;

    final boolean smoke;
    final Path out;
    final int warmups, repetitions;
    final List<Row> rows = new ArrayList<>();

    /** One line of the results: ours against a reference, ratio = reference / ours, and a note after it. */
    record Row(String section, String task, String oursLabel, Stats ours, String referenceLabel, Stats reference,
            String unit, String note) {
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
        boolean safeApiOnly = false, peersOnly = false;
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--smoke" -> smoke = true;
                case "--safe-api" -> safeApiOnly = true;
                case "--peers" -> peersOnly = true;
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
        if (peersOnly) {
            Peers.run(bench);
            bench.report();
            return;
        }
        if (safeApiOnly) {
            bench.safeApi();
            bench.report();
            return;
        }
        bench.boundary();
        bench.safeApi();
        bench.families();
        Peers.run(bench);
        bench.threadedResizes();
        bench.threadedEncodes();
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

    /**
     * Two measurements taken in turns, run by run, so that both see the same load of a shared
     * machine: the ns-per-call comparisons, whose sides differ by a few per cent.
     */
    Stats[] measurePair(long operations, LongSupplier first, LongSupplier second) {
        return Stats.inTurns(warmups, repetitions, operations, first, second);
    }

    void add(String section, String task, String oursLabel, Stats ours, String referenceLabel, Stats reference,
            String unit) {
        add(section, task, oursLabel, ours, referenceLabel, reference, unit, "");
    }

    void add(String section, String task, String oursLabel, Stats ours, String referenceLabel, Stats reference,
            String unit, String note) {
        rows.add(new Row(section, task, oursLabel, ours, referenceLabel, reference, unit, note));
    }

    // ---- 1. The boundary -------------------------------------------------------

    void boundary() throws IOException {
        int n = (int) reps(2_000_000);
        float[] sink = new float[1];
        boundary("stb_perlin_noise3", n, () -> {
            float sum = 0;
            for (int i = 0; i < n; i++) {
                sum += STBPerlin.stb_perlin_noise3(i * 0.01f, 0.5f, 0.25f, 0, 0, 0);
            }
            sink[0] += sum;
        }, () -> Direct.perlinNoise3(n));

        long text = NativeMemory.utf8("Hello, world");
        boundary("nstb_easy_font_width (12 chars)", n, () -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                sum += STBEasyFont.nstb_easy_font_width(text);
            }
            sink[0] += sum;
        }, () -> Direct.easyFontWidth(text, n));

        int blocks = (int) reps(500_000);
        long source = NativeMemory.calloc(64), dest = NativeMemory.calloc(16);
        for (int i = 0; i < 64; i++) {
            NativeMemory.putByte(source + i, (byte) (i * 37 + (i >> 2) * 11));
        }
        // The same mode on both sides: high quality refines twice and costs a fifth more.
        for (int mode : new int[] {STBDXT.STB_DXT_NORMAL, STBDXT.STB_DXT_HIGHQUAL}) {
            String name = mode == STBDXT.STB_DXT_NORMAL ? "normal" : "high quality";
            boundary("nstb_compress_dxt_block (BC1, " + name + ")", blocks, () -> {
                for (int i = 0; i < blocks; i++) {
                    STBDXT.nstb_compress_dxt_block(dest, source, 0, mode);
                }
            }, () -> Direct.compressDxtBlock(dest, source, mode, blocks));
        }

        byte[] png = Inputs.png(Inputs.photo(16));
        long data = NativeMemory.copyOf(png);
        int loads = (int) reps(50_000);
        long ints = NativeMemory.calloc(12);
        Runnable loadAddress = () -> {
            for (int i = 0; i < loads; i++) {
                STBImage.nstbi_image_free(STBImage.nstbi_load_from_memory(data, png.length, ints, ints + 4, ints + 8, 0));
            }
        };
        boundary("nstbi_load_from_memory (16x16 PNG)", loads, loadAddress,
                () -> Direct.loadFromMemory(data, png.length, loads));

        byte[] fontBytes = Files.readAllBytes(Paths.get(FONT));
        long font = NativeMemory.copyOf(fontBytes);
        long info = fontInfo(font);
        Runnable metricsAddress = () -> {
            for (int i = 0; i < n; i++) {
                STBTruetype.nstbtt_GetCodepointHMetrics(info, 'A' + i % 26, ints, ints + 4);
            }
        };
        boundary("nstbtt_GetCodepointHMetrics", n, metricsAddress, () -> Direct.codepointHMetrics(font, n));

        // A whole resize: the same unit, compiled alike, on both sides.
        int side = smoke ? 64 : 1024, quarter = side / 4, resizes = smoke ? 1 : 20;
        long big = NativeMemory.calloc(4L * side * side), little = NativeMemory.calloc(4L * quarter * quarter);
        for (long i = 0; i < 4L * side * side; i += 4) {
            NativeMemory.putInt(big + i, (int) (i * 2654435761L >>> 8));
        }
        boundary("nstbir_resize_uint8_srgb (" + side + "² → " + quarter + "²)", resizes, () -> {
            for (int i = 0; i < resizes; i++) {
                expectNonZero(STBImageResize.nstbir_resize_uint8_srgb(big, side, side, 0, little, quarter, quarter, 0,
                        STBIR_4CHANNEL));
            }
        }, () -> Direct.resizeSrgb(big, side, side, little, quarter, quarter, STBIR_4CHANNEL, resizes));
        NativeMemory.free(big);
        NativeMemory.free(little);

        String overloads = "array overload against address form (ns per call; ratio = int[] / address)";
        int[] x = new int[1], y = new int[1], c = new int[1];
        Stats[] load = measurePair(loads, Stats.timed(loadAddress), Stats.timed(() -> {
            for (int i = 0; i < loads; i++) {
                STBImage.nstbi_image_free(STBImage.nstbi_load_from_memory(data, png.length, x, y, c, 0));
            }
        }));
        add(overloads, "nstbi_load_from_memory", "address", load[0], "int[]", load[1], "ns");
        int[] advance = new int[1], bearing = new int[1];
        Stats[] metrics = measurePair(n, Stats.timed(metricsAddress), Stats.timed(() -> {
            for (int i = 0; i < n; i++) {
                STBTruetype.nstbtt_GetCodepointHMetrics(info, 'A' + i % 26, advance, bearing);
            }
        }));
        add(overloads, "nstbtt_GetCodepointHMetrics", "address", metrics[0], "int[]", metrics[1], "ns");
        System.err.println("(sink " + sink[0] + ")");
    }

    /** A row of {@code operations} calls through the JVM against the same calls made from C. */
    void boundary(String task, long operations, Runnable throughJvm, LongSupplier directC) {
        Stats[] pair = measurePair(operations, directC, Stats.timed(throughJvm));
        add("boundary (ns per call; ratio = through the JVM / stb called from C)", task, "direct C", pair[0],
                "through the JVM", pair[1], "ns");
    }

    // ---- The safe API against the address forms ------------------------------------

    /**
     * Rounds of each safe-API row: many short rounds in turns, so that a burst of load on a shared
     * machine slows a few rounds of both sides rather than one side's few long ones.
     */
    static final int SAFE_API_ROUNDS = 21;

    static final String SAFE_API = "safe API against its raw address form in this VM (ns per call; ratio = safe / raw,"
            + " goal ≤ 1.2; median of " + SAFE_API_ROUNDS + " shorter runs in turns)";

    /**
     * Rows of the safe Java API (org.zarvik.stb.api) against the raw address form that it calls,
     * one {@link #safeApiRow} each. The first row times the per-thread scratch memory through which
     * the API passes out-parameters to the address forms.
     */
    void safeApi() throws IOException {
        long font = NativeMemory.copyOf(Files.readAllBytes(Paths.get(FONT)));
        long info = fontInfo(font), metrics = NativeMemory.calloc(8);
        int n = (int) reps(500_000);
        int[] sink = new int[1];
        safeApiRow("GetCodepointHMetrics via Scratch.of", n, () -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                long scratch = Scratch.of(8);
                STBTruetype.nstbtt_GetCodepointHMetrics(info, 'A' + i % 26, scratch, scratch + 4);
                sum += NativeMemory.getInt(scratch) + NativeMemory.getInt(scratch + 4);
            }
            sink[0] += sum;
        }, () -> {
            int sum = 0;
            for (int i = 0; i < n; i++) {
                STBTruetype.nstbtt_GetCodepointHMetrics(info, 'A' + i % 26, metrics, metrics + 4);
                sum += NativeMemory.getInt(metrics) + NativeMemory.getInt(metrics + 4);
            }
            sink[0] += sum;
        });
        safeFamilies(font, info, sink);
        System.err.println("(sink " + sink[0] + ")");
    }

    /** One row per family that the issue holds to the goal, each against the address form it calls. */
    void safeFamilies(long font, long info, int[] sink) throws IOException {
        long ints = NativeMemory.calloc(16);
        int n = (int) reps(500_000);
        try (org.zarvik.stb.api.font.Font safeFont = org.zarvik.stb.api.font.Font.open(Paths.get(FONT))) {
            safeApiRow("font metrics: Font.codepointHMetrics", n, () -> {
                int sum = 0;
                for (int i = 0; i < n; i++) {
                    HorizontalMetrics m = safeFont.codepointHMetrics('A' + i % 26);
                    sum += m.advanceWidth() + m.leftSideBearing();
                }
                sink[0] += sum;
            }, () -> {
                int sum = 0;
                for (int i = 0; i < n; i++) {
                    STBTruetype.nstbtt_GetCodepointHMetrics(info, 'A' + i % 26, ints, ints + 4);
                    sum += NativeMemory.getInt(ints) + NativeMemory.getInt(ints + 4);
                }
                sink[0] += sum;
            });

            int glyphs = (int) reps(25_000);
            float scale = STBTruetype.nstbtt_ScaleForPixelHeight(info, 32);
            safeApiRow("glyph bitmap at 32 px: Font.codepointBitmap", glyphs, () -> {
                int sum = 0;
                for (int i = 0; i < glyphs; i++) {
                    try (GlyphBitmap bitmap = safeFont.codepointBitmap('A' + i % 26, scale, scale)) {
                        sum += bitmap.width();
                    }
                }
                sink[0] += sum;
            }, () -> {
                int sum = 0;
                for (int i = 0; i < glyphs; i++) {
                    STBTruetype.nstbtt_FreeBitmap(STBTruetype.nstbtt_GetCodepointBitmap(info, 0, scale, 'A' + i % 26,
                            ints, ints + 4, ints + 8, ints + 12), 0);
                    sum += NativeMemory.getInt(ints);
                }
                sink[0] += sum;
            });
        }

        // The raw side decodes a native copy made once; the safe side copies the byte[] each call.
        byte[] png = Inputs.png(Inputs.photo(16));
        long data = NativeMemory.copyOf(png);
        int loads = (int) reps(50_000);
        ImageDecoder decoder = ImageDecoder.standard();
        safeApiRow("16x16 PNG from a byte[]: ImageDecoder.decode", loads, () -> {
            int sum = 0;
            for (int i = 0; i < loads; i++) {
                try (org.zarvik.stb.api.image.Image image = decoder.decode(png)) {
                    sum += image.width();
                }
            }
            sink[0] += sum;
        }, () -> {
            int sum = 0;
            for (int i = 0; i < loads; i++) {
                STBImage.nstbi_image_free(expectNonZero(STBImage.nstbi_load_from_memory(data, png.length, ints,
                        ints + 4, ints + 8, 0)));
                sum += NativeMemory.getInt(ints);
            }
            sink[0] += sum;
        });
        NativeMemory.free(data);

        int blocks = (int) reps(250_000);
        byte[] texels = new byte[64], compressed = new byte[8];
        for (int i = 0; i < 64; i++) {
            texels[i] = (byte) (i * 37 + (i >> 2) * 11);
        }
        long source = NativeMemory.copyOf(texels), dest = NativeMemory.calloc(8);
        safeApiRow("DXT block (BC1, normal): Dxt.compressBlock, byte[]", blocks, () -> {
            int sum = 0;
            for (int i = 0; i < blocks; i++) {
                Dxt.compressBlock(DxtFormat.BC1, texels, 0, compressed, 0, DxtMode.NORMAL);
                sum += compressed[0];
            }
            sink[0] += sum;
        }, () -> {
            int sum = 0;
            for (int i = 0; i < blocks; i++) {
                STBDXT.nstb_compress_dxt_block(dest, source, 0, STBDXT.STB_DXT_NORMAL);
                sum += NativeMemory.getByte(dest);
            }
            sink[0] += sum;
        });
        NativeMemory.free(source);
        NativeMemory.free(dest);

        float[] noise = new float[1];
        safeApiRow("Perlin noise: Perlin.noise", n, () -> {
            float sum = 0;
            for (int i = 0; i < n; i++) {
                sum += Perlin.noise(i * 0.01f, 0.5f, 0.25f);
            }
            noise[0] += sum;
        }, () -> {
            float sum = 0;
            for (int i = 0; i < n; i++) {
                sum += STBPerlin.stb_perlin_noise3(i * 0.01f, 0.5f, 0.25f, 0, 0, 0);
            }
            noise[0] += sum;
        });
        sink[0] += (int) noise[0];
        NativeMemory.free(ints);
    }

    /**
     * Adds a row that times {@code safe} against {@code raw}, each a loop of {@code calls} calls
     * written out in its own lambda (so that the JIT compiles each loop with its call inlined).
     */
    void safeApiRow(String task, long calls, Runnable safe, Runnable raw) {
        Stats[] pair = Stats.inTurns(warmups, smoke ? 1 : SAFE_API_ROUNDS, calls, Stats.timed(raw), Stats.timed(safe));
        add(SAFE_API, task, "address form", pair[0], "safe API", pair[1], "ns",
                pair[1].median() / pair[0].median() > 1.2 ? "above the goal" : "");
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

        encodes(section, photo, pixels, size);

        resizes(section, photo, size, small);
        framePlanRow(section);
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

    /**
     * PNG at stb's default level and at 5, the fastest level stb 1.16 has (it clamps lower ones up
     * to 5), and JPEG; each row notes both file sizes.
     */
    void encodes(String section, BufferedImage photo, long pixels, int size) {
        StbWriter png = (func, context) -> STBImageWrite.nstbi_write_png_to_func(func, context, size, size, 3, pixels,
                size * 3);
        StbWriter jpeg = (func, context) -> STBImageWrite.nstbi_write_jpg_to_func(func, context, size, size, 3, pixels,
                90);
        Stats imageIoPng = ms(measure(1, () -> imageIoWrite(photo, "png", -1)), 1);
        int imageIoPngBytes = imageIoWrite(photo, "png", -1);
        long level = STBImageWrite.nstbi_write_png_compression_level();
        int defaultLevel = NativeMemory.getInt(level);
        try {
            for (int pngLevel : new int[] {defaultLevel, 5}) {
                NativeMemory.putInt(level, pngLevel);
                add(section, "PNG encode " + size + "² level " + pngLevel, "stb_image_write",
                        ms(measure(1, () -> stbWrite(png)), 1), "ImageIO.write", imageIoPng, "ms",
                        sizes(stbWrite(png), imageIoPngBytes));
            }
        } finally {
            NativeMemory.putInt(level, defaultLevel);
        }
        add(section, "JPEG encode " + size + "² q90", "stb_image_write", ms(measure(1, () -> stbWrite(jpeg)), 1),
                "ImageIO.write", ms(measure(1, () -> imageIoWrite(photo, "jpeg", 0.9f)), 1), "ms",
                sizes(stbWrite(jpeg), imageIoWrite(photo, "jpeg", 0.9f)));
    }

    /** An stb writer call given the write function and its context. */
    interface StbWriter {
        int write(long func, long context);
    }

    /** Runs an stb writer into a byte counter and returns the bytes written. */
    static long stbWrite(StbWriter writer) {
        long counter = NativeMemory.calloc(8);
        try {
            if (writer.write(Direct.countingWriteFunction(), counter) == 0) {
                throw new IllegalStateException("an stb writer failed");
            }
            return NativeMemory.getLong(counter);
        } finally {
            NativeMemory.free(counter);
        }
    }

    static String sizes(long stbBytes, long imageIoBytes) {
        return String.format("stb %s, ImageIO %s (%+.1f %%)", bytes(stbBytes), bytes(imageIoBytes),
                100.0 * (stbBytes - imageIoBytes) / imageIoBytes);
    }

    static String bytes(long count) {
        return count >= 1 << 20 ? String.format("%.2f MB", count / 1048576.0)
                : String.format("%.1f KB", count / 1024.0);
    }

    /** Encodes with ImageIO into memory and returns the encoded size. */
    static int imageIoWrite(BufferedImage image, String format, float quality) {
        try {
            ImageWriter writer = ImageIO.getImageWritersByFormatName(format).next();
            ImageWriteParam param = writer.getDefaultWriteParam();
            if (quality >= 0) {
                param.setCompressionMode(ImageWriteParam.MODE_EXPLICIT);
                param.setCompressionQuality(quality);
            }
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            try (ImageOutputStream stream = ImageIO.createImageOutputStream(bytes)) {
                writer.setOutput(stream);
                writer.write(null, new IIOImage(image, null, null), param);
            }
            writer.dispose();
            return bytes.size();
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
                "drawImage bicubic (unequal work: no wider kernel to shrink)", ms(measure(1, () -> scaled(photo, small,
                        RenderingHints.VALUE_INTERPOLATION_BICUBIC)), 1), "ms");
        add(section, "resize " + size + "² → " + small + "²", "stb_image_resize2", ourShrink,
                "getScaledInstance area averaging", ms(measure(1, () -> areaAveraged(photo, small)), 1), "ms");
        add(section, "resize " + small + "² → " + size + "²", "stb_image_resize2", ms(measure(1, () -> expectNonZero(
                STBImageResize.nstbir_resize_uint8_srgb(little, small, small, 0, grown, size, size, 0,
                        STBIR_4CHANNEL))), 1), "drawImage bicubic", ms(measure(1, () -> scaled(smallPhoto, size,
                                RenderingHints.VALUE_INTERPOLATION_BICUBIC)), 1), "ms");
    }

    /**
     * Frames of one size resized again and again, video-style, into one reused buffer: a plan that
     * built its samplers once against the one-call form, which builds them for every frame.
     */
    void framePlanRow(String section) {
        int w = 640, h = 360, ow = 320, oh = 180, frames = (int) Math.max(4, reps(200));
        ByteBuffer frame = ByteBuffer.allocateDirect(w * h * 4);
        for (int i = 0; i < frame.capacity(); i++) {
            frame.put(i, (byte) (i * 31 + i / 2560));
        }
        ByteBuffer out = ByteBuffer.allocateDirect(ow * oh * 4);
        try (ResizePlan plan = ResizePlan.builder(w, h, ow, oh).build()) {
            Resizer resizer = Resizer.standard();
            Stats[] pair = measurePair(frames, Stats.timed(() -> {
                for (int i = 0; i < frames; i++) {
                    plan.resizeInto(frame, 4 * w, out, 4 * ow);
                }
            }), Stats.timed(() -> {
                for (int i = 0; i < frames; i++) {
                    resizer.resizeInto(frame, w, h, 4 * w, PixelLayout.RGBA, ResizeDataType.UINT8_SRGB, out, ow, oh,
                            4 * ow);
                }
            }));
            add(section, "resize " + w + "×" + h + " frames → " + ow + "×" + oh + ", per frame", "ResizePlan reused",
                    ms(pair[0], 1), "Resizer, one call per frame", ms(pair[1], 1), "ms");
        }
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

    /** Inflating with stb's allocating form (it grows its block by realloc) and into a block of the right size. */
    void inflate(String section) {
        byte[] plain = Inputs.compressible(smoke ? 1 << 16 : 64 << 20);
        byte[] zlib = Inputs.zlib(plain);
        long data = NativeMemory.copyOf(zlib), length = NativeMemory.calloc(4);
        long block = NativeMemory.calloc(plain.length);
        byte[] target = new byte[plain.length];
        String task = "inflate " + (plain.length >> 20 > 0 ? (plain.length >> 20) + " MB"
                : (plain.length >> 10) + " KB");
        Stats inflater = ms(measure(1, () -> {
            Inflater inflate = new Inflater();
            inflate.setInput(zlib);
            try {
                if (inflate.inflate(target) != plain.length) {
                    throw new IllegalStateException("short inflate");
                }
            } catch (DataFormatException e) {
                throw new IllegalStateException(e);
            }
            inflate.end();
        }), 1);
        add(section, task, "stbi_zlib_decode_malloc", ms(measure(1, () -> STBImage.nstbi_image_free(expectNonZero(
                STBImage.nstbi_zlib_decode_malloc(data, zlib.length, length)))), 1), "Inflater into a byte[]", inflater,
                "ms");
        add(section, task + " into a block", "stbi_zlib_decode_buffer", ms(measure(1, () -> {
            if (STBImage.nstbi_zlib_decode_buffer(block, plain.length, data, zlib.length) != plain.length) {
                throw new IllegalStateException("short stbi_zlib_decode_buffer");
            }
        }), 1), "Inflater into a byte[]", inflater, "ms");
        NativeMemory.free(data);
        NativeMemory.free(length);
        NativeMemory.free(block);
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

    // ---- 3. Resizing on several threads ----------------------------------------------

    /** Thread counts of the threaded rows; the first, 1, is what the others are measured against. */
    static final int[] THREADS = {1, 2, 4, 8};

    /**
     * Shrinking and enlarging 8-bit sRGB RGBA images by 4 on 1 to 8 threads, through the safe API
     * ({@link ApiResize}: into a new image each time, and into a buffer reused) and through the raw
     * split natives ({@link SplitResize}) that it calls, which write into a block reused likewise.
     */
    void threadedResizes() throws Exception {
        int big = smoke ? 64 : 4096, small = big / 4;
        BufferedImage photo = Inputs.photo(big);
        BufferedImage smallPhoto = scaled(photo, small, RenderingHints.VALUE_INTERPOLATION_BICUBIC);
        long large = argbPixels(photo), little = argbPixels(smallPhoto);
        long shrunk = NativeMemory.calloc(4L * small * small), grown = NativeMemory.calloc(4L * big * big);
        int maxThreads = THREADS[THREADS.length - 1];
        Stats shrinkJava2d = ms(measure(1, () -> scaled(photo, small, RenderingHints.VALUE_INTERPOLATION_BICUBIC)), 1);
        Stats growJava2d = ms(measure(1, () -> scaled(smallPhoto, big, RenderingHints.VALUE_INTERPOLATION_BICUBIC)),
                1);
        String shrinkTask = "resize " + big + "² → " + small + "² RGBA", growTask = "resize " + small + "² → " + big
                + "² RGBA";
        ByteBuffer largeView = Memory.view(large, 4L * big * big), littleView = Memory.view(little, 4L * small * small);
        try (ApiResize shrink = new ApiResize(largeView, big, big, null, small, small, maxThreads);
                ApiResize grow = new ApiResize(littleView, small, small, null, big, big, maxThreads)) {
            threadRows(shrinkTask, "safe API, new image", shrink, shrinkJava2d);
            threadRows(growTask, "safe API, new image", grow, growJava2d);
        }
        try (ApiResize shrink = new ApiResize(largeView, big, big, Memory.view(shrunk, 4L * small * small), small,
                small, maxThreads);
                ApiResize grow = new ApiResize(littleView, small, small, Memory.view(grown, 4L * big * big), big, big,
                        maxThreads)) {
            threadRows(shrinkTask, "safe API, into a buffer", shrink, shrinkJava2d);
            threadRows(growTask, "safe API, into a buffer", grow, growJava2d);
        }
        try (SplitResize shrink = new SplitResize(large, big, big, shrunk, small, small, maxThreads);
                SplitResize grow = new SplitResize(little, small, small, grown, big, big, maxThreads)) {
            threadRows(shrinkTask, "split natives", shrink, shrinkJava2d);
            threadRows(growTask, "split natives", grow, growJava2d);
        }
        NativeMemory.free(large);
        NativeMemory.free(little);
        NativeMemory.free(shrunk);
        NativeMemory.free(grown);
    }

    /**
     * One row per thread count: one thread against Java2D's bicubic drawImage (which has no
     * threads), more threads against one, the ratio being the speed-up. The goal, 0.7 × threads,
     * is noted up to the machine's cores.
     */
    void threadRows(String task, String label, ThreadedResize resize, Stats java2d) {
        String section = "resizing on threads (ms per resize; ratio = 1 thread / N threads, goal ≥ 0.7 × N;"
                + " on 1 thread: Java2D drawImage bicubic / zarvik-stb)";
        LongSupplier[] runs = new LongSupplier[THREADS.length];
        for (int i = 0; i < THREADS.length; i++) {
            int threads = THREADS[i];
            runs[i] = Stats.timed(() -> {
                try {
                    resize.resize(threads);
                } catch (Exception e) {
                    throw new IllegalStateException(e);
                }
            });
        }
        // In turns, so that every thread count sees the same load of a shared machine.
        Stats[] stats = Stats.inTurns(warmups, repetitions, 1, runs);
        Stats one = ms(stats[0], 1);
        add(section, task, label + ", 1 thread", one, "Java2D bicubic", java2d, "ms");
        int cores = Runtime.getRuntime().availableProcessors();
        for (int i = 1; i < THREADS.length; i++) {
            Stats many = ms(stats[i], 1);
            double goal = 0.7 * THREADS[i];
            String note = THREADS[i] > cores ? "more threads than cores"
                    : String.format("goal %.1f%s", goal, one.median() / many.median() < goal ? ", missed" : "");
            add(section, task, label + ", " + THREADS[i] + " threads", many, "1 thread", one, "ms", note);
        }
    }

    // ---- 3b. Encoding on several threads --------------------------------------------

    /**
     * A fixed batch of PNG encodes through {@link org.zarvik.stb.api.image.ImageWriter} shared out
     * over 1 to 8 threads. stb keeps the writer's options in process globals, so the writer lets
     * encodes with the same options run together and makes another set wait: one set of options
     * should scale with the threads, two sets in turns show what the waiting costs.
     */
    void threadedEncodes() {
        String section = "PNG encodes on threads (ms per batch; ratio = 1 thread / N threads, or same options / two sets)";
        int size = smoke ? 16 : 256, batch = smoke ? 8 : 64;
        byte[] rgba = new byte[size * size * 4];
        for (int i = 0; i < rgba.length; i++) {
            int x = i / 4 % size, y = i / 4 / size;
            rgba[i] = (byte) ((x * 7 + y * 3) ^ (x * y >> 4) ^ i % 4 * 60);
        }
        org.zarvik.stb.api.image.ImageWriter same = org.zarvik.stb.api.image.ImageWriter.PNG;
        org.zarvik.stb.api.image.ImageWriter other = same.withPngCompressionLevel(6);
        int maxThreads = THREADS[THREADS.length - 1];
        try (EncodeThreads encodes = new EncodeThreads(org.zarvik.stb.api.image.PixelData.of(rgba, size, size, 4),
                batch, maxThreads)) {
            LongSupplier[] runs = new LongSupplier[THREADS.length + 1];
            for (int i = 0; i < THREADS.length; i++) {
                int threads = THREADS[i];
                runs[i] = Stats.timed(() -> encodes.run(threads, same));
            }
            runs[THREADS.length] = Stats.timed(() -> encodes.run(maxThreads, same, other));
            Stats[] stats = Stats.inTurns(warmups, repetitions, 1, runs);
            String task = batch + " PNG encodes of " + size + "² RGBA";
            Stats one = ms(stats[0], 1);
            for (int i = 1; i < THREADS.length; i++) {
                add(section, task, "one set of options, " + THREADS[i] + " threads", ms(stats[i], 1), "1 thread", one,
                        "ms");
            }
            add(section, task, "two sets in turns, " + maxThreads + " threads", ms(stats[THREADS.length], 1),
                    "one set, " + maxThreads + " threads", ms(stats[THREADS.length - 1], 1), "ms",
                    "the second set waits while the first runs");
        }
    }

    // ---- Output --------------------------------------------------------------------

    void report() throws IOException {
        StringBuilder text = new StringBuilder();
        text.append(machine()).append('\n');
        text.append(String.format("median of %d runs after %d warm-up runs; [min – max]%n", repetitions, warmups));
        int taskWidth = 4, oursWidth = 8, referenceWidth = 7;
        for (Row row : rows) {
            taskWidth = Math.max(taskWidth, row.task().length());
            oursWidth = Math.max(oursWidth, row.oursLabel().length());
            referenceWidth = Math.max(referenceWidth, row.referenceLabel().length());
        }
        String line = "  %-" + taskWidth + "s  %-" + oursWidth + "s  %-26s  %-" + referenceWidth + "s  %-26s  %s%n";
        // each section once, in the order of its first row
        List<Row> grouped = new ArrayList<>();
        for (Row row : rows) {
            if (grouped.stream().noneMatch(r -> r.section().equals(row.section()))) {
                rows.stream().filter(r -> r.section().equals(row.section())).forEach(grouped::add);
            }
        }
        String section = null;
        for (Row row : grouped) {
            if (!row.section().equals(section)) {
                section = row.section();
                text.append('\n').append(section).append('\n');
                text.append(String.format(line, "task", "measured", "median [min – max]", "against",
                        "median [min – max]", "ratio"));
            }
            text.append(String.format(line, row.task(), row.oursLabel(), format(row.ours()), row.referenceLabel(),
                    format(row.reference()), String.format("%.2f", row.ratio())
                            + (row.note().isEmpty() ? "" : "   " + row.note())));
        }
        text.append(FlagRun.table);
        System.out.print(text);
        Files.writeString(out.resolve("results.txt"), text);
        Chart.write(rows, out.resolve("ratios.png"));
        System.out.println("\nresults: " + out.resolve("results.txt") + ", chart: " + out.resolve("ratios.png"));
    }

    static String format(Stats s) {
        return number(s.median()) + " [" + number(s.min()) + " – " + number(s.max()) + "]";
    }

    /** Three significant digits, without an exponent. */
    static String number(double value) {
        return value >= 100 ? String.format("%.0f", value) : String.format("%.3g", value);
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

package org.zarvik.stb.test.reliability;

import java.awt.image.BufferedImage;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.ByteBuffer;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.function.Supplier;
import javax.imageio.ImageIO;
import org.zarvik.stb.LibSTB;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.STBImageResize;
import org.zarvik.stb.STBImageWrite;
import org.zarvik.stb.STBTTFontinfo;
import org.zarvik.stb.STBTruetype;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.host.Layouts.StbttBakedchar;
import org.zarvik.stb.host.Layouts.StbttPackContext;
import org.zarvik.stb.host.Layouts.StbttPackedchar;
import org.zarvik.stb.host.Layouts.StbttVertex;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.fixture.ResizeRecord;
import org.zarvik.stb.test.fixture.WriteBuffer;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.ImageFixtures;
import org.zarvik.stb.test.support.TestSupport;

/**
 * One complete operation per family member that takes its memory from the allocator table, and the
 * child-VM program that runs them with a failing or an empty table (a fault inside stb may crash
 * the VM, so {@link AllocationFailureTest} runs each operation in a VM of its own).
 *
 * <p>An operation releases everything it obtained, whether it succeeds or not, and returns what it
 * produced, or null with how stb reported the failure.
 */
final class TableOperations {
    private TableOperations() {}

    /** What an operation produced: its bytes, or null and the failure as stb reported it. */
    record Outcome(byte[] result, String failure) {
        static Outcome of(byte[] result) {
            return new Outcome(result, null);
        }

        static Outcome failed(String how) {
            return new Outcome(null, how);
        }
    }

    /** Every operation by name: family, then member. */
    static final Map<String, Supplier<Outcome>> ALL = new LinkedHashMap<>();

    private static final BufferedImage PICTURE = ImageFixtures.pattern(13, 9, BufferedImage.TYPE_INT_ARGB);

    static {
        byte[] png = ImageFixtures.encode(PICTURE, "png");
        byte[] png16 = ImageFixtures.encode(ImageFixtures.pattern(7, 5, BufferedImage.TYPE_USHORT_GRAY), "png");
        byte[] jpeg = ImageFixtures.encode(ImageFixtures.pattern(19, 11, BufferedImage.TYPE_INT_RGB), "jpg");
        byte[] rgbe = new byte[6 * 4 * 4];
        for (int i = 0; i < rgbe.length; i++) {
            rgbe[i] = (byte) (i % 4 == 3 ? 128 : i * 7);
        }
        byte[] hdr = ImageFixtures.hdr(6, 4, rgbe);
        byte[] gif = ImageFixtures.animatedGif(4, 3, new int[] {0x000000, 0xff0000, 0x00ff00, 0x0000ff},
                new byte[][] {{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}, {3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}},
                new int[] {5, 7});
        ALL.put("image.png", () -> load(png, 8, 4));
        ALL.put("image.png-float", () -> load(png, 32, 3));
        ALL.put("image.png16", () -> load(png16, 16, 1));
        ALL.put("image.png16-to-8", () -> load(png16, 8, 1));
        ALL.put("image.jpeg", () -> load(jpeg, 8, 3));
        byte[] bmp = ImageFixtures.encode(ImageFixtures.pattern(6, 5, BufferedImage.TYPE_INT_RGB), "bmp");
        ALL.put("image.bmp", () -> load(bmp, 8, 4));
        ALL.put("image.tga", () -> load(ImageFixtures.tga24(5, 4, ramp(5 * 4 * 3)), 8, 0));
        ALL.put("image.psd", () -> load(ImageFixtures.psdRgb(5, 4, ramp(5 * 4 * 3)), 8, 0));
        ALL.put("image.hdr", () -> load(hdr, 32, 3));
        ALL.put("image.hdr-to-8", () -> load(hdr, 8, 3));
        ALL.put("image.gif-frames", () -> gifFrames(gif));

        byte[] text = ImageFixtures.ascii("stb zlib ".repeat(300));
        byte[] zlib = TestSupport.deflate(text, true, 9), raw = TestSupport.deflate(text, false, 9);
        ALL.put("zlib.malloc", () -> inflate(zlib, 0));
        ALL.put("zlib.guesssize", () -> inflate(zlib, 16));
        ALL.put("zlib.noheader", () -> inflate(raw, -1));

        ALL.put("write.png", () -> write("png"));
        ALL.put("write.bmp", () -> write("bmp"));
        ALL.put("write.tga", () -> write("tga"));
        ALL.put("write.hdr", () -> write("hdr"));
        ALL.put("write.jpg", () -> write("jpg"));

        ALL.put("resize.srgb", () -> resizeOneCall(false));
        ALL.put("resize.float", () -> resizeOneCall(true));
        ALL.put("resize.extended", () -> resizeExtended(1));
        ALL.put("resize.split", () -> resizeExtended(3));

        ALL.put("font.bitmap", () -> glyph(false));
        ALL.put("font.sdf", () -> glyph(true));
        ALL.put("font.shape", TableOperations::shape);
        ALL.put("font.bake", TableOperations::bake);
        ALL.put("font.pack", TableOperations::pack);
    }

    /** Bytes 0, 37, 74, ... wrapping: pixel content for the formats built from raw samples. */
    private static byte[] ramp(int length) {
        byte[] bytes = new byte[length];
        for (int i = 0; i < length; i++) {
            bytes[i] = (byte) (i * 37);
        }
        return bytes;
    }

    // ---- image decoding -------------------------------------------------------------

    private static Outcome load(byte[] file, int bits, int wanted) {
        long data = NativeMemory.copyOf(file);
        int[] x = new int[1], y = new int[1], n = new int[1];
        try {
            long pixels = switch (bits) {
                case 8 -> STBImage.nstbi_load_from_memory(data, file.length, x, y, n, wanted);
                case 16 -> STBImage.nstbi_load_16_from_memory(data, file.length, x, y, n, wanted);
                default -> STBImage.nstbi_loadf_from_memory(data, file.length, x, y, n, wanted);
            };
            if (pixels == 0) {
                return Outcome.failed(ImageFixtures.failure());
            }
            byte[] bytes = NativeMemory.getBytes(pixels, x[0] * y[0] * (wanted == 0 ? n[0] : wanted) * bits / 8);
            STBImage.nstbi_image_free(pixels);
            return Outcome.of(bytes);
        } finally {
            NativeMemory.free(data);
        }
    }

    private static Outcome gifFrames(byte[] file) {
        long data = NativeMemory.copyOf(file), delays = NativeMemory.calloc(8);
        int[] x = new int[1], y = new int[1], z = new int[1], n = new int[1];
        try {
            long pixels = STBImage.nstbi_load_gif_from_memory(data, file.length, delays, x, y, z, n, 4);
            if (pixels == 0) {
                return Outcome.failed(ImageFixtures.failure());
            }
            byte[] bytes = NativeMemory.getBytes(pixels, x[0] * y[0] * 4 * z[0]);
            STBImage.nstbi_image_free(pixels);
            STBImage.nstbi_image_free(NativeMemory.getAddress(delays));
            return Outcome.of(bytes);
        } finally {
            NativeMemory.free(delays);
            NativeMemory.free(data);
        }
    }

    /** Initial size 0: the plain zlib decoder; -1: raw DEFLATE; otherwise the guess-size decoder. */
    private static Outcome inflate(byte[] stream, int initialSize) {
        long data = NativeMemory.copyOf(stream), length = NativeMemory.calloc(4);
        try {
            long out = initialSize == 0 ? STBImage.nstbi_zlib_decode_malloc(data, stream.length, length)
                    : initialSize < 0 ? STBImage.nstbi_zlib_decode_noheader_malloc(data, stream.length, length)
                    : STBImage.nstbi_zlib_decode_malloc_guesssize(data, stream.length, initialSize, length);
            if (out == 0) {
                return Outcome.failed(ImageFixtures.failure());
            }
            byte[] bytes = NativeMemory.getBytes(out, NativeMemory.getInt(length));
            STBImage.nstbi_image_free(out);
            return Outcome.of(bytes);
        } finally {
            NativeMemory.free(length);
            NativeMemory.free(data);
        }
    }

    // ---- image writing -------------------------------------------------------------

    private static Outcome write(String format) {
        int w = 11, h = 7, comp = 3;
        boolean hdr = format.equals("hdr");
        long pixels = NativeMemory.calloc((long) w * h * comp * (hdr ? 4 : 1));
        for (int i = 0; i < w * h * comp; i++) {
            if (hdr) {
                NativeMemory.putFloat(pixels + 4L * i, i / 64f);
            } else {
                NativeMemory.putByte(pixels + i, (byte) (i * 29));
            }
        }
        try (WriteBuffer out = new WriteBuffer()) {
            long f = WriteBuffer.function();
            int ok = switch (format) {
                case "png" -> STBImageWrite.nstbi_write_png_to_func(f, out.context, w, h, comp, pixels, 0);
                case "bmp" -> STBImageWrite.nstbi_write_bmp_to_func(f, out.context, w, h, comp, pixels);
                case "tga" -> STBImageWrite.nstbi_write_tga_to_func(f, out.context, w, h, comp, pixels);
                case "hdr" -> STBImageWrite.nstbi_write_hdr_to_func(f, out.context, w, h, comp, pixels);
                default -> STBImageWrite.nstbi_write_jpg_to_func(f, out.context, w, h, comp, pixels, 90);
            };
            if (ok == 0) {
                return Outcome.failed("0");
            }
            // A PNG compressed with fewer match candidates (a hash chain that could not grow) is
            // another file of the same pixels; the pixels are what must not change.
            return Outcome.of(format.equals("png") ? pixelsOf(out.contents()) : out.contents());
        } finally {
            NativeMemory.free(pixels);
        }
    }

    private static byte[] pixelsOf(byte[] png) {
        try {
            BufferedImage image = ImageIO.read(new ByteArrayInputStream(png));
            int[] argb = image.getRGB(0, 0, image.getWidth(), image.getHeight(), null, 0, image.getWidth());
            ByteBuffer bytes = ByteBuffer.allocate(argb.length * 4);
            bytes.asIntBuffer().put(argb);
            return bytes.array();
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    // ---- resizing -------------------------------------------------------------------

    private static final int IW = 9, IH = 7, OW = 5, OH = 4;

    private static long input(boolean floats) {
        long in = NativeMemory.calloc((long) IW * IH * 4 * (floats ? 4 : 1));
        for (int i = 0; i < IW * IH * 4; i++) {
            if (floats) {
                NativeMemory.putFloat(in + 4L * i, (i % 17) / 16f);
            } else {
                NativeMemory.putByte(in + i, (byte) (i * 37));
            }
        }
        return in;
    }

    private static Outcome resizeOneCall(boolean floats) {
        long in = input(floats);
        try {
            long out = floats
                    ? STBImageResize.nstbir_resize_float_linear(in, IW, IH, 0, 0, OW, OH, 0, STBImageResize.STBIR_RGBA)
                    : STBImageResize.nstbir_resize_uint8_srgb(in, IW, IH, 0, 0, OW, OH, 0, STBImageResize.STBIR_RGBA);
            if (out == 0) {
                return Outcome.failed("0");
            }
            byte[] bytes = NativeMemory.getBytes(out, OW * OH * 4 * (floats ? 4 : 1));
            STBImage.nstbi_image_free(out);
            return Outcome.of(bytes);
        } finally {
            NativeMemory.free(in);
        }
    }

    /** Samplers built once (with splits when more than one is asked for), each split resized alone. */
    private static Outcome resizeExtended(int splits) {
        long in = input(false), out = NativeMemory.calloc(OW * OH * 4);
        try (ResizeRecord record = new ResizeRecord()) {
            STBImageResize.nstbir_resize_init(record.address, in, IW, IH, 0, out, OW, OH, 0,
                    STBImageResize.STBIR_RGBA, STBImageResize.STBIR_TYPE_UINT8);
            int built = splits == 1 ? STBImageResize.nstbir_build_samplers(record.address)
                    : STBImageResize.nstbir_build_samplers_with_splits(record.address, splits);
            if (built == 0) {
                STBImageResize.nstbir_free_samplers(record.address);
                return Outcome.failed("0");
            }
            int ok = 1;
            for (int i = 0; i < built; i++) {
                ok &= STBImageResize.nstbir_resize_extended_split(record.address, i, 1);
            }
            STBImageResize.nstbir_free_samplers(record.address);
            return ok == 0 ? Outcome.failed("0") : Outcome.of(NativeMemory.getBytes(out, OW * OH * 4));
        } finally {
            NativeMemory.free(out);
            NativeMemory.free(in);
        }
    }

    // ---- fonts ------------------------------------------------------------------------

    private static final byte[] FONT = Fonts.read(Fonts.DEJAVU_SANS);

    private static Outcome glyph(boolean sdf) {
        try (Fonts.Loaded font = new Fonts.Loaded(FONT, 0)) {
            long box = NativeMemory.calloc(16);
            try {
                float scale = STBTruetype.nstbtt_ScaleForPixelHeight(font.info, 24);
                long bitmap = sdf
                        ? STBTruetype.nstbtt_GetCodepointSDF(font.info, scale, '&', 3, (byte) 128, 32f, box, box + 4,
                                box + 8, box + 12)
                        : STBTruetype.nstbtt_GetCodepointBitmap(font.info, scale, scale, '&', box, box + 4, box + 8,
                                box + 12);
                if (bitmap == 0) {
                    return Outcome.failed("null");
                }
                byte[] bytes = NativeMemory.getBytes(bitmap, NativeMemory.getInt(box) * NativeMemory.getInt(box + 4));
                if (sdf) {
                    STBTruetype.nstbtt_FreeSDF(bitmap, 0);
                } else {
                    STBTruetype.nstbtt_FreeBitmap(bitmap, 0);
                }
                return Outcome.of(bytes);
            } finally {
                NativeMemory.free(box);
            }
        }
    }

    private static Outcome shape() {
        try (Fonts.Loaded font = new Fonts.Loaded(FONT, 0)) {
            long vertices = NativeMemory.calloc(8);
            try {
                int count = STBTruetype.nstbtt_GetCodepointShape(font.info, '&', vertices);
                long block = NativeMemory.getAddress(vertices);
                if (count == 0 || block == 0) {
                    return Outcome.failed(count + " vertices");
                }
                byte[] bytes = NativeMemory.getBytes(block, count * StbttVertex.SIZEOF);
                STBTruetype.nstbtt_FreeShape(font.info, block);
                return Outcome.of(bytes);
            } finally {
                NativeMemory.free(vertices);
            }
        }
    }

    private static final int ATLAS = 96, FIRST = 'A', CHARS = 6;

    private static Outcome bake() {
        long data = NativeMemory.copyOf(FONT), pixels = NativeMemory.calloc(ATLAS * ATLAS),
                chars = NativeMemory.calloc((long) CHARS * StbttBakedchar.SIZEOF);
        try {
            int row = STBTruetype.nstbtt_BakeFontBitmap(data, 0, 20, pixels, ATLAS, ATLAS, FIRST, CHARS, chars);
            return row <= 0 ? Outcome.failed(Integer.toString(row)) : Outcome.of(atlas(pixels, chars,
                    CHARS * StbttBakedchar.SIZEOF));
        } finally {
            NativeMemory.free(chars);
            NativeMemory.free(pixels);
            NativeMemory.free(data);
        }
    }

    private static Outcome pack() {
        long data = NativeMemory.copyOf(FONT), pixels = NativeMemory.calloc(ATLAS * ATLAS),
                chars = NativeMemory.calloc((long) CHARS * StbttPackedchar.SIZEOF),
                context = NativeMemory.calloc(StbttPackContext.SIZEOF);
        try {
            if (STBTruetype.nstbtt_PackBegin(context, pixels, ATLAS, ATLAS, 0, 1, 0) == 0) {
                return Outcome.failed("PackBegin 0");
            }
            STBTruetype.nstbtt_PackSetOversampling(context, 2, 2);
            int ok = STBTruetype.nstbtt_PackFontRange(context, data, 0, 20, FIRST, CHARS, chars);
            STBTruetype.nstbtt_PackEnd(context);
            return ok == 0 ? Outcome.failed("PackFontRange 0") : Outcome.of(atlas(pixels, chars,
                    CHARS * StbttPackedchar.SIZEOF));
        } finally {
            NativeMemory.free(context);
            NativeMemory.free(chars);
            NativeMemory.free(pixels);
            NativeMemory.free(data);
        }
    }

    private static byte[] atlas(long pixels, long chars, int charBytes) {
        return TestSupport.concat(NativeMemory.getBytes(pixels, ATLAS * ATLAS), NativeMemory.getBytes(chars, charBytes));
    }

    // ---- the child VM -----------------------------------------------------------------

    /**
     * {@code sweep NAME}: runs the operation once under the counting table, then once for every
     * allocation k of that run with the k-th allocation failing. {@code empty NAME}: runs it once
     * with every table entry null. Prints one {@code FAIL} line per broken expectation and a last
     * {@code DONE} line.
     */
    public static void main(String[] args) {
        String mode = args[0], name = args[1];
        Supplier<Outcome> operation = ALL.get(name);
        // Only the image loaders promise a message; the zlib decoders report by null alone.
        boolean image = name.startsWith("image.");
        CountingAllocators.install();
        Outcome first = operation.get();
        long allocations = CountingAllocators.calls(Allocators.MALLOC) + CountingAllocators.calls(Allocators.REALLOC);
        if (first.result() == null) {
            System.out.println("FAIL the operation fails with a working table: " + first.failure());
        }
        if (CountingAllocators.liveBlocks() != 0) {
            System.out.println("FAIL " + CountingAllocators.liveBlocks() + " blocks left by a successful run");
        }
        if (mode.equals("empty")) {
            // An operation that allocates nothing must still succeed; any other must fail.
            LibSTB.setupMalloc(0, 0, 0, 0, 0, 0);
            check(operation.get(), allocations == 0 ? first.result() : null, image, "empty table");
            System.out.println("DONE empty, " + allocations + " allocations with a table");
            return;
        }
        for (int k = 1; k <= allocations; k++) {
            CountingAllocators.reset();
            CountingAllocators.failAllocation(k);
            Outcome outcome = operation.get();
            CountingAllocators.failAllocation(0);
            check(outcome, first.result(), image, "allocation " + k + " of " + allocations + " failing");
            if (CountingAllocators.liveBlocks() != 0) {
                System.out.println("FAIL allocation " + k + " failing: " + CountingAllocators.liveBlocks() + " blocks left");
            }
        }
        System.out.println("DONE " + allocations + " allocations swept");
    }

    /**
     * A failure must be reported: null or 0, and for image decoding stb's message. A run that
     * succeeds although an allocation failed must have produced what the unfailed run produced.
     */
    private static void check(Outcome outcome, byte[] expected, boolean image, String what) {
        if (outcome.result() == null && expected != null && what.equals("empty table")) {
            System.out.println("FAIL " + what + ": fails although it allocates nothing: " + outcome.failure());
        } else if (outcome.result() != null) {
            if (expected == null || !Arrays.equals(expected, outcome.result())) {
                System.out.println("FAIL " + what + ": reports success with " + (expected == null
                        ? "a result" : "another result than the unfailed run"));
            }
        } else if (image && !"Out of memory".equals(outcome.failure())) {
            System.out.println("FAIL " + what + ": reason \"" + outcome.failure() + "\", not \"Out of memory\"");
        }
    }
}

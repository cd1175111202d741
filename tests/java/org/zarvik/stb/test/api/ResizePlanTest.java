package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.UnaryOperator;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImageResize;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.image.EdgeMode;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.PixelLayout;
import org.zarvik.stb.api.image.ResizeDataType;
import org.zarvik.stb.api.image.ResizeFilter;
import org.zarvik.stb.api.image.ResizePlan;
import org.zarvik.stb.api.image.Resizer;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.host.Layouts.StbirResize;
import org.zarvik.stb.test.fixture.CountingAllocators;

/**
 * Resize plans against stb's extended pipeline driven through the raw natives with the same
 * settings, regions against the full-size resize they are part of, reuse, threads and close.
 */
class ResizePlanTest {
    private static ExecutorService pool;

    @BeforeAll
    static void startPool() {
        pool = Executors.newFixedThreadPool(4);
    }

    @AfterAll
    static void stopPool() {
        pool.shutdown();
    }

    /** One plan's settings, applied both to a plan's builder and to a raw STBIR_RESIZE record. */
    record Case(String name, int inW, int inH, int outW, int outH, PixelLayout inLayout, PixelLayout outLayout,
            ResizeDataType inType, ResizeDataType outType, ResizeFilter hFilter, ResizeFilter vFilter,
            EdgeMode hEdge, EdgeMode vEdge, double[] region, int[] outRegion, boolean fastAlpha, int splits) {
        Case with(UnaryOperator<Case> change) {
            return change.apply(this);
        }

        Case layouts(PixelLayout in, PixelLayout out) {
            return new Case(name, inW, inH, outW, outH, in, out, inType, outType, hFilter, vFilter, hEdge, vEdge,
                    region, outRegion, fastAlpha, splits);
        }

        Case types(ResizeDataType in, ResizeDataType out) {
            return new Case(name, inW, inH, outW, outH, inLayout, outLayout, in, out, hFilter, vFilter, hEdge,
                    vEdge, region, outRegion, fastAlpha, splits);
        }

        Case filters(ResizeFilter h, ResizeFilter v, EdgeMode he, EdgeMode ve) {
            return new Case(name, inW, inH, outW, outH, inLayout, outLayout, inType, outType, h, v, he, ve, region,
                    outRegion, fastAlpha, splits);
        }

        Case regions(double[] in, int[] out) {
            return new Case(name, inW, inH, outW, outH, inLayout, outLayout, inType, outType, hFilter, vFilter,
                    hEdge, vEdge, in, out, fastAlpha, splits);
        }

        Case sizes(int ow, int oh, boolean fast, int wantedSplits) {
            return new Case(name, inW, inH, ow, oh, inLayout, outLayout, inType, outType, hFilter, vFilter, hEdge,
                    vEdge, region, outRegion, fast, wantedSplits);
        }

        int inPixel() {
            return inLayout.channels() * inType.pixelType().bytes();
        }

        int outPixel() {
            return outLayout.channels() * outType.pixelType().bytes();
        }

        int[] outputArea() {
            return outRegion != null ? outRegion : new int[] {0, 0, outW, outH};
        }

        ResizePlan plan() {
            ResizePlan.Builder b = ResizePlan.builder(inW, inH, outW, outH).layouts(inLayout, outLayout)
                    .types(inType, outType).filters(hFilter, vFilter).edgeModes(hEdge, vEdge).fastAlpha(fastAlpha)
                    .splits(splits);
            if (region != null) {
                b.inputRegion(region[0], region[1], region[2], region[3]);
            }
            if (outRegion != null) {
                b.outputRegion(outRegion[0], outRegion[1], outRegion[2], outRegion[3]);
            }
            return b.build();
        }

        /** The whole output canvas as stb's extended pipeline makes it in one call, every other byte 0x5a. */
        byte[] raw(byte[] input, int outStride) {
            org.zarvik.stb.api.Allocator.ensureInstalled();
            long record = NativeMemory.calloc(StbirResize.SIZEOF);
            long in = NativeMemory.copyOf(input);
            long out = NativeMemory.calloc((long) outStride * outH);
            try {
                NativeMemory.putBytes(out, filled(outStride * outH));
                STBImageResize.nstbir_resize_init(record, in, inW, inH, inW * inPixel(), out, outW, outH, outStride,
                        layoutValue(inLayout), typeValue(inType));
                STBImageResize.nstbir_set_pixel_layouts(record, layoutValue(inLayout), layoutValue(outLayout));
                STBImageResize.nstbir_set_datatypes(record, typeValue(inType), typeValue(outType));
                STBImageResize.nstbir_set_filters(record, hFilter.ordinal(), vFilter.ordinal());
                STBImageResize.nstbir_set_edgemodes(record, hEdge.ordinal(), vEdge.ordinal());
                STBImageResize.nstbir_set_non_pm_alpha_speed_over_quality(record, fastAlpha ? 1 : 0);
                if (region != null) {
                    assertEquals(1, STBImageResize.nstbir_set_input_subrect(record, region[0] / inW, region[1] / inH,
                            region[2] / inW, region[3] / inH));
                }
                if (outRegion != null) {
                    assertEquals(1, STBImageResize.nstbir_set_output_pixel_subrect(record, outRegion[0],
                            outRegion[1], outRegion[2], outRegion[3]));
                }
                assertEquals(1, STBImageResize.nstbir_resize_extended(record), name);
                return NativeMemory.getBytes(out, outStride * outH);
            } finally {
                NativeMemory.free(out);
                NativeMemory.free(in);
                NativeMemory.free(record);
            }
        }

        @Override
        public String toString() {
            return name;
        }
    }

    /** stb's value of a layout, by the order of its pixel_layout enumeration. */
    static int layoutValue(PixelLayout layout) {
        return new int[] {STBImageResize.STBIR_BGR, STBImageResize.STBIR_1CHANNEL, STBImageResize.STBIR_2CHANNEL,
            STBImageResize.STBIR_RGB, STBImageResize.STBIR_RGBA, STBImageResize.STBIR_4CHANNEL,
            STBImageResize.STBIR_BGRA, STBImageResize.STBIR_ARGB, STBImageResize.STBIR_ABGR, STBImageResize.STBIR_RA,
            STBImageResize.STBIR_AR, STBImageResize.STBIR_RGBA_PM, STBImageResize.STBIR_BGRA_PM,
            STBImageResize.STBIR_ARGB_PM, STBImageResize.STBIR_ABGR_PM, STBImageResize.STBIR_RA_PM,
            STBImageResize.STBIR_AR_PM}[layout.ordinal()];
    }

    static int typeValue(ResizeDataType type) {
        return new int[] {STBImageResize.STBIR_TYPE_UINT8, STBImageResize.STBIR_TYPE_UINT8_SRGB,
            STBImageResize.STBIR_TYPE_UINT8_SRGB_ALPHA, STBImageResize.STBIR_TYPE_UINT16,
            STBImageResize.STBIR_TYPE_FLOAT, STBImageResize.STBIR_TYPE_HALF_FLOAT}[type.ordinal()];
    }

    static byte[] filled(int size) {
        byte[] bytes = new byte[size];
        java.util.Arrays.fill(bytes, (byte) 0x5a);
        return bytes;
    }

    /** Input values of a type: any bytes for integers, 0 to 1 for floats, with some fully transparent pixels. */
    static byte[] input(ResizeDataType type, int w, int h, int channels, long seed) {
        Random random = new Random(seed);
        int values = w * h * channels;
        ByteBuffer bytes = ByteBuffer.allocate(values * type.pixelType().bytes()).order(ByteOrder.nativeOrder());
        for (int i = 0; i < values; i++) {
            float v = (i / channels) % 7 == 0 ? 0 : random.nextFloat();
            switch (type.pixelType()) {
                case UINT8 -> bytes.put((byte) (v * 255));
                case UINT16 -> bytes.putShort((short) (v * 65535));
                case FLOAT -> bytes.putFloat(v);
                default -> bytes.putShort(half(v));
            }
        }
        return bytes.array();
    }

    /** A half float of a value in [0, 1), truncated; values below half's normal range become 0. */
    static short half(float v) {
        int bits = Float.floatToIntBits(v);
        int exponent = ((bits >>> 23) & 0xff) - 127 + 15;
        return exponent <= 0 ? 0 : (short) (exponent << 10 | (bits >>> 13) & 0x3ff);
    }

    private static final Case BASE = new Case("RGBA sRGB, stb's defaults", 40, 30, 23, 17, PixelLayout.RGBA,
            PixelLayout.RGBA, ResizeDataType.UINT8_SRGB, ResizeDataType.UINT8_SRGB, ResizeFilter.DEFAULT,
            ResizeFilter.DEFAULT, EdgeMode.CLAMP, EdgeMode.CLAMP, null, null, false, 1);

    static Case row(String name, UnaryOperator<Case> change) {
        Case c = change.apply(BASE);
        return new Case(name, c.inW, c.inH, c.outW, c.outH, c.inLayout, c.outLayout, c.inType, c.outType, c.hFilter,
                c.vFilter, c.hEdge, c.vEdge, c.region, c.outRegion, c.fastAlpha, c.splits);
    }

    static Stream<Case> cases() {
        ResizeDataType u8 = ResizeDataType.UINT8_LINEAR, srgb = ResizeDataType.UINT8_SRGB;
        return Stream.of(
                BASE,
                row("RGBA to BGRA", c -> c.layouts(PixelLayout.RGBA, PixelLayout.BGRA)),
                row("straight RGBA to premultiplied", c -> c.layouts(PixelLayout.RGBA, PixelLayout.RGBA_PM)),
                row("premultiplied BGRA to straight ARGB", c -> c.layouts(PixelLayout.BGRA_PM, PixelLayout.ARGB)),
                row("ABGR to premultiplied ARGB, grown", c -> c.layouts(PixelLayout.ABGR, PixelLayout.ARGB_PM)
                        .sizes(57, 44, false, 1)),
                row("premultiplied ABGR, float", c -> c.layouts(PixelLayout.ABGR_PM, PixelLayout.ABGR_PM)
                        .types(ResizeDataType.FLOAT, ResizeDataType.FLOAT)),
                row("RA to premultiplied AR", c -> c.layouts(PixelLayout.RA, PixelLayout.AR_PM)),
                row("premultiplied RA to AR, 16-bit", c -> c.layouts(PixelLayout.RA_PM, PixelLayout.AR)
                        .types(ResizeDataType.UINT16, ResizeDataType.UINT16)),
                row("one channel, linear 8-bit", c -> c.layouts(PixelLayout.ONE_CHANNEL, PixelLayout.ONE_CHANNEL)
                        .types(u8, u8)),
                row("two channels, 16-bit to float", c -> c.layouts(PixelLayout.TWO_CHANNEL, PixelLayout.TWO_CHANNEL)
                        .types(ResizeDataType.UINT16, ResizeDataType.FLOAT)),
                row("four channels, float to half", c -> c.layouts(PixelLayout.FOUR_CHANNEL, PixelLayout.FOUR_CHANNEL)
                        .types(ResizeDataType.FLOAT, ResizeDataType.HALF_FLOAT)),
                row("BGR to RGB, sRGB alpha type", c -> c.layouts(PixelLayout.BGR, PixelLayout.RGB)
                        .types(ResizeDataType.UINT8_SRGB_ALPHA, ResizeDataType.UINT8_SRGB_ALPHA)),
                row("RGB half to 16-bit", c -> c.layouts(PixelLayout.RGB, PixelLayout.RGB)
                        .types(ResizeDataType.HALF_FLOAT, ResizeDataType.UINT16)),
                row("sRGB in, float out", c -> c.types(srgb, ResizeDataType.FLOAT)),
                row("a filter and an edge per axis, grown", c -> c.filters(ResizeFilter.BOX, ResizeFilter.CATMULL_ROM,
                        EdgeMode.WRAP, EdgeMode.ZERO).sizes(71, 50, false, 1)),
                row("point sampling both ways (stb reads sRGB as linear)", c -> c.filters(ResizeFilter.POINT_SAMPLE,
                        ResizeFilter.POINT_SAMPLE, EdgeMode.CLAMP, EdgeMode.REFLECT)),
                row("sub-pixel input region", c -> c.regions(new double[] {3.25, 2.5, 30.75, 21.125}, null)),
                row("input region at the edges, wrapped", c -> c.filters(ResizeFilter.MITCHELL, ResizeFilter.TRIANGLE,
                        EdgeMode.REFLECT, EdgeMode.WRAP).regions(new double[] {0, 0.5, 12.5, 30}, null)),
                row("output region", c -> c.regions(null, new int[] {5, 3, 10, 9})),
                row("zoomed out with a border, zero edges", c -> c.filters(ResizeFilter.MITCHELL, ResizeFilter.MITCHELL,
                        EdgeMode.ZERO, EdgeMode.ZERO).regions(new double[] {-20, -15, 60, 45}, null)),
                row("panned past the right edge, reflected, in splits", c -> c.filters(ResizeFilter.CATMULL_ROM,
                        ResizeFilter.TRIANGLE, EdgeMode.REFLECT, EdgeMode.CLAMP).regions(new double[] {20.5, 3, 60.5,
                    33}, null).sizes(40, 30, false, 3)),
                row("panned past the top, wrapped", c -> c.filters(ResizeFilter.BOX, ResizeFilter.CATMULL_ROM,
                        EdgeMode.CLAMP, EdgeMode.WRAP).regions(new double[] {0, -12.25, 40, 17.75}, null)),
                row("both regions, zoomed", c -> c.regions(new double[] {10.5, 7.75, 20.5, 15.75}, new int[] {2, 4,
                    30, 20}).sizes(48, 36, false, 1)),
                row("alpha speed over quality", c -> c.sizes(23, 17, true, 1)),
                row("four splits", c -> c.sizes(31, 64, false, 4)));
    }

    /**
     * A region of one span and offset in both axes of an input wider than high, or higher than
     * wide, resized with the zero edge: the same as the input padded with zeros into a square,
     * whose axes share their lists rightly (the vertical axis took the horizontal axis's sampler:
     * rows read past the input's end, or trimmed at the width).
     */
    @ParameterizedTest(name = "{0}x{1}, region {3} to {4}, to {2}x{2}, {5}")
    @MethodSource("regionsOfOneSpan")
    void aRegionOfOneSpanInAnOblongInputResizesAsInTheSquareOfIt(int w, int h, int size, int from, int to,
            ResizeFilter filter) {
        int side = Math.max(w, h);
        byte[] input = new byte[w * h * 2], square = new byte[side * side * 2];
        new Random(w * 31 + h).nextBytes(input);
        for (int y = 0; y < h; y++) {
            System.arraycopy(input, y * w * 2, square, y * side * 2, w * 2);
        }
        try (ResizePlan oblong = regionPlan(w, h, size, from, to, filter);
                ResizePlan padded = regionPlan(side, side, size, from, to, filter);
                Image got = oblong.resize(ByteBuffer.wrap(input), w * 2);
                Image expected = padded.resize(ByteBuffer.wrap(square), side * 2)) {
            byte[] a = bytes(got), b = bytes(expected);
            for (int k = 0; k < a.length; k++) {
                assertEquals(b[k] & 0xff, a[k] & 0xff, 1, "byte " + k + ", row " + k / (size * 2));
            }
        }
    }

    private static ResizePlan regionPlan(int w, int h, int size, int from, int to, ResizeFilter filter) {
        return ResizePlan.builder(w, h, size, size).layout(PixelLayout.TWO_CHANNEL).type(ResizeDataType.UINT8_LINEAR)
                .edgeMode(EdgeMode.ZERO).filter(filter).inputRegion(from, from, to, to).build();
    }

    static Stream<Arguments> regionsOfOneSpan() {
        return Stream.of(Arguments.of(30, 7, 20, 1, 7, ResizeFilter.MITCHELL),
                Arguments.of(32, 16, 8, 0, 16, ResizeFilter.CATMULL_ROM),
                Arguments.of(12, 40, 30, 4, 12, ResizeFilter.CATMULL_ROM),
                Arguments.of(7, 30, 14, 0, 7, ResizeFilter.TRIANGLE));
    }

    private static byte[] bytes(Image image) {
        byte[] out = new byte[(int) image.byteSize()];
        image.pixels().get(out);
        return out;
    }

    private static byte[] crop(byte[] canvas, int stride, int[] area, int pixel) {
        byte[] out = new byte[area[2] * area[3] * pixel];
        for (int y = 0; y < area[3]; y++) {
            System.arraycopy(canvas, (area[1] + y) * stride + area[0] * pixel, out, y * area[2] * pixel,
                    area[2] * pixel);
        }
        return out;
    }

    private static boolean imageHolds(PixelLayout layout) {
        return switch (layout) {
            case ONE_CHANNEL, TWO_CHANNEL, RA, RA_PM, RGB, RGBA, RGBA_PM, FOUR_CHANNEL -> true;
            default -> false;
        };
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("cases")
    void everyFormGivesTheExtendedPipelinesBytes(Case c) {
        byte[] input = input(c.inType, c.inW, c.inH, c.inLayout.channels(), c.name.hashCode());
        int stride = c.outW * c.outPixel() + 7;
        byte[] expected = c.raw(input, stride);
        int[] area = c.outputArea();
        try (ResizePlan plan = c.plan()) {
            ByteBuffer heapInput = ByteBuffer.wrap(input);
            ByteBuffer direct = ByteBuffer.allocateDirect(input.length).put(input).flip();
            for (int form = 0; form < 3; form++) {
                ByteBuffer out = ByteBuffer.allocateDirect(expected.length).put(filled(expected.length)).flip();
                switch (form) {
                    case 0 -> plan.resizeInto(direct, c.inW * c.inPixel(), out, stride);
                    case 1 -> plan.resizeInto(heapInput, c.inW * c.inPixel(), out, stride, pool);
                    default -> plan.resizeInto(direct, c.inW * c.inPixel(), out, stride, task -> task.run());
                }
                byte[] got = new byte[expected.length];
                out.get(got);
                assertArrayEquals(expected, got, c.name + ", form " + form);
            }
            if (imageHolds(c.outLayout)) {
                byte[] region = crop(expected, stride, area, c.outPixel());
                try (Image one = plan.resize(direct, c.inW * c.inPixel());
                        Image threads = plan.resize(heapInput, c.inW * c.inPixel())) {
                    assertEquals(area[2], one.width());
                    assertEquals(area[3], one.height());
                    assertEquals(c.outType.pixelType(), one.type());
                    assertArrayEquals(region, bytes(one), c.name + ": a new image of the region");
                    assertArrayEquals(region, bytes(threads));
                }
            } else {
                IllegalStateException e = assertThrows(IllegalStateException.class,
                        () -> plan.resize(direct, c.inW * c.inPixel()));
                assertTrue(e.getMessage().contains(c.outLayout.toString()), e.getMessage());
            }
            assertEquals(0, direct.position());
        }
    }

    @Test
    void anImageResizesLikeItsPixelsAndOnThreads() {
        try (Image image = ImageDecoder.standard().decode(ApiSamples.pngRgba(64, 60));
                ResizePlan plan = ResizePlan.builder(64, 60, 37, 71).filter(ResizeFilter.MITCHELL).splits(8).build();
                Image once = plan.resize(image);
                Image fromPixels = plan.resize(image.pixels(), image.rowBytes());
                Image onThreads = plan.resize(image, 3);
                Image onPool = plan.resize(image, pool);
                Image viaResizer = Resizer.standard().withFilter(ResizeFilter.MITCHELL).resize(image, 37, 71)) {
            assertTrue(plan.splits() > 3 && plan.splits() <= 8, "splits " + plan.splits());
            byte[] expected = bytes(viaResizer);
            assertArrayEquals(expected, bytes(once), "the plan gives the one-call resizer's bytes");
            assertArrayEquals(expected, bytes(fromPixels));
            assertArrayEquals(expected, bytes(onThreads));
            assertArrayEquals(expected, bytes(onPool));
        }
    }

    /** A tile of the output, and a sub-pixel input region at the full resize's scale, against the full resize. */
    @ParameterizedTest(name = "{0}")
    @MethodSource("regionFilters")
    void regionsAgreeWithTheFullResize(ResizeFilter filter) {
        int w = 64, h = 48;
        byte[] input = input(ResizeDataType.FLOAT, w, h, 4, 7);
        ByteBuffer in = ByteBuffer.allocateDirect(input.length).put(input).flip();
        int pixel = 16;
        try (ResizePlan full = ResizePlan.builder(w, h, 2 * w, 2 * h).layout(PixelLayout.FOUR_CHANNEL)
                        .type(ResizeDataType.FLOAT).filter(filter).build();
                Image whole = full.resize(in, w * pixel);
                ResizePlan tile = ResizePlan.builder(w, h, 2 * w, 2 * h).layout(PixelLayout.FOUR_CHANNEL)
                        .type(ResizeDataType.FLOAT).filter(filter).tile(40, 30, 50, 44).build();
                Image tilePixels = tile.resize(in, w * pixel);
                // input x 8.5 to 40.5, y 4.5 to 36.5 at scale 2: output x 17 to 81, y 9 to 73 of the whole
                ResizePlan zoom = ResizePlan.builder(w, h, 64, 64).layout(PixelLayout.FOUR_CHANNEL)
                        .type(ResizeDataType.FLOAT).filter(filter).inputRegion(8.5, 4.5, 40.5, 36.5).build();
                Image zoomed = zoom.resize(in, w * pixel)) {
            byte[] all = bytes(whole);
            assertArrayEquals(crop(all, 2 * w * pixel, new int[] {40, 30, 50, 44}, pixel), bytes(tilePixels),
                    "a tile is that part of the full resize");
            float[] want = floats(crop(all, 2 * w * pixel, new int[] {17, 9, 64, 64}, pixel));
            float[] got = floats(bytes(zoomed));
            for (int i = 0; i < want.length; i++) {
                assertEquals(want[i], got[i], 1e-5f, "value " + i + " of the zoomed region");
            }
        }
    }

    static Stream<ResizeFilter> regionFilters() {
        return Stream.of(ResizeFilter.BOX, ResizeFilter.TRIANGLE, ResizeFilter.CATMULL_ROM, ResizeFilter.MITCHELL);
    }

    private static float[] floats(byte[] bytes) {
        float[] out = new float[bytes.length / 4];
        ByteBuffer.wrap(bytes).order(ByteOrder.nativeOrder()).asFloatBuffer().get(out);
        return out;
    }

    @Test
    void aPlanReusedAllocatesNothingThroughStbsTable() {
        byte[] input = input(ResizeDataType.UINT8_SRGB, 40, 30, 4, 3);
        ByteBuffer in = ByteBuffer.allocateDirect(input.length).put(input).flip();
        ByteBuffer out = ByteBuffer.allocateDirect(20 * 15 * 4);
        CountingAllocators.install();
        try (ResizePlan plan = ResizePlan.builder(40, 30, 20, 15).splits(2).build()) {
            long before = CountingAllocators.calls(Allocators.MALLOC);
            for (int i = 0; i < 5; i++) {
                plan.resizeInto(in, 160, out, 80);
                plan.resizeInto(in, 160, out, 80, pool);
            }
            assertEquals(before, CountingAllocators.calls(Allocators.MALLOC), "the built samplers serve every frame");
        } finally {
            assertEquals(0, CountingAllocators.liveBlocks(), "closing freed every sampler block");
            Allocators.installLibc();
        }
    }

    @Test
    void threadsResizeTheirOwnFramesAtOnceWithOnePlan() throws Exception {
        int frames = 6;
        List<byte[]> inputs = new ArrayList<>();
        List<byte[]> expected = new ArrayList<>();
        Case c = BASE.with(x -> x.filters(ResizeFilter.CATMULL_ROM, ResizeFilter.MITCHELL, EdgeMode.WRAP,
                EdgeMode.CLAMP).sizes(50, 41, false, 3));
        for (int i = 0; i < frames; i++) {
            inputs.add(input(c.inType, c.inW, c.inH, 4, i));
            expected.add(c.raw(inputs.get(i), c.outW * 4));
        }
        ExecutorService threads = Executors.newFixedThreadPool(frames);
        try (ResizePlan plan = c.plan()) {
            List<Future<?>> done = new ArrayList<>();
            AtomicInteger checked = new AtomicInteger();
            for (int i = 0; i < frames; i++) {
                int frame = i;
                done.add(threads.submit(() -> {
                    ByteBuffer in = ByteBuffer.allocateDirect(c.inW * c.inH * 4).put(inputs.get(frame)).flip();
                    ByteBuffer out = ByteBuffer.allocateDirect(c.outW * c.outH * 4);
                    for (int round = 0; round < 20; round++) {
                        if (round % 2 == 0) {
                            plan.resizeInto(in, c.inW * 4, out, c.outW * 4);
                        } else {
                            plan.resizeInto(in, c.inW * 4, out, c.outW * 4, pool);
                        }
                        byte[] got = new byte[c.outW * c.outH * 4];
                        out.get(0, got);
                        assertArrayEquals(expected.get(frame), got, "frame " + frame + ", round " + round);
                        checked.incrementAndGet();
                    }
                    return null;
                }));
            }
            for (Future<?> f : done) {
                f.get();
            }
            assertEquals(frames * 20, checked.get());
        } finally {
            threads.shutdown();
        }
    }

    static Stream<Arguments> mistakes() {
        ResizePlan plan = ResizePlan.builder(8, 6, 4, 3).build();
        ResizePlan bgra = ResizePlan.builder(8, 6, 4, 3).layouts(PixelLayout.RGBA, PixelLayout.BGRA).build();
        ResizePlan tile = ResizePlan.builder(8, 6, 40, 30).tile(30, 20, 10, 10).build();
        ByteBuffer in = ByteBuffer.allocateDirect(8 * 6 * 4);
        ByteBuffer out = ByteBuffer.allocateDirect(4 * 3 * 4);
        Image grey = ImageDecoder.standard().decode(ApiSamples.pngRgba(8, 6), org.zarvik.stb.api.image.PixelType.UINT8,
                1);
        return Stream.of(
                Arguments.of("width 0", IllegalArgumentException.class, "inputWidth 0 is outside",
                        (Runnable) () -> ResizePlan.builder(0, 6, 4, 3)),
                Arguments.of("output height past the limit", IllegalArgumentException.class, "outputHeight 16777217",
                        (Runnable) () -> ResizePlan.builder(8, 6, 4, Resizer.MAX_DIMENSION + 1)),
                Arguments.of("layouts of different counts", IllegalArgumentException.class, "RGBA and RGB have 4 and 3",
                        (Runnable) () -> ResizePlan.builder(8, 6, 4, 3).layouts(PixelLayout.RGBA, PixelLayout.RGB)),
                Arguments.of("region beside the input (stb takes only regions that overlap it)",
                        IllegalArgumentException.class, "x 8.0 to 12.0 does not overlap 0..8",
                        (Runnable) () -> ResizePlan.builder(8, 6, 4, 3).inputRegion(8, 0, 12, 6)),
                Arguments.of("region above the input", IllegalArgumentException.class, "y -3.0 to 0.0",
                        (Runnable) () -> ResizePlan.builder(8, 6, 4, 3).inputRegion(0, -3, 8, 0)),
                Arguments.of("region more than 8 sizes past the bottom", IllegalArgumentException.class,
                        "y 0.0 to 54.5 does not overlap 0..6, reaches more than 8 input sizes past it",
                        (Runnable) () -> ResizePlan.builder(8, 6, 4, 3).inputRegion(0, 0, 8, 54.5)),
                Arguments.of("wrapped region whose filter reaches two sizes past the edge", StbException.class,
                        "the wrap edge's filter reaches more than one input size past an edge",
                        (Runnable) () -> ResizePlan.builder(8, 6, 4, 3).edgeMode(EdgeMode.WRAP)
                                .inputRegion(-14, 0, 8, 6).build()),
                Arguments.of("region of NaN", IllegalArgumentException.class, "x NaN",
                        (Runnable) () -> ResizePlan.builder(8, 6, 4, 3).inputRegion(Double.NaN, 0, 8, 6)),
                Arguments.of("empty region", IllegalArgumentException.class, "1/4096",
                        (Runnable) () -> ResizePlan.builder(8, 6, 4, 3).inputRegion(2, 0, 2, 6)),
                Arguments.of("output region past the right edge", IllegalArgumentException.class,
                        "output region width 4 is outside 1..3",
                        (Runnable) () -> ResizePlan.builder(8, 6, 4, 3).outputRegion(1, 0, 4, 3)),
                Arguments.of("tile of negative x", IllegalArgumentException.class, "output region x -1",
                        (Runnable) () -> ResizePlan.builder(8, 6, 4, 3).tile(-1, 0, 2, 2)),
                Arguments.of("splits 0", IllegalArgumentException.class, "splits 0 is outside 1..1024",
                        (Runnable) () -> ResizePlan.builder(8, 6, 4, 3).splits(0)),
                Arguments.of("input stride below a row", IllegalArgumentException.class, "strideBytes 31",
                        (Runnable) () -> plan.resizeInto(in, 31, out, 16)),
                Arguments.of("input one byte short", IllegalArgumentException.class, "pixels holds 191 bytes",
                        (Runnable) () -> plan.resizeInto(in.duplicate().limit(191), 32, out, 16)),
                Arguments.of("output one byte short", IllegalArgumentException.class, "destination holds 47 bytes",
                        (Runnable) () -> plan.resizeInto(in, 32, out.duplicate().limit(47), 16)),
                Arguments.of("output stride below a whole output row", IllegalArgumentException.class,
                        "destinationStrideBytes 15",
                        (Runnable) () -> plan.resizeInto(in, 32, out, 15)),
                Arguments.of("a tile's canvas that ends at the tile's first row", IllegalArgumentException.class,
                        "needs 4800", (Runnable) () -> tile.resizeInto(in, 32,
                                ByteBuffer.allocateDirect(40 * 4 * 21), 160)),
                Arguments.of("heap output", IllegalArgumentException.class, "heap buffer",
                        (Runnable) () -> plan.resizeInto(in, 32, ByteBuffer.allocate(48), 16)),
                Arguments.of("read-only output", java.nio.ReadOnlyBufferException.class, "",
                        (Runnable) () -> plan.resizeInto(in, 32, out.asReadOnlyBuffer(), 16)),
                Arguments.of("output over the input", IllegalArgumentException.class, "overlaps",
                        (Runnable) () -> plan.resizeInto(in, 32, in.duplicate().position(100), 16)),
                Arguments.of("image of another channel count", IllegalArgumentException.class, "does not fit",
                        (Runnable) () -> plan.resize(grey)),
                Arguments.of("a BGRA output into an Image", IllegalStateException.class, "writes BGRA",
                        (Runnable) () -> bgra.resize(in, 32)),
                Arguments.of("threads 0", IllegalArgumentException.class, "threads 0 is outside 1..256",
                        (Runnable) () -> plan.resize(grey, 0)),
                Arguments.of("null layout", NullPointerException.class, "input layout",
                        (Runnable) () -> ResizePlan.builder(8, 6, 4, 3).layout(null)),
                Arguments.of("null vertical edge mode", NullPointerException.class, "vertical edge mode",
                        (Runnable) () -> ResizePlan.builder(8, 6, 4, 3).edgeModes(EdgeMode.WRAP, null)),
                Arguments.of("null executor", NullPointerException.class, "executor",
                        (Runnable) () -> plan.resizeInto(in, 32, out, 16, null)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("mistakes")
    void mistakesEndInTheirException(String what, Class<? extends Throwable> type, String message, Runnable call) {
        Throwable thrown = assertThrows(Throwable.class, call::run, what);
        assertTrue(type.isInstance(thrown), what + ": " + thrown);
        assertTrue(String.valueOf(thrown.getMessage()).contains(message), what + ": " + thrown.getMessage());
    }

    @Test
    void closingWhileThreadsResizeEndsTheirResizesCleanly() throws Exception {
        org.zarvik.stb.test.reliability.ApiMisuseInChild.runInChild("resizePlanClosedWhileResizing");
    }

    @Test
    void aClosedPlanRefusesAndClosesOnce() {
        ResizePlan plan = ResizePlan.builder(8, 8, 4, 4).build();
        plan.close();
        plan.close();
        ByteBuffer in = ByteBuffer.allocateDirect(8 * 8 * 4);
        IllegalStateException e = assertThrows(IllegalStateException.class,
                () -> plan.resizeInto(in, 32, ByteBuffer.allocateDirect(64), 16));
        assertTrue(e.getMessage().contains("closed"), e.getMessage());
    }
}

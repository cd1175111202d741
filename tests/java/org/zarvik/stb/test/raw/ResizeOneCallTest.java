package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.STBImageResize.*;

import java.util.Random;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.EnumSource;
import org.junit.jupiter.params.provider.MethodSource;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.support.ResizeImages;
import org.zarvik.stb.test.support.TestSupport;

/** The four one-call resizers: output buffers, strides, failures, and what the pixels become. */
class ResizeOneCallTest {
    /** The four natives, with the bytes per channel of the pixels they take. */
    enum Form {
        UINT8_SRGB(1, false) {
            long call(long in, int iw, int ih, int is, long out, int ow, int oh, int os, int layout) {
                return nstbir_resize_uint8_srgb(in, iw, ih, is, out, ow, oh, os, layout);
            }
        },
        UINT8_LINEAR(1, false) {
            long call(long in, int iw, int ih, int is, long out, int ow, int oh, int os, int layout) {
                return nstbir_resize_uint8_linear(in, iw, ih, is, out, ow, oh, os, layout);
            }
        },
        FLOAT_LINEAR(4, false) {
            long call(long in, int iw, int ih, int is, long out, int ow, int oh, int os, int layout) {
                return nstbir_resize_float_linear(in, iw, ih, is, out, ow, oh, os, layout);
            }
        },
        /** nstbir_resize with 8-bit linear pixels, clamped edges and the default filter. */
        MEDIUM_UINT8(1, true) {
            long call(long in, int iw, int ih, int is, long out, int ow, int oh, int os, int layout) {
                return nstbir_resize(in, iw, ih, is, out, ow, oh, os, layout, STBIR_TYPE_UINT8, STBIR_EDGE_CLAMP,
                        STBIR_FILTER_DEFAULT);
            }
        },
        /** nstbir_resize with float pixels. */
        MEDIUM_FLOAT(4, true) {
            long call(long in, int iw, int ih, int is, long out, int ow, int oh, int os, int layout) {
                return nstbir_resize(in, iw, ih, is, out, ow, oh, os, layout, STBIR_TYPE_FLOAT, STBIR_EDGE_CLAMP,
                        STBIR_FILTER_DEFAULT);
            }
        };

        final int bytes;
        /** Whether the output rows of an allocated buffer lie at the given stride (else packed). */
        final boolean keepsStride;

        Form(int bytes, boolean keepsStride) {
            this.bytes = bytes;
            this.keepsStride = keepsStride;
        }

        abstract long call(long in, int iw, int ih, int is, long out, int ow, int oh, int os, int layout);
    }

    @BeforeEach
    void countAllocations() {
        CountingAllocators.install();
    }

    /** A 3 × 4 single-channel image of distinct values, as bytes or floats for the form. */
    static byte[] distinctPixels(Form form) {
        byte[] values = ResizeImages.bytes(3, 4, 1, (x, y, c) -> 10 + 20 * y + 3 * x);
        if (form.bytes == 1) {
            return values;
        }
        java.nio.ByteBuffer floats = java.nio.ByteBuffer.allocate(values.length * 4)
                .order(java.nio.ByteOrder.nativeOrder());
        for (byte value : values) {
            floats.putFloat(value);
        }
        return floats.array();
    }

    @ParameterizedTest
    @EnumSource(Form.class)
    void zeroOutputAndStrideAllocateAPackedBufferFromTheTable(Form form) {
        byte[] input = distinctPixels(form);
        try (TestSupport.NativeBytes in = new TestSupport.NativeBytes(input)) {
            long out = form.call(in.address, 3, 4, 0, 0, 3, 4, 0, STBIR_1CHANNEL);
            assertNotEquals(0, out);
            // The output buffer and the sampler block; the samplers are gone again.
            assertEquals(2, CountingAllocators.calls(Allocators.MALLOC));
            assertEquals(1, CountingAllocators.calls(Allocators.FREE));
            assertEquals(1, CountingAllocators.liveBlocks(), "only the output buffer outlives the call");
            // Equal sizes with the default filter sample points: an exact copy.
            assertArrayEquals(input, NativeMemory.getBytes(out, input.length));
            STBImage.nstbi_image_free(out);
            assertEquals(out, CountingAllocators.lastFreed());
            assertEquals(0, CountingAllocators.liveBlocks());
        }
    }

    @ParameterizedTest
    @EnumSource(Form.class)
    void aWiderStrideSizesTheAllocatedBufferAndOnlyTheMediumFormKeepsIt(Form form) {
        byte[] input = distinctPixels(form);
        int row = 3 * form.bytes;
        int stride = row + 5 * form.bytes;
        try (TestSupport.NativeBytes in = new TestSupport.NativeBytes(input)) {
            long packed = form.call(in.address, 3, 4, 0, 0, 3, 4, 0, STBIR_1CHANNEL);
            long packedBytes = CountingAllocators.bytesRequested();
            STBImage.nstbi_image_free(packed);

            CountingAllocators.reset();
            long out = form.call(in.address, 3, 4, 0, 0, 3, 4, stride, STBIR_1CHANNEL);
            assertNotEquals(0, out);
            // Same samplers, so the difference is the output buffer's: 4 rows × (stride - row).
            assertEquals(4L * (stride - row), CountingAllocators.bytesRequested() - packedBytes);
            byte[] written = ResizeImages.rows(out, 4, row, form.keepsStride ? stride : row);
            assertArrayEquals(input, written);
            STBImage.nstbi_image_free(out);
            assertEquals(0, CountingAllocators.liveBlocks());
        }
    }

    @ParameterizedTest
    @EnumSource(Form.class)
    void aCallersBufferIsWrittenAtItsStrideAndReturned(Form form) {
        byte[] input = distinctPixels(form);
        int row = 3 * form.bytes;
        int stride = row + 3;
        long buffer = ResizeImages.filled(4 * stride, 0xEE);
        try (TestSupport.NativeBytes in = new TestSupport.NativeBytes(input)) {
            assertEquals(buffer, form.call(in.address, 3, 4, 0, buffer, 3, 4, stride, STBIR_1CHANNEL));
            assertEquals(1, CountingAllocators.calls(Allocators.MALLOC), "the sampler block only");
            assertEquals(0, CountingAllocators.liveBlocks());
            assertArrayEquals(input, ResizeImages.rows(buffer, 4, row, stride));
            for (int y = 0; y < 4; y++) {
                for (int i = row; i < stride; i++) {
                    assertEquals((byte) 0xEE, NativeMemory.getByte(buffer + (long) y * stride + i), "row padding");
                }
            }
        } finally {
            NativeMemory.free(buffer);
        }
    }

    @Test
    void theInputStrideIsHonoured() {
        // Rows of 3 pixels, 7 bytes apart; the four bytes between rows must not leak in.
        byte[] input = new byte[4 * 7];
        for (int y = 0; y < 4; y++) {
            for (int x = 0; x < 7; x++) {
                input[y * 7 + x] = (byte) (x < 3 ? 40 * y + x : 0xFF);
            }
        }
        try (TestSupport.NativeBytes in = new TestSupport.NativeBytes(input)) {
            long out = nstbir_resize_uint8_linear(in.address, 3, 4, 7, 0, 3, 4, 0, STBIR_1CHANNEL);
            assertArrayEquals(ResizeImages.bytes(3, 4, 1, (x, y, c) -> 40 * y + x), NativeMemory.getBytes(out, 12));
            STBImage.nstbi_image_free(out);
        }
    }

    @ParameterizedTest
    @EnumSource(value = Form.class, names = {"UINT8_SRGB", "UINT8_LINEAR", "MEDIUM_UINT8"})
    void equalSizesCopyEveryLayoutExactly(Form form) {
        Random random = new Random(42);
        int[][] layouts = {{STBIR_1CHANNEL, 1}, {STBIR_RA, 2}, {STBIR_RGB, 3}, {STBIR_BGR, 3}, {STBIR_RGBA, 4},
            {STBIR_ARGB, 4}, {STBIR_RGBA_PM, 4}, {STBIR_4CHANNEL, 4}};
        for (int[] layout : layouts) {
            byte[] input = new byte[5 * 3 * layout[1]];
            random.nextBytes(input);
            try (TestSupport.NativeBytes in = new TestSupport.NativeBytes(input)) {
                long out = form.call(in.address, 5, 3, 0, 0, 5, 3, 0, layout[0]);
                assertArrayEquals(input, NativeMemory.getBytes(out, input.length), "layout " + layout[0]);
                STBImage.nstbi_image_free(out);
            }
        }
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    // ---- Failures ---------------------------------------------------------------

    /** A failing call: the form, its sizes and stride, and how many blocks it takes before failing. */
    static Stream<Arguments> failures() {
        return Stream.of(
                Arguments.of("empty output row (width 0)", Form.UINT8_SRGB, 4, 4, 0, 4, 0, 0),
                Arguments.of("empty output row, float", Form.FLOAT_LINEAR, 4, 4, 0, 4, 0, 0),
                Arguments.of("empty output image (height 0)", Form.UINT8_LINEAR, 4, 4, 4, 0, 0, 0),
                Arguments.of("empty output image, medium", Form.MEDIUM_UINT8, 4, 4, 4, 0, 0, 0),
                Arguments.of("stride below the row", Form.UINT8_LINEAR, 4, 4, 4, 4, 3, 0),
                Arguments.of("stride below the float row", Form.FLOAT_LINEAR, 4, 4, 4, 4, 15, 0),
                Arguments.of("stride below the row, medium", Form.MEDIUM_FLOAT, 4, 4, 4, 4, 12, 0),
                Arguments.of("empty input (width 0)", Form.UINT8_SRGB, 0, 4, 4, 4, 0, 1),
                Arguments.of("empty input (height 0)", Form.FLOAT_LINEAR, 4, 0, 4, 4, 0, 1),
                Arguments.of("empty input, medium", Form.MEDIUM_UINT8, 0, 0, 4, 4, 0, 1));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("failures")
    void failuresReturnZeroAndLeakNothing(String what, Form form, int iw, int ih, int ow, int oh, int stride,
            int outputBuffers) {
        try (TestSupport.NativeBlock in = new TestSupport.NativeBlock(64 * 4)) {
            assertEquals(0, form.call(in.address, iw, ih, 0, 0, ow, oh, stride, STBIR_1CHANNEL));
            assertEquals(outputBuffers, CountingAllocators.calls(Allocators.MALLOC), "blocks obtained");
            assertEquals(outputBuffers, CountingAllocators.calls(Allocators.FREE), "blocks released");
            assertEquals(0, CountingAllocators.liveBlocks());
        }
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("failures")
    void failuresNeverFreeOrWriteACallersBuffer(String what, Form form, int iw, int ih, int ow, int oh, int stride,
            int outputBuffers) {
        long buffer = ResizeImages.filled(64 * 4, 0xEE);
        try (TestSupport.NativeBlock in = new TestSupport.NativeBlock(64 * 4)) {
            assertEquals(0, form.call(in.address, iw, ih, 0, buffer, ow, oh, stride, STBIR_1CHANNEL));
            assertEquals(0, CountingAllocators.calls(Allocators.FREE));
            assertEquals(0, CountingAllocators.liveBlocks());
            for (int i = 0; i < 64 * 4; i++) {
                assertEquals((byte) 0xEE, NativeMemory.getByte(buffer + i));
            }
        } finally {
            NativeMemory.free(buffer);
        }
    }

    @ParameterizedTest
    @org.junit.jupiter.params.provider.ValueSource(ints = {7, 8, 100})
    void aFilterOfSevenOrMoreFailsAndFreesTheOutputBuffer(int filter) {
        try (TestSupport.NativeBlock in = new TestSupport.NativeBlock(16)) {
            assertEquals(0, nstbir_resize(in.address, 4, 4, 0, 0, 2, 2, 0, STBIR_1CHANNEL, STBIR_TYPE_UINT8,
                    STBIR_EDGE_CLAMP, filter));
            assertEquals(1, CountingAllocators.calls(Allocators.MALLOC), "the output buffer, no samplers");
            assertEquals(1, CountingAllocators.calls(Allocators.FREE));
            assertEquals(0, CountingAllocators.liveBlocks());

            long buffer = ResizeImages.filled(4, 0xEE);
            CountingAllocators.reset();
            assertEquals(0, nstbir_resize(in.address, 4, 4, 0, buffer, 2, 2, 0, STBIR_1CHANNEL, STBIR_TYPE_UINT8,
                    STBIR_EDGE_CLAMP, filter));
            assertEquals(0, CountingAllocators.calls(Allocators.FREE), "a caller's buffer is never freed");
            assertEquals(0xEEEEEEEE, NativeMemory.getInt(buffer));
            NativeMemory.free(buffer);
        }
    }

    @Test
    void allocationFailuresReturnZeroAndLeakNothing() {
        try (TestSupport.NativeBlock in = new TestSupport.NativeBlock(64)) {
            CountingAllocators.failAllocation(1); // the output buffer
            assertEquals(0, nstbir_resize_uint8_linear(in.address, 8, 8, 0, 0, 4, 4, 0, STBIR_1CHANNEL));
            assertEquals(1, CountingAllocators.calls(Allocators.MALLOC));
            assertEquals(0, CountingAllocators.liveBlocks());

            CountingAllocators.reset();
            CountingAllocators.failAllocation(2); // the sampler block, after the output buffer
            assertEquals(0, nstbir_resize_uint8_srgb(in.address, 8, 8, 0, 0, 4, 4, 0, STBIR_1CHANNEL));
            assertEquals(2, CountingAllocators.calls(Allocators.MALLOC));
            assertEquals(1, CountingAllocators.calls(Allocators.FREE), "the output buffer is released");
            assertEquals(0, CountingAllocators.liveBlocks());

            long buffer = ResizeImages.filled(16, 0xEE);
            CountingAllocators.reset();
            CountingAllocators.failAllocation(1); // the sampler block
            assertEquals(0, nstbir_resize_float_linear(in.address, 4, 4, 0, buffer, 2, 2, 0, STBIR_1CHANNEL));
            assertEquals(0, CountingAllocators.calls(Allocators.FREE));
            assertEquals(0xEEEEEEEE, NativeMemory.getInt(buffer));
            NativeMemory.free(buffer);
        }
    }

    // ---- What the pixels become --------------------------------------------------

    static Stream<Arguments> sizes() {
        // input w, h, output w, h: shrinking, growing, and one of each per axis.
        return Stream.of(Arguments.of(9, 7, 4, 3), Arguments.of(5, 4, 13, 11), Arguments.of(6, 6, 17, 2),
                Arguments.of(3, 8, 1, 1));
    }

    @ParameterizedTest
    @MethodSource("sizes")
    void aConstantImageStaysConstant(int iw, int ih, int ow, int oh) {
        int[][] layouts = {{STBIR_1CHANNEL, 1}, {STBIR_RGB, 3}, {STBIR_RGBA, 4}};
        for (int[] layout : layouts) {
            int n = layout[1];
            byte[] input = ResizeImages.bytes(iw, ih, n, (x, y, c) -> 60 + 50 * c);
            try (TestSupport.NativeBytes in = new TestSupport.NativeBytes(input)) {
                for (Form form : new Form[] {Form.UINT8_SRGB, Form.UINT8_LINEAR, Form.MEDIUM_UINT8}) {
                    long out = form.call(in.address, iw, ih, 0, 0, ow, oh, 0, layout[0]);
                    byte[] result = NativeMemory.getBytes(out, ow * oh * n);
                    for (int i = 0; i < result.length; i++) {
                        assertEquals(60 + 50 * (i % n), result[i] & 0xff, form + " layout " + layout[0] + " at " + i);
                    }
                    STBImage.nstbi_image_free(out);
                }
            }
            long floats = TestSupport.nativeFloats(ResizeImages.floats(iw, ih, n, (x, y, c) -> 0.25f + 0.125f * c));
            long out = nstbir_resize_float_linear(floats, iw, ih, 0, 0, ow, oh, 0, layout[0]);
            float[] result = NativeMemory.getFloats(out, ow * oh * n);
            for (int i = 0; i < result.length; i++) {
                assertEquals(0.25f + 0.125f * (i % n), result[i], 1e-5, "float layout " + layout[0] + " at " + i);
            }
            STBImage.nstbi_image_free(out);
            NativeMemory.free(floats);
        }
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    /**
     * A horizontal ramp v = x stays a ramp: the default filters (Mitchell shrinking, Catmull-Rom
     * growing) reproduce linear functions, so away from the clamped edges each output pixel holds
     * the ramp's value at its centre mapped back into the input.
     */
    @ParameterizedTest
    @org.junit.jupiter.params.provider.ValueSource(ints = {16, 11, 40, 77})
    void aLinearRampStaysARamp(int ow) {
        int iw = 32, ih = 3;
        long in = TestSupport.nativeFloats(ResizeImages.floats(iw, ih, 1, (x, y, c) -> x));
        long out = nstbir_resize_float_linear(in, iw, ih, 0, 0, ow, ih, 0, STBIR_1CHANNEL);
        float[] result = NativeMemory.getFloats(out, ow * ih);
        double scale = (double) ow / iw;
        double reach = 2 / Math.min(1, scale); // the filters' support, in input pixels
        int checked = 0;
        for (int x = 0; x < ow; x++) {
            double centre = (x + 0.5) / scale - 0.5;
            if (centre - reach < 0 || centre + reach > iw - 1) {
                continue;
            }
            for (int y = 0; y < ih; y++) {
                assertEquals(centre, result[y * ow + x], 0.01, "pixel " + x + "," + y);
            }
            checked++;
        }
        assertTrue(checked >= ow / 3, "enough interior pixels checked: " + checked);
        STBImage.nstbi_image_free(out);
        NativeMemory.free(in);

        // The same ramp in 8 bits (v = 7x), within one step of rounding.
        byte[] bytes = ResizeImages.bytes(iw, ih, 1, (x, y, c) -> 7 * x);
        try (TestSupport.NativeBytes in8 = new TestSupport.NativeBytes(bytes)) {
            long out8 = nstbir_resize_uint8_linear(in8.address, iw, ih, 0, 0, ow, ih, 0, STBIR_1CHANNEL);
            byte[] result8 = NativeMemory.getBytes(out8, ow * ih);
            for (int x = 0; x < ow; x++) {
                double centre = (x + 0.5) / scale - 0.5;
                if (centre - reach >= 0 && centre + reach <= iw - 1) {
                    assertEquals(7 * centre, result8[x] & 0xff, 1.0, "8-bit pixel " + x);
                }
            }
            STBImage.nstbi_image_free(out8);
        }
    }

    /**
     * Black next to white, halved: a linear resize averages the values (127.5), an sRGB resize
     * averages the light and converts back (sRGB of 0.5 is 0.7354, 187.5 of 255).
     */
    @Test
    void srgbAndLinearFormsAverageDifferently() {
        double srgbHalf = 255 * ResizeImages.linearToSrgb(0.5);
        try (TestSupport.NativeBytes in = new TestSupport.NativeBytes(new byte[] {0, (byte) 255})) {
            long linear = nstbir_resize_uint8_linear(in.address, 2, 1, 0, 0, 1, 1, 0, STBIR_1CHANNEL);
            long srgb = nstbir_resize_uint8_srgb(in.address, 2, 1, 0, 0, 1, 1, 0, STBIR_1CHANNEL);
            long mediumLinear = nstbir_resize(in.address, 2, 1, 0, 0, 1, 1, 0, STBIR_1CHANNEL, STBIR_TYPE_UINT8,
                    STBIR_EDGE_CLAMP, STBIR_FILTER_BOX);
            long mediumSrgb = nstbir_resize(in.address, 2, 1, 0, 0, 1, 1, 0, STBIR_1CHANNEL,
                    STBIR_TYPE_UINT8_SRGB, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX);
            for (long out : new long[] {linear, mediumLinear}) {
                assertEquals(127.5, NativeMemory.getByte(out) & 0xff, 0.5);
            }
            for (long out : new long[] {srgb, mediumSrgb}) {
                assertEquals(srgbHalf, NativeMemory.getByte(out) & 0xff, 0.5);
            }
            for (long out : new long[] {linear, srgb, mediumLinear, mediumSrgb}) {
                STBImage.nstbi_image_free(out);
            }
        }
        // A pair of pixels with four channels: without alpha every channel is averaged in sRGB;
        // with alpha (RGBA) the colour is weighted by a linear alpha, so the transparent black
        // pixel contributes nothing to it and alpha is averaged linearly.
        byte[] pair = {0, 0, 0, 0, (byte) 255, (byte) 255, (byte) 255, (byte) 255};
        try (TestSupport.NativeBytes in = new TestSupport.NativeBytes(pair)) {
            long plain = nstbir_resize_uint8_srgb(in.address, 2, 1, 0, 0, 1, 1, 0, STBIR_4CHANNEL);
            byte[] pixel = NativeMemory.getBytes(plain, 4);
            for (int c = 0; c < 4; c++) {
                assertEquals(srgbHalf, pixel[c] & 0xff, 0.5, "channel " + c);
            }
            long weighted = nstbir_resize_uint8_srgb(in.address, 2, 1, 0, 0, 1, 1, 0, STBIR_RGBA);
            pixel = NativeMemory.getBytes(weighted, 4);
            for (int c = 0; c < 3; c++) {
                assertEquals(255, pixel[c] & 0xff, "alpha-weighted colour channel " + c);
            }
            assertEquals(127.5, pixel[3] & 0xff, 0.5, "alpha");
            STBImage.nstbi_image_free(plain);
            STBImage.nstbi_image_free(weighted);
        }
        assertEquals(0, CountingAllocators.liveBlocks());
    }
}

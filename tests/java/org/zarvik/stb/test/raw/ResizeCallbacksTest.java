package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.zarvik.stb.STBImageResize.*;
import static org.zarvik.stb.test.fixture.ResizeCallbacks.*;

import java.util.Arrays;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.host.Layouts.StbirResize;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.fixture.ResizeCallbacks;
import org.zarvik.stb.test.fixture.ResizeRecord;
import org.zarvik.stb.test.support.ResizeImages;
import org.zarvik.stb.test.support.TestSupport;

/**
 * Pixel and filter callbacks of the extended pipeline, supplied as native function addresses:
 * whom stb calls, with which user data, and what they do to the result.
 */
class ResizeCallbacksTest {
    static final int N = 3;

    ResizeRecord record;
    final ResizeImages.Blocks blocks = new ResizeImages.Blocks();

    @BeforeEach
    void setUp() {
        CountingAllocators.install();
        ResizeCallbacks.reset();
        record = new ResizeRecord();
    }

    @AfterEach
    void tearDown() {
        nstbir_free_samplers(record.address);
        record.close();
        blocks.close();
        assertEquals(0, CountingAllocators.liveBlocks());
    }

    long block(int bytes) {
        return blocks.filled(bytes);
    }

    long image(int w, int h) {
        long address = block(w * h * N);
        NativeMemory.putBytes(address, ResizeImages.bytes(w, h, N, (x, y, c) -> (x * 37 + y * 23 + c * 90) % 256));
        return address;
    }

    // ---- Pixel callbacks --------------------------------------------------------

    @Test
    void anInputCallbackSuppliesThePixelsWhenThereIsNoInputAddress() {
        int iw = 11, ih = 9, ow = 17, oh = 6;
        long source = image(iw, ih);
        setSource(source, iw * N, N);
        long output = block(ow * oh * N);
        nstbir_resize_init(record.address, 0, iw, ih, 0, output, ow, oh, 0, STBIR_RGB, STBIR_TYPE_UINT8);
        nstbir_set_pixel_callbacks(record.address, address(INPUT), 0);
        assertEquals(address(INPUT), record.getAddress(StbirResize.INPUT_CB));
        assertEquals(1, nstbir_resize_extended(record.address));
        assertArrayEquals(ResizeImages.oneCallRgb(source, iw, ih, ow, oh), NativeMemory.getBytes(output, ow * oh * N));
        assertTrue(calls(INPUT) >= ih, "at least once per input row: " + calls(INPUT));
        assertEquals(record.address, lastUserData(INPUT), "the record's own address by default");
        // stb hands the callback the address its row would start at in the (absent) input.
        long[] last = lastInputCall();
        assertEquals(last[2] * iw * N, last[0], "input address of row " + last[2]);
        assertEquals(iw, last[3], "whole rows");
    }

    /**
     * The address stb hands the input callback is that of the row's first pixel, not of the span it
     * asks for: x says where the span starts.
     */
    @Test
    void theInputCallbackGetsTheRowAddressAndTheSpansX() {
        int iw = 40, ih = 6, ow = 10, oh = 6;
        long source = image(iw, ih);
        setSource(source, iw * N, N);
        long output = block(ow * oh * N);
        nstbir_resize_init(record.address, source, iw, ih, 0, output, ow, oh, 0, STBIR_RGB, STBIR_TYPE_UINT8);
        assertEquals(1, nstbir_set_input_subrect(record.address, 0.5, 0, 1, 1));
        nstbir_set_pixel_callbacks(record.address, address(INPUT), 0);
        assertEquals(1, nstbir_resize_extended(record.address));
        long[] last = lastInputCall();
        assertTrue(last[1] > 0, "a span to the right of x 0: " + last[1]);
        assertTrue(last[1] + last[3] <= iw, "span within the row");
        assertEquals(source + last[2] * iw * N, last[0]);

        // The same pixels as reading the input directly.
        byte[] viaCallback = NativeMemory.getBytes(output, ow * oh * N);
        nstbir_set_pixel_callbacks(record.address, 0, 0);
        NativeMemory.putBytes(output, new byte[ow * oh * N]);
        assertEquals(1, nstbir_resize_extended(record.address));
        assertArrayEquals(NativeMemory.getBytes(output, ow * oh * N), viaCallback);
    }

    @Test
    void anOutputCallbackReceivesEveryFinishedRow() {
        int iw = 12, ih = 10, ow = 7, oh = 13;
        long source = image(iw, ih);
        long target = block(ow * oh * N);
        setTarget(target, ow * N, N);
        nstbir_resize_init(record.address, source, iw, ih, 0, 0, ow, oh, 0, STBIR_RGB, STBIR_TYPE_UINT8);
        nstbir_set_pixel_callbacks(record.address, 0, address(OUTPUT));
        assertEquals(1, nstbir_resize_extended(record.address));
        assertArrayEquals(ResizeImages.oneCallRgb(source, iw, ih, ow, oh), NativeMemory.getBytes(target, ow * oh * N));
        assertEquals(oh, calls(OUTPUT), "one call per output row");
        assertEquals(ow, lastOutputCall()[1]);
        assertEquals(record.address, lastUserData(OUTPUT));
    }

    @Test
    void userDataAndPixelCallbacksChangeBetweenResizesOfABuiltRecord() {
        int iw = 12, ih = 10, ow = 9, oh = 8;
        long source = image(iw, ih);
        long output = block(ow * oh * N);
        nstbir_resize_init(record.address, source, iw, ih, 0, output, ow, oh, 0, STBIR_RGB, STBIR_TYPE_UINT8);
        assertEquals(1, nstbir_build_samplers(record.address));
        long built = CountingAllocators.calls(Allocators.MALLOC);

        long target = block(ow * oh * N);
        setTarget(target, ow * N, N);
        nstbir_set_pixel_callbacks(record.address, 0, address(OUTPUT));
        nstbir_set_user_data(record.address, 0xC0FFEE);
        assertEquals(1, nstbir_resize_extended(record.address));
        assertEquals(0xC0FFEE, lastUserData(OUTPUT));
        assertEquals(oh, calls(OUTPUT));
        assertEquals(0xEEEEEEEE, NativeMemory.getInt(output), "rows go to the callback, not the buffer");

        nstbir_set_pixel_callbacks(record.address, 0, 0);
        assertEquals(1, nstbir_resize_extended(record.address));
        assertEquals(oh, calls(OUTPUT), "no longer called");
        byte[] expected = ResizeImages.oneCallRgb(source, iw, ih, ow, oh);
        assertArrayEquals(expected, NativeMemory.getBytes(output, expected.length));
        assertArrayEquals(expected, NativeMemory.getBytes(target, expected.length));
        assertEquals(built, CountingAllocators.calls(Allocators.MALLOC) - 2, "only the one-call resize allocated");
        assertEquals(0, record.getInt(StbirResize.NEEDS_REBUILD));
    }

    // ---- Filter callbacks -------------------------------------------------------

    /**
     * The tent kernel with a support of one interpolates linearly when growing: 0, 100, 200 over
     * three pixels become, at six pixels (centres at -0.25, 0.25, ... 2.25 in the input, the ends
     * clamped), 0, 25, 75, 125, 175, 200.
     */
    @Test
    void aTentKernelInterpolatesLinearly() {
        long in = TestSupport.nativeFloats(new float[] {0, 100, 200});
        blocks.hold(in);
        long out = block(6 * 4);
        nstbir_resize_init(record.address, in, 3, 1, 0, out, 6, 1, 0, STBIR_1CHANNEL, STBIR_TYPE_FLOAT);
        assertEquals(1, nstbir_set_filter_callbacks(record.address, address(TENT_KERNEL), address(SUPPORT_ONE),
                address(TENT_KERNEL), address(SUPPORT_ONE)));
        assertEquals(1, nstbir_resize_extended(record.address));
        float[] result = NativeMemory.getFloats(out, 6);
        float[] expected = {0, 25, 75, 125, 175, 200};
        for (int i = 0; i < 6; i++) {
            assertEquals(expected[i], result[i], 1e-3, "pixel " + i);
        }
        assertTrue(calls(TENT_KERNEL) > 0);
        assertTrue(calls(SUPPORT_ONE) > 0);
        assertEquals(record.address, lastUserData(TENT_KERNEL));
        assertEquals(record.address, lastUserData(SUPPORT_ONE));
    }

    /** Resizes 9 × 7 to w × h with the given filter callbacks and filters; returns the pixels. */
    byte[] filtered(int w, int h, long hk, long hs, long vk, long vs, int hf, int vf) {
        long source = image(9, 7);
        long out = block(w * h * N);
        nstbir_resize_init(record.address, source, 9, 7, 0, out, w, h, 0, STBIR_RGB, STBIR_TYPE_UINT8);
        nstbir_set_filters(record.address, hf, vf);
        nstbir_set_filter_callbacks(record.address, hk, hs, vk, vs);
        assertEquals(1, nstbir_resize_extended(record.address));
        return NativeMemory.getBytes(out, w * h * N);
    }

    @ParameterizedTest(name = "{0} x {1}")
    @CsvSource({"20, 16", "4, 3", "20, 3"})
    void theTentKernelGivesTheBuiltInTriangleFilter(int w, int h) {
        byte[] triangle = filtered(w, h, 0, 0, 0, 0, STBIR_FILTER_TRIANGLE, STBIR_FILTER_TRIANGLE);
        byte[] tent = filtered(w, h, address(TENT_KERNEL), address(SUPPORT_ONE), address(TENT_KERNEL),
                address(SUPPORT_ONE), STBIR_FILTER_DEFAULT, STBIR_FILTER_DEFAULT);
        assertArrayEquals(triangle, tent);
        assertFalse(Arrays.equals(tent, filtered(w, h, 0, 0, 0, 0, STBIR_FILTER_DEFAULT, STBIR_FILTER_DEFAULT)),
                "the callbacks replace the default filters");
    }

    @Test
    void filterCallbacksGetTheUserDataOfTheBuild() {
        long source = image(9, 7);
        long out = block(20 * 16 * N);
        nstbir_resize_init(record.address, source, 9, 7, 0, out, 20, 16, 0, STBIR_RGB, STBIR_TYPE_UINT8);
        nstbir_set_filter_callbacks(record.address, address(TENT_KERNEL), address(SUPPORT_ONE), 0, 0);
        nstbir_set_user_data(record.address, 0xBEEF);
        assertEquals(1, nstbir_build_samplers(record.address));
        long kernelCalls = calls(TENT_KERNEL);
        assertTrue(kernelCalls > 0, "called while the samplers are built");
        assertEquals(0xBEEF, lastUserData(TENT_KERNEL));
        assertEquals(0xBEEF, lastUserData(SUPPORT_ONE));
        assertEquals(1, nstbir_resize_extended(record.address));
        assertEquals(kernelCalls, calls(TENT_KERNEL), "not called by a resize of the built samplers");
    }

    /**
     * stb_image_resize2 2.12 builds the vertical sampler with the horizontal kernel and the
     * vertical support: a vertical kernel is never called, and the vertical axis takes the
     * callbacks whenever the horizontal kernel and the vertical support are both set.
     */
    @Test
    void theVerticalAxisUsesTheHorizontalKernelWithTheVerticalSupport() {
        int w = 20, h = 16;
        long tent = address(TENT_KERNEL), box = address(BOX_KERNEL);
        long one = address(SUPPORT_ONE), other = address(SUPPORT_ONE_OTHER);
        int def = STBIR_FILTER_DEFAULT;
        byte[] allTent = filtered(w, h, 0, 0, 0, 0, STBIR_FILTER_TRIANGLE, STBIR_FILTER_TRIANGLE);
        byte[] defaults = filtered(w, h, 0, 0, 0, 0, def, def);

        // A box kernel for the vertical axis is ignored: the tent drives both axes.
        ResizeCallbacks.reset();
        assertArrayEquals(allTent, filtered(w, h, tent, one, box, other, def, def));
        assertEquals(0, calls(BOX_KERNEL), "the vertical kernel is never called");
        assertTrue(calls(SUPPORT_ONE_OTHER) > 0, "the vertical support is");

        // The vertical pair alone does nothing: there is no horizontal kernel.
        ResizeCallbacks.reset();
        assertArrayEquals(defaults, filtered(w, h, 0, 0, box, other, def, def));
        assertEquals(0, calls(BOX_KERNEL) + calls(SUPPORT_ONE_OTHER));

        // A horizontal pair alone: the vertical axis keeps its filter value.
        assertArrayEquals(filtered(w, h, 0, 0, 0, 0, STBIR_FILTER_TRIANGLE, def),
                filtered(w, h, tent, one, 0, 0, def, def));

        // A vertical support without a vertical kernel is enough for the vertical axis.
        assertArrayEquals(allTent, filtered(w, h, tent, one, 0, other, def, def));

        // The box as horizontal kernel shapes both axes.
        ResizeCallbacks.reset();
        byte[] boxBoth = filtered(w, h, box, one, tent, other, def, def);
        assertEquals(0, calls(TENT_KERNEL));
        assertArrayEquals(boxBoth, filtered(w, h, box, one, box, other, def, def));
        assertFalse(Arrays.equals(boxBoth, allTent), "the two kernels give different pixels");
        assertFalse(Arrays.equals(boxBoth, filtered(w, h, box, one, 0, 0, def, def)),
                "with the vertical support set, the box shapes the vertical axis too");
    }
}

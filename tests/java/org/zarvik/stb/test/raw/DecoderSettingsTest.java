package org.zarvik.stb.test.raw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;

import java.awt.image.BufferedImage;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CyclicBarrier;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.test.fixture.CountingAllocators;
import org.zarvik.stb.test.support.ImageFixtures;
import org.zarvik.stb.test.support.TestSupport.NativeBytes;

/**
 * The loaders' settings: vertical flip (process-wide and per thread), the iPhone PNG conversion
 * with unpremultiplying, and the gamma and scale of the HDR and 8-bit conversions. Per-thread
 * settings are only ever changed on threads the test starts, never on JUnit's own.
 */
class DecoderSettingsTest {
    interface Body {
        void run() throws Exception;
    }

    /** Runs the body on a fresh thread and rethrows what it threw. */
    static void onFreshThread(Body body) throws Exception {
        Throwable[] thrown = new Throwable[1];
        Thread thread = new Thread(() -> {
            try {
                body.run();
            } catch (Throwable t) {
                thrown[0] = t;
            }
        });
        thread.start();
        thread.join();
        rethrow(thrown[0]);
    }

    static void rethrow(Throwable t) throws Exception {
        if (t instanceof Exception) {
            throw (Exception) t;
        }
        if (t instanceof Error) {
            throw (Error) t;
        }
    }

    static final int W = 4, H = 3;

    /** A grey PNG whose rows are 10, 20 and 30 throughout. */
    static final byte[] ROWS_PNG = rowsPng();

    static byte[] rowsPng() {
        BufferedImage image = new BufferedImage(W, H, BufferedImage.TYPE_BYTE_GRAY);
        for (int y = 0; y < H; y++) {
            for (int x = 0; x < W; x++) {
                image.getRaster().setSample(x, y, 0, 10 * (y + 1));
            }
        }
        return ImageFixtures.encode(image, "png");
    }

    static final byte[] TOP_DOWN = {10, 10, 10, 10, 20, 20, 20, 20, 30, 30, 30, 30};
    static final byte[] BOTTOM_UP = {30, 30, 30, 30, 20, 20, 20, 20, 10, 10, 10, 10};

    static byte[] load8(byte[] file, int desired) {
        try (NativeBytes in = new NativeBytes(file)) {
            int[] x = new int[1], y = new int[1], n = new int[1];
            long pixels = STBImage.nstbi_load_from_memory(in.address, in.length, x, y, n, desired);
            assertNotEquals(0, pixels, () -> NativeMemory.readUtf8(STBImage.nstbi_failure_reason()));
            byte[] out = NativeMemory.getBytes(pixels, x[0] * y[0] * (desired == 0 ? n[0] : desired));
            STBImage.nstbi_image_free(pixels);
            return out;
        }
    }

    static short[] load16(byte[] file) {
        try (NativeBytes in = new NativeBytes(file)) {
            int[] x = new int[1], y = new int[1], n = new int[1];
            long pixels = STBImage.nstbi_load_16_from_memory(in.address, in.length, x, y, n, 0);
            assertNotEquals(0, pixels);
            short[] out = NativeMemory.getShorts(pixels, x[0] * y[0] * n[0]);
            STBImage.nstbi_image_free(pixels);
            return out;
        }
    }

    static float[] loadf(byte[] file) {
        try (NativeBytes in = new NativeBytes(file)) {
            int[] x = new int[1], y = new int[1], n = new int[1];
            long pixels = STBImage.nstbi_loadf_from_memory(in.address, in.length, x, y, n, 0);
            assertNotEquals(0, pixels);
            float[] out = NativeMemory.getFloats(pixels, x[0] * y[0] * n[0]);
            STBImage.nstbi_image_free(pixels);
            return out;
        }
    }

    static byte[] rows() {
        return load8(ROWS_PNG, 0);
    }

    @BeforeEach
    void install() {
        CountingAllocators.install();
    }

    @AfterEach
    void restoreProcessWideSettings() {
        STBImage.nstbi_set_flip_vertically_on_load(0);
        STBImage.nstbi_convert_iphone_png_to_rgb(0);
        STBImage.nstbi_set_unpremultiply_on_load(0);
        STBImage.stbi_hdr_to_ldr_gamma(2.2f);
        STBImage.stbi_hdr_to_ldr_scale(1.0f);
        STBImage.stbi_ldr_to_hdr_gamma(2.2f);
        STBImage.stbi_ldr_to_hdr_scale(1.0f);
    }

    @Test
    void processWideFlipTakesAnyNonZeroValue() throws Exception {
        assertArrayEquals(TOP_DOWN, rows());
        for (int flag : new int[] {1, 2, -1, Integer.MIN_VALUE}) {
            STBImage.nstbi_set_flip_vertically_on_load(flag);
            assertArrayEquals(BOTTOM_UP, rows(), "flag " + flag);
            onFreshThread(() -> assertArrayEquals(BOTTOM_UP, rows(), "a fresh thread follows the process-wide value"));
        }
        STBImage.nstbi_set_flip_vertically_on_load(0);
        assertArrayEquals(TOP_DOWN, rows());
    }

    @Test
    void aThreadsOwnFlipOverridesTheProcessWideOneForGood() throws Exception {
        STBImage.nstbi_set_flip_vertically_on_load(1);
        onFreshThread(() -> {
            assertArrayEquals(BOTTOM_UP, rows(), "unmarked: the process-wide value");
            STBImage.stbi_set_flip_vertically_on_load_thread(0);
            assertArrayEquals(TOP_DOWN, rows());
            STBImage.nstbi_set_flip_vertically_on_load(0);
            STBImage.nstbi_set_flip_vertically_on_load(1);
            assertArrayEquals(TOP_DOWN, rows(), "later process-wide changes are not followed");
            STBImage.nstbi_set_flip_vertically_on_load(0);
            STBImage.stbi_set_flip_vertically_on_load_thread(3);
            assertArrayEquals(BOTTOM_UP, rows(), "the thread's own non-zero value");
        });
        // The other threads were not affected by that thread's own values.
        STBImage.nstbi_set_flip_vertically_on_load(0);
        assertArrayEquals(TOP_DOWN, rows());
        onFreshThread(() -> assertArrayEquals(TOP_DOWN, rows()));
    }

    @Test
    void perThreadFlipsApplyToEveryLoader() throws Exception {
        onFreshThread(() -> {
            STBImage.stbi_set_flip_vertically_on_load_thread(1);
            short[] sixteen = load16(ROWS_PNG);
            float[] floats = loadf(ROWS_PNG);
            for (int i = 0; i < W * H; i++) {
                assertEquals((BOTTOM_UP[i] & 0xff) * 257, sixteen[i] & 0xffff);
                assertEquals((float) Math.pow(BOTTOM_UP[i] / 255.0f, 2.2f), floats[i], 1e-7f);
            }
        });
    }

    @Test
    void twoThreadsDecodingAtOnceKeepTheirOwnRowOrder() throws Exception {
        STBImage.nstbi_set_flip_vertically_on_load(1); // neither thread follows it once it has its own value
        CyclicBarrier start = new CyclicBarrier(2);
        List<Thread> threads = new ArrayList<>();
        Throwable[] thrown = new Throwable[2];
        for (int t = 0; t < 2; t++) {
            int flip = t;
            int slot = t;
            Thread thread = new Thread(() -> {
                try {
                    STBImage.stbi_set_flip_vertically_on_load_thread(flip);
                    start.await();
                    for (int i = 0; i < 300; i++) {
                        assertArrayEquals(flip == 1 ? BOTTOM_UP : TOP_DOWN, rows(), "load " + i);
                    }
                } catch (Throwable e) {
                    thrown[slot] = e;
                }
            });
            threads.add(thread);
            thread.start();
        }
        for (Thread thread : threads) {
            thread.join();
        }
        rethrow(thrown[0]);
        rethrow(thrown[1]);
    }

    // ---- iPhone PNGs --------------------------------------------------------------

    /** Stored as an iPhone PNG keeps them: blue, green, red, alpha, colours premultiplied. */
    static final byte[] STORED_BGRA = {
        50, 100, (byte) 150, (byte) 200,
        10, 20, 30, 0, // alpha 0: only swapped
        (byte) 128, 64, (byte) 255, (byte) 255,
        1, 2, 3, 4};

    static byte[] swapped(byte[] bgra, int comp) {
        byte[] out = bgra.clone();
        for (int i = 0; i < out.length; i += comp) {
            out[i] = bgra[i + 2];
            out[i + 2] = bgra[i];
        }
        return out;
    }

    /** Swapped, and each colour divided by alpha, rounded: (c * 255 + alpha / 2) / alpha. */
    static byte[] unpremultiplied(byte[] bgra) {
        byte[] out = swapped(bgra, 4);
        for (int i = 0; i < out.length; i += 4) {
            int a = out[i + 3] & 0xff;
            if (a != 0) {
                for (int c = 0; c < 3; c++) {
                    out[i + c] = (byte) (((out[i + c] & 0xff) * 255 + a / 2) / a);
                }
            }
        }
        return out;
    }

    static final byte[] IPHONE_RGBA = ImageFixtures.png(2, 2, 4, STORED_BGRA, true);
    static final byte[] STORED_BGR = {10, 20, 30, 40, 50, 60, 70, 80, 90, (byte) 200, (byte) 210, (byte) 220};
    static final byte[] IPHONE_RGB = ImageFixtures.png(4, 1, 3, STORED_BGR, true);

    @Test
    void iphonePngConversionAndUnpremultiplying() {
        byte[] expectedUnpremultiplied = unpremultiplied(STORED_BGRA);
        assertArrayEquals(new byte[] {(byte) 191, (byte) 128, 64, 4},
                java.util.Arrays.copyOfRange(expectedUnpremultiplied, 12, 16), "hand-computed last pixel");
        int[][] flags = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {7, -3}};
        for (int[] f : flags) {
            STBImage.nstbi_convert_iphone_png_to_rgb(f[0]);
            STBImage.nstbi_set_unpremultiply_on_load(f[1]);
            String what = "iphone " + f[0] + ", unpremultiply " + f[1];
            byte[] rgba = f[0] == 0 ? STORED_BGRA : f[1] == 0 ? swapped(STORED_BGRA, 4) : expectedUnpremultiplied;
            assertArrayEquals(rgba, load8(IPHONE_RGBA, 0), what);
            assertArrayEquals(f[0] == 0 ? STORED_BGR : swapped(STORED_BGR, 3), load8(IPHONE_RGB, 0), what);
            // An ordinary PNG of the same bytes is returned as stored whatever the flags.
            assertArrayEquals(STORED_BGRA, load8(ImageFixtures.png(2, 2, 4, STORED_BGRA, false), 0), what);
        }
    }

    @Test
    void iphoneFlagsPerThread() throws Exception {
        STBImage.nstbi_convert_iphone_png_to_rgb(1);
        STBImage.nstbi_set_unpremultiply_on_load(1);
        onFreshThread(() -> {
            assertArrayEquals(unpremultiplied(STORED_BGRA), load8(IPHONE_RGBA, 0), "follows the process-wide flags");
            STBImage.nstbi_set_unpremultiply_on_load_thread(0);
            assertArrayEquals(swapped(STORED_BGRA, 4), load8(IPHONE_RGBA, 0));
            STBImage.nstbi_convert_iphone_png_to_rgb_thread(0);
            assertArrayEquals(STORED_BGRA, load8(IPHONE_RGBA, 0));
        });
        STBImage.nstbi_convert_iphone_png_to_rgb(0);
        STBImage.nstbi_set_unpremultiply_on_load(0);
        onFreshThread(() -> {
            STBImage.nstbi_convert_iphone_png_to_rgb_thread(1);
            STBImage.nstbi_set_unpremultiply_on_load_thread(1);
            assertArrayEquals(unpremultiplied(STORED_BGRA), load8(IPHONE_RGBA, 0), "its own flags, on");
        });
        assertArrayEquals(STORED_BGRA, load8(IPHONE_RGBA, 0), "this thread still follows the process-wide flags");
    }

    // ---- HDR and 8-bit conversions ------------------------------------------------------

    /** Three RGBE pixels: (1, 0.5, 0.25), (0.78125, 0.390625, 0.1953125) and black. */
    static final byte[] HDR = ImageFixtures.hdr(3, 1, new byte[] {
        (byte) 128, 64, 32, (byte) 129,
        (byte) 200, 100, 50, (byte) 128,
        0, 0, 0, 0});
    static final float[] HDR_VALUES = {1f, 0.5f, 0.25f, 0.78125f, 0.390625f, 0.1953125f, 0, 0, 0};

    /** An 8-bit load of an HDR value: ((v * scale_i) ^ gamma_i) * 255 + 0.5, clamped, truncated. */
    static int toLdr(float v, float gammaReciprocal, float scaleReciprocal) {
        float z = (float) Math.pow(v * scaleReciprocal, gammaReciprocal) * 255 + 0.5f;
        return (int) Math.max(0, Math.min(255, z));
    }

    static void assertHdrLoads(float gammaReciprocal, float scaleReciprocal, String what) {
        byte[] ldr = load8(HDR, 0);
        short[] sixteen = load16(HDR);
        for (int i = 0; i < HDR_VALUES.length; i++) {
            int expected = toLdr(HDR_VALUES[i], gammaReciprocal, scaleReciprocal);
            assertEquals(expected, ldr[i] & 0xff, what + " component " + i);
            assertEquals(expected * 257, sixteen[i] & 0xffff, what + " 16-bit component " + i);
        }
    }

    @Test
    void hdrToLdrGammaAndScale() {
        // Hand-computed with the initial gamma 2.2: 0.5^(1/2.2) * 255 + 0.5 = 186.57, 0.25^(1/2.2) = 136.3.
        byte[] initial = load8(HDR, 0);
        assertEquals(255, initial[0] & 0xff);
        assertEquals(186, initial[1] & 0xff);
        assertEquals(136, initial[2] & 0xff);
        assertEquals(0, initial[6]);
        assertHdrLoads(1 / 2.2f, 1f, "initial");

        STBImage.stbi_hdr_to_ldr_gamma(2.0f);
        byte[] squareRoot = load8(HDR, 0);
        assertEquals(180, squareRoot[1] & 0xff, "sqrt(0.5) * 255 + 0.5 = 180.8");
        assertEquals(128, squareRoot[2] & 0xff, "sqrt(0.25) * 255 + 0.5 = 128");
        assertHdrLoads(0.5f, 1f, "gamma 2");

        STBImage.stbi_hdr_to_ldr_gamma(1.0f);
        STBImage.stbi_hdr_to_ldr_scale(2.0f);
        byte[] halved = load8(HDR, 0);
        assertEquals(128, halved[0] & 0xff, "1.0 / 2 * 255 + 0.5 = 128");
        assertEquals(64, halved[1] & 0xff, "0.5 / 2 * 255 + 0.5 = 64.25");
        assertHdrLoads(1f, 0.5f, "gamma 1, scale 2");

        STBImage.stbi_hdr_to_ldr_scale(0.25f);
        assertHdrLoads(1f, 4f, "scale 0.25 saturates");
        assertEquals(255, load8(HDR, 0)[1] & 0xff);

        STBImage.stbi_hdr_to_ldr_scale(0f); // stores infinity: every non-zero component saturates
        assertEquals(255, load8(HDR, 0)[5] & 0xff);

        STBImage.stbi_hdr_to_ldr_gamma(2.2f);
        STBImage.stbi_hdr_to_ldr_scale(1.0f);
        assertArrayEquals(initial, load8(HDR, 0), "the initial state is gamma 2.2, scale 1");
    }

    @Test
    void hdrFileLoadedAsFloatsIsNotConverted() {
        STBImage.stbi_ldr_to_hdr_gamma(1.7f);
        STBImage.stbi_ldr_to_hdr_scale(3f);
        STBImage.stbi_hdr_to_ldr_gamma(0.3f);
        assertArrayEquals(HDR_VALUES, loadf(HDR), 0f);
    }

    /** An RGBA PNG: (255, 128, 0, 128) and (64, 32, 16, 255). */
    static final byte[] LDR_RGBA = new byte[] {(byte) 255, (byte) 128, 0, (byte) 128, 64, 32, 16, (byte) 255};
    static final byte[] LDR_PNG = ImageFixtures.png(2, 1, 4, LDR_RGBA, false);

    static void assertLdrToHdr(float gamma, float scale, String what) {
        float[] floats = loadf(LDR_PNG);
        for (int i = 0; i < LDR_RGBA.length; i++) {
            float v = (LDR_RGBA[i] & 0xff) / 255.0f;
            float expected = i % 4 == 3 ? v : (float) (Math.pow(v, gamma) * scale);
            assertEquals(expected, floats[i], 0f, what + " component " + i);
        }
    }

    @Test
    void ldrToHdrGammaAndScale() {
        float[] initial = loadf(LDR_PNG);
        assertEquals(1f, initial[0], 0f);
        assertEquals(0.2195f, initial[1], 1e-4f, "(128/255)^2.2 = exp(2.2 * -0.6892)");
        assertEquals(0f, initial[2], 0f);
        assertEquals(128 / 255f, initial[3], 0f, "alpha is only scaled to 0..1");
        assertLdrToHdr(2.2f, 1f, "initial");

        STBImage.stbi_ldr_to_hdr_gamma(1.0f);
        STBImage.stbi_ldr_to_hdr_scale(2.0f);
        float[] linear = loadf(LDR_PNG);
        assertEquals(2f, linear[0], 0f);
        assertEquals(2 * 128 / 255f, linear[1], 1e-6f);
        assertEquals(128 / 255f, linear[3], 0f, "alpha unchanged by gamma and scale");
        assertLdrToHdr(1f, 2f, "gamma 1, scale 2");

        STBImage.stbi_ldr_to_hdr_gamma(0.5f);
        STBImage.stbi_ldr_to_hdr_scale(1f);
        assertLdrToHdr(0.5f, 1f, "gamma 0.5");

        // 8-bit loads of an 8-bit file do not convert at all.
        assertArrayEquals(LDR_RGBA, load8(LDR_PNG, 0));
    }
}

package org.zarvik.stb.test.support;

import static org.zarvik.stb.STBImageResize.STBIR_RGB;
import static org.zarvik.stb.STBImageResize.nstbir_resize_uint8_linear;

import java.util.ArrayList;
import java.util.List;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;

/** Small images for the resizer tests, in native memory, and their expected properties. */
public final class ResizeImages {
    private ResizeImages() {}

    /** Bytes of a w × h image with the given channels: each value from f(x, y, channel). */
    public static byte[] bytes(int w, int h, int channels, ValueAt f) {
        byte[] out = new byte[w * h * channels];
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                for (int c = 0; c < channels; c++) {
                    out[(y * w + x) * channels + c] = (byte) f.at(x, y, c);
                }
            }
        }
        return out;
    }

    /** Floats of a w × h image with the given channels: each value from f(x, y, channel). */
    public static float[] floats(int w, int h, int channels, FloatAt f) {
        float[] out = new float[w * h * channels];
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                for (int c = 0; c < channels; c++) {
                    out[(y * w + x) * channels + c] = f.at(x, y, c);
                }
            }
        }
        return out;
    }

    /** A native block of {@code length} bytes, each set to {@code fill}. */
    public static long filled(int length, int fill) {
        long address = NativeMemory.calloc(length);
        for (int i = 0; i < length; i++) {
            NativeMemory.putByte(address + i, (byte) fill);
        }
        return address;
    }

    /** The rows of an image at a stride, packed: {@code rows} rows of {@code rowBytes} bytes. */
    public static byte[] rows(long address, int rows, int rowBytes, int stride) {
        byte[] out = new byte[rows * rowBytes];
        for (int y = 0; y < rows; y++) {
            System.arraycopy(NativeMemory.getBytes(address + (long) y * stride, rowBytes), 0, out, y * rowBytes,
                    rowBytes);
        }
        return out;
    }

    public static int unsigned(byte b) {
        return b & 0xff;
    }

    /** The sRGB transfer function, from a linear value in [0, 1] to an sRGB value in [0, 1]. */
    public static double linearToSrgb(double v) {
        return v <= 0.0031308 ? 12.92 * v : 1.055 * Math.pow(v, 1 / 2.4) - 0.055;
    }

    /** Its inverse. */
    public static double srgbToLinear(double s) {
        return s <= 0.04045 ? s / 12.92 : Math.pow((s + 0.055) / 1.055, 2.4);
    }

    public interface ValueAt {
        int at(int x, int y, int channel);
    }

    public interface FloatAt {
        float at(int x, int y, int channel);
    }

    /** The pixels a one-call 8-bit linear resize of a packed iw × ih RGB image to ow × oh gives. */
    public static byte[] oneCallRgb(long in, int iw, int ih, int ow, int oh) {
        long out = nstbir_resize_uint8_linear(in, iw, ih, 0, 0, ow, oh, 0, STBIR_RGB);
        byte[] bytes = NativeMemory.getBytes(out, ow * oh * 3);
        STBImage.nstbi_image_free(out);
        return bytes;
    }

    /** Native blocks a test holds, freed all together when it closes them. */
    public static final class Blocks implements AutoCloseable {
        private final List<Long> held = new ArrayList<>();

        /** A new block of {@code bytes} bytes, each 0xEE. */
        public long filled(int bytes) {
            return hold(ResizeImages.filled(bytes, 0xEE));
        }

        /** Takes a block to free with the others. */
        public long hold(long address) {
            held.add(address);
            return address;
        }

        @Override
        public void close() {
            held.forEach(NativeMemory::free);
            held.clear();
        }
    }
}

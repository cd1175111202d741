package org.zarvik.stb.host;

/**
 * Native callbacks for stb_image_resize2's extended pipeline, by address: an input callback that
 * reads pixels from a block named with {@link #setSource}, an output callback that writes rows into
 * a block named with {@link #setTarget}, two filter kernels (a tent and a box) and two supports of one
 * pixel. Every callback counts its calls and keeps the user data of its last call.
 */
public final class ResizeCallbacks {
    static {
        HostSupport.load();
    }

    /** Callback indices for {@link #address}, {@link #calls} and {@link #lastUserData}. */
    public static final int INPUT = 0, OUTPUT = 1, TENT_KERNEL = 2, BOX_KERNEL = 3, SUPPORT_ONE = 4,
            SUPPORT_ONE_OTHER = 5;

    private ResizeCallbacks() {}

    /** The function address of a callback. */
    public static native long address(int which);

    /** Clears every count, user data and last-call record. */
    public static native void reset();

    public static native long calls(int which);

    public static native long lastUserData(int which);

    /** The input callback returns {@code address + y * stride + x * pixelBytes} for row y, pixel x. */
    public static native void setSource(long address, int stride, int pixelBytes);

    /** The output callback copies each finished row y to {@code address + y * stride}. */
    public static native void setTarget(long address, int stride, int pixelBytes);

    /** The input pointer, x, y and pixel count stb passed in the last input call. */
    public static native long[] lastInputCall();

    /** The y and pixel count stb passed in the last output call. */
    public static native int[] lastOutputCall();
}

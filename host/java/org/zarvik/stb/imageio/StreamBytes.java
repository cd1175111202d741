package org.zarvik.stb.imageio;

import java.io.IOException;
import java.util.Arrays;
import javax.imageio.IIOException;
import javax.imageio.stream.ImageInputStream;

/** Reading bytes from an {@link ImageInputStream}. Stateless. */
final class StreamBytes {
    /** The most bytes an input may hold: what a Java array and stb's int sizes take. */
    static final long MAX_BYTES = Integer.MAX_VALUE - 8;
    private static final int FIRST_CHUNK = 64 * 1024;

    private StreamBytes() {}

    /** Reads until {@code buffer} is full or the stream ends; returns the bytes read. */
    static int readUpTo(ImageInputStream in, byte[] buffer) throws IOException {
        int filled = 0;
        while (filled < buffer.length) {
            int n = in.read(buffer, filled, buffer.length - filled);
            if (n < 0) {
                break;
            }
            filled += n;
        }
        return filled;
    }

    /** Reads the rest of the stream. */
    static byte[] readAll(ImageInputStream in) throws IOException {
        long length = in.length();
        long remaining = length < 0 ? -1 : length - in.getStreamPosition();
        if (remaining > MAX_BYTES) {
            throw new IIOException("the image input holds " + remaining + " bytes; at most " + MAX_BYTES
                    + " can be decoded");
        }
        byte[] data = new byte[remaining >= 0 ? (int) remaining : FIRST_CHUNK];
        int filled = 0;
        while (true) {
            if (filled == data.length) {
                if (remaining >= 0) {
                    return data; // the length the stream gave; nothing beyond is read
                }
                if (data.length >= MAX_BYTES) {
                    throw new IIOException("the image input holds more than " + MAX_BYTES
                            + " bytes, more than can be decoded");
                }
                data = Arrays.copyOf(data, (int) Math.min(MAX_BYTES, 2L * data.length));
            }
            int n = in.read(data, filled, data.length - filled);
            if (n < 0) {
                return filled == data.length ? data : Arrays.copyOf(data, filled);
            }
            filled += n;
        }
    }
}

package org.zarvik.stb.cli;

import java.io.IOException;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;

/** An image file as stb_image loads it: the pixels in native memory, the size and the file's channels. */
final class ImageFile implements AutoCloseable {
    final long pixels;
    final int width;
    final int height;
    final int channels;

    private ImageFile(long pixels, int width, int height, int channels) {
        this.pixels = pixels;
        this.width = width;
        this.height = height;
        this.channels = channels;
    }

    /**
     * Loads a file with {@code desired} channels (0: as many as the file has), as 8-bit values or
     * as floats; the exception's message says which file could not be loaded and stb_image's reason.
     */
    static ImageFile load(String file, int desired, boolean floats) throws IOException {
        long name = NativeMemory.utf8(file);
        int[] w = new int[1], h = new int[1], n = new int[1];
        long pixels;
        try {
            pixels = floats ? STBImage.nstbi_loadf(name, w, h, n, desired) : STBImage.nstbi_load(name, w, h, n, desired);
        } finally {
            NativeMemory.free(name);
        }
        if (pixels == 0) {
            throw new IOException(file + ": cannot load: " + NativeMemory.readUtf8(STBImage.nstbi_failure_reason()));
        }
        return new ImageFile(pixels, w[0], h[0], n[0]);
    }

    @Override
    public void close() {
        STBImage.nstbi_image_free(pixels);
    }
}

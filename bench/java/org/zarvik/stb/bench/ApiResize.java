package org.zarvik.stb.bench;

import java.nio.ByteBuffer;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.PixelLayout;
import org.zarvik.stb.api.image.ResizeDataType;
import org.zarvik.stb.api.image.Resizer;

/**
 * An 8-bit sRGB RGBA resize through the safe API's split form, one split per thread on a fixed
 * pool, the input read in place: into a new {@link Image} that is closed again, as a caller who
 * keeps no output does, or into one direct buffer reused from call to call ({@code resizeInto}).
 */
final class ApiResize implements ThreadedResize, AutoCloseable {
    private final ByteBuffer input;
    private final ByteBuffer output;
    private final int inputW, inputH, outputW, outputH;
    private final ExecutorService pool;
    private final int poolSize;

    /** {@code output} null: a new image per resize. */
    ApiResize(ByteBuffer input, int inputW, int inputH, ByteBuffer output, int outputW, int outputH, int maxThreads) {
        this.input = input;
        this.output = output;
        this.inputW = inputW;
        this.inputH = inputH;
        this.outputW = outputW;
        this.outputH = outputH;
        this.poolSize = maxThreads;
        this.pool = Executors.newFixedThreadPool(maxThreads, job -> {
            Thread thread = new Thread(job, "api-resize");
            thread.setDaemon(true);
            return thread;
        });
    }

    @Override
    public void resize(int threads) {
        if (threads < 1 || threads > poolSize) {
            throw new IllegalArgumentException("threads " + threads + " outside 1.." + poolSize);
        }
        Resizer resizer = Resizer.standard();
        if (output != null) {
            resizer.resizeInto(input, inputW, inputH, 4 * inputW, PixelLayout.RGBA, ResizeDataType.UINT8_SRGB, output,
                    outputW, outputH, 4 * outputW, pool, threads);
            return;
        }
        try (Image resized = resizer.resize(input, inputW, inputH, 4 * inputW, PixelLayout.RGBA,
                ResizeDataType.UINT8_SRGB, outputW, outputH, pool, threads)) {
            if (resized.width() != outputW) {
                throw new IllegalStateException("resized to " + resized.width() + " columns");
            }
        }
    }

    @Override
    public void close() {
        pool.shutdownNow();
    }
}

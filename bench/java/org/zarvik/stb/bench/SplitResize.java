package org.zarvik.stb.bench;

import static org.zarvik.stb.STBImageResize.STBIR_RGBA;
import static org.zarvik.stb.STBImageResize.STBIR_TYPE_UINT8_SRGB;
import static org.zarvik.stb.STBImageResize.nstbir_build_samplers_with_splits;
import static org.zarvik.stb.STBImageResize.nstbir_free_samplers;
import static org.zarvik.stb.STBImageResize.nstbir_resize_extended_split;
import static org.zarvik.stb.STBImageResize.nstbir_resize_init;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.host.Layouts;

/**
 * An 8-bit sRGB RGBA resize through the extended pipeline's raw natives: each resize initialises
 * the record, builds samplers with one split per thread, resizes split {@code i} on pool thread
 * {@code i} and frees the samplers, so that the build (done once, on the calling thread) is part
 * of what is measured, as it is for a caller.
 */
final class SplitResize implements ThreadedResize, AutoCloseable {
    private final long record = NativeMemory.calloc(Layouts.StbirResize.SIZEOF);
    private final long input, output;
    private final int inputW, inputH, outputW, outputH;
    private final ExecutorService pool;
    private final int poolSize;

    SplitResize(long input, int inputW, int inputH, long output, int outputW, int outputH, int maxThreads) {
        this.input = input;
        this.inputW = inputW;
        this.inputH = inputH;
        this.output = output;
        this.outputW = outputW;
        this.outputH = outputH;
        this.poolSize = maxThreads;
        this.pool = Executors.newFixedThreadPool(maxThreads, job -> {
            Thread thread = new Thread(job, "split-resize");
            thread.setDaemon(true);
            return thread;
        });
    }

    @Override
    public void resize(int threads) throws Exception {
        if (threads < 1 || threads > poolSize) {
            throw new IllegalArgumentException("threads " + threads + " outside 1.." + poolSize);
        }
        nstbir_resize_init(record, input, inputW, inputH, 0, output, outputW, outputH, 0, STBIR_RGBA,
                STBIR_TYPE_UINT8_SRGB);
        // stb may make fewer splits than asked for (never more than output rows).
        int splits = nstbir_build_samplers_with_splits(record, threads);
        if (splits < 1) {
            throw new IllegalStateException("building samplers for " + threads + " splits failed");
        }
        try {
            List<Future<Integer>> parts = new ArrayList<>(splits);
            for (int i = 0; i < splits; i++) {
                int split = i;
                parts.add(pool.submit(() -> nstbir_resize_extended_split(record, split, 1)));
            }
            for (Future<Integer> part : parts) {
                if (part.get() != 1) {
                    throw new IllegalStateException("a split resize failed");
                }
            }
        } finally {
            nstbir_free_samplers(record);
        }
    }

    @Override
    public void close() {
        pool.shutdownNow();
        NativeMemory.free(record);
    }
}

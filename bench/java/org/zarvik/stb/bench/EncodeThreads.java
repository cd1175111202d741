package org.zarvik.stb.bench;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import org.zarvik.stb.api.image.ImageWriter;
import org.zarvik.stb.api.image.PixelData;

/**
 * A fixed amount of PNG encodes through {@link ImageWriter}, shared out over 1 to 8 threads: with
 * one set of options for all (which the writer's option gate lets run together), or with two sets
 * taken in turns by the threads (which the gate runs one set at a time).
 */
final class EncodeThreads implements AutoCloseable {
    private final ExecutorService pool;
    private final PixelData pixels;
    private final int encodes;

    EncodeThreads(PixelData pixels, int encodes, int maxThreads) {
        this.pixels = pixels;
        this.encodes = encodes;
        this.pool = Executors.newFixedThreadPool(maxThreads, job -> {
            Thread thread = new Thread(job, "api-encode");
            thread.setDaemon(true);
            return thread;
        });
    }

    /** All the encodes on {@code threads} threads, thread i with {@code writers[i % writers.length]}. */
    void run(int threads, ImageWriter... writers) {
        List<Future<?>> parts = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            ImageWriter writer = writers[t % writers.length];
            int share = encodes / threads + (t < encodes % threads ? 1 : 0);
            parts.add(pool.submit(() -> {
                for (int i = 0; i < share; i++) {
                    writer.encode(pixels);
                }
            }));
        }
        try {
            for (Future<?> part : parts) {
                part.get();
            }
        } catch (Exception e) {
            throw new IllegalStateException(e);
        }
    }

    @Override
    public void close() {
        pool.shutdownNow();
    }
}

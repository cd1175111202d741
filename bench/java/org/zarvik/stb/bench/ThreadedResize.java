package org.zarvik.stb.bench;

/**
 * One resize of a fixed input into a fixed output, run on a given number of threads. The
 * threaded-resize rows time an implementation at each thread count against itself on one thread:
 * today {@link SplitResize} over the raw natives, and whatever other implementation a row is given.
 */
@FunctionalInterface
interface ThreadedResize {
    /** Resizes once on {@code threads} threads and returns when all of them are done. */
    void resize(int threads) throws Exception;
}

package org.zarvik.stb.api.image;

import java.lang.ref.Reference;
import java.nio.ByteBuffer;
import java.nio.ReadOnlyBufferException;
import java.util.Objects;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.Executor;
import java.util.concurrent.RejectedExecutionException;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicIntegerArray;
import org.zarvik.stb.STBImageResize;
import org.zarvik.stb.api.Allocator;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.internal.Checks;
import org.zarvik.stb.api.internal.MappedMemory;
import org.zarvik.stb.api.internal.NativeBuffer;
import org.zarvik.stb.host.Memory;
import org.zarvik.stb.host.Layouts.StbirResize;

/**
 * Resizes images with stb_image_resize2: a whole image in one call, or split into row ranges
 * that run on several threads and give the same bytes as the one call; into a new {@link Image},
 * or into a direct buffer of the caller's ({@code resizeInto}), which saves a large output's
 * allocation and first-touch page faults on every call.
 *
 * <p>A resizer holds the filter, the edge mode and, for 8-bit images, whether values are sRGB or
 * linear. An {@link Image} is resized in its own layout (grey, grey-alpha, RGB or RGBA from its
 * channel count, alpha-weighted) and type, so the layout can never be wider than its pixels; a
 * buffer is resized in the layout and type the caller names, checked against the buffer's size.
 *
 * <p>Sizes: every input and output width and height is at most {@value #MAX_DIMENSION}, and the
 * output at most {@link Integer#MAX_VALUE} bytes. stb_image_resize2 keeps the sizes of its filter
 * tables and working buffers in ints, and refuses (as an {@link StbException}) a resize for which
 * one of them would pass 2 GiB, such as a very tall output of few rows' width.
 *
 * <p>Thread safety: immutable; any number of threads may resize with one resizer at once.
 */
public final class Resizer {
    /** The largest width or height of an input or output: 16,777,216, stb_image's own limit. */
    public static final int MAX_DIMENSION = 1 << 24;

    private static final Resizer STANDARD = new Resizer(ResizeFilter.DEFAULT, EdgeMode.CLAMP,
            ResizeDataType.UINT8_SRGB);

    private final ResizeFilter filter;
    private final EdgeMode edge;
    private final ResizeDataType uint8Type;

    private Resizer(ResizeFilter filter, EdgeMode edge, ResizeDataType uint8Type) {
        this.filter = filter;
        this.edge = edge;
        this.uint8Type = uint8Type;
    }

    /**
     * stb's defaults: {@link ResizeFilter#DEFAULT}, {@link EdgeMode#CLAMP}, 8-bit images as sRGB.
     *
     * @return the standard resizer
     */
    public static Resizer standard() {
        return STANDARD;
    }

    /**
     * A resizer like this one with another filter (for both axes).
     *
     * @param filter the filter
     * @return the new resizer
     * @throws NullPointerException if {@code filter} is null
     */
    public Resizer withFilter(ResizeFilter filter) {
        return new Resizer(Objects.requireNonNull(filter, "filter"), edge, uint8Type);
    }

    /**
     * A resizer like this one with another edge mode (for both axes).
     *
     * @param edge the edge mode
     * @return the new resizer
     * @throws NullPointerException if {@code edge} is null
     */
    public Resizer withEdgeMode(EdgeMode edge) {
        return new Resizer(filter, Objects.requireNonNull(edge, "edge"), uint8Type);
    }

    /**
     * A resizer like this one that reads 8-bit {@link Image}s as the given 8-bit type.
     *
     * @param type {@link ResizeDataType#UINT8_SRGB}, {@link ResizeDataType#UINT8_SRGB_ALPHA} or
     *     {@link ResizeDataType#UINT8_LINEAR}
     * @return the new resizer
     * @throws NullPointerException if {@code type} is null
     * @throws IllegalArgumentException if {@code type} is not an 8-bit type
     */
    public Resizer withUint8Type(ResizeDataType type) {
        Objects.requireNonNull(type, "type");
        if (type.pixelType() != PixelType.UINT8) {
            throw new IllegalArgumentException("type " + type + " is not an 8-bit type");
        }
        return new Resizer(filter, edge, type);
    }

    /**
     * The filter.
     *
     * @return the filter
     */
    public ResizeFilter filter() {
        return filter;
    }

    /**
     * The edge mode.
     *
     * @return the edge mode
     */
    public EdgeMode edgeMode() {
        return edge;
    }

    // ---- One call --------------------------------------------------------------------------

    /**
     * Resizes an image in one call on the calling thread.
     *
     * @param image the image, left open
     * @param width the new width, 1 to {@value #MAX_DIMENSION}
     * @param height the new height, 1 to {@value #MAX_DIMENSION}
     * @return the resized image, of the same channels and type, to be closed
     * @throws NullPointerException if {@code image} is null
     * @throws IllegalArgumentException if a size is out of range
     * @throws IllegalStateException if the image is closed
     * @throws StbException if stb fails (out of memory)
     */
    public Image resize(Image image, int width, int height) {
        try (Input input = Input.of(image, this)) {
            return resizeOneCall(input, width, height);
        }
    }

    /**
     * Resizes pixels held in a buffer, from its position (which is not changed), in one call.
     *
     * @param pixels the input; a direct buffer of more than 4 MiB outside any file mapping is read
     *     in place, any other buffer copied through Java first
     * @param width input width, 1 to {@value #MAX_DIMENSION}
     * @param height input height, 1 to {@value #MAX_DIMENSION}
     * @param strideBytes distance between input rows, at least width × channels × value size
     * @param layout the channels of each pixel
     * @param type the type of each value
     * @param newWidth the new width, 1 to {@value #MAX_DIMENSION}
     * @param newHeight the new height, 1 to {@value #MAX_DIMENSION}
     * @return the resized image, packed, in the same layout and type, to be closed
     * @throws NullPointerException if an object argument is null
     * @throws IllegalArgumentException if a size is out of range or the buffer is too short
     * @throws StbException if stb fails (out of memory)
     */
    public Image resize(ByteBuffer pixels, int width, int height, int strideBytes, PixelLayout layout,
            ResizeDataType type, int newWidth, int newHeight) {
        try (Input input = Input.of(pixels, width, height, strideBytes, layout, type)) {
            return resizeOneCall(input, newWidth, newHeight);
        }
    }

    private Image resizeOneCall(Input in, int width, int height) {
        long bytes = outputBytes(in, width, height);
        Allocator.ensureInstalled();
        long out = STBImageResize.nstbir_resize(in.address, in.width, in.height, in.strideBytes, 0, width, height, 0,
                in.layout.value, in.type.value, edge.value, filter.value);
        if (out == 0) {
            throw new StbException("stb_image_resize2 could not resize " + in.width + " x " + in.height + " to "
                    + width + " x " + height + ": out of memory for the " + bytes + " output bytes, or one of its"
                    + " filter tables or working buffers would pass 2 GiB");
        }
        return in.result(out, Image.Release.STB, width, height);
    }

    // ---- Split over threads ----------------------------------------------------------------

    /**
     * Resizes an image in {@code splits} row ranges run as tasks on an executor; the result is the
     * same, byte for byte, as {@link #resize(Image, int, int)}. The call returns when every task
     * has run; stb may use fewer splits than asked (at least four output rows each).
     *
     * @param image the image, left open and not to be closed until this returns
     * @param width the new width, 1 to {@value #MAX_DIMENSION}
     * @param height the new height, 1 to {@value #MAX_DIMENSION}
     * @param executor runs the tasks; the calling thread runs every task it rejects, drops or has
     *     not started once all are submitted, and any other
     *     exception it throws stops the submitting and is rethrown once the tasks it took have run
     * @param splits the number of row ranges wanted, 1 to 1024
     * @return the resized image, to be closed
     * @throws NullPointerException if {@code image} or {@code executor} is null
     * @throws IllegalArgumentException if a size or {@code splits} is out of range
     * @throws IllegalStateException if the image is closed
     * @throws StbException if stb fails (out of memory)
     */
    public Image resize(Image image, int width, int height, Executor executor, int splits) {
        Objects.requireNonNull(executor, "executor");
        Checks.range("splits", splits, 1, 1024);
        try (Input input = Input.of(image, this)) {
            return resizeSplit(input, width, height, executor, splits, false);
        }
    }

    /**
     * Resizes an image on {@code threads} threads (the calling one and new ones, which end before
     * this returns); the same bytes as {@link #resize(Image, int, int)}.
     *
     * @param image the image, left open
     * @param width the new width, 1 to {@value #MAX_DIMENSION}
     * @param height the new height, 1 to {@value #MAX_DIMENSION}
     * @param threads 1 to 256
     * @return the resized image, to be closed
     * @throws NullPointerException if {@code image} is null
     * @throws IllegalArgumentException if a size or {@code threads} is out of range
     * @throws IllegalStateException if the image is closed
     * @throws StbException if stb fails (out of memory)
     */
    public Image resize(Image image, int width, int height, int threads) {
        Checks.range("threads", threads, 1, 256);
        try (Input input = Input.of(image, this)) {
            return resizeSplit(input, width, height, NEW_THREADS, threads, true);
        }
    }

    /** Starts a thread per task: with the calling thread running the last split, one per thread asked for. */
    static final Executor NEW_THREADS = task -> {
        Thread thread = new Thread(task, "stb-resize");
        thread.setDaemon(true);
        thread.start();
    };

    /**
     * Resizes pixels held in a buffer in row ranges on an executor, as
     * {@link #resize(Image, int, int, Executor, int)} does for an image.
     *
     * @param pixels the input; a direct buffer of more than 4 MiB outside any file mapping is read
     *     in place, any other buffer copied through Java first
     * @param width input width, 1 to {@value #MAX_DIMENSION}
     * @param height input height, 1 to {@value #MAX_DIMENSION}
     * @param strideBytes distance between input rows, at least width × channels × value size
     * @param layout the channels of each pixel
     * @param type the type of each value
     * @param newWidth the new width, 1 to {@value #MAX_DIMENSION}
     * @param newHeight the new height, 1 to {@value #MAX_DIMENSION}
     * @param executor runs the tasks; the calling thread runs every task it rejects, drops or has
     *     not started once all are submitted, and any other
     *     exception it throws stops the submitting and is rethrown once the tasks it took have run
     * @param splits the number of row ranges wanted, 1 to 1024
     * @return the resized image, packed, to be closed
     * @throws NullPointerException if an object argument is null
     * @throws IllegalArgumentException if a size or {@code splits} is out of range or the buffer is too short
     * @throws StbException if stb fails (out of memory)
     */
    public Image resize(ByteBuffer pixels, int width, int height, int strideBytes, PixelLayout layout,
            ResizeDataType type, int newWidth, int newHeight, Executor executor, int splits) {
        Objects.requireNonNull(executor, "executor");
        Checks.range("splits", splits, 1, 1024);
        try (Input input = Input.of(pixels, width, height, strideBytes, layout, type)) {
            return resizeSplit(input, newWidth, newHeight, executor, splits, false);
        }
    }

    // ---- Into a caller's buffer --------------------------------------------------------------

    /**
     * Resizes pixels held in a buffer into a direct buffer of the caller's, in one call on the
     * calling thread. Nothing is allocated for the result, so a caller that resizes again and again
     * can reuse one output: the fresh memory of a new image costs the kernel's page faults on its
     * first write, which for large images can take as long as a fifth of the resize and do not
     * spread well over threads. Neither buffer's position is changed.
     *
     * @param pixels the input; a direct buffer of more than 4 MiB outside any file mapping is read
     *     in place, any other buffer copied through Java first
     * @param width input width, 1 to {@value #MAX_DIMENSION}
     * @param height input height, 1 to {@value #MAX_DIMENSION}
     * @param strideBytes distance between input rows, at least width × channels × value size
     * @param layout the channels of each pixel, in and out
     * @param type the type of each value, in and out
     * @param destination a direct, writable buffer with room from its position for
     *     {@code (newHeight - 1) × destinationStrideBytes + newWidth × channels × value size}
     *     bytes, not overlapping the input; one of more than 4 MiB outside any file mapping is
     *     written in place, any other through Java after the resize
     * @param newWidth the new width, 1 to {@value #MAX_DIMENSION}
     * @param newHeight the new height, 1 to {@value #MAX_DIMENSION}
     * @param destinationStrideBytes distance between output rows, at least newWidth × channels × value size
     * @throws NullPointerException if an object argument is null
     * @throws IllegalArgumentException if a size is out of range, a buffer is too short, or the
     *     destination is a heap buffer or overlaps the input
     * @throws java.nio.ReadOnlyBufferException if the destination is read-only
     * @throws IllegalStateException if a buffer's memory faults (a truncated mapped file)
     * @throws StbException if stb fails (out of memory)
     */
    public void resizeInto(ByteBuffer pixels, int width, int height, int strideBytes, PixelLayout layout,
            ResizeDataType type, ByteBuffer destination, int newWidth, int newHeight, int destinationStrideBytes) {
        try (Input input = Input.of(pixels, width, height, strideBytes, layout, type);
                Output output = Output.of(input, destination, newWidth, newHeight, destinationStrideBytes)) {
            Allocator.ensureInstalled();
            if (STBImageResize.nstbir_resize(input.address, input.width, input.height, input.strideBytes,
                    output.address, newWidth, newHeight, output.strideBytes, input.layout.value, input.type.value,
                    edge.value, filter.value) == 0) {
                throw new StbException("stb_image_resize2 could not resize " + width + " x " + height + " to "
                        + newWidth + " x " + newHeight + ": out of memory, or one of its filter tables or working"
                        + " buffers would pass 2 GiB");
            }
            output.finish();
        } finally {
            Reference.reachabilityFence(destination);
        }
    }

    /**
     * Resizes pixels held in a buffer into a direct buffer of the caller's, in row ranges run as
     * tasks on an executor, as {@link #resize(ByteBuffer, int, int, int, PixelLayout,
     * ResizeDataType, int, int, Executor, int)} does into a new image: the same bytes as
     * {@link #resizeInto(ByteBuffer, int, int, int, PixelLayout, ResizeDataType, ByteBuffer, int,
     * int, int)}. Neither buffer's position is changed.
     *
     * @param pixels the input; a direct buffer of more than 4 MiB outside any file mapping is read
     *     in place, any other buffer copied through Java first
     * @param width input width, 1 to {@value #MAX_DIMENSION}
     * @param height input height, 1 to {@value #MAX_DIMENSION}
     * @param strideBytes distance between input rows, at least width × channels × value size
     * @param layout the channels of each pixel, in and out
     * @param type the type of each value, in and out
     * @param destination a direct, writable buffer with room for the output from its position,
     *     not overlapping the input, and not used by anyone else until this returns; written as
     *     {@link #resizeInto(ByteBuffer, int, int, int, PixelLayout, ResizeDataType, ByteBuffer, int,
     *     int, int)} writes it
     * @param newWidth the new width, 1 to {@value #MAX_DIMENSION}
     * @param newHeight the new height, 1 to {@value #MAX_DIMENSION}
     * @param destinationStrideBytes distance between output rows, at least newWidth × channels × value size
     * @param executor runs the tasks; the calling thread runs every task it rejects, drops or has
     *     not started once all are submitted, and any other
     *     exception it throws stops the submitting and is rethrown once the tasks it took have run
     * @param splits the number of row ranges wanted, 1 to 1024
     * @throws NullPointerException if an object argument is null
     * @throws IllegalArgumentException if a size or {@code splits} is out of range, a buffer is
     *     too short, or the destination is a heap buffer or overlaps the input
     * @throws java.nio.ReadOnlyBufferException if the destination is read-only
     * @throws IllegalStateException if a buffer's memory faults (a truncated mapped file)
     * @throws StbException if stb fails (out of memory)
     */
    public void resizeInto(ByteBuffer pixels, int width, int height, int strideBytes, PixelLayout layout,
            ResizeDataType type, ByteBuffer destination, int newWidth, int newHeight, int destinationStrideBytes,
            Executor executor, int splits) {
        Objects.requireNonNull(executor, "executor");
        Checks.range("splits", splits, 1, 1024);
        try (Input input = Input.of(pixels, width, height, strideBytes, layout, type);
                Output output = Output.of(input, destination, newWidth, newHeight, destinationStrideBytes)) {
            Allocator.ensureInstalled();
            resizeSplit(input, output.address, newWidth, newHeight, output.strideBytes, executor, splits, false);
            output.finish();
        } finally {
            Reference.reachabilityFence(destination);
        }
    }

    /** Where a resize of {@code in} writes into {@code destination}, once every size is checked. */
    private static long destinationAddress(Input in, ByteBuffer destination, int width, int height, int strideBytes) {
        Objects.requireNonNull(destination, "destination");
        Checks.range("newWidth", width, 1, MAX_DIMENSION);
        Checks.range("newHeight", height, 1, MAX_DIMENSION);
        long row = (long) width * in.layout.channels() * in.type.pixelType().bytes();
        if (strideBytes < row) {
            throw new IllegalArgumentException("destinationStrideBytes " + strideBytes + " is smaller than a row of "
                    + width + " " + in.layout + " pixels of " + in.type + " = " + row + " bytes");
        }
        if (destination.isReadOnly()) {
            throw new ReadOnlyBufferException();
        }
        long base = destination.isDirect() ? Memory.address(destination) : 0;
        if (base == 0) {
            throw new IllegalArgumentException("destination is a heap buffer; stb writes into a direct buffer only");
        }
        long needed = (long) (height - 1) * strideBytes + row;
        if (destination.remaining() < needed) {
            throw new IllegalArgumentException("destination holds " + destination.remaining() + " bytes; " + width
                    + " x " + height + " " + in.layout + " pixels of " + in.type + " at a stride of " + strideBytes
                    + " need " + needed);
        }
        long out = base + destination.position();
        if (out < in.callerAddress + in.bytes && in.callerAddress < out + needed) {
            throw new IllegalArgumentException("destination overlaps the input pixels: stb would read what it writes");
        }
        return out;
    }

    private Image resizeSplit(Input in, int width, int height, Executor executor, int wanted, boolean callerRuns) {
        long bytes = outputBytes(in, width, height);
        Allocator.ensureInstalled();
        long out = Memory.malloc(Math.max(1, bytes));
        if (out == 0) {
            throw new OutOfMemoryError("no native memory for " + bytes + " resized bytes");
        }
        Image result = in.result(out, Image.Release.LIBC, width, height);
        try {
            resizeSplit(in, out, width, height, 0, executor, wanted, callerRuns);
            return result;
        } catch (RuntimeException | Error e) {
            result.close();
            throw e;
        }
    }

    private void resizeSplit(Input in, long out, int width, int height, int outStride, Executor executor, int wanted,
            boolean callerRuns) {
        try (NativeBuffer record = NativeBuffer.allocate(StbirResize.SIZEOF)) {
            long r = record.address();
            STBImageResize.nstbir_resize_init(r, in.address, in.width, in.height, in.strideBytes, out, width, height,
                    outStride, in.layout.value, in.type.value);
            STBImageResize.nstbir_set_edgemodes(r, edge.value, edge.value);
            STBImageResize.nstbir_set_filters(r, filter.value, filter.value);
            int splits = STBImageResize.nstbir_build_samplers_with_splits(r, wanted);
            if (splits <= 0) {
                throw new StbException("stb_image_resize2 could not build samplers for " + in.width + " x "
                        + in.height + " to " + width + " x " + height + ": out of memory, or one of its filter"
                        + " tables or working buffers would pass 2 GiB");
            }
            try {
                runSplits(r, splits, splits, executor, callerRuns);
            } finally {
                STBImageResize.nstbir_free_samplers(r);
            }
        }
    }

    /**
     * Runs every split once and waits for all, uninterruptibly: they use the record until done.
     * Each split is claimed once, by a worker that starts it or by the calling thread, which after
     * submitting runs every split no worker has started: an executor that drops, queues or rejects
     * tasks then costs time, never completion, and a task that starts after this returned does
     * nothing. An executor that throws stops the submitting, and is rethrown once the splits
     * workers started have run. With {@code callerRuns}, the calling thread runs the last split
     * itself instead of submitting it. The splits are shared out in order among at most
     * {@code tasks} tasks, each a run of splits. Also the runner of {@link ResizePlan}'s split resizes.
     */
    static void runSplits(long record, int splits, int tasks, Executor executor, boolean callerRuns) {
        int perTask = (splits + tasks - 1) / tasks;
        int taskCount = (splits + perTask - 1) / perTask;
        AtomicIntegerArray claimed = new AtomicIntegerArray(taskCount);
        CountDownLatch done = new CountDownLatch(taskCount);
        AtomicBoolean failed = new AtomicBoolean();
        Throwable refused = null;
        int submitted = callerRuns ? taskCount - 1 : taskCount;
        for (int i = 0; i < submitted && refused == null; i++) {
            int task = i;
            Runnable run = () -> runClaimed(record, task, perTask, splits, claimed, done, failed);
            try {
                executor.execute(run);
            } catch (RejectedExecutionException e) {
                // the calling thread takes it below
            } catch (RuntimeException | Error e) { // a thread that cannot start, too
                refused = e;
            }
        }
        for (int task = taskCount - 1; task >= 0; task--) {
            if (refused == null) {
                runClaimed(record, task, perTask, splits, claimed, done, failed);
            } else if (claimed.compareAndSet(task, 0, 1)) {
                done.countDown(); // never run: the call fails
            }
        }
        boolean interrupted = false;
        while (true) {
            try {
                done.await();
                break;
            } catch (InterruptedException e) {
                interrupted = true;
            }
        }
        if (interrupted) {
            Thread.currentThread().interrupt();
        }
        if (refused instanceof RuntimeException) {
            throw (RuntimeException) refused;
        }
        if (refused != null) {
            throw (Error) refused;
        }
        if (failed.get()) {
            throw new StbException("stb_image_resize2 failed on a split of the resize");
        }
    }

    /** Runs a task's splits unless another thread has claimed them. */
    private static void runClaimed(long record, int task, int perTask, int splits, AtomicIntegerArray claimed,
            CountDownLatch done, AtomicBoolean failed) {
        if (!claimed.compareAndSet(task, 0, 1)) {
            return;
        }
        int first = task * perTask;
        try {
            if (STBImageResize.nstbir_resize_extended_split(record, first, Math.min(perTask, splits - first)) == 0) {
                failed.set(true);
            }
        } finally {
            done.countDown();
        }
    }

    private static long outputBytes(Input in, int width, int height) {
        Checks.range("width", width, 1, MAX_DIMENSION);
        Checks.range("height", height, 1, MAX_DIMENSION);
        return Checks.product("resized bytes of " + width + " x " + height + " x " + in.layout.channels()
                + " channels", Integer.MAX_VALUE, width, height, in.layout.channels(), in.type.pixelType().bytes());
    }

    // ---- Outputs -------------------------------------------------------------------------

    /**
     * Where stb writes a resize's rows for a destination buffer: the buffer itself when stb may
     * write it in place, else a packed native block that {@link #finish} copies out through Java
     * (a buffer mapped from a file that is truncated would fault inside stb). Also {@link ResizePlan}'s.
     */
    static final class Output implements AutoCloseable {
        /** Where stb writes the first row. */
        final long address;
        /** Distance between the rows stb writes. */
        final int strideBytes;
        private final ByteBuffer destination;
        private final int index;
        private final int destinationStride;
        private final int rows;
        private final int rowBytes;
        private final NativeBuffer packed;

        private Output(ByteBuffer destination, int index, int destinationStride, int rows, int rowBytes) {
            this.destination = destination;
            this.index = index;
            this.destinationStride = destinationStride;
            this.rows = rows;
            this.rowBytes = rowBytes;
            long first = Memory.address(destination) + index;
            if (MappedMemory.usableInPlace(first, (long) (rows - 1) * destinationStride + rowBytes)) {
                packed = null;
                address = first;
                strideBytes = destinationStride;
            } else {
                packed = NativeBuffer.allocate((long) rows * rowBytes);
                address = packed.address();
                strideBytes = rowBytes;
            }
        }

        /** The whole output of a resize of {@code in}, once {@link #destinationAddress} has checked it. */
        static Output of(Input in, ByteBuffer destination, int width, int height, int strideBytes) {
            destinationAddress(in, destination, width, height, strideBytes);
            return rows(destination, 0, height, (int) ((long) width * in.layout.channels()
                    * in.type.pixelType().bytes()), strideBytes);
        }

        /**
         * {@code rows} rows of {@code rowBytes} in a checked direct destination, the first
         * {@code offset} bytes past its position.
         */
        static Output rows(ByteBuffer destination, long offset, int rows, int rowBytes, int strideBytes) {
            return new Output(destination, Math.toIntExact(destination.position() + offset), strideBytes, rows,
                    rowBytes);
        }

        /** Copies the rows out to the destination when stb did not write them there. */
        void finish() {
            if (packed != null) {
                MappedMemory.copyRows("destination", destination, index, destinationStride, packed.address(), rows,
                        rowBytes);
            }
        }

        @Override
        public void close() {
            if (packed != null) {
                packed.close();
            }
        }
    }

    // ---- Inputs --------------------------------------------------------------------------

    /** Input pixels at a native address for one resize; also {@link ResizePlan}'s. */
    static final class Input implements AutoCloseable {
        final long address;
        final int width;
        final int height;
        final int strideBytes;
        final PixelLayout layout;
        final ResizeDataType type;
        /** The bytes the input spans, first row to the end of the last. */
        final long bytes;
        /** Where the caller's pixels are (a direct buffer copied through Java, or {@link #address}): what an output must not overlap. */
        final long callerAddress;
        private final NativeBuffer owned;
        private final Object keepAlive;

        private Input(long address, int width, int height, int strideBytes, PixelLayout layout, ResizeDataType type,
                NativeBuffer owned, Object keepAlive) {
            this(address, address, width, height, strideBytes, layout, type, owned, keepAlive);
        }

        private Input(long address, long callerAddress, int width, int height, int strideBytes, PixelLayout layout,
                ResizeDataType type, NativeBuffer owned, Object keepAlive) {
            this.address = address;
            this.callerAddress = callerAddress;
            this.width = width;
            this.height = height;
            this.strideBytes = strideBytes;
            this.layout = layout;
            this.type = type;
            this.bytes = (long) (height - 1) * strideBytes + (long) width * layout.channels() * type.pixelType().bytes();
            this.owned = owned;
            this.keepAlive = keepAlive;
        }

        static Input of(Image image, Resizer resizer) {
            Objects.requireNonNull(image, "image");
            ResizeDataType type;
            switch (image.type()) {
                case UINT8:
                    type = resizer.uint8Type;
                    break;
                case UINT16:
                    type = ResizeDataType.UINT16;
                    break;
                case HALF_FLOAT:
                    type = ResizeDataType.HALF_FLOAT;
                    break;
                default:
                    type = ResizeDataType.FLOAT;
                    break;
            }
            return of(image, PixelLayout.forChannels(image.channels()), type);
        }

        /** An image's pixels read in the given layout and type (a resize plan's). */
        static Input of(Image image, PixelLayout layout, ResizeDataType type) {
            long address = image.acquire(); // released by close: the image cannot be freed under the resize
            return new Input(address, image.width(), image.height(), image.rowBytes(), layout, type, null, image);
        }

        static Input of(ByteBuffer pixels, int width, int height, int strideBytes, PixelLayout layout,
                ResizeDataType type) {
            Objects.requireNonNull(pixels, "pixels");
            Objects.requireNonNull(layout, "layout");
            Objects.requireNonNull(type, "type");
            Checks.range("width", width, 1, MAX_DIMENSION);
            Checks.range("height", height, 1, MAX_DIMENSION);
            long row = (long) width * layout.channels() * type.pixelType().bytes();
            if (strideBytes < row) {
                throw new IllegalArgumentException("strideBytes " + strideBytes + " is smaller than a row of "
                        + width + " " + layout + " pixels of " + type + " = " + row + " bytes");
            }
            long needed = (long) (height - 1) * strideBytes + row;
            if (pixels.remaining() < needed) {
                throw new IllegalArgumentException("pixels holds " + pixels.remaining() + " bytes; " + width + " x "
                        + height + " " + layout + " pixels of " + type + " at a stride of " + strideBytes
                        + " need " + needed);
            }
            long caller = 0;
            if (pixels.isDirect()) {
                long base = Memory.address(pixels);
                if (base != 0 && MappedMemory.usableInPlace(base + pixels.position(), needed)) {
                    return new Input(base + pixels.position(), width, height, strideBytes, layout, type, null,
                            pixels);
                }
                caller = base == 0 ? 0 : base + pixels.position();
            }
            NativeBuffer copy = NativeBuffer.allocate(needed);
            try {
                MappedMemory.copy("pixels", copy.view(0, needed), pixels, pixels.position(), (int) needed);
            } catch (RuntimeException e) {
                copy.close();
                throw e;
            }
            return new Input(copy.address(), caller != 0 ? caller : copy.address(), width, height, strideBytes, layout,
                    type, copy, null);
        }

        Image result(long address, Image.Release release, int width, int height) {
            return new Image(address, release, width, height, layout.channels(), layout.channels(),
                    type.pixelType());
        }

        @Override
        public void close() {
            if (owned != null) {
                owned.close();
            }
            if (keepAlive instanceof Image) {
                ((Image) keepAlive).release();
            }
            Reference.reachabilityFence(keepAlive);
        }
    }
}

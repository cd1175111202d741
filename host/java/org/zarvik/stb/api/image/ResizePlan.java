package org.zarvik.stb.api.image;

import java.lang.ref.Reference;
import java.nio.ByteBuffer;
import java.nio.ReadOnlyBufferException;
import java.util.ArrayDeque;
import java.util.Objects;
import java.util.concurrent.Executor;
import org.zarvik.stb.STBImageResize;
import org.zarvik.stb.api.Allocator;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.internal.Checks;
import org.zarvik.stb.api.internal.Lifetime;
import org.zarvik.stb.api.internal.NativeBuffer;
import org.zarvik.stb.host.Layouts.StbirResize;
import org.zarvik.stb.host.Memory;

/**
 * A resize planned once and run any number of times: stb_image_resize2's samplers (its filter
 * tables and working buffers) are built for one pair of sizes and layouts, and every resize of a
 * frame of that size reuses them, which saves their building on every call, the costly part of a
 * small or a repeated resize. Where {@link Resizer} is the short form (one filter, one edge mode,
 * one layout for both sides), a plan chooses each separately:
 *
 * <ul>
 *   <li>a filter and an edge mode per axis;
 *   <li>the input's and the output's pixel layout and data type (RGBA to BGRA, straight to
 *       premultiplied alpha, 8-bit sRGB to float, every layout stb has);
 *   <li>an input region in input pixels with sub-pixel precision (crop, zoom, pan); the filter
 *       reads the input's real pixels around the region, and the edge mode beyond the input's
 *       edges. The region may reach past the edges (a zoom-out with a border, a pan past an
 *       edge), up to {@value #MOST_SIZES_PAST} input sizes, as long as it overlaps the input: what
 *       lies past an edge is the input extended by that axis's edge mode. With the wrap edge, stb
 *       reaches one input size past an edge, filter included, and no further;
 *   <li>an output region, onto which the input region is resized; the other output pixels are
 *       not made ({@link Builder#tile} chooses both for one tile of a large output);
 *   <li>stb's alpha speed flag, which skips the care it takes with the colour of fully
 *       transparent pixels when both layouts have straight alpha.
 * </ul>
 *
 * <pre>{@code
 * try (ResizePlan plan = ResizePlan.builder(1920, 1080, 640, 360)
 *         .layouts(PixelLayout.RGBA, PixelLayout.BGRA_PM)
 *         .filters(ResizeFilter.MITCHELL, ResizeFilter.TRIANGLE)
 *         .splits(4)
 *         .build()) {
 *     for (ByteBuffer frame : frames) {
 *         plan.resizeInto(frame, 1920 * 4, texture, 640 * 4, executor);
 *     }
 * }
 * }</pre>
 *
 * <p>The output region is placed in an output of the planned size: {@code resizeInto} writes the
 * region's pixels at their place in the caller's buffer, which holds the whole output (rows from
 * the top, {@code strideBytes} apart) and keeps its other bytes; {@code resize} returns a new
 * image of the region's size only.
 *
 * <p>Splits: a plan built with {@link Builder#splits(int)} divides the output rows into that many
 * ranges (fewer when the region has under four rows a range); the forms with an executor or a
 * thread count run them at once and give the same bytes as the forms without, which run them one
 * after another on the calling thread.
 *
 * <p>Thread safety: a plan is immutable, and any number of threads may resize with it at once. A
 * set of samplers serves one resize at a time (stb keeps the buffer addresses in it), so a resize
 * takes an idle set or builds one, and gives it back afterwards; a plan keeps as many idle sets as
 * the machine has processors. {@link #close()} may be called from any thread, at any time, more
 * than once: the sets are freed at once, or once the last resize in flight has finished, and a
 * resize started after close throws {@link IllegalStateException}. A plan that is never closed
 * frees its sets once it is unreachable.
 */
public final class ResizePlan implements AutoCloseable {
    /** A region side may be this small a fraction of a pixel and no smaller. */
    private static final double SMALLEST_REGION = 1.0 / 4096;

    /** How many input sizes an input region may reach past either edge. */
    public static final int MOST_SIZES_PAST = 8;

    private final int inputWidth;
    private final int inputHeight;
    private final int outputWidth;
    private final int outputHeight;
    private final PixelLayout inputLayout;
    private final PixelLayout outputLayout;
    private final ResizeDataType inputType;
    private final ResizeDataType outputType;
    private final ResizeFilter horizontalFilter;
    private final ResizeFilter verticalFilter;
    private final EdgeMode horizontalEdge;
    private final EdgeMode verticalEdge;
    private final double regionS0;
    private final double regionT0;
    private final double regionS1;
    private final double regionT1;
    private final int outX;
    private final int outY;
    private final int outW;
    private final int outH;
    private final boolean fastAlpha;
    private final int wantedSplits;
    private final int splits;
    private final SamplerPool pool;
    private final Lifetime life;

    private ResizePlan(Builder b) {
        inputWidth = b.inputWidth;
        inputHeight = b.inputHeight;
        outputWidth = b.outputWidth;
        outputHeight = b.outputHeight;
        inputLayout = b.inputLayout;
        outputLayout = b.outputLayout;
        inputType = b.inputType;
        outputType = b.outputType;
        horizontalFilter = b.horizontalFilter;
        verticalFilter = b.verticalFilter;
        horizontalEdge = b.horizontalEdge;
        verticalEdge = b.verticalEdge;
        regionS0 = b.regionS0;
        regionT0 = b.regionT0;
        regionS1 = b.regionS1;
        regionT1 = b.regionT1;
        outX = b.outX;
        outY = b.outY;
        outW = b.outW;
        outH = b.outH;
        fastAlpha = b.fastAlpha;
        wantedSplits = b.splits;
        pool = new SamplerPool(Math.max(1, Runtime.getRuntime().availableProcessors()));
        // The first set is built now: a plan stb cannot build fails here, not at its first use.
        Samplers first = build();
        splits = first.splits;
        pool.idle.push(first);
        life = Lifetime.of(this, "resize plan", StbirResize.SIZEOF, pool);
    }

    /**
     * A builder for a plan from an input of one size to an output of another; by default both
     * sides {@link PixelLayout#RGBA} of {@link ResizeDataType#UINT8_SRGB}, stb's default filter,
     * {@link EdgeMode#CLAMP}, the whole input onto the whole output, one split.
     *
     * @param inputWidth 1 to {@value Resizer#MAX_DIMENSION}
     * @param inputHeight 1 to {@value Resizer#MAX_DIMENSION}
     * @param outputWidth 1 to {@value Resizer#MAX_DIMENSION}
     * @param outputHeight 1 to {@value Resizer#MAX_DIMENSION}
     * @return the builder
     * @throws IllegalArgumentException if a size is out of range
     */
    public static Builder builder(int inputWidth, int inputHeight, int outputWidth, int outputHeight) {
        return new Builder(inputWidth, inputHeight, outputWidth, outputHeight);
    }

    /**
     * The input width the plan resizes from.
     *
     * @return the width in pixels
     * @throws IllegalStateException after close
     */
    public int inputWidth() {
        life.ensureOpen();
        return inputWidth;
    }

    /**
     * The input height the plan resizes from.
     *
     * @return the height in pixels
     * @throws IllegalStateException after close
     */
    public int inputHeight() {
        life.ensureOpen();
        return inputHeight;
    }

    /**
     * The width of the whole output, in which the output region lies.
     *
     * @return the width in pixels
     * @throws IllegalStateException after close
     */
    public int outputWidth() {
        life.ensureOpen();
        return outputWidth;
    }

    /**
     * The height of the whole output, in which the output region lies.
     *
     * @return the height in pixels
     * @throws IllegalStateException after close
     */
    public int outputHeight() {
        life.ensureOpen();
        return outputHeight;
    }

    /**
     * The number of row ranges stb divided the output region into: at most the number asked for.
     *
     * @return 1 or more
     * @throws IllegalStateException after close
     */
    public int splits() {
        life.ensureOpen();
        return splits;
    }

    // ---- Resizes -------------------------------------------------------------------------

    /**
     * Resizes an image on the calling thread into a new image of the output region's size.
     *
     * @param image the input, left open: the plan's input size, channel count and value type
     * @return the output region's pixels, packed, to be closed
     * @throws NullPointerException if {@code image} is null
     * @throws IllegalArgumentException if the image does not fit the plan
     * @throws IllegalStateException if the plan or the image is closed, or the plan's output
     *     layout is not one an {@link Image} holds (grey, grey-alpha, RGB, RGBA, their premultiplied
     *     and independent-channel forms)
     * @throws StbException if stb fails
     */
    public Image resize(Image image) {
        return resize(image, null, 1);
    }

    /**
     * Resizes an image into a new image, the plan's splits run as tasks on an executor; the same
     * bytes as {@link #resize(Image)}.
     *
     * @param image the input, left open and not to be closed until this returns
     * @param executor runs the tasks; a task it rejects runs on the calling thread, and any other
     *     exception it throws stops the submitting and is rethrown once the tasks it took have run
     * @return the output region's pixels, to be closed
     * @throws NullPointerException if an argument is null
     * @throws IllegalArgumentException if the image does not fit the plan
     * @throws IllegalStateException as {@link #resize(Image)}
     * @throws StbException if stb fails
     */
    public Image resize(Image image, Executor executor) {
        return resize(image, Objects.requireNonNull(executor, "executor"), splits);
    }

    /**
     * Resizes an image into a new image on {@code threads} threads (the calling one and new ones,
     * which end before this returns), each running a run of the plan's splits; the same bytes as
     * {@link #resize(Image)}.
     *
     * @param image the input, left open
     * @param threads 1 to 256; more than {@link #splits()} use only that many
     * @return the output region's pixels, to be closed
     * @throws NullPointerException if {@code image} is null
     * @throws IllegalArgumentException if the image does not fit the plan or {@code threads} is out of range
     * @throws IllegalStateException as {@link #resize(Image)}
     * @throws StbException if stb fails
     */
    public Image resize(Image image, int threads) {
        Checks.range("threads", threads, 1, 256);
        return resize(image, threads == 1 ? null : Resizer.NEW_THREADS, threads);
    }

    /**
     * Resizes pixels held in a buffer, from its position (which is not changed), into a new image of
     * the output region's size, on the calling thread.
     *
     * @param pixels the input in the plan's input layout and type; a direct buffer is read in
     *     place, a heap buffer copied
     * @param strideBytes distance between input rows, at least a row's bytes
     * @return the output region's pixels, packed, to be closed
     * @throws NullPointerException if {@code pixels} is null
     * @throws IllegalArgumentException if the stride is too small or the buffer too short
     * @throws IllegalStateException as {@link #resize(Image)}
     * @throws StbException if stb fails
     */
    public Image resize(ByteBuffer pixels, int strideBytes) {
        try (Resizer.Input input = Resizer.Input.of(pixels, inputWidth, inputHeight, strideBytes, inputLayout,
                inputType)) {
            return resizeToImage(input, null, 1);
        }
    }

    /**
     * Resizes pixels held in a buffer into the caller's buffer, on the calling thread. Only the
     * output region's pixels are written, at their place in the whole output; nothing is allocated
     * but, for a heap input, its native copy. Neither buffer's position is changed.
     *
     * @param pixels the input in the plan's input layout and type; a direct buffer is read in
     *     place, a heap buffer copied
     * @param strideBytes distance between input rows, at least a row's bytes
     * @param destination a direct, writable buffer holding the whole output from its position, at
     *     least up to the output region's last pixel, not overlapping the input; written in place
     *     when the region spans more than 4 MiB outside any file mapping, else through Java after the resize
     * @param destinationStrideBytes distance between output rows, at least a whole output row's bytes
     * @throws NullPointerException if an argument is null
     * @throws IllegalArgumentException if a stride is too small, a buffer too short, or the
     *     destination a heap buffer or overlapping the input
     * @throws ReadOnlyBufferException if the destination is read-only
     * @throws IllegalStateException if the plan is closed, or a buffer's memory faults (a truncated mapped file)
     * @throws StbException if stb fails
     */
    public void resizeInto(ByteBuffer pixels, int strideBytes, ByteBuffer destination, int destinationStrideBytes) {
        resizeInto(pixels, strideBytes, destination, destinationStrideBytes, null, 1);
    }

    /**
     * Resizes pixels held in a buffer into the caller's buffer, the plan's splits run as tasks on
     * an executor; the same bytes as {@link #resizeInto(ByteBuffer, int, ByteBuffer, int)}.
     *
     * @param pixels the input, as for {@link #resizeInto(ByteBuffer, int, ByteBuffer, int)}
     * @param strideBytes distance between input rows
     * @param destination the whole output, as for {@link #resizeInto(ByteBuffer, int, ByteBuffer, int)},
     *     not used by anyone else until this returns
     * @param destinationStrideBytes distance between output rows
     * @param executor runs the tasks; a task it rejects runs on the calling thread, and any other
     *     exception it throws stops the submitting and is rethrown once the tasks it took have run
     * @throws NullPointerException if an argument is null
     * @throws IllegalArgumentException as {@link #resizeInto(ByteBuffer, int, ByteBuffer, int)}
     * @throws ReadOnlyBufferException if the destination is read-only
     * @throws IllegalStateException if the plan is closed, or a buffer's memory faults (a truncated mapped file)
     * @throws StbException if stb fails
     */
    public void resizeInto(ByteBuffer pixels, int strideBytes, ByteBuffer destination, int destinationStrideBytes,
            Executor executor) {
        resizeInto(pixels, strideBytes, destination, destinationStrideBytes,
                Objects.requireNonNull(executor, "executor"), splits);
    }

    private void resizeInto(ByteBuffer pixels, int strideBytes, ByteBuffer destination, int destinationStrideBytes,
            Executor executor, int tasks) {
        try (Resizer.Input input = Resizer.Input.of(pixels, inputWidth, inputHeight, strideBytes, inputLayout,
                inputType)) {
            destinationAddress(input, destination, destinationStrideBytes);
            long pixelBytes = (long) outputLayout.channels() * outputType.pixelType().bytes();
            try (Resizer.Output output = Resizer.Output.rows(destination, outY * (long) destinationStrideBytes
                    + outX * pixelBytes, outH, (int) (outW * pixelBytes), destinationStrideBytes)) {
                // stb writes the region at its place in the whole output
                run(input.address, input.strideBytes, output.address - outY * (long) output.strideBytes
                        - outX * pixelBytes, output.strideBytes, executor, tasks);
                output.finish();
            }
        } finally {
            Reference.reachabilityFence(destination);
        }
    }

    private Image resize(Image image, Executor executor, int tasks) {
        Objects.requireNonNull(image, "image");
        if (image.width() != inputWidth || image.height() != inputHeight || image.channels() != inputLayout.channels()
                || image.type() != inputType.pixelType()) {
            throw new IllegalArgumentException("image " + image + " does not fit the plan's input of " + inputWidth
                    + " x " + inputHeight + " " + inputLayout + " pixels of " + inputType);
        }
        try (Resizer.Input input = Resizer.Input.of(image, inputLayout, inputType)) {
            return resizeToImage(input, executor, tasks);
        }
    }

    private Image resizeToImage(Resizer.Input input, Executor executor, int tasks) {
        if (!imageHoldsOutputLayout()) {
            throw new IllegalStateException("the plan writes " + outputLayout + " pixels, which an Image does not"
                    + " hold (its channels are grey, grey-alpha, RGB or RGBA): resize into a buffer");
        }
        long pixelBytes = (long) outputLayout.channels() * outputType.pixelType().bytes();
        long bytes = Checks.product("resized bytes of the " + outW + " x " + outH + " output region",
                Integer.MAX_VALUE, outW, outH, pixelBytes);
        int stride = (int) (outW * pixelBytes);
        long block = Memory.malloc(Math.max(1, bytes));
        if (block == 0) {
            throw new OutOfMemoryError("no native memory for " + bytes + " resized bytes");
        }
        Image result = new Image(block, Image.Release.LIBC, outW, outH, outputLayout.channels(),
                outputLayout.channels(), outputType.pixelType());
        try {
            // stb writes the region at its place in the whole output: the block is that place.
            run(input.address, input.strideBytes, block - (long) outY * stride - outX * pixelBytes, stride, executor,
                    tasks);
            return result;
        } catch (RuntimeException | Error e) {
            result.close();
            throw e;
        }
    }

    private boolean imageHoldsOutputLayout() {
        switch (outputLayout) {
            case ONE_CHANNEL:
            case TWO_CHANNEL:
            case RA:
            case RA_PM:
            case RGB:
            case RGBA:
            case RGBA_PM:
            case FOUR_CHANNEL:
                return true;
            default:
                return false;
        }
    }

    /** Where the whole output starts in {@code destination}, once it is checked to hold the region. */
    private long destinationAddress(Resizer.Input input, ByteBuffer destination, int strideBytes) {
        Objects.requireNonNull(destination, "destination");
        long pixelBytes = (long) outputLayout.channels() * outputType.pixelType().bytes();
        long row = outputWidth * pixelBytes;
        if (strideBytes < row) {
            throw new IllegalArgumentException("destinationStrideBytes " + strideBytes + " is smaller than a row of "
                    + outputWidth + " " + outputLayout + " pixels of " + outputType + " = " + row + " bytes");
        }
        if (destination.isReadOnly()) {
            throw new ReadOnlyBufferException();
        }
        long base = destination.isDirect() ? Memory.address(destination) : 0;
        if (base == 0) {
            throw new IllegalArgumentException("destination is a heap buffer; stb writes into a direct buffer only");
        }
        long needed = (long) (outY + outH - 1) * strideBytes + (outX + outW) * pixelBytes;
        if (destination.remaining() < needed) {
            throw new IllegalArgumentException("destination holds " + destination.remaining() + " bytes; the output"
                    + " region " + outX + ", " + outY + ", " + outW + " x " + outH + " of " + outputLayout
                    + " pixels of " + outputType + " at a stride of " + strideBytes + " needs " + needed);
        }
        long out = base + destination.position();
        if (out < input.callerAddress + input.bytes && input.callerAddress < out + needed) {
            throw new IllegalArgumentException("destination overlaps the input pixels: stb would read what it writes");
        }
        return out;
    }

    /** One resize with a set of samplers of its own; splits on the executor, or all here when it is null. */
    private void run(long in, int inStride, long out, int outStride, Executor executor, int tasks) {
        life.acquire();
        Samplers set;
        try {
            set = take();
        } catch (RuntimeException | Error e) {
            life.release();
            throw e;
        }
        try {
            long r = set.record.address();
            STBImageResize.nstbir_set_buffer_ptrs(r, in, inStride, out, outStride);
            if (executor == null) {
                if (STBImageResize.nstbir_resize_extended(r) == 0) {
                    throw new StbException("stb_image_resize2 failed to resize " + this);
                }
            } else {
                Resizer.runSplits(r, set.splits, Math.min(tasks, set.splits), executor, executor == Resizer.NEW_THREADS);
            }
        } finally {
            give(set);
            life.release();
        }
    }

    // ---- Samplers ------------------------------------------------------------------------

    /** One STBIR_RESIZE record and the samplers built in it. */
    private static final class Samplers {
        final NativeBuffer record;
        final int splits;

        Samplers(NativeBuffer record, int splits) {
            this.record = record;
            this.splits = splits;
        }

        void free() {
            STBImageResize.nstbir_free_samplers(record.address());
            record.close();
        }
    }

    /**
     * The idle sets; also the plan's free action, which runs once the plan is closed (or
     * unreachable) and its last resize has given its set back, so it refers to no plan.
     */
    private static final class SamplerPool implements Runnable {
        final ArrayDeque<Samplers> idle = new ArrayDeque<>();
        final int maxIdle;

        SamplerPool(int maxIdle) {
            this.maxIdle = maxIdle;
        }

        @Override
        public void run() {
            ArrayDeque<Samplers> freed;
            synchronized (this) {
                freed = new ArrayDeque<>(idle);
                idle.clear();
            }
            for (Samplers set : freed) {
                set.free();
            }
        }
    }

    /** An idle set of samplers, or a new one; called inside a use of the plan. */
    private Samplers take() {
        Samplers set;
        synchronized (pool) {
            set = pool.idle.poll();
        }
        return set != null ? set : build();
    }

    /** Keeps a set for the next resize, up to the pool's size; called inside the use that took it. */
    private void give(Samplers set) {
        synchronized (pool) {
            if (pool.idle.size() < pool.maxIdle) {
                pool.idle.push(set);
                return;
            }
        }
        set.free();
    }

    private Samplers build() {
        Allocator.ensureInstalled();
        NativeBuffer record = NativeBuffer.allocate(StbirResize.SIZEOF);
        long r = record.address();
        long inRow = (long) inputWidth * inputLayout.channels() * inputType.pixelType().bytes();
        long outRow = (long) outputWidth * outputLayout.channels() * outputType.pixelType().bytes();
        STBImageResize.nstbir_resize_init(r, 0, inputWidth, inputHeight, (int) Math.min(inRow, Integer.MAX_VALUE), 0,
                outputWidth, outputHeight, (int) Math.min(outRow, Integer.MAX_VALUE), inputLayout.value,
                inputType.value);
        STBImageResize.nstbir_set_pixel_layouts(r, inputLayout.value, outputLayout.value);
        STBImageResize.nstbir_set_datatypes(r, inputType.value, outputType.value);
        STBImageResize.nstbir_set_filters(r, horizontalFilter.value, verticalFilter.value);
        STBImageResize.nstbir_set_edgemodes(r, horizontalEdge.value, verticalEdge.value);
        STBImageResize.nstbir_set_non_pm_alpha_speed_over_quality(r, fastAlpha ? 1 : 0);
        STBImageResize.nstbir_set_input_subrect(r, regionS0, regionT0, regionS1, regionT1);
        STBImageResize.nstbir_set_output_pixel_subrect(r, outX, outY, outW, outH);
        int built = STBImageResize.nstbir_build_samplers_with_splits(r, wantedSplits);
        if (built <= 0) {
            STBImageResize.nstbir_free_samplers(r);
            record.close();
            throw new StbException("stb_image_resize2 could not build samplers for " + this + ": out of memory,"
                    + " or one of its filter tables or working buffers would pass 2 GiB"
                    + (horizontalEdge == EdgeMode.WRAP || verticalEdge == EdgeMode.WRAP
                            ? ", or the wrap edge's filter reaches more than one input size past an edge" : ""));
        }
        return new Samplers(record, built);
    }

    /**
     * Frees the plan's samplers: the idle ones now, those of resizes in flight when they finish.
     * Later resizes throw {@link IllegalStateException}; later calls of close do nothing.
     */
    @Override
    public void close() {
        life.close();
    }

    @Override
    public String toString() {
        return "ResizePlan[" + inputWidth + " x " + inputHeight + " " + inputLayout + " " + inputType + " region ("
                + regionS0 * inputWidth + ", " + regionT0 * inputHeight + ")-(" + regionS1 * inputWidth + ", "
                + regionT1 * inputHeight + ") to " + outputWidth + " x "
                + outputHeight + " " + outputLayout + " " + outputType + " region " + outX + ", " + outY + ", "
                + outW + " x " + outH + ", filters " + horizontalFilter + "/" + verticalFilter + ", edges "
                + horizontalEdge + "/" + verticalEdge + (fastAlpha ? ", fast alpha" : "") + "]";
    }

    /**
     * Collects a plan's settings. Not thread-safe; every setting is checked when it is set, and
     * {@link #build()} may be called more than once.
     */
    public static final class Builder {
        private final int inputWidth;
        private final int inputHeight;
        private final int outputWidth;
        private final int outputHeight;
        private PixelLayout inputLayout = PixelLayout.RGBA;
        private PixelLayout outputLayout = PixelLayout.RGBA;
        private ResizeDataType inputType = ResizeDataType.UINT8_SRGB;
        private ResizeDataType outputType = ResizeDataType.UINT8_SRGB;
        private ResizeFilter horizontalFilter = ResizeFilter.DEFAULT;
        private ResizeFilter verticalFilter = ResizeFilter.DEFAULT;
        private EdgeMode horizontalEdge = EdgeMode.CLAMP;
        private EdgeMode verticalEdge = EdgeMode.CLAMP;
        private double regionS0;
        private double regionT0;
        private double regionS1;
        private double regionT1;
        private int outX;
        private int outY;
        private int outW;
        private int outH;
        private boolean fastAlpha;
        private int splits = 1;

        private Builder(int inputWidth, int inputHeight, int outputWidth, int outputHeight) {
            this.inputWidth = Checks.range("inputWidth", inputWidth, 1, Resizer.MAX_DIMENSION);
            this.inputHeight = Checks.range("inputHeight", inputHeight, 1, Resizer.MAX_DIMENSION);
            this.outputWidth = Checks.range("outputWidth", outputWidth, 1, Resizer.MAX_DIMENSION);
            this.outputHeight = Checks.range("outputHeight", outputHeight, 1, Resizer.MAX_DIMENSION);
            regionS1 = 1;
            regionT1 = 1;
            outW = outputWidth;
            outH = outputHeight;
        }

        /**
         * The pixel layout of both sides.
         *
         * @param layout the layout
         * @return this builder
         * @throws NullPointerException if {@code layout} is null
         */
        public Builder layout(PixelLayout layout) {
            return layouts(layout, layout);
        }

        /**
         * The input's and the output's pixel layouts; they may differ in order and in
         * premultiplication, not in channel count (stb keeps one count).
         *
         * @param input the input's layout
         * @param output the output's layout
         * @return this builder
         * @throws NullPointerException if a layout is null
         * @throws IllegalArgumentException if their channel counts differ
         */
        public Builder layouts(PixelLayout input, PixelLayout output) {
            Objects.requireNonNull(input, "input layout");
            Objects.requireNonNull(output, "output layout");
            if (input.channels() != output.channels()) {
                throw new IllegalArgumentException("layouts " + input + " and " + output + " have " + input.channels()
                        + " and " + output.channels() + " channels; stb resizes between layouts of one count");
            }
            inputLayout = input;
            outputLayout = output;
            return this;
        }

        /**
         * The data type of both sides.
         *
         * @param type the type
         * @return this builder
         * @throws NullPointerException if {@code type} is null
         */
        public Builder type(ResizeDataType type) {
            return types(type, type);
        }

        /**
         * The input's and the output's data types, chosen separately (8-bit sRGB in, float out).
         *
         * @param input the input's type
         * @param output the output's type
         * @return this builder
         * @throws NullPointerException if a type is null
         */
        public Builder types(ResizeDataType input, ResizeDataType output) {
            inputType = Objects.requireNonNull(input, "input type");
            outputType = Objects.requireNonNull(output, "output type");
            return this;
        }

        /**
         * The filter of both axes.
         *
         * @param filter the filter
         * @return this builder
         * @throws NullPointerException if {@code filter} is null
         */
        public Builder filter(ResizeFilter filter) {
            return filters(filter, filter);
        }

        /**
         * A filter per axis.
         *
         * @param horizontal the filter across a row
         * @param vertical the filter down a column
         * @return this builder
         * @throws NullPointerException if a filter is null
         */
        public Builder filters(ResizeFilter horizontal, ResizeFilter vertical) {
            horizontalFilter = Objects.requireNonNull(horizontal, "horizontal filter");
            verticalFilter = Objects.requireNonNull(vertical, "vertical filter");
            return this;
        }

        /**
         * The edge mode of both axes.
         *
         * @param edge the edge mode
         * @return this builder
         * @throws NullPointerException if {@code edge} is null
         */
        public Builder edgeMode(EdgeMode edge) {
            return edgeModes(edge, edge);
        }

        /**
         * An edge mode per axis (wrap across, clamp down, for a panorama).
         *
         * @param horizontal the edge mode of the left and right edges
         * @param vertical the edge mode of the top and bottom edges
         * @return this builder
         * @throws NullPointerException if an edge mode is null
         */
        public Builder edgeModes(EdgeMode horizontal, EdgeMode vertical) {
            horizontalEdge = Objects.requireNonNull(horizontal, "horizontal edge mode");
            verticalEdge = Objects.requireNonNull(vertical, "vertical edge mode");
            return this;
        }

        /**
         * The part of the input that is resized onto the output region, in input pixels with
         * sub-pixel precision: (x0, y0) its top left corner, (x1, y1) its bottom right one (the
         * whole input, the default, is 0, 0, width, height).
         *
         * <p>The region may reach past the input's edges, by up to {@value #MOST_SIZES_PAST}
         * input sizes, and must overlap the input; past an edge, the input is extended by that
         * axis's edge mode (zero: transparent black).
         *
         * @param x0 left, below x1 and below the input width
         * @param y0 top, below y1 and below the input height
         * @param x1 right, above 0
         * @param y1 bottom, above 0
         * @return this builder
         * @throws IllegalArgumentException if a value is not finite, the region does not overlap
         *     the input or reaches further past it, or a side is smaller than 1/4096 of a pixel
         */
        public Builder inputRegion(double x0, double y0, double x1, double y1) {
            checkRegionSide("x", x0, x1, inputWidth);
            checkRegionSide("y", y0, y1, inputHeight);
            regionS0 = x0 / inputWidth;
            regionT0 = y0 / inputHeight;
            regionS1 = x1 / inputWidth;
            regionT1 = y1 / inputHeight;
            return this;
        }

        private static void checkRegionSide(String axis, double from, double to, int size) {
            double reach = (double) MOST_SIZES_PAST * size;
            // stb takes only a region that overlaps the input: a sliver of 2^-20 of a size is not enough
            double overlap = size / 1048576.0;
            if (!(from >= -reach && to <= size + reach && from < size - overlap && to > overlap
                    && to - from >= SMALLEST_REGION)) { // NaN fails too
                throw new IllegalArgumentException("input region " + axis + " " + from + " to " + to
                        + " does not overlap 0.." + size + ", reaches more than " + MOST_SIZES_PAST
                        + " input sizes past it, or spans less than 1/4096 of a pixel");
            }
        }

        /**
         * The part of the output onto which the input region is resized; the other output pixels
         * are not made. With the whole input region, the whole input is resized into this part.
         *
         * @param x left column, 0 to below the output width
         * @param y top row, 0 to below the output height
         * @param width 1 to the output width − x
         * @param height 1 to the output height − y
         * @return this builder
         * @throws IllegalArgumentException if the region does not lie within the output
         */
        public Builder outputRegion(int x, int y, int width, int height) {
            Checks.range("output region x", x, 0, outputWidth - 1);
            Checks.range("output region y", y, 0, outputHeight - 1);
            Checks.range("output region width", width, 1, outputWidth - x);
            Checks.range("output region height", height, 1, outputHeight - y);
            outX = x;
            outY = y;
            outW = width;
            outH = height;
            return this;
        }

        /**
         * One tile of the whole resize: this output region, and as input region the part of the
         * input that the whole resize maps onto it (as stb's {@code stbir_set_pixel_subrect}
         * computes it). The tiles of an output give together the whole resize's pixels.
         *
         * @param x left column, 0 to below the output width
         * @param y top row, 0 to below the output height
         * @param width 1 to the output width − x
         * @param height 1 to the output height − y
         * @return this builder
         * @throws IllegalArgumentException if the tile does not lie within the output
         */
        public Builder tile(int x, int y, int width, int height) {
            outputRegion(x, y, width, height);
            regionS0 = (double) x / outputWidth;
            regionT0 = (double) y / outputHeight;
            regionS1 = (double) (x + width) / outputWidth;
            regionT1 = (double) (y + height) / outputHeight;
            return this;
        }

        /**
         * stb's alpha speed flag: with straight alpha on both sides, skip the care stb takes that
         * fully transparent pixels do not darken their neighbours' colour (about a quarter faster).
         *
         * @param fast true to favour speed
         * @return this builder
         */
        public Builder fastAlpha(boolean fast) {
            fastAlpha = fast;
            return this;
        }

        /**
         * The number of row ranges to prepare for split resizes; stb may prepare fewer (at least
         * four output rows each).
         *
         * @param splits 1 to 1024
         * @return this builder
         * @throws IllegalArgumentException if {@code splits} is out of range
         */
        public Builder splits(int splits) {
            this.splits = Checks.range("splits", splits, 1, 1024);
            return this;
        }

        /**
         * Builds the plan and its first set of samplers.
         *
         * @return the plan, to be closed
         * @throws StbException if stb cannot build the samplers (out of memory, or a table of
         *     theirs would pass 2 GiB)
         */
        public ResizePlan build() {
            return new ResizePlan(this);
        }
    }
}

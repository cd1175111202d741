package org.zarvik.stb.api.image;

import java.awt.image.BufferedImage;
import java.nio.ByteBuffer;
import org.zarvik.stb.api.internal.Checks;
import org.zarvik.stb.api.internal.ViewedBlock;
import org.zarvik.stb.host.Memory;

/**
 * The frames of an animated GIF in native memory, owned by this object: {@link #frameCount()}
 * full frames of {@link #width()} × {@link #height()} 8-bit pixels of {@link #channels()}
 * channels, one after the other, each with its delay.
 *
 * <p>{@link #close()} releases stb's block; it may be called more than once. Every other method
 * throws {@link IllegalStateException} after close.
 *
 * <p>Thread safety: reading from several threads at once is safe; {@link #close()} must not run
 * while another thread still uses the frames (a view of them may still be used).
 */
public final class AnimatedImage implements AutoCloseable {
    private long address;
    private final int width;
    private final int height;
    private final int channels;
    private final int[] delays;
    private final ViewedBlock views;

    AnimatedImage(long address, int width, int height, int channels, int[] delays) {
        this.address = address;
        this.width = width;
        this.height = height;
        this.channels = channels;
        this.delays = delays;
        this.views = new ViewedBlock(address, (long) width * height * channels * delays.length);
    }

    private long address() {
        if (address == 0) {
            throw new IllegalStateException("animated image is closed");
        }
        return address;
    }

    /**
     * Width of every frame in pixels.
     *
     * @return the width
     * @throws IllegalStateException after close
     */
    public int width() {
        address();
        return width;
    }

    /**
     * Height of every frame in pixels.
     *
     * @return the height
     * @throws IllegalStateException after close
     */
    public int height() {
        address();
        return height;
    }

    /**
     * Channels per pixel.
     *
     * @return 1 to 4
     * @throws IllegalStateException after close
     */
    public int channels() {
        address();
        return channels;
    }

    /**
     * The number of frames.
     *
     * @return 1 or more
     * @throws IllegalStateException after close
     */
    public int frameCount() {
        address();
        return delays.length;
    }

    /**
     * The delay of each frame in milliseconds (ten times the value in the file).
     *
     * @return a new array, one delay per frame
     * @throws IllegalStateException after close
     */
    public int[] delays() {
        address();
        return delays.clone();
    }

    /**
     * A direct buffer over one frame's pixel bytes, without a copy. A view kept past {@link #close()}
     * stays safe to use but reads zeros from then on, and the frames' block is freed once no view
     * of it is reachable.
     *
     * @param frame the frame's index
     * @return the view, {@code width × height × channels} bytes
     * @throws IndexOutOfBoundsException if {@code frame} is not below {@link #frameCount()}
     * @throws IllegalStateException after close
     */
    public ByteBuffer frame(int frame) {
        address();
        Checks.fromIndexSize(frame, 1, delays.length);
        long size = (long) width * height * channels;
        return views.view(size * frame, size);
    }

    /**
     * A copy of one frame as a {@link BufferedImage} of the type {@link Image#toBufferedImage()}
     * chooses for 8-bit pixels.
     *
     * @param frame the frame's index
     * @return a new image
     * @throws IndexOutOfBoundsException if {@code frame} is not below {@link #frameCount()}
     * @throws IllegalStateException after close
     */
    public BufferedImage frameAsBufferedImage(int frame) {
        long base = address();
        Checks.fromIndexSize(frame, 1, delays.length);
        long size = (long) width * height * channels;
        return Image.toBufferedImage(Memory.view(base + size * frame, size), width, height, channels, PixelType.UINT8);
    }

    /** Releases the frames; later calls do nothing. */
    @Override
    public void close() {
        long block = address;
        if (block != 0) {
            address = 0;
            views.release(() -> Image.free(block, Image.Release.STB));
        }
    }
}

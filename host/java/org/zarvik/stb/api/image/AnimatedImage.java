package org.zarvik.stb.api.image;

import java.awt.image.BufferedImage;
import java.nio.ByteBuffer;
import org.zarvik.stb.api.internal.Checks;
import org.zarvik.stb.api.internal.Lifetime;
import org.zarvik.stb.host.Memory;

/**
 * The frames of an animated GIF in native memory, owned by this object: {@link #frameCount()}
 * full frames of {@link #width()} × {@link #height()} 8-bit pixels of {@link #channels()}
 * channels, one after the other, each with its delay.
 *
 * <p>{@link #close()} releases stb's block. Every other method throws {@link
 * IllegalStateException} after close. Frames that become unreachable unclosed are freed by the
 * collector.
 *
 * <p>Thread safety: every method may run on several threads at once, {@link #close()} included:
 * a call that started before close finishes on the frames, the block is freed when the last such
 * call returns, and a view of a frame stays safe to use.
 */
public final class AnimatedImage implements AutoCloseable {
    private final long address;
    private final Lifetime life;
    private final int width;
    private final int height;
    private final int channels;
    private final int[] delays;

    AnimatedImage(long address, int width, int height, int channels, int[] delays) {
        this.address = address;
        this.width = width;
        this.height = height;
        this.channels = channels;
        this.delays = delays;
        this.life = Lifetime.of(this, "animated image", byteSize(), address, Image.Release.DECODER.free);
    }

    private long byteSize() {
        return (long) width * height * channels * delays.length;
    }

    /**
     * Width of every frame in pixels.
     *
     * @return the width
     * @throws IllegalStateException after close
     */
    public int width() {
        life.ensureOpen();
        return width;
    }

    /**
     * Height of every frame in pixels.
     *
     * @return the height
     * @throws IllegalStateException after close
     */
    public int height() {
        life.ensureOpen();
        return height;
    }

    /**
     * Channels per pixel.
     *
     * @return 1 to 4
     * @throws IllegalStateException after close
     */
    public int channels() {
        life.ensureOpen();
        return channels;
    }

    /**
     * The number of frames.
     *
     * @return 1 or more
     * @throws IllegalStateException after close
     */
    public int frameCount() {
        life.ensureOpen();
        return delays.length;
    }

    /**
     * The delay of each frame in milliseconds (ten times the value in the file).
     *
     * @return a new array, one delay per frame
     * @throws IllegalStateException after close
     */
    public int[] delays() {
        life.ensureOpen();
        return delays.clone();
    }

    /**
     * A direct buffer over one frame's pixel bytes, without a copy. A view kept past {@link #close()}
     * stays safe to use: close gives the block's whole pages back to the system, where the view then
     * reads zeros (the partial pages at the block's ends keep their bytes), and the frames' block is
     * freed once no view of it is reachable.
     *
     * @param frame the frame's index
     * @return the view, {@code width × height × channels} bytes
     * @throws IndexOutOfBoundsException if {@code frame} is not below {@link #frameCount()}
     * @throws IllegalStateException after close
     */
    public ByteBuffer frame(int frame) {
        life.acquire();
        try {
            Checks.fromIndexSize(frame, 1, delays.length);
            long size = (long) width * height * channels;
            return life.views(address, byteSize()).view(size * frame, size);
        } finally {
            life.release();
        }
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
        life.acquire();
        try {
            Checks.fromIndexSize(frame, 1, delays.length);
            long size = (long) width * height * channels;
            return Image.toBufferedImage(Memory.view(address + size * frame, size), width, height, channels,
                    PixelType.UINT8);
        } finally {
            life.release();
        }
    }

    /**
     * Releases the frames, at once or when the calls in flight on other threads return; later calls
     * do nothing.
     */
    @Override
    public void close() {
        life.close();
    }
}

package org.zarvik.stb.api.texture;

import static org.zarvik.stb.STBDXT.*;

import java.nio.ByteBuffer;
import java.util.Objects;
import org.zarvik.stb.api.internal.Checks;
import org.zarvik.stb.api.internal.MappedMemory;
import org.zarvik.stb.api.internal.NativeBuffer;
import org.zarvik.stb.api.internal.Scratch;
import org.zarvik.stb.host.Memory;

/**
 * Block compression to BC1, BC3, BC4 and BC5 with stb_dxt: one 4×4 block at a time, or a whole
 * image block by block.
 *
 * <p>A source block is 16 texels, row by row: 64 bytes of R, G, B, A for BC1 and BC3, 16 bytes of
 * one channel for BC4, 32 bytes of two interleaved channels for BC5 ({@link DxtFormat}).
 *
 * <p>Thread safety: all methods may be called from any number of threads at once (stb_dxt keeps
 * no state); each call writes only its own destination.
 */
public final class Dxt {
    private Dxt() {}

    /**
     * Compresses one block from a byte array into a byte array.
     *
     * @param format the block format
     * @param source the source texels
     * @param sourceOffset index of the block's first byte; {@link DxtFormat#sourceBlockBytes()} bytes are read
     * @param destination where the block goes
     * @param destinationOffset index of its first byte; {@link DxtFormat#blockBytes()} bytes are written
     * @param mode how hard to work on colour endpoints (BC1 and BC3 only; BC4 and BC5 ignore it)
     * @throws IndexOutOfBoundsException if a block lies outside its array
     */
    public static void compressBlock(DxtFormat format, byte[] source, int sourceOffset, byte[] destination,
            int destinationOffset, DxtMode mode) {
        Objects.requireNonNull(format, "format");
        Objects.requireNonNull(source, "source");
        Objects.requireNonNull(destination, "destination");
        Objects.requireNonNull(mode, "mode");
        int in = format.sourceBlockBytes(), out = format.blockBytes();
        Checks.fromIndexSize(sourceOffset, in, source.length);
        Checks.fromIndexSize(destinationOffset, out, destination.length);
        BlockScratch scratch = BLOCK.get();
        scratch.view.put(0, source, sourceOffset, in);
        compress(format, scratch.address + 64, scratch.address, mode);
        scratch.view.get(64, destination, destinationOffset, out);
    }

    /**
     * A thread's native source and destination block with a direct view: Java copies into and out
     * of it without a JNI call, which would cost as much again as a small block's compression.
     */
    private static final class BlockScratch {
        /** Held so that the block lives exactly as long as its thread's entry (then the collector frees it). */
        private final NativeBuffer block;
        final long address;
        final ByteBuffer view;

        BlockScratch() {
            block = NativeBuffer.allocate(64 + 16);
            address = block.address();
            view = block.view(0, 64 + 16);
        }
    }

    private static final ThreadLocal<BlockScratch> BLOCK = ThreadLocal.withInitial(BlockScratch::new);

    /**
     * Compresses one block from the position of one buffer to the position of another; both
     * positions advance past the block. Both are copied through Java, so a buffer mapped from a
     * file that has been truncated gives an exception, not a fault of the VM.
     *
     * @param format the block format
     * @param source at least {@link DxtFormat#sourceBlockBytes()} bytes remaining
     * @param destination at least {@link DxtFormat#blockBytes()} bytes remaining
     * @param mode how hard to work on colour endpoints (BC1 and BC3 only)
     * @throws IllegalArgumentException if a buffer has fewer bytes remaining
     * @throws java.nio.ReadOnlyBufferException if the destination is read-only
     * @throws IllegalStateException if a buffer's memory faults (a truncated mapped file)
     */
    public static void compressBlock(DxtFormat format, ByteBuffer source, ByteBuffer destination, DxtMode mode) {
        Objects.requireNonNull(format, "format");
        Objects.requireNonNull(source, "source");
        Objects.requireNonNull(destination, "destination");
        Objects.requireNonNull(mode, "mode");
        int in = format.sourceBlockBytes(), out = format.blockBytes();
        Checks.atLeast("source", source.remaining(), in);
        Checks.atLeast("destination", destination.remaining(), out);
        if (destination.isReadOnly()) {
            throw new java.nio.ReadOnlyBufferException();
        }
        // both blocks go through Java: a direct buffer may be mapped from a file that is truncated
        // (stb would fault on it), and copying 64 bytes costs less than telling
        long src = Scratch.of(64 + 16), dest = src + 64;
        MappedMemory.copy("source", Memory.view(src, in), source, source.position(), in);
        compress(format, dest, src, mode);
        MappedMemory.copy("destination", destination.duplicate(), Memory.view(dest, out), 0, out);
        source.position(source.position() + in);
        destination.position(destination.position() + out);
    }

    private static void compress(DxtFormat format, long dest, long src, DxtMode mode) {
        switch (format) {
            case BC1 -> nstb_compress_dxt_block(dest, src, 0, mode.stbFlags);
            case BC3 -> nstb_compress_dxt_block(dest, src, 1, mode.stbFlags);
            case BC4 -> nstb_compress_bc4_block(dest, src);
            case BC5 -> nstb_compress_bc5_block(dest, src);
        }
    }

    /**
     * Bytes of a compressed image: one block per started 4×4 tile.
     *
     * @param format the block format
     * @param width the image's width, at least 1
     * @param height the image's height, at least 1
     * @return {@code ceil(width / 4) × ceil(height / 4) × blockBytes}
     * @throws IllegalArgumentException if a side is below 1 or the result exceeds a Java array
     */
    public static int compressedSize(DxtFormat format, int width, int height) {
        Objects.requireNonNull(format, "format");
        Checks.range("width", width, 1, Integer.MAX_VALUE);
        Checks.range("height", height, 1, Integer.MAX_VALUE);
        return (int) Checks.product("compressed image bytes", Integer.MAX_VALUE - 8,
                (width + 3L) / 4, (height + 3L) / 4, format.blockBytes());
    }

    /**
     * Compresses a whole image, block by block, left to right and top to bottom. Sides that are
     * not multiples of 4 are padded by repeating the last column and row.
     *
     * @param format the block format, which sets the source's bytes per texel
     * @param pixels the image, rows top to bottom, {@code width × bytesPerTexel} bytes per row, no gaps
     * @param width the width in texels, at least 1
     * @param height the height in texels, at least 1
     * @param mode how hard to work on colour endpoints (BC1 and BC3 only)
     * @return the blocks, {@link #compressedSize} bytes
     * @throws IllegalArgumentException if a side is below 1, or the array is shorter than the image
     */
    public static byte[] compressImage(DxtFormat format, byte[] pixels, int width, int height, DxtMode mode) {
        Objects.requireNonNull(pixels, "pixels");
        Objects.requireNonNull(mode, "mode");
        int size = compressedSize(format, width, height);
        int texel = format.bytesPerTexel();
        long rowBytes = (long) width * texel;
        Checks.atLeast("pixels", pixels.length, Checks.product("image bytes", Long.MAX_VALUE, rowBytes, height));
        int blocksAcross = (width + 3) / 4, blocksDown = (height + 3) / 4;
        byte[] result = new byte[size];
        byte[] block = new byte[format.sourceBlockBytes()];
        try (NativeBuffer out = NativeBuffer.allocate(size); NativeBuffer in = NativeBuffer.allocate(64)) {
            long src = in.address(), dest = out.address();
            for (int by = 0; by < blocksDown; by++) {
                for (int bx = 0; bx < blocksAcross; bx++) {
                    for (int row = 0; row < 4; row++) {
                        int y = Math.min(4 * by + row, height - 1);
                        for (int column = 0; column < 4; column++) {
                            int x = Math.min(4 * bx + column, width - 1);
                            System.arraycopy(pixels, (int) (y * rowBytes + (long) x * texel), block, (4 * row + column) * texel, texel);
                        }
                    }
                    Memory.putBytes(src, block, 0, block.length);
                    compress(format, dest, src, mode);
                    dest += format.blockBytes();
                }
            }
            Memory.getBytes(out.address(), result, 0, size);
        }
        return result;
    }
}

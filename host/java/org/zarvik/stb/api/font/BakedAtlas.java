package org.zarvik.stb.api.font;

import java.nio.ByteBuffer;
import org.zarvik.stb.STBTruetype;
import org.zarvik.stb.api.internal.Lifetime;
import org.zarvik.stb.api.internal.NativeBuffer;
import org.zarvik.stb.host.Memory;
import org.zarvik.stb.host.Layouts;

/**
 * A run of code points baked by {@code stbtt_BakeFontBitmap} into one 8-bit atlas, with a quad per
 * character for laying out text. Made by {@link Font#bake}; it does not need the font afterwards.
 *
 * <p>Characters are baked in order until one does not fit: {@link #bakedCount()} tells how many
 * did. Closing releases the native character records; any other use after close throws {@link
 * IllegalStateException}. An atlas that becomes unreachable unclosed is freed by the collector.
 *
 * <p>Thread safety: every method may run on several threads at once, {@link #close} included (a
 * call in flight finishes first).
 */
public final class BakedAtlas implements AutoCloseable {
    private final NativeBuffer chars;
    private final byte[] pixels;
    private final int width, height, firstCodepoint, count, bakedCount, rowsUsed;
    private final Lifetime life;

    private BakedAtlas(NativeBuffer chars, byte[] pixels, int width, int height, int firstCodepoint, int count,
            int bakedCount, int rowsUsed) {
        this.chars = chars;
        this.pixels = pixels;
        this.width = width;
        this.height = height;
        this.firstCodepoint = firstCodepoint;
        this.count = count;
        this.bakedCount = bakedCount;
        this.rowsUsed = rowsUsed;
        this.life = Lifetime.of(this, "baked atlas", 0, NativeBuffer.closer(chars));
    }

    static BakedAtlas bake(Font font, float pixelHeight, int width, int height, int firstCodepoint, int count) {
        chargeWork(font, pixelHeight, width, height, firstCodepoint, count);
        NativeBuffer chars = NativeBuffer.allocate((long) Layouts.StbttBakedchar.SIZEOF * count);
        try (NativeBuffer bitmap = NativeBuffer.allocate((long) width * height)) {
            int result = STBTruetype.nstbtt_BakeFontBitmap(font.dataAddress(), font.faceOffset(), pixelHeight,
                    bitmap.address(), width, height, firstCodepoint, count, chars.address());
            // -1 also means "one character fitted": the font initialised when it opened, so stb's
            // other -1 (the font cannot be initialised) does not arise here.
            byte[] pixels = new byte[width * height];
            Memory.getBytes(bitmap.address(), pixels, 0, pixels.length);
            int baked = result > 0 ? count : -result;
            return new BakedAtlas(chars, pixels, width, height, firstCodepoint, count, baked, result > 0 ? result : height);
        } catch (RuntimeException e) {
            chars.close();
            throw e;
        }
    }

    /**
     * Charges every glyph stb will render to one budget for the atlas's pixels, placing them as
     * {@code stbtt_BakeFontBitmap} does: row by row with a pixel's gap, until one is too tall for
     * the rows left or wider than the atlas.
     */
    private static void chargeWork(Font font, float pixelHeight, int width, int height, int firstCodepoint, int count) {
        GlyphWork work = new GlyphWork((long) width * height, "baking");
        float scale = STBTruetype.nstbtt_ScaleForPixelHeight(font.infoAddress, pixelHeight);
        long x = 1, y = 1, bottom = 1;
        for (int i = 0; i < count; i++) {
            int glyph = STBTruetype.nstbtt_FindGlyphIndex(font.infoAddress, firstCodepoint + i);
            Box box = GlyphWork.box(font, glyph, scale, scale);
            long w = box.width(), h = box.height();
            if (x + w + 1 >= width) {
                y = bottom;
                x = 1;
            }
            if (y + h + 1 >= height || x + w > width) {
                return;
            }
            work.chargeRender(font, glyph, scale, scale, box);
            x += w + 1;
            bottom = Math.max(bottom, y + h + 1);
        }
    }

    private void ensureOpen() {
        life.ensureOpen();
    }

    /**
     * The atlas width in pixels.
     *
     * @return the width
     */
    public int width() {
        ensureOpen();
        return width;
    }

    /**
     * The atlas height in pixels.
     *
     * @return the height
     */
    public int height() {
        ensureOpen();
        return height;
    }

    /**
     * The first code point baked.
     *
     * @return the code point of character index 0
     */
    public int firstCodepoint() {
        ensureOpen();
        return firstCodepoint;
    }

    /**
     * How many characters were asked for.
     *
     * @return the count
     */
    public int count() {
        ensureOpen();
        return count;
    }

    /**
     * How many characters fit, from the first on.
     *
     * @return the number of baked characters
     */
    public int bakedCount() {
        ensureOpen();
        return bakedCount;
    }

    /**
     * The first row that no character reaches (the atlas's height when not all fit).
     *
     * @return the rows in use
     */
    public int rowsUsed() {
        ensureOpen();
        return rowsUsed;
    }

    /**
     * A read-only view of the atlas, without a copy (the atlas never changes once built).
     *
     * @return {@code width * height} coverage bytes, rows from the top, position 0
     */
    public ByteBuffer pixels() {
        ensureOpen();
        return ByteBuffer.wrap(pixels).asReadOnlyBuffer();
    }

    /**
     * A copy of the atlas.
     *
     * @return {@code width * height} coverage bytes, rows from the top
     */
    public byte[] toArray() {
        ensureOpen();
        return pixels.clone();
    }

    /**
     * A copy of the atlas as a {@link java.awt.image.BufferedImage#TYPE_BYTE_GRAY} image.
     *
     * @return the image
     */
    public java.awt.image.BufferedImage toBufferedImage() {
        ensureOpen();
        return GreyImages.of(pixels, width, height);
    }

    /**
     * The quad of a baked character with the pen at (x, y) on the baseline, rounded to whole
     * pixels as {@code stbtt_GetBakedQuad} does.
     *
     * @param charIndex the character's index from the first code point, below {@link #bakedCount()}
     * @param x the pen's x
     * @param y the pen's y (the baseline)
     * @param openGlFillRule true for OpenGL's pixel centres (no half-pixel shift), false for
     *     Direct3D 9's (0.5 subtracted from the screen coordinates)
     * @return the quad and the pen's next x
     */
    public Quad quad(int charIndex, float x, float y, boolean openGlFillRule) {
        life.acquire();
        try {
            if (bakedCount == 0) {
                throw new IndexOutOfBoundsException("character index " + charIndex + ": no character fitted in the "
                        + width + " × " + height + " atlas");
            }
            if (charIndex < 0 || charIndex >= bakedCount) {
                throw new IndexOutOfBoundsException("character index " + charIndex + " is outside the baked characters 0.."
                        + (bakedCount - 1));
            }
            FontScratch s = Quads.pen(x, y);
            STBTruetype.nstbtt_GetBakedQuad(chars.address(), width, height, charIndex, s.address, s.address + 4,
                    s.address + 8, openGlFillRule ? 1 : 0);
            return Quads.read(s);
        } finally {
            life.release();
        }
    }

    /**
     * Releases the native character records, at once or when the calls in flight on other threads
     * return; later calls do nothing.
     */
    @Override
    public void close() {
        life.close();
    }
}

package org.zarvik.stb.api.font;

import java.nio.ByteBuffer;
import java.util.ArrayList;
import java.util.List;
import java.util.Objects;
import org.zarvik.stb.STBTruetype;
import org.zarvik.stb.api.Allocator;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.internal.Checks;
import org.zarvik.stb.api.internal.Lifetime;
import org.zarvik.stb.api.internal.NativeBuffer;
import org.zarvik.stb.host.Layouts;
import org.zarvik.stb.host.Memory;

/**
 * An 8-bit glyph atlas that grows as text meets new characters: stb_truetype's packer stays open
 * over the atlas, and each {@link #addForPixelHeight} or {@link #addForEmSize} packs and renders
 * more code points into the space left ({@code stbtt_PackFontRanges} on the same context), each
 * range at its own size and oversampling, of any font. What no longer fits is reported by the
 * returned {@link Range}; what was packed before stays where it is.
 *
 * <pre>{@code
 * try (GlyphAtlas atlas = GlyphAtlas.create(512, 512, 1)) {
 *     GlyphAtlas.Range latin = atlas.addForPixelHeight(font, 24, 2, 2, "Hello".codePoints().toArray());
 *     // ... later, the text meets more characters:
 *     GlyphAtlas.Range more = atlas.addForPixelHeight(font, 24, 2, 2, 'w', 'r', 'l', 'd');
 *     Quad q = latin.quad(0, 10, 40, true);   // upload atlas.pixels() (a live view) when it changed
 * }
 * }</pre>
 *
 * <p>The fonts are needed only while an add runs. Every add charges its glyphs to the same work
 * bound as {@link PackedAtlas} ({@link Font#WORK_PER_PIXEL} per atlas pixel plus
 * {@link Font#WORK_ALLOWANCE}).
 *
 * <p>Thread safety: every method may run on any thread; adds, reads of the pixels and quads are
 * serialised on the atlas, so a copy ({@link #toArray}) or a quad sees the atlas before or after
 * an add, never during it; the view {@link #pixels} is live (see there).
 * {@link #close} may be called at any time from any thread, more than once: it frees the atlas
 * once the calls in flight have left, and later calls throw {@link IllegalStateException}.
 */
public final class GlyphAtlas implements AutoCloseable {
    private final int width;
    private final int height;
    private final int padding;
    private final Blocks blocks;
    private final Lifetime life;
    private int characters;

    /** The atlas's native memory: its bitmap, the packer and every range's character records. */
    private static final class Blocks implements Runnable {
        final NativeBuffer bitmap;
        final NativeBuffer context;
        final List<NativeBuffer> chars = new ArrayList<>();

        Blocks(NativeBuffer bitmap, NativeBuffer context) {
            this.bitmap = bitmap;
            this.context = context;
        }

        @Override
        public void run() {
            STBTruetype.nstbtt_PackEnd(context.address());
            context.close();
            bitmap.close();
            for (NativeBuffer block : chars) {
                block.close();
            }
        }
    }

    private GlyphAtlas(int width, int height, int padding, Blocks blocks) {
        this.width = width;
        this.height = height;
        this.padding = padding;
        this.blocks = blocks;
        this.life = Lifetime.of(this, "glyph atlas", (long) width * height, blocks);
    }

    /**
     * An empty atlas, cleared to 0.
     *
     * @param width width in pixels, 1 to 65535
     * @param height height in pixels, 1 to 65535; width × height at most {@link PackedAtlas#MAX_ATLAS_PIXELS}
     * @param padding empty pixels kept between characters, 0 to below the width and height
     * @return the atlas, to be closed
     * @throws IllegalArgumentException if a size is out of range
     * @throws StbException if stb cannot allocate the packer
     */
    public static GlyphAtlas create(int width, int height, int padding) {
        Checks.range("atlas width", width, 1, 65535);
        Checks.range("atlas height", height, 1, 65535);
        Checks.product("atlas pixels", PackedAtlas.MAX_ATLAS_PIXELS, width, height);
        Checks.range("padding", padding, 0, Math.min(width, height) - 1);
        Allocator.ensureInstalled();
        NativeBuffer bitmap = NativeBuffer.allocate((long) width * height);
        NativeBuffer context = NativeBuffer.allocate(Layouts.StbttPackContext.SIZEOF);
        if (STBTruetype.nstbtt_PackBegin(context.address(), bitmap.address(), width, height, 0, padding, 0) == 0) {
            context.close();
            bitmap.close();
            throw new StbException("stb_truetype could not allocate the packer for a " + width + " × " + height
                    + " atlas");
        }
        return new GlyphAtlas(width, height, padding, new Blocks(bitmap, context));
    }

    /**
     * The width in pixels.
     *
     * @return the width
     * @throws IllegalStateException after close
     */
    public int width() {
        life.ensureOpen();
        return width;
    }

    /**
     * The height in pixels.
     *
     * @return the height
     * @throws IllegalStateException after close
     */
    public int height() {
        life.ensureOpen();
        return height;
    }

    /**
     * Packs and renders code points at a pixel height (ascent to descent).
     *
     * @param font the font, open while this runs
     * @param pixelHeight the height from ascent to descent in pixels
     * @param oversampleX horizontal oversampling of this range, 1 to 8
     * @param oversampleY vertical oversampling of this range, 1 to 8
     * @param codepoints the code points (copied), at least one; those the font lacks are drawn as
     *     its missing glyph
     * @return the range: its quads, and which code points did not fit
     * @throws IllegalArgumentException if an argument is out of range, the atlas would hold more
     *     than {@link PackedAtlas#MAX_CHARACTERS}, or the glyphs would pass the work bound
     * @throws IllegalStateException if the atlas or the font is closed
     */
    public Range addForPixelHeight(Font font, float pixelHeight, int oversampleX, int oversampleY, int... codepoints) {
        Objects.requireNonNull(font, "font");
        float scale = font.scaleForPixelHeight(pixelHeight);
        return add(font, pixelHeight, scale, oversampleX, oversampleY, codepoints);
    }

    /**
     * Packs and renders code points at an em size: the font's em square is {@code emPixels} high.
     *
     * @param font the font, open while this runs
     * @param emPixels the em size in pixels
     * @param oversampleX horizontal oversampling of this range, 1 to 8
     * @param oversampleY vertical oversampling of this range, 1 to 8
     * @param codepoints the code points (copied), at least one
     * @return the range
     * @throws IllegalArgumentException as {@link #addForPixelHeight}
     * @throws IllegalStateException if the atlas or the font is closed
     */
    public Range addForEmSize(Font font, float emPixels, int oversampleX, int oversampleY, int... codepoints) {
        Objects.requireNonNull(font, "font");
        float scale = font.scaleForEmToPixels(emPixels);
        return add(font, -emPixels, scale, oversampleX, oversampleY, codepoints); // stb: a negative size is an em size
    }

    private Range add(Font font, float stbSize, float scale, int oversampleX, int oversampleY, int[] codepoints) {
        Checks.range("oversample x", oversampleX, 1, STBTruetype.STBTT_MAX_OVERSAMPLE);
        Checks.range("oversample y", oversampleY, 1, STBTruetype.STBTT_MAX_OVERSAMPLE);
        Objects.requireNonNull(codepoints, "codepoints");
        if (codepoints.length == 0) {
            throw new IllegalArgumentException("codepoints is empty; a range needs at least one");
        }
        int[] list = codepoints.clone();
        for (int i = 0; i < list.length; i++) {
            Checks.range("codepoints[" + i + "]", list[i], 0, Font.MAX_CODEPOINT);
        }
        font.acquire(); // refuses a closed font, and keeps it open while stb reads it
        try {
            life.acquire();
        } catch (RuntimeException e) {
            font.release();
            throw e;
        }
        try {
            long fontData = font.dataAddress;
            synchronized (this) {
                if ((long) characters + list.length > PackedAtlas.MAX_CHARACTERS) {
                    throw new IllegalArgumentException("the atlas would hold " + ((long) characters + list.length)
                            + " characters; the limit is " + PackedAtlas.MAX_CHARACTERS);
                }
                GlyphWork work = new GlyphWork((long) width * height, "adding to the glyph atlas");
                boolean missingCharged = false;
                for (int codepoint : list) {
                    int glyph = STBTruetype.nstbtt_FindGlyphIndex(font.infoAddress, codepoint);
                    if (glyph == 0) {
                        if (missingCharged) {
                            continue; // stb renders the missing glyph once per add
                        }
                        missingCharged = true;
                    }
                    // what an outline costs beyond its own pixels, which the atlas's pixels pay for
                    work.chargeOutline(font, glyph, scale * oversampleX, scale * oversampleY);
                }
                NativeBuffer chars = NativeBuffer.allocate((long) list.length * Layouts.StbttPackedchar.SIZEOF);
                boolean[] placed = new boolean[list.length];
                try (NativeBuffer range = NativeBuffer.allocate(Layouts.StbttPackRange.SIZEOF);
                        NativeBuffer points = NativeBuffer.allocate(4L * list.length)) {
                    points.view(0, points.size()).asIntBuffer().put(list);
                    ByteBuffer view = range.view(0, range.size());
                    view.putFloat(Layouts.StbttPackRange.FONT_SIZE, stbSize);
                    view.putInt(Layouts.StbttPackRange.FIRST_UNICODE_CODEPOINT_IN_RANGE, 0);
                    view.putLong(Layouts.StbttPackRange.ARRAY_OF_UNICODE_CODEPOINTS, points.address());
                    view.putInt(Layouts.StbttPackRange.NUM_CHARS, list.length);
                    view.putLong(Layouts.StbttPackRange.CHARDATA_FOR_RANGE, chars.address());
                    long context = blocks.context.address();
                    STBTruetype.nstbtt_PackSetOversampling(context, oversampleX, oversampleY);
                    STBTruetype.nstbtt_PackSetSkipMissingCodepoints(context, 0);
                    STBTruetype.nstbtt_PackFontRanges(context, fontData, font.faceIndex(), range.address(), 1);
                    Quads.Placements placements = new Quads.Placements(padding, oversampleX, oversampleY, false);
                    for (int i = 0; i < list.length; i++) {
                        placed[i] = placements.settle(font, STBTruetype.nstbtt_FindGlyphIndex(font.infoAddress,
                                list[i]), scale, chars.address() + (long) i * Layouts.StbttPackedchar.SIZEOF);
                    }
                } catch (RuntimeException | Error e) {
                    chars.close();
                    throw e;
                }
                blocks.chars.add(chars);
                characters += list.length;
                return new Range(chars.address(), list, placed);
            }
        } finally {
            life.release();
            font.release();
        }
    }

    /**
     * A read-only direct view of the atlas's own memory, without a copy. The atlas never moves, so
     * the view stays valid as it grows and shows every add: the pixels of each add that has
     * returned are in it, and no later add changes them (an add renders only into room that no
     * earlier character uses). An add running on another thread meanwhile may be seen half drawn,
     * in its own new room only, until it returns; {@link #toArray} waits for adds in flight, for a
     * whole picture while other threads add. A view kept past {@link #close} stays safe to read:
     * close gives the atlas's whole pages back to the system, where the view then reads zeros, and
     * frees the atlas once no view of it is reachable.
     *
     * @return {@code width * height} coverage bytes, rows from the top, position 0
     * @throws IllegalStateException after close
     */
    public ByteBuffer pixels() {
        life.acquire();
        try {
            long size = (long) width * height;
            return life.views(blocks.bitmap.address(), size).view(0, size).asReadOnlyBuffer();
        } finally {
            life.release();
        }
    }

    /**
     * A copy of the atlas as it is now, after the adds in flight.
     *
     * @return {@code width * height} coverage bytes, rows from the top
     * @throws IllegalStateException after close
     */
    public byte[] toArray() {
        life.acquire();
        try {
            synchronized (this) {
                byte[] pixels = new byte[width * height];
                Memory.getBytes(blocks.bitmap.address(), pixels, 0, pixels.length);
                return pixels;
            }
        } finally {
            life.release();
        }
    }

    /**
     * A copy of the atlas as a {@link java.awt.image.BufferedImage#TYPE_BYTE_GRAY} image.
     *
     * @return the image
     * @throws IllegalStateException after close
     */
    public java.awt.image.BufferedImage toBufferedImage() {
        return GreyImages.of(toArray(), width, height);
    }

    /** Frees the atlas once the calls in flight have left; later calls do nothing. */
    @Override
    public void close() {
        life.close();
    }

    /**
     * The code points of one add, in the order given, and their places in the atlas. It belongs to
     * its atlas and works while the atlas is open.
     */
    public final class Range {
        private final long chars;
        private final int[] codepoints;
        private final boolean[] placed;

        private Range(long chars, int[] codepoints, boolean[] placed) {
            this.chars = chars;
            this.codepoints = codepoints;
            this.placed = placed;
        }

        /**
         * The number of code points.
         *
         * @return 1 or more
         */
        public int count() {
            return codepoints.length;
        }

        /**
         * A code point of the range.
         *
         * @param index 0 to {@link #count()} − 1
         * @return the code point
         * @throws IndexOutOfBoundsException if the index is outside the range
         */
        public int codepoint(int index) {
            Objects.checkIndex(index, codepoints.length);
            return codepoints[index];
        }

        /**
         * Whether a code point found room in the atlas. A glyph with nothing to draw (a space, a
         * zero width joiner) needs no room when the padding is 0 and the oversampling 1 in one
         * direction, and is then placed however full the atlas is.
         *
         * @param index 0 to {@link #count()} − 1
         * @return false if it did not fit (its quad is then empty)
         * @throws IllegalStateException after the atlas is closed
         */
        public boolean isPacked(int index) {
            Objects.checkIndex(index, codepoints.length);
            life.ensureOpen();
            return placed[index];
        }

        /**
         * The code points that did not fit, in the order given: add them to a larger atlas.
         *
         * @return the code points left out, empty when every one fitted
         * @throws IllegalStateException after the atlas is closed
         */
        public int[] missing() {
            return java.util.stream.IntStream.range(0, codepoints.length).filter(i -> !isPacked(i))
                    .map(i -> codepoints[i]).toArray();
        }

        /**
         * The quad of a code point with the pen at (x, y) on the baseline ({@code stbtt_GetPackedQuad}).
         *
         * @param index 0 to {@link #count()} − 1
         * @param x the pen's x
         * @param y the pen's y (the baseline)
         * @param alignToInteger true to round the screen position to whole pixels
         * @return the quad and the pen's next x
         * @throws IllegalStateException after the atlas is closed
         */
        public Quad quad(int index, float x, float y, boolean alignToInteger) {
            Objects.checkIndex(index, codepoints.length);
            life.acquire();
            try {
                FontScratch s = Quads.pen(x, y);
                STBTruetype.nstbtt_GetPackedQuad(chars, width, height, index, s.address, s.address + 4,
                        s.address + 8, alignToInteger ? 1 : 0);
                return Quads.read(s);
            } finally {
                life.release();
            }
        }
    }
}

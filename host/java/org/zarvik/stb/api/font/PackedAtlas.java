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
import org.zarvik.stb.host.Memory;
import org.zarvik.stb.host.Layouts;

/**
 * Ranges of characters of one or more fonts and sizes, packed by stb_truetype's packer
 * ({@code stbtt_PackBegin}, {@code stbtt_PackFontRanges}, {@code stbtt_PackEnd}) into one 8-bit
 * atlas, optionally oversampled and prefiltered, with a quad per character for laying out text.
 *
 * <pre>{@code
 * try (PackedAtlas atlas = PackedAtlas.builder(512, 512).oversampling(2, 2).add(font, 24f, 32, 95).build()) {
 *     float x = 10;
 *     for (char c : "Hello".toCharArray()) {
 *         Quad q = atlas.quad(0, c - 32, x, 40, true);
 *         // draw q ...
 *         x = q.nextX();
 *     }
 * }
 * }</pre>
 *
 * <p>The fonts are needed only while {@link Builder#build()} runs. Closing releases the native
 * character records; any other use after close throws {@link IllegalStateException}.
 *
 * <p>Thread safety: every method may run on several threads at once, {@link #close} included (a
 * call in flight finishes first; the atlas is freed by the collector if never closed). A {@link
 * Builder} belongs to one thread, but its fonts may be closed meanwhile on others.
 */
public final class PackedAtlas implements AutoCloseable {
    /** The most pixels an atlas may have. */
    public static final long MAX_ATLAS_PIXELS = 1L << 26;
    /** The most characters one atlas may hold, all ranges together. */
    public static final int MAX_CHARACTERS = 1 << 20;

    private final int width, height;
    private final byte[] pixels;
    private final NativeBuffer[] chars;
    private final int[] counts;
    private final boolean[][] placed;
    private final boolean allPacked;
    private final Lifetime life;

    private PackedAtlas(int width, int height, byte[] pixels, NativeBuffer[] chars, int[] counts, boolean[][] placed,
            boolean allPacked) {
        this.width = width;
        this.height = height;
        this.pixels = pixels;
        this.chars = chars;
        this.counts = counts;
        this.placed = placed;
        this.allPacked = allPacked;
        this.life = Lifetime.of(this, "packed atlas", 0, NativeBuffer.closer(chars));
    }

    /**
     * Starts an atlas of a size.
     *
     * @param width width in pixels, 1 to 65535
     * @param height height in pixels, 1 to 65535
     * @return a builder with padding 1 (0 for an atlas 1 pixel wide or high), oversampling 1 × 1 and missing code points drawn as the
     *     missing glyph
     */
    public static Builder builder(int width, int height) {
        Checks.range("atlas width", width, 1, 65535);
        Checks.range("atlas height", height, 1, 65535);
        Checks.product("atlas pixels", MAX_ATLAS_PIXELS, width, height);
        return new Builder(width, height);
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
     * Whether every character of every range was packed and rendered (false when the atlas was too
     * small, or when skipped missing code points left holes).
     *
     * @return true if nothing is missing
     */
    public boolean allPacked() {
        ensureOpen();
        return allPacked;
    }

    /**
     * The number of ranges added.
     *
     * @return the range count
     */
    public int rangeCount() {
        ensureOpen();
        return counts.length;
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
     * Whether a character has a place in the atlas. A glyph with nothing to draw (a space, a
     * zero width joiner) needs no room when the padding is 0 and the oversampling 1 in one
     * direction, and is then placed however full the atlas is.
     *
     * @param range the range, in the order added
     * @param charIndex the character's index within the range
     * @return false if it was not packed (its quad is then empty)
     */
    public boolean isPacked(int range, int charIndex) {
        ensureOpen();
        checkIndex(range, charIndex);
        return placed[range][charIndex];
    }

    private void checkIndex(int range, int charIndex) {
        if (range < 0 || range >= counts.length) {
            throw new IndexOutOfBoundsException("range " + range + " is outside 0.." + (counts.length - 1));
        }
        if (charIndex < 0 || charIndex >= counts[range]) {
            throw new IndexOutOfBoundsException("character index " + charIndex + " is outside 0.." + (counts[range] - 1)
                    + " of range " + range);
        }
    }

    /**
     * The quad of a packed character with the pen at (x, y) on the baseline
     * ({@code stbtt_GetPackedQuad}).
     *
     * @param range the range, in the order added
     * @param charIndex the character's index within the range
     * @param x the pen's x
     * @param y the pen's y (the baseline)
     * @param alignToInteger true to round the screen position to whole pixels
     * @return the quad and the pen's next x
     */
    public Quad quad(int range, int charIndex, float x, float y, boolean alignToInteger) {
        life.acquire();
        try {
            checkIndex(range, charIndex);
            FontScratch s = Quads.pen(x, y);
            STBTruetype.nstbtt_GetPackedQuad(chars[range].address(), width, height, charIndex, s.address, s.address + 4,
                    s.address + 8, alignToInteger ? 1 : 0);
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

    private record Range(Font font, float pixelHeight, int first, int[] codepoints, int count) {}

    /**
     * Collects the settings and ranges of a packed atlas. Not thread-safe.
     */
    public static final class Builder {
        private final int width, height;
        private int padding, oversampleX = 1, oversampleY = 1;
        private boolean skipMissing;
        private final List<Range> ranges = new ArrayList<>();
        private long total;

        private Builder(int width, int height) {
            this.width = width;
            this.height = height;
            this.padding = Math.min(1, Math.min(width, height) - 1);
        }

        /**
         * Sets the empty pixels kept between characters.
         *
         * @param padding 0 or more, below the atlas width and height
         * @return this builder
         */
        public Builder padding(int padding) {
            this.padding = Checks.range("padding", padding, 0, Math.min(width, height) - 1);
            return this;
        }

        /**
         * Sets the oversampling: characters are rendered this many times larger and box-filtered,
         * for sharper text at subpixel positions.
         *
         * @param x horizontal oversampling, 1 to 8
         * @param y vertical oversampling, 1 to 8
         * @return this builder
         */
        public Builder oversampling(int x, int y) {
            this.oversampleX = Checks.range("oversample x", x, 1, STBTruetype.STBTT_MAX_OVERSAMPLE);
            this.oversampleY = Checks.range("oversample y", y, 1, STBTruetype.STBTT_MAX_OVERSAMPLE);
            return this;
        }

        /**
         * Sets whether code points the font lacks are left out (true) or drawn as the font's
         * missing glyph (false, the default).
         *
         * @param skip true to leave them out
         * @return this builder
         */
        public Builder skipMissing(boolean skip) {
            this.skipMissing = skip;
            return this;
        }

        /**
         * Adds a run of consecutive code points.
         *
         * @param font the font, open until {@link #build()}
         * @param pixelHeight the height from ascent to descent in pixels
         * @param firstCodepoint the first code point
         * @param count how many code points, 1 or more
         * @return this builder
         */
        public Builder add(Font font, float pixelHeight, int firstCodepoint, int count) {
            Objects.requireNonNull(font, "font");
            font.scaleForPixelHeight(pixelHeight);
            Checks.range("first code point", firstCodepoint, 0, Font.MAX_CODEPOINT);
            Checks.range("code point count", count, 1, Font.MAX_CODEPOINT - firstCodepoint + 1);
            return add(new Range(font, pixelHeight, firstCodepoint, null, count));
        }

        /**
         * Adds a list of code points (named apart from {@link #add}, whose two ints are a first
         * code point and a count).
         *
         * @param font the font, open until {@link #build()}
         * @param pixelHeight the height from ascent to descent in pixels
         * @param codepoints the code points (copied), at least one
         * @return this builder
         */
        public Builder addCodepoints(Font font, float pixelHeight, int... codepoints) {
            Objects.requireNonNull(font, "font");
            Objects.requireNonNull(codepoints, "codepoints");
            font.scaleForPixelHeight(pixelHeight);
            if (codepoints.length == 0) {
                throw new IllegalArgumentException("codepoints is empty; a range needs at least one");
            }
            for (int i = 0; i < codepoints.length; i++) {
                Checks.range("codepoints[" + i + "]", codepoints[i], 0, Font.MAX_CODEPOINT);
            }
            return add(new Range(font, pixelHeight, 0, codepoints.clone(), codepoints.length));
        }

        private Builder add(Range range) {
            if (total + range.count() > MAX_CHARACTERS) {
                throw new IllegalArgumentException("the atlas would hold " + (total + range.count())
                        + " characters; the limit is " + MAX_CHARACTERS);
            }
            total += range.count();
            ranges.add(range);
            return this;
        }

        /**
         * Charges every character of the ranges, at the scale stb renders it, to one budget for the
         * atlas's pixels: each its outline's work beyond its own pixels (those the atlas pays for).
         */
        private void chargeWork() {
            GlyphWork work = new GlyphWork((long) width * height, "packing");
            Font previous = null;
            boolean missingAdded = false;
            for (Range range : ranges) {
                Font font = range.font();
                if (font != previous) {
                    missingAdded = false; // stb gathers each run of ranges of one font on its own
                    previous = font;
                }
                float size = range.pixelHeight();
                float scale = size > 0 ? STBTruetype.nstbtt_ScaleForPixelHeight(font.infoAddress, size)
                        : STBTruetype.nstbtt_ScaleForMappingEmToPixels(font.infoAddress, -size);
                work.nextScale();
                for (int i = 0; i < range.count(); i++) {
                    int codepoint = range.codepoints() != null ? range.codepoints()[i] : range.first() + i;
                    int glyph = STBTruetype.nstbtt_FindGlyphIndex(font.infoAddress, codepoint);
                    if (glyph == 0) {
                        // stb renders the missing glyph once, or never when it skips missing code points.
                        if (skipMissing || missingAdded) {
                            continue;
                        }
                        missingAdded = true;
                    }
                    work.chargeOutline(font, glyph, scale * oversampleX, scale * oversampleY);
                }
            }
        }

        /**
         * Packs and renders every range.
         *
         * @return the atlas, which the caller closes
         * @throws IllegalStateException if no range was added or a font was closed meanwhile
         * @throws IllegalArgumentException if the glyphs would pass the work bound for the atlas's
         *     pixels ({@link Font#WORK_PER_PIXEL} per pixel plus {@link Font#WORK_ALLOWANCE})
         * @throws StbException if stb could not obtain the packer's memory
         */
        public PackedAtlas build() {
            if (ranges.isEmpty()) {
                throw new IllegalStateException("no range added to the atlas");
            }
            // refuses a closed font before anything is allocated, and keeps every font's memory until the end
            int held = 0;
            try {
                for (Range range : ranges) {
                    range.font().acquire();
                    held++;
                }
                return buildWithFontsHeld();
            } finally {
                for (int i = 0; i < held; i++) {
                    ranges.get(i).font().release();
                }
            }
        }

        private PackedAtlas buildWithFontsHeld() {
            chargeWork();
            Allocator.ensureInstalled();
            NativeBuffer[] chars = new NativeBuffer[ranges.size()];
            int[] counts = new int[ranges.size()];
            boolean[][] placed = new boolean[ranges.size()][];
            List<NativeBuffer> temporary = new ArrayList<>();
            boolean done = false;
            try (NativeBuffer bitmap = NativeBuffer.allocate((long) width * height);
                    NativeBuffer context = NativeBuffer.allocate(Layouts.StbttPackContext.SIZEOF)) {
                for (int i = 0; i < chars.length; i++) {
                    counts[i] = ranges.get(i).count();
                    placed[i] = new boolean[counts[i]];
                    chars[i] = NativeBuffer.allocate((long) counts[i] * Layouts.StbttPackedchar.SIZEOF);
                }
                if (STBTruetype.nstbtt_PackBegin(context.address(), bitmap.address(), width, height, 0, padding, 0) == 0) {
                    throw new StbException("stb_truetype could not allocate the packer for a " + width + " × " + height
                            + " atlas");
                }
                boolean all = true;
                try {
                    STBTruetype.nstbtt_PackSetOversampling(context.address(), oversampleX, oversampleY);
                    STBTruetype.nstbtt_PackSetSkipMissingCodepoints(context.address(), skipMissing ? 1 : 0);
                    for (int start = 0; start < ranges.size();) {
                        Font font = ranges.get(start).font();
                        int end = start;
                        while (end < ranges.size() && ranges.get(end).font() == font) {
                            end++;
                        }
                        NativeBuffer records = NativeBuffer.allocate((long) (end - start) * Layouts.StbttPackRange.SIZEOF);
                        temporary.add(records);
                        ByteBuffer view = records.view(0, records.size());
                        for (int i = start; i < end; i++) {
                            Range range = ranges.get(i);
                            int at = (i - start) * Layouts.StbttPackRange.SIZEOF;
                            long list = 0;
                            if (range.codepoints() != null) {
                                NativeBuffer codepoints = NativeBuffer.allocate(4L * range.count());
                                temporary.add(codepoints);
                                codepoints.view(0, codepoints.size()).asIntBuffer().put(range.codepoints());
                                list = codepoints.address();
                            }
                            view.putFloat(at + Layouts.StbttPackRange.FONT_SIZE, range.pixelHeight());
                            view.putInt(at + Layouts.StbttPackRange.FIRST_UNICODE_CODEPOINT_IN_RANGE, range.first());
                            view.putLong(at + Layouts.StbttPackRange.ARRAY_OF_UNICODE_CODEPOINTS, list);
                            view.putInt(at + Layouts.StbttPackRange.NUM_CHARS, range.count());
                            view.putLong(at + Layouts.StbttPackRange.CHARDATA_FOR_RANGE, chars[i].address());
                        }
                        STBTruetype.nstbtt_PackFontRanges(context.address(), font.dataAddress(), font.faceIndex(),
                                records.address(), end - start);
                        Quads.Placements placements = new Quads.Placements(padding, oversampleX, oversampleY,
                                skipMissing);
                        for (int i = start; i < end; i++) {
                            Range range = ranges.get(i);
                            float size = range.pixelHeight();
                            float scale = size > 0 ? STBTruetype.nstbtt_ScaleForPixelHeight(font.infoAddress, size)
                                    : STBTruetype.nstbtt_ScaleForMappingEmToPixels(font.infoAddress, -size);
                            for (int c = 0; c < range.count(); c++) {
                                int codepoint = range.codepoints() != null ? range.codepoints()[c] : range.first() + c;
                                int glyph = STBTruetype.nstbtt_FindGlyphIndex(font.infoAddress, codepoint);
                                long record = chars[i].address() + (long) c * Layouts.StbttPackedchar.SIZEOF;
                                placed[i][c] = placements.settle(font, glyph, scale, record);
                                all &= placed[i][c];
                            }
                        }
                        start = end;
                    }
                } finally {
                    STBTruetype.nstbtt_PackEnd(context.address());
                }
                byte[] pixels = new byte[width * height];
                Memory.getBytes(bitmap.address(), pixels, 0, pixels.length);
                done = true;
                return new PackedAtlas(width, height, pixels, chars, counts, placed, all);
            } finally {
                for (NativeBuffer block : temporary) {
                    block.close();
                }
                if (!done) {
                    for (NativeBuffer block : chars) {
                        if (block != null) {
                            block.close();
                        }
                    }
                }
            }
        }
    }
}

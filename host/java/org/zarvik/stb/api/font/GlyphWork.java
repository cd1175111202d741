package org.zarvik.stb.api.font;

import java.nio.ByteBuffer;
import java.util.HashMap;
import java.util.Map;
import java.util.concurrent.atomic.AtomicLongArray;
import org.zarvik.stb.STBTruetype;
import org.zarvik.stb.host.FontCheck;
import org.zarvik.stb.host.Memory;

/**
 * The work bound of every call that rasterises glyphs: what stb's rasteriser will do for an
 * outline is measured before it runs ({@link FontCheck#outlineWork}: the segments stb flattens the
 * curves into, counted exactly, and the rows and pixels it visits for each), and a call whose
 * glyphs would take more than {@link Font#WORK_PER_PIXEL} steps per pixel of its bitmap or atlas,
 * plus {@link Font#WORK_ALLOWANCE}, is refused before stb starts. The measure follows the real
 * points of the outline, not the box a TrueType glyph declares, so a glyph whose points reach far
 * outside its box costs what stb will really spend on it.
 *
 * <p>One budget serves one call: an atlas charges every character it renders to the same budget,
 * a glyph that several characters map to once per character (each is rendered). A glyph is
 * measured once per scale.
 *
 * <p>A single glyph's render ({@link #checkGlyph}) is not measured when an upper bound of the
 * measure, from two numbers the font keeps per glyph ({@link Outlines}), already fits the budget:
 * measuring costs about a fifth of rendering a 32 px glyph, and the bound holds for every ordinary
 * glyph up to a few dozen pixels. The bound is the measure's own arithmetic with every curve
 * flattened as deep as its bend allows and every segment charged as if it crossed the whole
 * bitmap, so a glyph it lets through would have passed the measure too.
 *
 * <p>Thread safety: a budget belongs to one call on one thread; {@link Outlines} is shared by the
 * threads that render from one font.
 */
final class GlyphWork {
    private final long limit;
    private long spent;
    private final String what;
    private final Map<Integer, Long> measured = new HashMap<>();

    /** A budget for a call whose bitmap or atlas has {@code pixels} pixels. */
    GlyphWork(long pixels, String what) {
        this.limit = Font.WORK_PER_PIXEL * pixels + Font.WORK_ALLOWANCE;
        this.what = what;
    }

    /** A single glyph's render into its own bitmap, charged and checked. */
    static void checkGlyph(Font font, int glyph, float scaleX, float scaleY, float shiftX, float shiftY, Box box,
            String what) {
        if (box.width() <= 0 || box.height() <= 0) {
            return; // stb does not rasterise an empty bitmap
        }
        long pixels = (long) box.width() * box.height();
        if (font.outlines.boundFits(font, glyph, scaleX, scaleY, box.width(), box.height(),
                Font.WORK_PER_PIXEL * pixels + Font.WORK_ALLOWANCE)) {
            return;
        }
        GlyphWork work = new GlyphWork(pixels, what);
        work.charge(glyph, scaleX, scaleY, work.measure(font, glyph, scaleX, scaleY, shiftX, shiftY, box));
    }

    /** Starts a run of glyphs at another scale: the glyphs are measured again. */
    void nextScale() {
        measured.clear();
    }

    /** The box stb gives a glyph at a scale without shift, in pixels. */
    static Box box(Font font, int glyph, float scaleX, float scaleY) {
        FontScratch s = FontScratch.get();
        STBTruetype.nstbtt_GetGlyphBitmapBoxSubpixel(font.infoAddress, glyph, scaleX, scaleY, 0f, 0f, s.address,
                s.address + 4, s.address + 8, s.address + 12);
        return new Box(s.view.getInt(0), s.view.getInt(4), s.view.getInt(8), s.view.getInt(12));
    }

    /**
     * Charges one rendering of a glyph at a scale (no shift) into its box, all of its work; the
     * glyph is measured on its first rendering at this scale.
     */
    void chargeRender(Font font, int glyph, float scaleX, float scaleY, Box box) {
        charge(glyph, scaleX, scaleY, measured(font, glyph, scaleX, scaleY, box));
    }

    /**
     * Charges one character that may or may not find room in an atlas: the work its outline takes
     * beyond clearing and filling its own rows, which the atlas's pixels pay for if it is rendered.
     */
    void chargeOutline(Font font, int glyph, float scaleX, float scaleY) {
        Box box = box(font, glyph, scaleX, scaleY);
        long work = measured(font, glyph, scaleX, scaleY, box);
        charge(glyph, scaleX, scaleY, work < 0 ? work : Math.max(0, work - 2L * box.width() * box.height()));
    }

    private long measured(Font font, int glyph, float scaleX, float scaleY, Box box) {
        Long known = measured.get(glyph);
        if (known == null) {
            known = measure(font, glyph, scaleX, scaleY, 0f, 0f, box);
            measured.put(glyph, known);
        }
        return known;
    }

    /** The rasteriser's work for the glyph, or -1 if it passes what is left of the budget. */
    private long measure(Font font, int glyph, float scaleX, float scaleY, float shiftX, float shiftY, Box box) {
        if (box.width() <= 0 || box.height() <= 0) {
            return 0; // stb does not rasterise an empty bitmap
        }
        FontScratch s = FontScratch.get();
        int count = STBTruetype.nstbtt_GetGlyphShape(font.infoAddress, glyph, s.address);
        long vertices = s.view.getLong(0);
        try {
            return FontCheck.outlineWork(vertices, vertices == 0 ? 0 : Math.max(count, 0), scaleX, scaleY, shiftX,
                    shiftY, box.x0(), box.y0(), box.width(), box.height(), Font.MAX_OUTLINE_SEGMENTS, limit - spent);
        } finally {
            STBTruetype.nstbtt_FreeShape(font.infoAddress, vertices);
        }
    }

    private void charge(int glyph, float scaleX, float scaleY, long work) {
        if (work < 0 || work > limit - spent) {
            throw new IllegalArgumentException(what + " of glyph " + glyph + " at scale " + scaleX + " × " + scaleY
                    + " would take more than " + limit + " rasteriser steps in all, or a glyph more than "
                    + Font.MAX_OUTLINE_SEGMENTS + " segments (the limit is " + Font.WORK_PER_PIXEL
                    + " steps per pixel plus " + Font.WORK_ALLOWANCE + "): an outline reaches far outside its bitmap"
                    + " or has too many curves");
        }
        spent += work;
    }

    /**
     * What the bound of a glyph's work needs to know of its outline, scale-free, found on its first
     * single render and kept for the font's lifetime (8 bytes a glyph, allocated on the first
     * render): the segments its straight parts and closings give at most, and the sum over its
     * quadratic curves of the square root of their bend (the control point's distance from the
     * chord's midpoint, halved, in font units). Glyphs with cubic curves (CFF) are always measured:
     * stb's flatness test for cubics does not shrink by a fixed factor per halving.
     *
     * <p>Why the bound holds: halving a quadratic curve divides its bend by exactly 4, and stb halves
     * until the bend is at most the flatness {@code f = 0.35 / scale} (font units). A curve of bend
     * {@code d > f} therefore ends at depth {@code k} with {@code 4^(k-1) < d / f}, that is in
     * {@code 2^k < 2 sqrt(d / f)} points; float rounding (under half a font unit for coordinates of
     * 16 bits and the at most 9 levels a bend of 16 bits needs, less than {@code 3 f / 4} while
     * {@code f >= 2}) may add one level, so a curve gives at most {@code 2 + 4 sqrt(d / f)} points.
     * The measure charges each call of its flattening one step, each segment at most {@code 4 + h
     * (w + 2)} steps, and the bitmap {@code 2 w h}.
     */
    static final class Outlines {
        private static final long UNKNOWN = 0, MEASURE_ALWAYS = -1;
        /** stb's vertex types (STBTT_vmove, STBTT_vline, STBTT_vcurve). */
        private static final int MOVE = 1, LINE = 2, CURVE = 3;
        /** Flatness in font units below which rounding may deepen the halving more: measure then. */
        private static final float MIN_FLATNESS = 2f;
        private final int glyphs;
        private volatile AtomicLongArray facts;

        Outlines(int glyphs) {
            this.glyphs = glyphs;
        }

        /**
         * Whether the bound of the measure for {@code glyph} at these scales into a {@code width} ×
         * {@code height} bitmap is within {@code limit} and the segment limit. Call it with the
         * font's memory in use.
         */
        boolean boundFits(Font font, int glyph, float scaleX, float scaleY, int width, int height, long limit) {
            float flatness = 0.35f / Math.min(scaleX, scaleY); // as the measure and stb compute it
            if (!(flatness >= MIN_FLATNESS)) {
                return false;
            }
            long known = facts(font, glyph);
            if (known <= 0) {
                return false;
            }
            double segments = (known >>> 32) + 4 * Float.intBitsToFloat((int) known) / Math.sqrt(flatness);
            double work = 2.0 * width * height + 2 * segments + segments * (4 + (double) height * (width + 2L));
            return segments <= Font.MAX_OUTLINE_SEGMENTS && work <= limit;
        }

        private long facts(Font font, int glyph) {
            AtomicLongArray all = facts;
            if (all == null) {
                synchronized (this) {
                    all = facts;
                    if (all == null) {
                        all = new AtomicLongArray(glyphs);
                        facts = all;
                    }
                }
            }
            long known = all.get(glyph);
            if (known == UNKNOWN) {
                known = find(font, glyph);
                all.set(glyph, known); // threads that race here find the same value
            }
            return known;
        }

        /** The two numbers of a glyph's outline, packed: straight segments above, the bends' root sum below. */
        private static long find(Font font, int glyph) {
            FontScratch s = FontScratch.get();
            int count = STBTruetype.nstbtt_GetGlyphShape(font.infoAddress, glyph, s.address);
            long vertices = s.view.getLong(0);
            try {
                if (vertices == 0 || count <= 0) {
                    return MEASURE_ALWAYS; // no outline: never rasterised, nothing to keep
                }
                ByteBuffer view = Memory.view(vertices, 14L * count);
                long straight = 1; // the last contour's closing
                double bends = 0;
                int x = 0, y = 0;
                for (int i = 0; i < count; i++) {
                    int at = 14 * i;
                    int vx = view.getShort(at), vy = view.getShort(at + 2);
                    switch (view.get(at + 12)) {
                        case MOVE, LINE -> straight++; // a move closes a contour
                        case CURVE -> {
                            int cx = view.getShort(at + 4), cy = view.getShort(at + 6);
                            bends += Math.sqrt(Math.hypot(x - 2.0 * cx + vx, y - 2.0 * cy + vy) / 4);
                            straight += 2;
                        }
                        default -> {
                            return MEASURE_ALWAYS; // cubic, or a type stb does not draw
                        }
                    }
                    x = vx;
                    y = vy;
                }
                float rootSum = Math.nextUp((float) (bends * (1 + 1e-6)));
                return straight > Integer.MAX_VALUE || !Float.isFinite(rootSum) ? MEASURE_ALWAYS
                        : straight << 32 | Integer.toUnsignedLong(Float.floatToRawIntBits(rootSum));
            } finally {
                STBTruetype.nstbtt_FreeShape(font.infoAddress, vertices);
            }
        }
    }
}

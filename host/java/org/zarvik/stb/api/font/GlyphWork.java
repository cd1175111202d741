package org.zarvik.stb.api.font;

import java.util.HashMap;
import java.util.Map;
import org.zarvik.stb.STBTruetype;
import org.zarvik.stb.host.FontCheck;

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
 * <p>Thread safety: a budget belongs to one call on one thread.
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
        GlyphWork work = new GlyphWork((long) box.width() * box.height(), what);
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
}

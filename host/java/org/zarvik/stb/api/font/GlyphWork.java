package org.zarvik.stb.api.font;

import java.util.BitSet;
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
 * <p>One budget serves one call: an atlas charges every glyph it will render to the same budget.
 * Thread safety: a budget belongs to one call on one thread.
 */
final class GlyphWork {
    private final long limit;
    private long spent;
    private final BitSet charged = new BitSet();
    private final String what;

    /** A budget for a call whose bitmap or atlas has {@code pixels} pixels. */
    GlyphWork(long pixels, String what) {
        this.limit = Font.WORK_PER_PIXEL * pixels + Font.WORK_ALLOWANCE;
        this.what = what;
    }

    /** A single glyph's render into its own bitmap, charged and checked. */
    static void checkGlyph(Font font, int glyph, float scaleX, float scaleY, float shiftX, float shiftY, Box box,
            String what) {
        new GlyphWork((long) box.width() * box.height(), what).charge(font, glyph, scaleX, scaleY, shiftX, shiftY, box);
    }

    /** Starts a run of glyphs at another scale: each distinct glyph is charged again. */
    void nextScale() {
        charged.clear();
    }

    /**
     * Charges a glyph that the call renders once per distinct glyph at one scale (an atlas range),
     * into a box stb computes at that scale.
     */
    void chargeOnce(Font font, int glyph, float scaleX, float scaleY) {
        if (charged.get(glyph)) {
            return;
        }
        charged.set(glyph);
        FontScratch s = FontScratch.get();
        STBTruetype.nstbtt_GetGlyphBitmapBoxSubpixel(font.infoAddress, glyph, scaleX, scaleY, 0f, 0f, s.address,
                s.address + 4, s.address + 8, s.address + 12);
        Box box = new Box(s.view.getInt(0), s.view.getInt(4), s.view.getInt(8), s.view.getInt(12));
        charge(font, glyph, scaleX, scaleY, 0f, 0f, box);
    }

    private void charge(Font font, int glyph, float scaleX, float scaleY, float shiftX, float shiftY, Box box) {
        FontScratch s = FontScratch.get();
        int count = STBTruetype.nstbtt_GetGlyphShape(font.infoAddress, glyph, s.address);
        long vertices = s.view.getLong(0);
        long work;
        try {
            // An empty bitmap is never rasterised; a glyph without outline only clears its rows.
            work = box.width() <= 0 || box.height() <= 0 ? 0
                    : FontCheck.outlineWork(vertices, vertices == 0 ? 0 : Math.max(count, 0), scaleX, scaleY, shiftX,
                            shiftY, box.x0(), box.y0(), box.width(), box.height(), Font.MAX_OUTLINE_SEGMENTS,
                            limit - spent);
        } finally {
            STBTruetype.nstbtt_FreeShape(font.infoAddress, vertices);
        }
        if (work < 0) {
            throw new IllegalArgumentException(what + " of glyph " + glyph + " at scale " + scaleX + " × " + scaleY
                    + " would take more than " + (limit - spent) + " rasteriser steps or " + Font.MAX_OUTLINE_SEGMENTS
                    + " segments (the limit is " + Font.WORK_PER_PIXEL + " steps per pixel plus " + Font.WORK_ALLOWANCE
                    + "): its outline reaches far outside its bitmap or has too many curves");
        }
        spent += work;
    }
}

package org.zarvik.stb.api.font;

import java.nio.ByteBuffer;
import org.zarvik.stb.host.Layouts;
import org.zarvik.stb.host.Memory;

/** Reading the quad natives' results from the thread's scratch (pen at 0, quad at 8). */
final class Quads {
    private Quads() {}

    /** The thread's scratch with a checked pen position stored where the quad natives read it. */
    static FontScratch pen(float x, float y) {
        if (!Float.isFinite(x) || !Float.isFinite(y)) {
            throw new IllegalArgumentException("pen position (" + x + ", " + y + ") is not finite");
        }
        FontScratch s = FontScratch.get();
        s.view.putFloat(0, x);
        s.view.putFloat(4, y);
        return s;
    }

    static Quad read(FontScratch s) {
        ByteBuffer v = s.view;
        int q = 8;
        return new Quad(v.getFloat(q + Layouts.StbttAlignedQuad.X0), v.getFloat(q + Layouts.StbttAlignedQuad.Y0),
                v.getFloat(q + Layouts.StbttAlignedQuad.S0), v.getFloat(q + Layouts.StbttAlignedQuad.T0),
                v.getFloat(q + Layouts.StbttAlignedQuad.X1), v.getFloat(q + Layouts.StbttAlignedQuad.Y1),
                v.getFloat(q + Layouts.StbttAlignedQuad.S1), v.getFloat(q + Layouts.StbttAlignedQuad.T1), v.getFloat(0));
    }

    /**
     * Whether stb wrote the record of a character whose rectangle has a size. Such a record has a
     * corner off the origin (padding moves it in, an unpadded rectangle has a size); the record of a
     * character that found no room stays as allocated, all zeros. {@link Placements} tells the rest.
     */
    private static boolean isPlaced(long record) {
        ByteBuffer v = Memory.view(record, Layouts.StbttPackedchar.SIZEOF);
        return v.getShort(Layouts.StbttPackedchar.X0) != 0 || v.getShort(Layouts.StbttPackedchar.Y0) != 0
                || v.getShort(Layouts.StbttPackedchar.X1) != 0 || v.getShort(Layouts.StbttPackedchar.Y1) != 0
                || v.getFloat(Layouts.StbttPackedchar.XADVANCE) != 0f;
    }

    /**
     * Tells, character by character in stb's order, which characters of one
     * {@code stbtt_PackFontRanges} call are placed, and completes the records stb leaves wrong.
     * stb sizes a character's rectangle as its bitmap box at the oversampled scale, plus the
     * padding, plus the oversampling less 1; a missing glyph after the first gets no rectangle.
     * The packer places every rectangle without width or height, at (0, 0), but the renderer then
     * writes no record for it: the record stays as allocated (all zeros: a space without advance,
     * read as not placed), or takes the record of a missing glyph drawn earlier in the call (a
     * space drawn as the missing glyph's box). A placed glyph with nothing to draw gets here the
     * record stb writes for a rectangle with a size; a later missing glyph the first one's record.
     * Records of rectangles with a size stay stb's: placed when written.
     */
    static final class Placements {
        private final int padding;
        private final int oversampleX;
        private final int oversampleY;
        private final boolean skipMissing;
        private boolean missingSeen;
        private boolean missingPlaced;
        private long missingRecord;

        Placements(int padding, int oversampleX, int oversampleY, boolean skipMissing) {
            this.padding = padding;
            this.oversampleX = oversampleX;
            this.oversampleY = oversampleY;
            this.skipMissing = skipMissing;
        }

        /**
         * Whether the next character of the call is placed, its record completed where stb left it.
         *
         * @param glyph its glyph, 0 for a code point the font lacks
         * @param scale the range's scale
         * @param record its record, as stb left it
         */
        boolean settle(Font font, int glyph, float scale, long record) {
            if (glyph == 0 && (skipMissing || missingSeen)) {
                if (skipMissing || !missingPlaced) {
                    return false;
                }
                Memory.copy(missingRecord, record, Layouts.StbttPackedchar.SIZEOF);
                return true;
            }
            Box box = font.glyphBitmapBox(glyph, scale * oversampleX, scale * oversampleY, 0f, 0f);
            int w = box.x1() - box.x0() + padding + oversampleX - 1;
            int h = box.y1() - box.y0() + padding + oversampleY - 1;
            boolean placed = true;
            if (w == 0 || h == 0) {
                ByteBuffer v = Memory.view(record, Layouts.StbttPackedchar.SIZEOF);
                v.putShort(Layouts.StbttPackedchar.X0, (short) 0);
                v.putShort(Layouts.StbttPackedchar.Y0, (short) 0);
                v.putShort(Layouts.StbttPackedchar.X1, (short) w);
                v.putShort(Layouts.StbttPackedchar.Y1, (short) h);
                v.putFloat(Layouts.StbttPackedchar.XADVANCE, scale * font.advanceWidth(glyph));
                v.putFloat(Layouts.StbttPackedchar.XOFF, offset(box.x0(), oversampleX));
                v.putFloat(Layouts.StbttPackedchar.YOFF, offset(box.y0(), oversampleY));
                v.putFloat(Layouts.StbttPackedchar.XOFF2, offset(box.x0() + w, oversampleX));
                v.putFloat(Layouts.StbttPackedchar.YOFF2, offset(box.y0() + h, oversampleY));
            } else {
                placed = isPlaced(record);
            }
            if (glyph == 0) {
                missingSeen = true;
                missingPlaced = placed;
                missingRecord = record;
            }
            return placed;
        }

        /** An edge in oversampled pixels as stb turns it into an offset, the filter's shift included. */
        private static float offset(int edge, int oversample) {
            return (float) edge * (1.0f / oversample) + (float) -(oversample - 1) / (2.0f * oversample);
        }
    }
}

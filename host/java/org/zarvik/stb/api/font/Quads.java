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
     * Whether stb placed a packed character. A record it wrote has a corner off the origin (padding
     * moves it in, an unpadded rectangle has a size) or an advance; the record of a character that
     * found no room, or a skipped missing one, stays as allocated, all zeros. (A placed glyph with
     * nothing to draw, a space, has an empty rectangle: its corners alone do not tell.)
     */
    static boolean isPlaced(long record) {
        ByteBuffer v = Memory.view(record, Layouts.StbttPackedchar.SIZEOF);
        return v.getShort(Layouts.StbttPackedchar.X0) != 0 || v.getShort(Layouts.StbttPackedchar.Y0) != 0
                || v.getShort(Layouts.StbttPackedchar.X1) != 0 || v.getShort(Layouts.StbttPackedchar.Y1) != 0
                || v.getFloat(Layouts.StbttPackedchar.XADVANCE) != 0f;
    }

    /**
     * stb packs a glyph with nothing to draw (a space) in a rectangle of no size when the packer has
     * no padding and no oversampling, and then leaves its record unwritten: advance 0, so the pen
     * would not move over a space. Writes the record stb writes for it otherwise: its box and its
     * advance at the scale.
     *
     * @param record the character's record, filled by stb or still all zeros
     */
    static void placeEmptyGlyph(Font font, int glyph, float scale, int padding, int oversampleX, int oversampleY,
            long record) {
        if (padding != 0 || oversampleX != 1 || oversampleY != 1 || isPlaced(record)) {
            return;
        }
        Box box = font.glyphBitmapBox(glyph, scale, scale, 0f, 0f);
        if (box.x1() != box.x0() && box.y1() != box.y0()) {
            return; // it has pixels, so stb's rectangle has a size: it found no room
        }
        ByteBuffer v = Memory.view(record, Layouts.StbttPackedchar.SIZEOF);
        v.putFloat(Layouts.StbttPackedchar.XADVANCE, scale * font.advanceWidth(glyph));
        v.putFloat(Layouts.StbttPackedchar.XOFF, box.x0());
        v.putFloat(Layouts.StbttPackedchar.YOFF, box.y0());
        v.putFloat(Layouts.StbttPackedchar.XOFF2, box.x1());
        v.putFloat(Layouts.StbttPackedchar.YOFF2, box.y1());
    }
}

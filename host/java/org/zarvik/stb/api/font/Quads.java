package org.zarvik.stb.api.font;

import java.nio.ByteBuffer;
import org.zarvik.stb.host.Layouts;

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
}

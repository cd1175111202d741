package org.zarvik.stb.api.font;

import java.nio.ByteBuffer;
import org.zarvik.stb.host.PackRecords;

/** Reading the quad natives' results from the thread's scratch (pen at 0, quad at 8). */
final class Quads {
    private Quads() {}

    static void finite(float x, float y) {
        if (!Float.isFinite(x) || !Float.isFinite(y)) {
            throw new IllegalArgumentException("pen position (" + x + ", " + y + ") is not finite");
        }
    }

    static Quad read(FontScratch s) {
        ByteBuffer v = s.view;
        int q = 8;
        return new Quad(v.getFloat(q + PackRecords.QUAD_X0), v.getFloat(q + PackRecords.QUAD_Y0),
                v.getFloat(q + PackRecords.QUAD_S0), v.getFloat(q + PackRecords.QUAD_T0),
                v.getFloat(q + PackRecords.QUAD_X1), v.getFloat(q + PackRecords.QUAD_Y1),
                v.getFloat(q + PackRecords.QUAD_S1), v.getFloat(q + PackRecords.QUAD_T1), v.getFloat(0));
    }
}

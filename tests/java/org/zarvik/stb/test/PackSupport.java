package org.zarvik.stb.test;

import static org.zarvik.stb.host.PackRecords.*;

import org.zarvik.stb.NativeMemory;

/** Test helpers for arrays of {@code stbrp_rect} in native memory and the packing checks they share. */
final class PackSupport {
    private PackSupport() {}

    /** A zero-filled native array of {@code stbrp_rect}; closing frees it. */
    static final class Rects implements AutoCloseable {
        final long address;
        final int count;

        Rects(int count) {
            this.count = count;
            this.address = NativeMemory.calloc((long) RECT_SIZEOF * Math.max(count, 1));
        }

        /** Rectangles of the given widths and heights ({@code {w, h}} pairs), ids 100, 101, ... */
        static Rects of(int[][] sizes) {
            Rects rects = new Rects(sizes.length);
            for (int i = 0; i < sizes.length; i++) {
                rects.set(i, 100 + i, sizes[i][0], sizes[i][1]);
            }
            return rects;
        }

        long at(int i) {
            return address + (long) RECT_SIZEOF * i;
        }

        /** Sets id, w and h, and puts garbage into the fields the packer writes. */
        void set(int i, int id, int w, int h) {
            NativeMemory.putInt(at(i) + RECT_ID, id);
            NativeMemory.putInt(at(i) + RECT_W, w);
            NativeMemory.putInt(at(i) + RECT_H, h);
            NativeMemory.putInt(at(i) + RECT_X, -77);
            NativeMemory.putInt(at(i) + RECT_Y, -77);
            NativeMemory.putInt(at(i) + RECT_WAS_PACKED, 0x5a5a);
        }

        int id(int i) { return NativeMemory.getInt(at(i) + RECT_ID); }
        int w(int i) { return NativeMemory.getInt(at(i) + RECT_W); }
        int h(int i) { return NativeMemory.getInt(at(i) + RECT_H); }
        int x(int i) { return NativeMemory.getInt(at(i) + RECT_X); }
        int y(int i) { return NativeMemory.getInt(at(i) + RECT_Y); }
        int wasPacked(int i) { return NativeMemory.getInt(at(i) + RECT_WAS_PACKED); }

        /** x, y, was_packed of rectangle i. */
        int[] placement(int i) {
            return new int[] {x(i), y(i), wasPacked(i)};
        }

        @Override
        public void close() {
            NativeMemory.free(address);
        }
    }

    /** Axis-aligned boxes [x, x + w) × [y, y + h): whether two of them share a pixel. */
    static boolean overlap(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh) {
        return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
    }
}

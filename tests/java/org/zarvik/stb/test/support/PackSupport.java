package org.zarvik.stb.test.support;

import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.host.Layouts.StbrpRect;
import org.zarvik.stb.host.Layouts.StbttBakedchar;
import org.zarvik.stb.host.Layouts.StbttPackRange;
import org.zarvik.stb.host.Layouts.StbttPackedchar;

/** Test helpers for arrays of {@code stbrp_rect} in native memory and the packing checks they share. */
public final class PackSupport {
    private PackSupport() {}

    /** A zero-filled native array of {@code stbrp_rect}; closing frees it. */
    public static final class Rects implements AutoCloseable {
        public final long address;
        public final int count;

        public Rects(int count) {
            this.count = count;
            this.address = NativeMemory.calloc((long) StbrpRect.SIZEOF * Math.max(count, 1));
        }

        /** Rectangles of the given widths and heights ({@code {w, h}} pairs), ids 100, 101, ... */
        public static Rects of(int[][] sizes) {
            Rects rects = new Rects(sizes.length);
            for (int i = 0; i < sizes.length; i++) {
                rects.set(i, 100 + i, sizes[i][0], sizes[i][1]);
            }
            return rects;
        }

        public long at(int i) {
            return address + (long) StbrpRect.SIZEOF * i;
        }

        /** Sets id, w and h, and puts garbage into the fields the packer writes. */
        public void set(int i, int id, int w, int h) {
            NativeMemory.putInt(at(i) + StbrpRect.ID, id);
            NativeMemory.putInt(at(i) + StbrpRect.W, w);
            NativeMemory.putInt(at(i) + StbrpRect.H, h);
            NativeMemory.putInt(at(i) + StbrpRect.X, -77);
            NativeMemory.putInt(at(i) + StbrpRect.Y, -77);
            NativeMemory.putInt(at(i) + StbrpRect.WAS_PACKED, 0x5a5a);
        }

        public int id(int i) { return NativeMemory.getInt(at(i) + StbrpRect.ID); }
        public int w(int i) { return NativeMemory.getInt(at(i) + StbrpRect.W); }
        public int h(int i) { return NativeMemory.getInt(at(i) + StbrpRect.H); }
        public int x(int i) { return NativeMemory.getInt(at(i) + StbrpRect.X); }
        public int y(int i) { return NativeMemory.getInt(at(i) + StbrpRect.Y); }
        public int wasPacked(int i) { return NativeMemory.getInt(at(i) + StbrpRect.WAS_PACKED); }

        /** x, y, was_packed of rectangle i. */
        public int[] placement(int i) {
            return new int[] {x(i), y(i), wasPacked(i)};
        }

        @Override
        public void close() {
            NativeMemory.free(address);
        }
    }

    /** The fields of one {@code stbtt_packedchar} (or, without the last two, {@code stbtt_bakedchar}). */
    public record CharBox(int x0, int y0, int x1, int y1, float xoff, float yoff, float xadvance, float xoff2,
            float yoff2) {
        public static CharBox packed(long chardata, int i) {
            long a = chardata + (long) StbttPackedchar.SIZEOF * i;
            return new CharBox(u16(a + StbttPackedchar.X0), u16(a + StbttPackedchar.Y0), u16(a + StbttPackedchar.X1),
                    u16(a + StbttPackedchar.Y1), NativeMemory.getFloat(a + StbttPackedchar.XOFF),
                    NativeMemory.getFloat(a + StbttPackedchar.YOFF), NativeMemory.getFloat(a + StbttPackedchar.XADVANCE),
                    NativeMemory.getFloat(a + StbttPackedchar.XOFF2), NativeMemory.getFloat(a + StbttPackedchar.YOFF2));
        }

        public static CharBox baked(long chardata, int i) {
            long a = chardata + (long) StbttBakedchar.SIZEOF * i;
            return new CharBox(u16(a + StbttBakedchar.X0), u16(a + StbttBakedchar.Y0), u16(a + StbttBakedchar.X1),
                    u16(a + StbttBakedchar.Y1), NativeMemory.getFloat(a + StbttBakedchar.XOFF),
                    NativeMemory.getFloat(a + StbttBakedchar.YOFF), NativeMemory.getFloat(a + StbttBakedchar.XADVANCE), 0, 0);
        }

        public int width() { return x1 - x0; }
        public int height() { return y1 - y0; }
        public boolean empty() { return x0 == 0 && y0 == 0 && x1 == 0 && y1 == 0; }

        /** The box's pixels from a bitmap with rows {@code stride} bytes apart. */
        public byte[] pixels(long bitmap, int stride) {
            byte[] out = new byte[width() * height()];
            for (int row = 0; row < height(); row++) {
                byte[] line = NativeMemory.getBytes(bitmap + (long) (y0 + row) * stride + x0, width());
                System.arraycopy(line, 0, out, row * width(), width());
            }
            return out;
        }
    }

    public static int u16(long address) {
        return NativeMemory.getShort(address) & 0xffff;
    }

    /** Writes one {@code stbtt_pack_range}; codepoints is an address of ints or 0 for a contiguous run. */
    public static void putRange(long range, float fontSize, int first, long codepoints, int numChars, long chardata) {
        NativeMemory.putFloat(range + StbttPackRange.FONT_SIZE, fontSize);
        NativeMemory.putInt(range + StbttPackRange.FIRST_UNICODE_CODEPOINT_IN_RANGE, first);
        NativeMemory.putAddress(range + StbttPackRange.ARRAY_OF_UNICODE_CODEPOINTS, codepoints);
        NativeMemory.putInt(range + StbttPackRange.NUM_CHARS, numChars);
        NativeMemory.putAddress(range + StbttPackRange.CHARDATA_FOR_RANGE, chardata);
        NativeMemory.putByte(range + StbttPackRange.H_OVERSAMPLE, (byte) 0xee);
        NativeMemory.putByte(range + StbttPackRange.V_OVERSAMPLE, (byte) 0xee);
    }

    /** Axis-aligned boxes [x, x + w) × [y, y + h): whether two of them share a pixel. */
    public static boolean overlap(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh) {
        return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
    }
}

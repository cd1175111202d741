package org.zarvik.stb.test.reliability.mutation;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import org.zarvik.stb.api.font.Font;
import org.zarvik.stb.api.font.GlyphBitmap;
import org.zarvik.stb.test.fixture.FontBuilder;

/**
 * Structured font mutations: small valid fonts built by {@link FontBuilder} (CFF with local and
 * global subroutines, CID-keyed CFF with FDSelect formats 0 and 3, TrueType with curves and
 * composites), whose counts, offsets and flags are set to hostile values one field at a time
 * (systematic) or a few at a time (random), the file staying a well-formed container: the table
 * directory's offsets and lengths, {@code maxp}, {@code hhea} and {@code head} counts, the CFF
 * INDEX counts and offset sizes, the top DICT's offsets, FDSelect's format, ranges and dict numbers,
 * and each glyph's contour count, box, component flags and component glyph. Each goes through
 * {@link FontMutations}' exercise and renders every glyph with its declared box scaled to 64 pixels.
 */
public final class CraftedFontMutations implements MutationFamily {
    /** A field of a seed font: where it is, its width in bytes, and the values tried in it. */
    record Field(String name, int at, int width, long[] values) {}

    @Override
    public String name() {
        return "crafted-fonts";
    }

    static List<byte[]> seeds() {
        byte[] square = FontBuilder.cffSquare(100, 0, 900, 800);
        byte[] callSubr = FontBuilder.bytes(FontBuilder.number(0), FontBuilder.number(0),
                new byte[] {FontBuilder.RMOVETO}, FontBuilder.number(FontBuilder.subrNumber(0, 1)),
                new byte[] {FontBuilder.CALLSUBR}, FontBuilder.number(FontBuilder.subrNumber(0, 1)),
                new byte[] {FontBuilder.CALLGSUBR, FontBuilder.ENDCHAR});
        byte[] line = FontBuilder.bytes(FontBuilder.number(100), FontBuilder.number(100),
                new byte[] {FontBuilder.RLINETO, FontBuilder.RETURN});
        byte[] curve = FontBuilder.bytes(FontBuilder.number(50), FontBuilder.number(300), FontBuilder.number(300),
                FontBuilder.number(0), FontBuilder.number(50), FontBuilder.number(-300),
                new byte[] {FontBuilder.RRCURVETO, FontBuilder.RETURN});
        List<byte[]> seeds = new ArrayList<>();
        seeds.add(new FontBuilder.Cff().glyph(square).glyph(callSubr).localSubr(line).globalSubr(curve).font());
        seeds.add(new FontBuilder.Cff().glyph(square).glyph(callSubr).localSubr(line).globalSubr(curve)
                .cid(2, new byte[] {3, 0, 2, 0, 0, 0, 0, 2, 1, 0, 3}).font());
        seeds.add(new FontBuilder.Cff().glyph(callSubr).glyph(square).localSubr(line).globalSubr(curve)
                .cid(1, new byte[] {0, 0, 0, 0}).font());
        FontBuilder.Glyph ring = FontBuilder.Glyph.simple(new int[][] {{500, 900, 900, 900, 500, 100, 100, 100}},
                new int[][] {{800, 800, 400, 0, 0, 0, 400, 800}},
                new boolean[][] {{true, false, true, false, true, false, true, false}}, 100, 0, 900, 800);
        seeds.add(FontBuilder.trueType(List.of(FontBuilder.Glyph.empty(), FontBuilder.square(100, 0, 900, 800), ring,
                FontBuilder.Glyph.composite(new int[] {1, 2}, new int[] {0, 500}, new int[] {0, -100}),
                FontBuilder.Glyph.composite(new int[] {3, 2}, new int[] {10, 20}, new int[] {0, 0}))));
        return seeds;
    }

    @Override
    public List<Path> inputs() {
        // Built, not committed: written where every child of the run finds the same bytes.
        Path dir = Paths.get(System.getProperty("java.io.tmpdir"), "zarvik-crafted-font-seeds");
        List<Path> inputs = new ArrayList<>();
        try {
            Files.createDirectories(dir);
            List<byte[]> seeds = seeds();
            for (int i = 0; i < seeds.size(); i++) {
                Path seed = dir.resolve("seed-" + i + (i < 3 ? ".otf" : ".ttf"));
                if (!Files.isRegularFile(seed) || !Arrays.equals(Files.readAllBytes(seed), seeds.get(i))) {
                    Path part = Files.createTempFile(dir, "seed", ".part");
                    Files.write(part, seeds.get(i));
                    Files.move(part, seed, java.nio.file.StandardCopyOption.REPLACE_EXISTING,
                            java.nio.file.StandardCopyOption.ATOMIC_MOVE);
                }
                inputs.add(seed);
            }
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        return inputs;
    }

    private static final long[] OFFSETS = {0, 1, -1, 0x7fffffff, 0x80000000L, 0x1EEEEEEE};
    private static final long[] COUNTS = {0, 1, 2, 0x7fff, 0x8000, 0xffff};

    /** The fields of a seed, found by walking its structure as stb does. */
    static List<Field> fields(byte[] font) {
        ByteBuffer b = ByteBuffer.wrap(font);
        List<Field> fields = new ArrayList<>();
        int tables = b.getShort(4) & 0xffff;
        int glyf = 0, glyfLength = 0, loca = 0, cff = 0, cffLength = 0, glyphs = 0, longLoca = 0;
        for (int i = 0; i < tables; i++) {
            int entry = 12 + 16 * i;
            String tag = new String(font, entry, 4, java.nio.charset.StandardCharsets.US_ASCII);
            int offset = b.getInt(entry + 8), length = b.getInt(entry + 12);
            fields.add(new Field(tag.trim() + " offset", entry + 8, 4, with(OFFSETS, offset + 1, font.length)));
            fields.add(new Field(tag.trim() + " length", entry + 12, 4, with(OFFSETS, length - 1, length + 1)));
            switch (tag) {
            case "maxp" -> {
                glyphs = b.getShort(offset + 4) & 0xffff;
                fields.add(new Field("maxp numGlyphs", offset + 4, 2, with(COUNTS, glyphs - 1, glyphs + 1)));
            }
            case "hhea" -> fields.add(new Field("hhea numberOfHMetrics", offset + 34, 2, COUNTS));
            case "head" -> {
                longLoca = b.getShort(offset + 50);
                fields.add(new Field("head indexToLocFormat", offset + 50, 2, new long[] {0, 1, 2, 0xffff}));
            }
            case "cmap" -> fields.add(new Field("cmap group count", offset + 12 + 12, 4, with(COUNTS, 0x7fffffff)));
            case "glyf" -> {
                glyf = offset;
                glyfLength = length;
            }
            case "loca" -> loca = offset;
            case "CFF " -> {
                cff = offset;
                cffLength = length;
            }
            default -> { }
            }
        }
        if (cff != 0) {
            cffFields(b, cff, cffLength, fields);
        }
        if (glyf != 0) {
            for (int g = 0; g < glyphs; g++) {
                int start = longLoca != 0 ? b.getInt(loca + 4 * g) : 2 * (b.getShort(loca + 2 * g) & 0xffff);
                int end = longLoca != 0 ? b.getInt(loca + 4 * g + 4) : 2 * (b.getShort(loca + 2 * g + 2) & 0xffff);
                if (end - start < 10 || glyf + end > glyf + glyfLength) {
                    continue;
                }
                int at = glyf + start;
                fields.add(new Field("glyph " + g + " contours", at, 2, new long[] {0, 1, 0x7fff, 0xffff, 0x8000}));
                fields.add(new Field("glyph " + g + " xMax", at + 6, 2, new long[] {0, 0x7fff, 0x8000}));
                if (b.getShort(at) < 0) {
                    for (int c = at + 10; c + 4 <= glyf + end;) {
                        int flags = b.getShort(c) & 0xffff;
                        fields.add(new Field("glyph " + g + " component flags", c, 2,
                                new long[] {flags ^ 1, flags ^ 8, flags ^ 32, flags ^ 64, flags ^ 128, 0xffff}));
                        fields.add(new Field("glyph " + g + " component glyph", c + 2, 2,
                                new long[] {0, g, glyphs, 0xffff}));
                        c += 8;
                        if ((flags & 32) == 0) {
                            break;
                        }
                    }
                }
            }
        }
        return fields;
    }

    /** The header INDEXes' counts and offset sizes, the top DICT's 5-byte operands, FDSelect. */
    private static void cffFields(ByteBuffer b, int cff, int length, List<Field> fields) {
        int at = cff + (b.get(cff + 2) & 0xff);
        String[] names = {"Name", "Top DICT", "String", "Global Subr"};
        int topDict = -1, topDictEnd = -1;
        for (String name : names) {
            int count = b.getShort(at) & 0xffff;
            fields.add(new Field("CFF " + name + " INDEX count", at, 2, with(COUNTS, count + 1)));
            if (count == 0) {
                at += 2;
                continue;
            }
            int offSize = b.get(at + 2) & 0xff;
            fields.add(new Field("CFF " + name + " INDEX offSize", at + 2, 1, new long[] {0, 1, 2, 5, 255}));
            int last = 0;
            for (int k = 0; k < offSize; k++) {
                last = last << 8 | (b.get(at + 3 + count * offSize + k) & 0xff);
            }
            fields.add(new Field("CFF " + name + " INDEX last offset", at + 3 + count * offSize, offSize,
                    new long[] {0, last + 1, 0xffffffffL}));
            int data = at + 3 + (count + 1) * offSize - 1;
            if (name.equals("Top DICT")) {
                topDict = data + 1;
                topDictEnd = data + last;
            }
            at = data + last;
        }
        int fdSelect = -1;
        for (int p = topDict; p >= 0 && p + 5 <= topDictEnd; p++) {
            if (b.get(p) == 29) {
                int value = b.getInt(p + 1);
                boolean isFdSelect = p + 6 < topDictEnd && b.get(p + 5) == 12 && b.get(p + 6) == 37;
                if (isFdSelect) {
                    fdSelect = cff + value;
                }
                fields.add(new Field("CFF top DICT operand at " + (p - topDict), p + 1, 4,
                        with(OFFSETS, value + 1, value - 1, length, length - 1)));
                p += 4;
            }
        }
        if (fdSelect > 0 && fdSelect < b.limit()) {
            fields.add(new Field("FDSelect format", fdSelect, 1, new long[] {0, 1, 3, 4, 255}));
            if (b.get(fdSelect) == 3) {
                fields.add(new Field("FDSelect ranges", fdSelect + 1, 2, new long[] {0, 1, 3, 0xffff}));
                fields.add(new Field("FDSelect first glyph", fdSelect + 3, 2, new long[] {1, 0xffff}));
                fields.add(new Field("FDSelect dict of range 0", fdSelect + 5, 1, new long[] {1, 2, 12, 255}));
                fields.add(new Field("FDSelect end of range 0", fdSelect + 6, 2, new long[] {0, 1, 0xffff}));
            } else {
                fields.add(new Field("FDSelect dict of glyph 1", fdSelect + 2, 1, new long[] {1, 2, 12, 255}));
            }
        }
    }

    private static long[] with(long[] base, long... more) {
        long[] all = Arrays.copyOf(base, base.length + more.length);
        System.arraycopy(more, 0, all, base.length, more.length);
        return all;
    }

    private static void set(byte[] data, Field field, long value) {
        for (int k = 0; k < field.width(); k++) {
            data[field.at() + k] = (byte) (value >>> (8 * (field.width() - 1 - k)));
        }
    }

    @Override
    public int systematicCount(byte[] input) {
        int n = 0;
        for (Field field : fields(input)) {
            n += field.values().length;
        }
        return n;
    }

    @Override
    public Mutation systematic(byte[] input, int k) {
        for (Field field : fields(input)) {
            if (k < field.values().length) {
                byte[] data = input.clone();
                set(data, field, field.values()[k]);
                return new Mutation("field", field.name() + " = " + field.values()[k], data);
            }
            k -= field.values().length;
        }
        throw new IndexOutOfBoundsException("no systematic mutation " + k);
    }

    @Override
    public Mutation random(byte[] input, Random random) {
        List<Field> fields = fields(input);
        byte[] data = input.clone();
        StringBuilder detail = new StringBuilder();
        int changes = 1 + random.nextInt(3);
        for (int i = 0; i < changes; i++) {
            Field field = fields.get(random.nextInt(fields.size()));
            long value = random.nextInt(3) == 0 ? random.nextLong() : field.values()[random.nextInt(field.values().length)];
            set(data, field, value);
            detail.append(i == 0 ? "" : ", ").append(field.name()).append(" = ").append(value & ((1L << (8 * field.width())) - 1));
        }
        return new Mutation("fields", detail.toString(), data);
    }

    @Override
    public void exercise(byte[] data) throws Exception {
        try (Font font = Font.of(data)) {
            FontMutations.exercise(font);
            for (int glyph = 0; glyph < Math.min(font.glyphCount(), 8); glyph++) {
                int g = glyph;
                float scale = font.glyphBox(g).map(b -> Math.min(Font.MAX_SCALE,
                        64f / Math.max(1, Math.max(b.x1() - b.x0(), b.y1() - b.y0())))).orElse(1f);
                try (GlyphBitmap bitmap = font.glyphBitmap(g, scale, scale)) {
                    bitmap.toArray();
                } catch (IllegalArgumentException bounded) {
                    // a bitmap or its work past the limits: refused before stb runs
                }
            }
        }
    }
}

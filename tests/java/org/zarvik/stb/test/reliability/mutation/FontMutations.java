package org.zarvik.stb.test.reliability.mutation;

import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import java.util.Set;
import java.util.TreeSet;
import org.zarvik.stb.api.font.BakedAtlas;
import org.zarvik.stb.api.font.Font;
import org.zarvik.stb.api.font.GlyphBitmap;
import org.zarvik.stb.api.font.PackedAtlas;

/**
 * Fonts for the mutation run: the committed fixtures (and DejaVu Sans when installed), truncated at
 * every table boundary and with bytes flipped in the table directory and in the tables stb reads
 * most ({@code head}, {@code hhea}, {@code maxp}, {@code loca}, {@code cmap}, {@code glyf} or
 * {@code CFF}, {@code kern} or {@code GPOS}); each goes through loading, metrics, kerning, glyph
 * bitmaps, a distance field, outlines, a baked and a packed atlas.
 */
public final class FontMutations extends StructuredFamily {
    static final String[] FLIPPED_TABLES = {"head", "hhea", "maxp", "loca", "cmap", "glyf", "CFF ", "kern", "GPOS"};

    @Override
    public String name() {
        return "fonts";
    }

    @Override
    public List<Path> inputs() {
        Path fixtures = Paths.get(System.getProperty("zarvik.stb.source", ".")).resolve("tests/fixtures/fonts");
        List<Path> inputs = new ArrayList<>();
        for (String name : new String[] {"kern.ttf", "gpos-kern.ttf", "no-os2.ttf", "cff.otf", "svg.ttf", "collection.ttc"}) {
            inputs.add(fixtures.resolve(name));
        }
        Path dejavu = Paths.get("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        if (Files.isRegularFile(dejavu)) {
            inputs.add(dejavu);
        }
        return inputs;
    }

    /** A table of the (first) face: tag, offset, length; the directory counts as a table. */
    record Region(String tag, int offset, int length) {}

    static List<Region> regions(byte[] font) {
        List<Region> regions = new ArrayList<>();
        if (font.length < 12) {
            return regions;
        }
        ByteBuffer b = ByteBuffer.wrap(font);
        int start = 0;
        if (font[0] == 't' && font[1] == 't' && font[2] == 'c' && font[3] == 'f' && font.length >= 16) {
            regions.add(new Region("ttcf", 0, Math.min(font.length, 12 + 4 * b.getInt(8))));
            start = b.getInt(12);
        }
        int tables = b.getShort(start + 4) & 0xffff;
        regions.add(new Region("directory", start, 12 + 16 * tables));
        for (int i = 0; i < tables; i++) {
            int entry = start + 12 + 16 * i;
            regions.add(new Region(new String(font, entry, 4, java.nio.charset.StandardCharsets.ISO_8859_1),
                    b.getInt(entry + 8), b.getInt(entry + 12)));
        }
        return regions;
    }

    @Override
    int[] cuts(byte[] font) {
        Set<Integer> cuts = new TreeSet<>();
        for (Region r : regions(font)) {
            for (long cut : new long[] {r.offset(), r.offset() + r.length() / 2L, (long) r.offset() + r.length()}) {
                if (cut > 0 && cut < font.length) {
                    cuts.add((int) cut);
                }
            }
        }
        cuts.add(5000);
        cuts.add(11);
        cuts.removeIf(c -> c >= font.length);
        return cuts.stream().mapToInt(Integer::intValue).toArray();
    }

    @Override
    public Mutation random(byte[] input, Random random) {
        List<Region> targets = new ArrayList<>();
        for (Region r : regions(input)) {
            boolean wanted = r.tag().equals("directory") || r.tag().equals("ttcf");
            for (String tag : FLIPPED_TABLES) {
                wanted |= r.tag().equals(tag);
            }
            if (wanted && r.length() > 0 && r.offset() >= 0 && (long) r.offset() + r.length() <= input.length) {
                targets.add(r);
            }
        }
        Region region = targets.get(random.nextInt(targets.size()));
        byte[] data = input.clone();
        int flips = 1 + random.nextInt(4);
        StringBuilder detail = new StringBuilder(region.tag().trim());
        for (int i = 0; i < flips; i++) {
            int at = region.offset() + random.nextInt(region.length());
            data[at] = changed(data[at], random.nextInt(4), random);
            detail.append(' ').append(at);
        }
        return new Mutation("flip", detail.toString(), data);
    }

    @Override
    public void exercise(byte[] data) throws Exception {
        int faces = Math.min(Font.faceCount(data), 3);
        for (int face = 0; face < faces; face++) {
            try (Font font = Font.of(data, face)) {
                exercise(font);
            }
        }
    }

    static void exercise(Font font) {
        font.verticalMetrics();
        font.typoMetrics();
        font.boundingBox();
        font.kerningTable();
        font.nameBytes(3, 1, 0x409, 1);
        float scale = font.scaleForPixelHeight(24f);
        font.scaleForEmToPixels(24f);
        for (int cp = 32; cp < 127; cp++) {
            int glyph = font.glyphIndex(cp);
            if (glyph >= font.glyphCount()) {
                continue; // a damaged character map; the glyph methods refuse such numbers
            }
            font.glyphHMetrics(glyph);
            font.glyphBox(glyph);
            font.codepointKernAdvance(cp, 'A');
            font.kernAdvance(glyph, 0);
            font.glyphSvg(glyph);
            if (cp % 8 == 1) {
                font.glyphShape(glyph);
            }
            try (GlyphBitmap bitmap = font.glyphBitmap(glyph, scale, scale, 0.3f, 0f)) {
                bitmap.toArray();
            }
        }
        int a = font.glyphIndex('A');
        if (a < font.glyphCount()) {
            try (GlyphBitmap field = font.glyphDistanceField(a, scale, 3, 128, 32f)) {
                field.toArray();
            }
            font.prefilteredBitmap(a, 2 * scale, 2 * scale, 0f, 0f, 2, 2);
        }
        try (BakedAtlas baked = font.bake(20f, 128, 128, 32, 95)) {
            if (baked.bakedCount() > 0) {
                baked.quad(0, 0, 0, true);
            }
        }
        try (PackedAtlas packed = PackedAtlas.builder(128, 128).oversampling(2, 2).add(font, 16f, 32, 95).build()) {
            packed.quad(0, 33, 0, 0, true);
        }
    }
}

package org.zarvik.stb.test.reliability;

import java.nio.file.Files;
import java.nio.file.Path;
import org.zarvik.stb.api.font.BakedAtlas;
import org.zarvik.stb.api.font.Font;
import org.zarvik.stb.api.font.GlyphBitmap;
import org.zarvik.stb.api.font.PackedAtlas;
import org.zarvik.stb.test.support.Fonts;

/**
 * Runs one font file through every glyph route of the API, in a JVM of its own: opening, then for
 * each glyph its box, outline, bitmap at 64 px, bitmap of its declared box scaled to 64 pixels and
 * distance field, then a baked and a packed atlas
 * of the first code points. Prints one line per route: "ROUTE ok ..." or "ROUTE refused: message";
 * a crash or a hang is the parent's to see. With {@code bake SIZE WIDTH HEIGHT CODEPOINT} instead
 * of a file it bakes one code point of DejaVu Sans; with {@code pack FILE COUNT} it packs COUNT
 * code points from 'A' at 64 px into a 512 x 512 atlas.
 */
public final class CraftedFontProbe {
    private CraftedFontProbe() {}

    public static void main(String[] args) throws Exception {
        if (args[0].equals("bake")) {
            try (Font font = Font.open(Fonts.DEJAVU_SANS);
                    BakedAtlas atlas = font.bake(Float.parseFloat(args[1]), Integer.parseInt(args[2]),
                            Integer.parseInt(args[3]), Integer.decode(args[4]), 1)) {
                System.out.println("bake ok " + atlas.bakedCount() + " baked, " + atlas.rowsUsed() + " rows");
            }
            return;
        }
        if (args[0].equals("pack")) {
            try (Font font = Font.of(Files.readAllBytes(Path.of(args[1])))) {
                route("pack", () -> {
                    try (PackedAtlas atlas = PackedAtlas.builder(512, 512).add(font, 64, 'A', Integer.parseInt(args[2]))
                            .build()) {
                        return atlas.allPacked() ? "all packed" : "not all packed";
                    }
                });
            }
            return;
        }
        byte[] data = Files.readAllBytes(Path.of(args[0]));
        Font font;
        try {
            font = Font.of(data);
        } catch (RuntimeException e) {
            System.out.println("open refused: " + e.getMessage());
            return;
        }
        try (font) {
            System.out.println("open ok " + font.glyphCount() + " glyphs");
            float scale = font.scaleForPixelHeight(64);
            for (int g = 0; g < Math.min(font.glyphCount(), 8); g++) {
                int glyph = g;
                route("box " + glyph, () -> String.valueOf(font.glyphBox(glyph)));
                route("shape " + glyph, () -> font.glyphShape(glyph).size() + " vertices");
                route("bitmap " + glyph, () -> {
                    try (GlyphBitmap bitmap = font.glyphBitmap(glyph, scale, scale)) {
                        return bitmap.width() + " x " + bitmap.height();
                    }
                });
                route("big " + glyph, () -> {
                    // Scaled so that the box the glyph declares is 64 pixels across.
                    float big = font.glyphBox(glyph).map(b -> Math.min(Font.MAX_SCALE,
                            64f / Math.max(1, Math.max(b.x1() - b.x0(), b.y1() - b.y0())))).orElse(1f);
                    try (GlyphBitmap bitmap = font.glyphBitmap(glyph, big, big)) {
                        return bitmap.width() + " x " + bitmap.height();
                    }
                });
                route("sdf " + glyph, () -> {
                    try (GlyphBitmap field = font.glyphDistanceField(glyph, scale, 4, 128, 32f)) {
                        return field.width() + " x " + field.height();
                    }
                });
            }
            int count = Math.max(1, Math.min(font.glyphCount() - 1, 8));
            route("bake", () -> {
                try (BakedAtlas atlas = font.bake(64, 512, 512, 'A', count)) {
                    return atlas.bakedCount() + " baked";
                }
            });
            route("pack", () -> {
                try (PackedAtlas atlas = PackedAtlas.builder(512, 512).add(font, 64, 'A', count).build()) {
                    return atlas.allPacked() ? "all packed" : "not all packed";
                }
            });
        }
    }

    private interface Route {
        String run();
    }

    private static void route(String name, Route route) {
        try {
            System.out.println(name + " ok " + route.run());
        } catch (RuntimeException e) {
            System.out.println(name + " refused: " + e.getMessage());
        }
    }
}

// Fonts through the structural font check first, as the safe API opens them: only data the check
// accepts reaches stb, followed by the zero padding the check asks for. Then metrics, glyph
// lookups, outlines, bitmaps and distance fields of a few code points and glyphs.
#include <stb_truetype.h>

#include "font_check.h"
#include "natives.hpp"
#include "org_zarvik_stb_STBTruetype.h"

using namespace fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    install_libc_table();
    if (size > (1u << 20) || zarvik_font_check(data, size, 0) != nullptr)
        return 0;
    // The checked data and the zero bytes stb may read past its end, and nothing more.
    uint8_t *font = (uint8_t *)calloc(1, size + ZARVIK_FONT_PADDING);
    memcpy(font, data, size);
    stbtt_fontinfo info;
    const jlong f = address(&info);
    if (Java_org_zarvik_stb_STBTruetype_nstbtt_1InitFont(nullptr, nullptr, f, address(font), 0)) {
        int ascent, descent, gap;
        Java_org_zarvik_stb_STBTruetype_nstbtt_1GetFontVMetrics__JJJJ(nullptr, nullptr, f, address(&ascent),
                                                                      address(&descent), address(&gap));
        Java_org_zarvik_stb_STBTruetype_nstbtt_1GetKerningTableLength(nullptr, nullptr, f);
        const float scale = Java_org_zarvik_stb_STBTruetype_nstbtt_1ScaleForPixelHeight(nullptr, nullptr, f, 24);
        static const int codepoints[] = {'A', 'g', '&', 0xE9, 0x20AC};
        int previous = 0;
        for (int codepoint : codepoints) {
            int glyph = Java_org_zarvik_stb_STBTruetype_nstbtt_1FindGlyphIndex(nullptr, nullptr, f, codepoint);
            Java_org_zarvik_stb_STBTruetype_nstbtt_1GetGlyphKernAdvance(nullptr, nullptr, f, previous, glyph);
            previous = glyph;
            jlong vertices = 0;
            int count = Java_org_zarvik_stb_STBTruetype_nstbtt_1GetGlyphShape(nullptr, nullptr, f, glyph,
                                                                             address(&vertices));
            volatile int sum = 0;
            for (int v = 0; v < count; v++)
                sum += pointer<stbtt_vertex>(vertices)[v].x;
            Java_org_zarvik_stb_STBTruetype_nstbtt_1FreeShape(nullptr, nullptr, f, vertices);
            int w = 0, h = 0, x = 0, y = 0;
            jlong bitmap = Java_org_zarvik_stb_STBTruetype_nstbtt_1GetCodepointBitmap__JFFIJJJJ(
                nullptr, nullptr, f, scale, scale, codepoint, address(&w), address(&h), address(&x), address(&y));
            for (int b = 0; bitmap && b < w * h; b++)
                sum += pointer<uint8_t>(bitmap)[b];
            Java_org_zarvik_stb_STBTruetype_nstbtt_1FreeBitmap(nullptr, nullptr, bitmap, 0);
            jlong sdf = Java_org_zarvik_stb_STBTruetype_nstbtt_1GetCodepointSDF__JFIIBFJJJJ(
                nullptr, nullptr, f, scale / 2, codepoint, 2, (jbyte)128, 32.0f, address(&w), address(&h), address(&x),
                address(&y));
            for (int b = 0; sdf && b < w * h; b++)
                sum += pointer<uint8_t>(sdf)[b];
            Java_org_zarvik_stb_STBTruetype_nstbtt_1FreeSDF(nullptr, nullptr, sdf, 0);
        }
    }
    free(font);
    return 0;
}

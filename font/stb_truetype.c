/* Compiles stb_truetype into the library. All its memory comes from the
 * allocator table; its allocation context (userdata) is accepted and never
 * evaluated: stb passes info->userdata, and stbtt_FreeShape may get a null info.
 * The atlas packer places glyphs with stb_rect_pack (compiled in
 * stb_rect_pack.c): the packer's header comes first so that stb_truetype uses
 * its records and skyline algorithm rather than its own row-by-row fallback. */
#define STBTT_malloc(size, userdata) zarvik_malloc(size)
#define STBTT_free(block, userdata) zarvik_free(block)
#define STBTT_assert(condition) ((void)0)
#define STBTT_RASTERIZER_VERSION 2
#define STBTT_MAX_OVERSAMPLE 8
#define STB_TRUETYPE_IMPLEMENTATION

#include "allocator.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "stb_truetype_extras.h"

/* stb_truetype's SVG queries take a font without an SVG table for one whose document list
 * starts at the first byte of the font file, and so read arbitrary offsets and lengths from
 * its header. The SVG natives ask this first: it runs stb's own table lookup, which stores
 * the location (0 when there is none) in the record, and says whether there is a table. */
int zarvik_stbtt_has_svg(const stbtt_fontinfo *info)
{
    return stbtt__get_svg((stbtt_fontinfo *)info) != 0;
}

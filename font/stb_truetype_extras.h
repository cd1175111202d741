/* What font/stb_truetype.c provides to the natives beyond stb_truetype's own header. Included by
 * that unit and by STBTruetype.cpp, so both see one declaration. */
#ifndef ZARVIK_FONT_STB_TRUETYPE_EXTRAS_H
#define ZARVIK_FONT_STB_TRUETYPE_EXTRAS_H

#ifdef __cplusplus
extern "C" {
#endif

struct stbtt_fontinfo;

/* Whether the font has an SVG table, by stb's own lookup (stbtt__get_svg), which also stores
 * the table's location in the record. Without one, stb's SVG queries would read the font header
 * as a document list. */
int zarvik_stbtt_has_svg(const struct stbtt_fontinfo *info);

#ifdef __cplusplus
}
#endif

#endif

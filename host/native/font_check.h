/* Structural check of font data before stb_truetype reads it.
 *
 * stb_truetype trusts every offset and count in a font and is never told the data's length. This
 * check walks the same structures stb follows (table directory, collection header, head, hhea,
 * maxp, hmtx, cmap, loca and glyf, CFF, kern, GPOS, SVG, name) and makes sure each read stb can
 * make lies inside the data, or at most ZARVIK_FONT_PADDING bytes past its end. A caller that
 * passes the data to stb must therefore follow it with that many zero bytes.
 *
 * Pure C with no dependency but libc, so that fuzz targets can link it alone. */
#ifndef ZARVIK_FONT_CHECK_H
#define ZARVIK_FONT_CHECK_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Zero bytes a checked font needs after its data. The largest read past a checked table comes
 * from hmtx: stb reads the side bearing of any glyph number a character map yields (up to
 * 65535) without comparing it with the glyph count, up to 2 * 65536 bytes past the metrics the
 * glyph count needs. CFF's FDSelect (format 0) is read the same way, up to 65536 bytes. */
#define ZARVIK_FONT_PADDING (128 * 1024 + 1024)

/* Largest number of outline points stb may build for one glyph, composites expanded. */
#define ZARVIK_FONT_MAX_GLYPH_POINTS (1 << 18)

/* Deepest nesting of composite glyphs accepted (stb follows components recursively). */
#define ZARVIK_FONT_MAX_COMPONENT_DEPTH 32

/* Checks the face whose table directory starts at font_offset (0 for a plain font file; for a
 * collection, one of the offsets its header lists, which are checked too). Returns NULL when
 * stb can initialise and use the face within the data and ZARVIK_FONT_PADDING zero bytes after
 * it, else a static message naming the table and the fault. */
const char *zarvik_font_check(const unsigned char *data, size_t length, int font_offset);

/* Checks the collection header (or that the data starts like a single font) and stores the
 * number of faces, 1 for a single font. Returns NULL or a static message. */
const char *zarvik_font_faces(const unsigned char *data, size_t length, int *faces);

/* The lighter check that stbtt_FindMatchingFont needs: the collection header, and for every face
 * its table directory, its head table and its name records. Returns NULL or a static message. */
const char *zarvik_font_check_names(const unsigned char *data, size_t length);

#ifdef __cplusplus
}
#endif

#endif

// STBTruetype: font discovery and metrics, glyph shapes and bitmaps, distance
// fields, SVG documents and font atlases (stb_truetype).
#include <jni.h>
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "frame.hpp"
#include "stb_truetype_extras.h"
#include "org_zarvik_stb_STBTruetype.h" // generated from the Java declarations: a native that differs does not compile

using frame::Address;
using frame::nullable;
using frame::Pinned;
using frame::to_long;
using frame::unsigned_byte;

// stb's box prefilter keeps its window in a buffer of STBTT_MAX_OVERSAMPLE (8)
// entries: a larger oversampling writes past that buffer, and 0 widens the
// rendered region. The prefilter natives limit both factors to 1 through 8.
static inline int oversampling(jint factor) { return factor < 1 ? 1 : factor > 8 ? 8 : factor; }

extern "C" {

// ---- Font discovery ---------------------------------------------------------

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetNumberOfFonts(JNIEnv *, jclass, jlong data)
{
    // Judges the data by its leading tag: a plain TrueType or OpenType font counts as 1, a
    // collection gives the count stored in its header, and data with neither kind of tag gives 0.
    return stbtt_GetNumberOfFonts(Address(data));
}

// The result is a byte offset to hand to nstbtt_InitFont, not a font number. A single font has
// offset 0 for index 0 and -1 for other indices; in a collection the offset is read from the
// header, and an index past the last font gives -1, which has to be caught before it is used as an
// offset.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetFontOffsetForIndex(JNIEnv *, jclass, jlong data,
                                                                                     jint index)
{
    return stbtt_GetFontOffsetForIndex(Address(data), index);
}

// Fills the caller's font-info record, which the natives taking `info` or `font` then read. stb
// keeps the data pointer in the record instead of copying the font, so the font bytes must stay in
// place and unchanged for as long as the record is used.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1InitFont(JNIEnv *, jclass, jlong info, jlong data,
                                                                        jint offset)
{
    // Returns 0 when a table stb depends on, such as `cmap`, `head`, `hhea` or `hmtx`, is absent;
    // the record must not be used after that.
    return stbtt_InitFont(Address(info), Address(data), offset);
}

// ---- Glyph lookup and scales ------------------------------------------------

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1FindGlyphIndex(JNIEnv *, jclass, jlong info,
                                                                              jint unicode_codepoint)
{
    // A code point the font does not map gives glyph 0, the missing-glyph shape, and not an error.
    // Looking the index up once and using the Glyph natives saves the search that each Codepoint
    // native repeats.
    return stbtt_FindGlyphIndex(Address(info), unicode_codepoint);
}

// The divisor is ascent minus descent, so `pixels` covers the span from the highest to the lowest
// line of the font. With ascent 1600 and descent -400, a height of 20 gives 20 / 2000 = 0.01.
JNIEXPORT jfloat JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1ScaleForPixelHeight(JNIEnv *, jclass, jlong info,
                                                                                     jfloat pixels)
{
    return stbtt_ScaleForPixelHeight(Address(info), pixels);
}

// Divides by the font's units per em instead of its ascent and descent, so the same `pixels` value
// usually gives another scale than nstbtt_ScaleForPixelHeight. With 2048 units per em, 16 pixels
// give 16 / 2048 = 0.0078125.
JNIEXPORT jfloat JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1ScaleForMappingEmToPixels(JNIEnv *, jclass,
                                                                                           jlong info, jfloat pixels)
{
    return stbtt_ScaleForMappingEmToPixels(Address(info), pixels);
}

// ---- Vertical metrics and bounding box --------------------------------------

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetFontVMetrics__JJJJ(JNIEnv *, jclass, jlong info,
                                                                                     jlong ascent, jlong descent,
                                                                                     jlong lineGap)
{
    // The values are in unscaled font units; multiply them by a scale from the natives above. The
    // descent is normally negative, so the distance between two baselines is ascent - descent +
    // lineGap: 1600, -400 and 100 give 2100 units.
    stbtt_GetFontVMetrics(Address(info), Address(ascent), Address(descent), Address(lineGap));
}

// Two Java overloads share this name, so JNI appends the argument signature after a double
// underscore: J is a long, here an address, and _3I is an int array. A changed parameter type
// therefore changes the exported name as well.
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetFontVMetrics__J_3I_3I_3I(JNIEnv *env, jclass,
                                                                                           jlong info,
                                                                                           jintArray ascent,
                                                                                           jintArray descent,
                                                                                           jintArray lineGap)
{
    // stb skips an output whose pointer is null, which is why each array is passed through
    // nullable. Each Pinned is built from the one before it, so the order of declaration matters,
    // and C++ destroys them in reverse: pl, then pd, then pa.
    Pinned<jint> pa(env, nullable(ascent)), pd(pa, nullable(descent)), pl(pd, nullable(lineGap));
    // Only the last link is tested, so it has to answer for the whole chain. An array added to the
    // call must be linked in after pl and the test moved to it. When the test fails stb is not
    // called.
    if (pl)
        stbtt_GetFontVMetrics(Address(info), pa, pd, pl);
}

// Reads the typographic metrics of the `OS/2` table, where nstbtt_GetFontVMetrics reads the `hhea`
// table; the two can differ within one font.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetFontVMetricsOS2__JJJJ(JNIEnv *, jclass,
                                                                                        jlong info,
                                                                                        jlong typoAscent,
                                                                                        jlong typoDescent,
                                                                                        jlong typoLineGap)
{
    // Returns 0 and leaves the outputs as they were when the font has no `OS/2` table, so the
    // result must be checked before the three values are read.
    return stbtt_GetFontVMetricsOS2(Address(info), Address(typoAscent), Address(typoDescent), Address(typoLineGap));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetFontVMetricsOS2__J_3I_3I_3I(
    JNIEnv *env, jclass, jlong info, jintArray typoAscent, jintArray typoDescent, jintArray typoLineGap)
{
    Pinned<jint> pa(env, nullable(typoAscent)), pd(pa, nullable(typoDescent)), pl(pd, nullable(typoLineGap));
    // A 0 here means either that the font has no `OS/2` table or that the arrays could not be
    // pinned; in both cases no metric was written.
    return pl ? stbtt_GetFontVMetricsOS2(Address(info), pa, pd, pl) : 0;
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetFontBoundingBox__JJJJJ(JNIEnv *, jclass,
                                                                                         jlong info, jlong x0,
                                                                                         jlong y0, jlong x1,
                                                                                         jlong y1)
{
    // stb stores all four values without testing the pointers, unlike the metrics calls above, so
    // each address must be a valid int. The box comes from the `head` table, in font units with y
    // pointing up, and covers the glyphs of the whole font.
    stbtt_GetFontBoundingBox(Address(info), Address(x0), Address(y0), Address(x1), Address(y1));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetFontBoundingBox__J_3I_3I_3I_3I(
    JNIEnv *env, jclass, jlong info, jintArray x0, jintArray y0, jintArray x1, jintArray y1)
{
    // The arrays are not wrapped in nullable because stbtt_GetFontBoundingBox writes through each
    // pointer unconditionally. Adding nullable here would let a null pointer reach those writes.
    Pinned<jint> p0(env, x0), p1(p0, y0), p2(p1, x1), p3(p2, y1);
    if (p3)
        stbtt_GetFontBoundingBox(Address(info), p0, p1, p2, p3);
}

// ---- Horizontal metrics -----------------------------------------------------

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetCodepointHMetrics__JIJJ(JNIEnv *, jclass,
                                                                                          jlong info,
                                                                                          jint codepoint,
                                                                                          jlong advanceWidth,
                                                                                          jlong leftSideBearing)
{
    // Looks up the glyph for the code point and continues as nstbtt_GetGlyphHMetrics does, so an
    // unmapped code point reports the metrics of glyph 0.
    stbtt_GetCodepointHMetrics(Address(info), codepoint, Address(advanceWidth), Address(leftSideBearing));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetCodepointHMetrics__JI_3I_3I(
    JNIEnv *env, jclass, jlong info, jint codepoint, jintArray advanceWidth, jintArray leftSideBearing)
{
    // Both outputs are optional in stb, so a caller who needs just the advance can leave the other
    // array null.
    Pinned<jint> pa(env, nullable(advanceWidth)), pl(pa, nullable(leftSideBearing));
    if (pl)
        stbtt_GetCodepointHMetrics(Address(info), codepoint, pa, pl);
}

// Fonts may store fewer advances than glyphs: past the end of that list stb repeats the last
// stored advance, as in a monospaced font, and takes the left side bearing from a separate list.
// Both values are unscaled font units.
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetGlyphHMetrics__JIJJ(JNIEnv *, jclass, jlong info,
                                                                                      jint glyph_index,
                                                                                      jlong advanceWidth,
                                                                                      jlong leftSideBearing)
{
    stbtt_GetGlyphHMetrics(Address(info), glyph_index, Address(advanceWidth), Address(leftSideBearing));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetGlyphHMetrics__JI_3I_3I(
    JNIEnv *env, jclass, jlong info, jint glyph_index, jintArray advanceWidth, jintArray leftSideBearing)
{
    // The pointers handed to stb are valid just while pa and pl live, which is until this function
    // returns; stb stores the two numbers during the call and keeps neither pointer.
    Pinned<jint> pa(env, nullable(advanceWidth)), pl(pa, nullable(leftSideBearing));
    if (pl)
        stbtt_GetGlyphHMetrics(Address(info), glyph_index, pa, pl);
}

// ---- Kerning ----------------------------------------------------------------

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetCodepointKernAdvance(JNIEnv *, jclass, jlong info,
                                                                                       jint ch1, jint ch2)
{
    // Returns 0 at once when the font has neither a `kern` nor a `GPOS` table; otherwise both code
    // points are mapped to glyphs and handled as in nstbtt_GetGlyphKernAdvance.
    return stbtt_GetCodepointKernAdvance(Address(info), ch1, ch2);
}

// The order of the pair matters: glyph1 is the left one. The result is added to glyph1's advance
// before scaling and is usually negative. With an advance of 1200, a kerning of -80 and a scale of
// 0.01, the pen moves 11.2 pixels.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetGlyphKernAdvance(JNIEnv *, jclass, jlong info,
                                                                                   jint glyph1, jint glyph2)
{
    // `GPOS` takes precedence: stb consults the `kern` table just when the font has no `GPOS`
    // table. A pair found in neither gives 0.
    return stbtt_GetGlyphKernAdvance(Address(info), glyph1, glyph2);
}

// Gives the number of entries to allocate before nstbtt_GetKerningTable is called. Only the `kern`
// table is counted, so a font that kerns through `GPOS` alone gives 0 here although
// nstbtt_GetGlyphKernAdvance may still return adjustments for it.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetKerningTableLength(JNIEnv *, jclass, jlong info)
{
    return stbtt_GetKerningTableLength(Address(info));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetKerningTable(JNIEnv *, jclass, jlong info,
                                                                               jlong table, jint table_length)
{
    // table_length counts entries, not bytes. stb writes the smaller of it and the font's own
    // count and returns the number written: room for 100 entries and a font with 250 pairs give
    // 100.
    return stbtt_GetKerningTable(Address(info), Address(table), table_length);
}

// ---- Names and matching -----------------------------------------------------

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetFontNameString(JNIEnv *, jclass, jlong font,
                                                                                  jlong length, jint platformID,
                                                                                  jint encodingID, jint languageID,
                                                                                  jint nameID)
{
    // The result points into the font data itself: it must not be freed, it is valid as long as
    // that data is, and it has no terminating zero. The length is counted in bytes, and the text
    // is often big-endian UTF-16. When no name matches the four IDs the result is 0 and the length
    // is not written.
    return to_long(stbtt_GetFontNameString(Address(font), Address(length), platformID, encodingID, languageID, nameID));
}

// Walks the fonts of a collection by index until one matches the name and style flags. The result
// is a byte offset ready for nstbtt_InitFont, or -1 when none matches.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1FindMatchingFont(JNIEnv *, jclass, jlong fontdata,
                                                                                jlong name, jint flags)
{
    // stb measures the name with strlen, so it must be UTF-8 text ending in a zero byte. A flags
    // value of 0 leaves the style out of the comparison.
    return stbtt_FindMatchingFont(Address(fontdata), Address(name), flags);
}

// Lets the caller compare its own UTF-8 text with a name from nstbtt_GetFontNameString, which is
// often UTF-16.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1CompareUTF8toUTF16_1bigendian(JNIEnv *, jclass,
                                                                                             jlong s1, jint len1,
                                                                                             jlong s2, jint len2)
{
    // Both lengths are bytes, so the UTF-16 one is twice its number of code units. The answer is 1
    // only when the whole of s1 is matched: `A` with len1 1 against the bytes 00 41 with len2 2
    // gives 1.
    return stbtt_CompareUTF8toUTF16_bigendian(Address(s1), len1, Address(s2), len2);
}

// ---- Scaled vertical metrics ------------------------------------------------

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetScaledFontVMetrics__JIFJJJ(
    JNIEnv *, jclass, jlong fontdata, jint index, jfloat size, jlong ascent, jlong descent, jlong lineGap)
{
    // Starts from raw font data and an index, not from a font-info record: stb sets up a temporary
    // record on each call. A positive size is a pixel height and a negative one an em size, so 20
    // scales as nstbtt_ScaleForPixelHeight does and -20 as nstbtt_ScaleForMappingEmToPixels does
    // with 20.
    stbtt_GetScaledFontVMetrics(Address(fontdata), index, size, Address(ascent), Address(descent), Address(lineGap));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetScaledFontVMetrics__JIF_3F_3F_3F(
    JNIEnv *env, jclass, jlong fontdata, jint index, jfloat size, jfloatArray ascent, jfloatArray descent,
    jfloatArray lineGap)
{
    // No nullable here: stb multiplies and stores all three results without testing the pointers,
    // unlike the unscaled stbtt_GetFontVMetrics.
    Pinned<jfloat> pa(env, ascent), pd(pa, descent), pl(pd, lineGap);
    if (pl)
        stbtt_GetScaledFontVMetrics(Address(fontdata), index, size, pa, pd, pl);
}

// ---- Glyph shapes and SVG documents ----------------------------------------

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetCodepointShape(JNIEnv *, jclass, jlong info,
                                                                                 jint unicode_codepoint, jlong vertices)
{
    // Maps the code point to a glyph first, then allocates and returns as nstbtt_GetGlyphShape
    // does; an unmapped code point yields the outline of glyph 0.
    return stbtt_GetCodepointShape(Address(info), unicode_codepoint, Address(vertices));
}

// `vertices` is the address of a pointer, not of an array: stb allocates the vertex array itself
// and stores its address there. The caller then owns that array and must release it with
// nstbtt_FreeShape.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetGlyphShape(JNIEnv *, jclass, jlong info,
                                                                             jint glyph_index, jlong vertices)
{
    // Returns the number of vertices, in unscaled font units. A glyph without an outline, such as
    // a space, gives 0, so the count and not the pointer decides whether there is anything to
    // read.
    return stbtt_GetGlyphShape(Address(info), glyph_index, Address(vertices));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1IsGlyphEmpty(JNIEnv *, jclass, jlong info,
                                                                            jint glyph_index)
{
    // Nonzero means the glyph has nothing to draw. It may still have an advance, so text layout
    // must move the pen for it all the same.
    return stbtt_IsGlyphEmpty(Address(info), glyph_index);
}

// Takes the array address that nstbtt_GetCodepointShape or nstbtt_GetGlyphShape stored, not the
// address of the variable holding it. The record is needed because stb hands its `userdata` to the
// free macro, so pass the one the shape was made with.
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1FreeShape(JNIEnv *, jclass, jlong info, jlong vertices)
{
    stbtt_FreeShape(Address(info), Address(vertices));
}

// The result is the address of an entry in the font's SVG index, which covers a range of glyphs
// and holds the document's offset and length. It is not the SVG text; nstbtt_GetGlyphSVG resolves
// it to that.
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1FindSVGDoc(JNIEnv *, jclass, jlong info, jint gl)
{
    // The table is checked first because stbtt_FindSVGDoc reads the index at the table's offset
    // without testing that there is one; with an offset of 0 it would take the start of the font
    // file for an SVG index. A font without the table thus gives 0, as does a glyph that no entry
    // covers.
    return zarvik_stbtt_has_svg(Address(info)) ? to_long(stbtt_FindSVGDoc(Address(info), gl)) : 0;
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetCodepointSVG(JNIEnv *, jclass, jlong info,
                                                                               jint unicode_codepoint, jlong svg)
{
    // The document's address is stored at `svg` and its length in bytes is returned. The address
    // points into the font data, so it is not freed and the text is not zero-terminated. On 0
    // nothing is stored.
    return zarvik_stbtt_has_svg(Address(info)) ? stbtt_GetCodepointSVG(Address(info), unicode_codepoint, Address(svg))
                                                : 0;
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetGlyphSVG(JNIEnv *, jclass, jlong info, jint gl,
                                                                           jlong svg)
{
    // stb's own test does not replace this check: it compares the cached table offset with 0, but
    // the offset is -1 until the first lookup, so the first call on a fresh record would pass it
    // even when the font has no such table.
    return zarvik_stbtt_has_svg(Address(info)) ? stbtt_GetGlyphSVG(Address(info), gl, Address(svg)) : 0;
}

// ---- Glyph boxes ------------------------------------------------------------

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetCodepointBox__JIJJJJ(JNIEnv *, jclass, jlong info,
                                                                                       jint codepoint, jlong x0,
                                                                                       jlong y0, jlong x1, jlong y1)
{
    // The box is in unscaled font units with y pointing up, so y1 is the top edge. The bitmap
    // boxes further down are in pixels with y pointing down.
    return stbtt_GetCodepointBox(Address(info), codepoint, Address(x0), Address(y0), Address(x1), Address(y1));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetCodepointBox__JI_3I_3I_3I_3I(
    JNIEnv *env, jclass, jlong info, jint codepoint, jintArray x0, jintArray y0, jintArray x1, jintArray y1)
{
    // Four links instead of three, but the same rule: p3 depends on p2, p1 and p0, so testing p3
    // covers all of them.
    Pinned<jint> p0(env, nullable(x0)), p1(p0, nullable(y0)), p2(p1, nullable(x1)), p3(p2, nullable(y1));
    return p3 ? stbtt_GetCodepointBox(Address(info), codepoint, p0, p1, p2, p3) : 0;
}

// For a TrueType glyph without an outline stb returns 0 and does not touch the outputs, so old
// values in them must not be taken for a box.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetGlyphBox__JIJJJJ(JNIEnv *, jclass, jlong info,
                                                                                   jint glyph_index, jlong x0, jlong y0,
                                                                                   jlong x1, jlong y1)
{
    return stbtt_GetGlyphBox(Address(info), glyph_index, Address(x0), Address(y0), Address(x1), Address(y1));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetGlyphBox__JI_3I_3I_3I_3I(JNIEnv *env, jclass,
                                                                                           jlong info, jint glyph_index,
                                                                                           jintArray x0, jintArray y0,
                                                                                           jintArray x1, jintArray y1)
{
    Pinned<jint> p0(env, nullable(x0)), p1(p0, nullable(y0)), p2(p1, nullable(x1)), p3(p2, nullable(y1));
    // The 0 for arrays that could not be pinned is the same value stb uses for a glyph without a
    // box; the caller need not tell them apart, since no coordinates are available in either case.
    return p3 ? stbtt_GetGlyphBox(Address(info), glyph_index, p0, p1, p2, p3) : 0;
}

// The same as the Subpixel form below with both shifts 0. The box is relative to the glyph's
// origin on the baseline, so iy0 is normally negative.
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetCodepointBitmapBox__JIFFJJJJ(
    JNIEnv *, jclass, jlong font, jint codepoint, jfloat scale_x, jfloat scale_y, jlong ix0, jlong iy0, jlong ix1,
    jlong iy1)
{
    // stb scales the font-unit box, flips y and rounds outwards. For x from 50 to 1230, y from -20
    // to 1410 and a scale of 0.01: ix0 = floor(0.5) = 0, ix1 = ceil(12.3) = 13, iy0 = floor(-14.1)
    // = -15, iy1 = ceil(0.2) = 1, so the bitmap needs 13 × 16 pixels.
    stbtt_GetCodepointBitmapBox(Address(font), codepoint, scale_x, scale_y, Address(ix0), Address(iy0), Address(ix1),
                                Address(iy1));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetCodepointBitmapBox__JIFF_3I_3I_3I_3I(
    JNIEnv *env, jclass, jlong font, jint codepoint, jfloat scale_x, jfloat scale_y, jintArray ix0, jintArray iy0,
    jintArray ix1, jintArray iy1)
{
    Pinned<jint> p0(env, nullable(ix0)), p1(p0, nullable(iy0)), p2(p1, nullable(ix1)), p3(p2, nullable(iy1));
    // A glyph without an outline is not a failure here: stb then stores 0 in each output it was
    // given. When p3 is false, by contrast, the outputs are not set.
    if (p3)
        stbtt_GetCodepointBitmapBox(Address(font), codepoint, scale_x, scale_y, p0, p1, p2, p3);
}

// The shifts are fractions of a pixel added after scaling and before rounding, so they can move
// the box or make it wider. In the example above a shift_x of 0.75 gives floor(1.25) = 1 and
// ceil(13.05) = 14.
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetCodepointBitmapBoxSubpixel__JIFFFFJJJJ(
    JNIEnv *, jclass, jlong font, jint codepoint, jfloat scale_x, jfloat scale_y, jfloat shift_x, jfloat shift_y,
    jlong ix0, jlong iy0, jlong ix1, jlong iy1)
{
    // Use the same scales and shifts here as in the Subpixel rendering call that follows; a box
    // measured without the shift can be a column or row too small for the shifted glyph.
    stbtt_GetCodepointBitmapBoxSubpixel(Address(font), codepoint, scale_x, scale_y, shift_x, shift_y, Address(ix0),
                                        Address(iy0), Address(ix1), Address(iy1));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetCodepointBitmapBoxSubpixel__JIFFFF_3I_3I_3I_3I(
    JNIEnv *env, jclass, jlong font, jint codepoint, jfloat scale_x, jfloat scale_y, jfloat shift_x, jfloat shift_y,
    jintArray ix0, jintArray iy0, jintArray ix1, jintArray iy1)
{
    Pinned<jint> p0(env, nullable(ix0)), p1(p0, nullable(iy0)), p2(p1, nullable(ix1)), p3(p2, nullable(iy1));
    if (p3)
        stbtt_GetCodepointBitmapBoxSubpixel(Address(font), codepoint, scale_x, scale_y, shift_x, shift_y, p0, p1, p2,
                                            p3);
}

// Takes a glyph index as it is, without the `cmap` search of the Codepoint form, and otherwise
// produces the same box.
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetGlyphBitmapBox__JIFFJJJJ(JNIEnv *, jclass, jlong font,
                                                                                           jint glyph, jfloat scale_x,
                                                                                           jfloat scale_y, jlong ix0,
                                                                                           jlong iy0, jlong ix1,
                                                                                           jlong iy1)
{
    stbtt_GetGlyphBitmapBox(Address(font), glyph, scale_x, scale_y, Address(ix0), Address(iy0), Address(ix1),
                            Address(iy1));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetGlyphBitmapBox__JIFF_3I_3I_3I_3I(
    JNIEnv *env, jclass, jlong font, jint glyph, jfloat scale_x, jfloat scale_y, jintArray ix0, jintArray iy0,
    jintArray ix1, jintArray iy1)
{
    // Each output can be left out on its own; a caller who just positions a finished bitmap needs
    // only ix0 and iy0.
    Pinned<jint> p0(env, nullable(ix0)), p1(p0, nullable(iy0)), p2(p1, nullable(ix1)), p3(p2, nullable(iy1));
    if (p3)
        stbtt_GetGlyphBitmapBox(Address(font), glyph, scale_x, scale_y, p0, p1, p2, p3);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetGlyphBitmapBoxSubpixel__JIFFFFJJJJ(
    JNIEnv *, jclass, jlong font, jint glyph, jfloat scale_x, jfloat scale_y, jfloat shift_x, jfloat shift_y, jlong ix0,
    jlong iy0, jlong ix1, jlong iy1)
{
    // The other bitmap box natives end up in this stb function: the Codepoint forms after a glyph
    // lookup, the forms without shifts by passing 0 for both. The bitmap rendering functions call
    // it too when they place the outline.
    stbtt_GetGlyphBitmapBoxSubpixel(Address(font), glyph, scale_x, scale_y, shift_x, shift_y, Address(ix0),
                                    Address(iy0), Address(ix1), Address(iy1));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetGlyphBitmapBoxSubpixel__JIFFFF_3I_3I_3I_3I(
    JNIEnv *env, jclass, jlong font, jint glyph, jfloat scale_x, jfloat scale_y, jfloat shift_x, jfloat shift_y,
    jintArray ix0, jintArray iy0, jintArray ix1, jintArray iy1)
{
    Pinned<jint> p0(env, nullable(ix0)), p1(p0, nullable(iy0)), p2(p1, nullable(ix1)), p3(p2, nullable(iy1));
    if (p3)
        stbtt_GetGlyphBitmapBoxSubpixel(Address(font), glyph, scale_x, scale_y, shift_x, shift_y, p0, p1, p2, p3);
}

// ---- Glyph bitmaps ----------------------------------------------------------

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetCodepointBitmap__JFFIJJJJ(
    JNIEnv *, jclass, jlong info, jfloat scale_x, jfloat scale_y, jint codepoint, jlong width, jlong height, jlong xoff,
    jlong yoff)
{
    // stb allocates the bitmap, one byte of coverage per pixel with rows of exactly `width` bytes,
    // and the caller releases it with nstbtt_FreeBitmap. The result is 0 for a glyph with an empty
    // box; a space is an ordinary case of that, not an error.
    return to_long(stbtt_GetCodepointBitmap(Address(info), scale_x, scale_y, codepoint, Address(width), Address(height),
                                            Address(xoff), Address(yoff)));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetCodepointBitmap__JFFI_3I_3I_3I_3I(
    JNIEnv *env, jclass, jlong info, jfloat scale_x, jfloat scale_y, jint codepoint, jintArray width, jintArray height,
    jintArray xoff, jintArray yoff)
{
    // width and height are passed without nullable, while xoff and yoff may be null: without its
    // size the returned block cannot be read, but the offsets matter just for placing it.
    Pinned<jint> pw(env, width), ph(pw, height), px(ph, nullable(xoff)), py(px, nullable(yoff));
    // The pins end when the function returns, but the bitmap is memory allocated by stb and is not
    // tied to them; it lives until it is freed.
    return py ? to_long(stbtt_GetCodepointBitmap(Address(info), scale_x, scale_y, codepoint, pw, ph, px, py)) : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetCodepointBitmapSubpixel__JFFFFIJJJJ(
    JNIEnv *, jclass, jlong info, jfloat scale_x, jfloat scale_y, jfloat shift_x, jfloat shift_y, jint codepoint,
    jlong width, jlong height, jlong xoff, jlong yoff)
{
    // A scale of 0 on one axis takes the value of the other, so 0 and 0.01 render at 0.01 both
    // ways. If both are 0, stb returns null without storing a size or an offset.
    return to_long(stbtt_GetCodepointBitmapSubpixel(Address(info), scale_x, scale_y, shift_x, shift_y, codepoint,
                                                    Address(width), Address(height), Address(xoff), Address(yoff)));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetCodepointBitmapSubpixel__JFFFFI_3I_3I_3I_3I(
    JNIEnv *env, jclass, jlong info, jfloat scale_x, jfloat scale_y, jfloat shift_x, jfloat shift_y, jint codepoint,
    jintArray width, jintArray height, jintArray xoff, jintArray yoff)
{
    Pinned<jint> pw(env, width), ph(pw, height), px(ph, nullable(xoff)), py(px, nullable(yoff));
    // Evaluated only after all four arrays are pinned, so stb does not allocate a bitmap when
    // there is nowhere to store its size.
    return py ? to_long(stbtt_GetCodepointBitmapSubpixel(Address(info), scale_x, scale_y, shift_x, shift_y, codepoint,
                                                         pw, ph, px, py))
              : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetGlyphBitmap__JFFIJJJJ(JNIEnv *, jclass, jlong info,
                                                                                         jfloat scale_x, jfloat scale_y,
                                                                                         jint glyph, jlong width,
                                                                                         jlong height, jlong xoff,
                                                                                         jlong yoff)
{
    // xoff and yoff are the ix0 and iy0 of the glyph's bitmap box: the distance from the pen
    // position on the baseline to the bitmap's top left pixel. With yoff -15 the first row lies 15
    // pixels above the baseline.
    return to_long(stbtt_GetGlyphBitmap(Address(info), scale_x, scale_y, glyph, Address(width), Address(height),
                                        Address(xoff), Address(yoff)));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetGlyphBitmap__JFFI_3I_3I_3I_3I(
    JNIEnv *env, jclass, jlong info, jfloat scale_x, jfloat scale_y, jint glyph, jintArray width, jintArray height,
    jintArray xoff, jintArray yoff)
{
    Pinned<jint> pw(env, width), ph(pw, height), px(ph, nullable(xoff)), py(px, nullable(yoff));
    return py ? to_long(stbtt_GetGlyphBitmap(Address(info), scale_x, scale_y, glyph, pw, ph, px, py)) : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetGlyphBitmapSubpixel__JFFFFIJJJJ(
    JNIEnv *, jclass, jlong info, jfloat scale_x, jfloat scale_y, jfloat shift_x, jfloat shift_y, jint glyph,
    jlong width, jlong height, jlong xoff, jlong yoff)
{
    // Does the work for the other natives here that return a new coverage bitmap: it measures the
    // box with the shifts, allocates width × height bytes, and rasterizes the outline into them.
    return to_long(stbtt_GetGlyphBitmapSubpixel(Address(info), scale_x, scale_y, shift_x, shift_y, glyph,
                                                Address(width), Address(height), Address(xoff), Address(yoff)));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetGlyphBitmapSubpixel__JFFFFI_3I_3I_3I_3I(
    JNIEnv *env, jclass, jlong info, jfloat scale_x, jfloat scale_y, jfloat shift_x, jfloat shift_y, jint glyph,
    jintArray width, jintArray height, jintArray xoff, jintArray yoff)
{
    Pinned<jint> pw(env, width), ph(pw, height), px(ph, nullable(xoff)), py(px, nullable(yoff));
    // The conversion to a Java long hands ownership to the caller. Dropping the value leaks the
    // bitmap, as nothing on this side remembers it.
    return py ? to_long(stbtt_GetGlyphBitmapSubpixel(Address(info), scale_x, scale_y, shift_x, shift_y, glyph, pw, ph,
                                                     px, py))
              : 0;
}

// Renders into memory the caller owns, such as a region of an atlas; nothing is left to free
// afterwards.
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1MakeCodepointBitmap(JNIEnv *, jclass, jlong info,
                                                                                   jlong output, jint out_w, jint out_h,
                                                                                   jint out_stride, jfloat scale_x,
                                                                                   jfloat scale_y, jint codepoint)
{
    // out_stride is the distance in bytes between rows of the whole target, so a 13 × 16 glyph
    // inside a 512-wide atlas uses 13, 16 and 512. The glyph's box corner lands at `output`;
    // whatever exceeds out_w × out_h is cut off.
    stbtt_MakeCodepointBitmap(Address(info), Address(output), out_w, out_h, out_stride, scale_x, scale_y, codepoint);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1MakeCodepointBitmapSubpixel(
    JNIEnv *, jclass, jlong info, jlong output, jint out_w, jint out_h, jint out_stride, jfloat scale_x, jfloat scale_y,
    jfloat shift_x, jfloat shift_y, jint codepoint)
{
    // The coverage replaces the old bytes in the out_w × out_h region, including the empty pixels
    // around the shape. Overlapping glyph boxes therefore erase one another and must be blended by
    // the caller.
    stbtt_MakeCodepointBitmapSubpixel(Address(info), Address(output), out_w, out_h, out_stride, scale_x, scale_y,
                                      shift_x, shift_y, codepoint);
}

// Renders an already enlarged glyph and smooths it with a box filter as wide as the oversampling
// factor. stb does not multiply the scales here: for a factor of 4 across, the caller passes four
// times the normal scale_x.
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1MakeCodepointBitmapSubpixelPrefilter__JJIIIFFFFIIJJI(
    JNIEnv *, jclass, jlong info, jlong output, jint out_w, jint out_h, jint out_stride, jfloat scale_x, jfloat scale_y,
    jfloat shift_x, jfloat shift_y, jint oversample_x, jint oversample_y, jlong sub_x, jlong sub_y, jint codepoint)
{
    // stb renders into a region smaller by factor - 1 on each axis, which leaves room for the
    // filter to spread: with out_w 32 and a factor of 4 the glyph gets 29 columns. The target must
    // be that much larger than the bitmap box.
    stbtt_MakeCodepointBitmapSubpixelPrefilter(Address(info), Address(output), out_w, out_h, out_stride, scale_x,
                                               scale_y, shift_x, shift_y, oversampling(oversample_x),
                                               oversampling(oversample_y), Address(sub_x), Address(sub_y), codepoint);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1MakeCodepointBitmapSubpixelPrefilter__JJIIIFFFFII_3F_3FI(
    JNIEnv *env, jclass, jlong info, jlong output, jint out_w, jint out_h, jint out_stride, jfloat scale_x,
    jfloat scale_y, jfloat shift_x, jfloat shift_y, jint oversample_x, jint oversample_y, jfloatArray sub_x,
    jfloatArray sub_y, jint codepoint)
{
    // Both arrays are required: after filtering stb stores the two shifts without testing the
    // pointers, so they are not wrapped in nullable.
    Pinned<jfloat> px(env, sub_x), py(px, sub_y);
    if (py)
        stbtt_MakeCodepointBitmapSubpixelPrefilter(Address(info), Address(output), out_w, out_h, out_stride, scale_x,
                                                   scale_y, shift_x, shift_y, oversampling(oversample_x),
                                                   oversampling(oversample_y), px, py, codepoint);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1MakeGlyphBitmap(JNIEnv *, jclass, jlong info,
                                                                               jlong output, jint out_w, jint out_h,
                                                                               jint out_stride, jfloat scale_x,
                                                                               jfloat scale_y, jint glyph)
{
    // The glyph index must come from the same font record. stb builds the outline, renders it and
    // frees it again within this call, so drawing a glyph repeatedly costs the full work each
    // time.
    stbtt_MakeGlyphBitmap(Address(info), Address(output), out_w, out_h, out_stride, scale_x, scale_y, glyph);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1MakeGlyphBitmapSubpixel(
    JNIEnv *, jclass, jlong info, jlong output, jint out_w, jint out_h, jint out_stride, jfloat scale_x, jfloat scale_y,
    jfloat shift_x, jfloat shift_y, jint glyph)
{
    // The shifts move the outline inside its box but do not change where `output` points. Place
    // the result with the ix0 and iy0 measured for the same shifts.
    stbtt_MakeGlyphBitmapSubpixel(Address(info), Address(output), out_w, out_h, out_stride, scale_x, scale_y, shift_x,
                                  shift_y, glyph);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1MakeGlyphBitmapSubpixelPrefilter__JJIIIFFFFIIJJI(
    JNIEnv *, jclass, jlong info, jlong output, jint out_w, jint out_h, jint out_stride, jfloat scale_x, jfloat scale_y,
    jfloat shift_x, jfloat shift_y, jint oversample_x, jint oversample_y, jlong sub_x, jlong sub_y, jint glyph)
{
    // sub_x and sub_y receive the offset that undoes the filter's displacement, -(factor - 1) / (2
    // × factor) in final pixels: a factor of 4 gives -0.375 and a factor of 1 gives 0. They are
    // computed from the limited factor, so 20 gives the value for 8, -0.4375.
    stbtt_MakeGlyphBitmapSubpixelPrefilter(Address(info), Address(output), out_w, out_h, out_stride, scale_x, scale_y,
                                           shift_x, shift_y, oversampling(oversample_x), oversampling(oversample_y),
                                           Address(sub_x), Address(sub_y), glyph);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1MakeGlyphBitmapSubpixelPrefilter__JJIIIFFFFII_3F_3FI(
    JNIEnv *env, jclass, jlong info, jlong output, jint out_w, jint out_h, jint out_stride, jfloat scale_x,
    jfloat scale_y, jfloat shift_x, jfloat shift_y, jint oversample_x, jint oversample_y, jfloatArray sub_x,
    jfloatArray sub_y, jint glyph)
{
    Pinned<jfloat> px(env, sub_x), py(px, sub_y);
    // The limit on the factors applies in the array overloads just as in the address ones; a new
    // prefilter native has to pass its factors through oversampling() too.
    if (py)
        stbtt_MakeGlyphBitmapSubpixelPrefilter(Address(info), Address(output), out_w, out_h, out_stride, scale_x,
                                               scale_y, shift_x, shift_y, oversampling(oversample_x),
                                               oversampling(oversample_y), px, py, glyph);
}

// The lowest-level drawing call: it takes vertices, for instance from nstbtt_GetGlyphShape, and a
// bitmap descriptor holding width, height, stride and pixel address. The caller fills the
// descriptor and owns both.
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1Rasterize(JNIEnv *, jclass, jlong result,
                                                                         jfloat flatness_in_pixels, jlong vertices,
                                                                         jint num_verts, jfloat scale_x, jfloat scale_y,
                                                                         jfloat shift_x, jfloat shift_y, jint x_off,
                                                                         jint y_off, jint invert, jlong userdata)
{
    // Flatness is the largest deviation, in pixels, allowed when curves become line segments; stb
    // divides it by the smaller scale to compare it in font units. x_off and y_off are the box
    // corner that maps to pixel 0,0, and a nonzero invert flips y, which stb's own glyph rendering
    // does to turn y-up outlines into top-down rows.
    stbtt_Rasterize(Address(result), flatness_in_pixels, Address(vertices), num_verts, scale_x, scale_y, shift_x,
                    shift_y, x_off, y_off, invert, Address(userdata));
}

// For bitmaps returned by the GetCodepointBitmap and GetGlyphBitmap natives and their Subpixel
// forms. Memory filled by the Make natives belongs to the caller and must not be passed here.
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1FreeBitmap(JNIEnv *, jclass, jlong bitmap,
                                                                          jlong userdata)
{
    stbtt_FreeBitmap(Address(bitmap), Address(userdata));
}

// ---- Signed distance fields -------------------------------------------------

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetGlyphSDF__JFIIBFJJJJ(
    JNIEnv *, jclass, jlong info, jfloat scale, jint glyph, jint padding, jbyte onedge_value, jfloat pixel_dist_scale,
    jlong width, jlong height, jlong xoff, jlong yoff)
{
    // stb takes the edge value as an unsigned char, but a Java byte is signed: 128 arrives as -128
    // and has to be turned back. Each pixel is onedge_value + pixel_dist_scale × distance, limited
    // to 0 through 255; with 128 and 32, a point 2 pixels inside gives 192 and one 4 pixels
    // outside gives 0.
    return to_long(stbtt_GetGlyphSDF(Address(info), scale, glyph, padding, unsigned_byte(onedge_value),
                                     pixel_dist_scale, Address(width), Address(height), Address(xoff), Address(yoff)));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetGlyphSDF__JFIIBF_3I_3I_3I_3I(
    JNIEnv *env, jclass, jlong info, jfloat scale, jint glyph, jint padding, jbyte onedge_value,
    jfloat pixel_dist_scale, jintArray width, jintArray height, jintArray xoff, jintArray yoff)
{
    // All four arrays are required here, while the bitmap natives accept null for xoff and yoff.
    Pinned<jint> pw(env, width), ph(pw, height), px(ph, xoff), py(px, yoff);
    // The field is larger than the glyph's bitmap box by `padding` on each side, and the offsets
    // include it: a 13 × 16 box with padding 5 gives 23 × 26, and an xoff of 0 becomes -5. A scale
    // of 0 or an empty box returns 0 without storing anything.
    return py ? to_long(stbtt_GetGlyphSDF(Address(info), scale, glyph, padding, unsigned_byte(onedge_value),
                                          pixel_dist_scale, pw, ph, px, py))
              : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetCodepointSDF__JFIIBFJJJJ(
    JNIEnv *, jclass, jlong info, jfloat scale, jint codepoint, jint padding, jbyte onedge_value,
    jfloat pixel_dist_scale, jlong width, jlong height, jlong xoff, jlong yoff)
{
    // Works as the glyph form after a `cmap` lookup. One scale serves both axes, because a
    // distance would have no single meaning under two different scales.
    return to_long(stbtt_GetCodepointSDF(Address(info), scale, codepoint, padding, unsigned_byte(onedge_value),
                                         pixel_dist_scale, Address(width), Address(height), Address(xoff),
                                         Address(yoff)));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetCodepointSDF__JFIIBF_3I_3I_3I_3I(
    JNIEnv *env, jclass, jlong info, jfloat scale, jint codepoint, jint padding, jbyte onedge_value,
    jfloat pixel_dist_scale, jintArray width, jintArray height, jintArray xoff, jintArray yoff)
{
    Pinned<jint> pw(env, width), ph(pw, height), px(ph, xoff), py(px, yoff);
    // The outputs are to be read only when the result is not 0: neither an empty glyph nor a
    // failed pin writes a size.
    return py ? to_long(stbtt_GetCodepointSDF(Address(info), scale, codepoint, padding, unsigned_byte(onedge_value),
                                              pixel_dist_scale, pw, ph, px, py))
              : 0;
}

// Releases the distance fields returned by the four GetGlyphSDF and GetCodepointSDF natives; they
// are allocated by stb and belong to the caller.
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1FreeSDF(JNIEnv *, jclass, jlong bitmap, jlong userdata)
{
    stbtt_FreeSDF(Address(bitmap), Address(userdata));
}

// ---- Atlases ----------------------------------------------------------------

// Baking: a run of code points rendered row by row into a bitmap of pw × ph.

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1BakeFontBitmap(JNIEnv *, jclass, jlong data,
                                                                              jint offset, jfloat pixel_height,
                                                                              jlong pixels, jint pw, jint ph,
                                                                              jint first_char, jint num_chars,
                                                                              jlong chardata)
{
    // The result has three meanings. A positive value is the first unused row, so the bitmap could
    // be cut to that height; a negative value means that just that many characters fitted, -10 for
    // ten; 0 means none did. chardata needs room for num_chars entries, and the first pw × ph
    // bytes of the bitmap are cleared before drawing.
    return stbtt_BakeFontBitmap(Address(data), offset, pixel_height, Address(pixels), pw, ph, first_char, num_chars,
                                Address(chardata));
}

// char_index counts from the first_char of the baking call and is not a code point: with
// first_char 32, the letter A (65) is entry 33. pw and ph must be the size used for baking, since
// the texture coordinates are pixel positions divided by them.
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetBakedQuad__JIIIJJJI(
    JNIEnv *, jclass, jlong chardata, jint pw, jint ph, jint char_index, jlong xpos, jlong ypos, jlong q,
    jint opengl_fillrule)
{
    // xpos is both read and written: the quad is placed at the rounded pen position and xpos then
    // grows by the character's advance, so successive calls lay out a line. ypos is only read.
    // With opengl_fillrule 0 the corners are moved by -0.5, so x 12 becomes 11.5.
    stbtt_GetBakedQuad(Address(chardata), pw, ph, char_index, Address(xpos), Address(ypos), Address(q),
                       opengl_fillrule);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetBakedQuad__JIII_3F_3FJI(
    JNIEnv *env, jclass, jlong chardata, jint pw, jint ph, jint char_index, jfloatArray xpos, jfloatArray ypos,
    jlong q, jint opengl_fillrule)
{
    // The arrays carry the pen position in as well as out, so both must hold valid values before
    // the call; neither can be null.
    Pinned<jfloat> px(env, xpos), py(px, ypos);
    if (py)
        stbtt_GetBakedQuad(Address(chardata), pw, ph, char_index, px, py, Address(q), opengl_fillrule);
}

// Pack contexts: characters placed by stb_rect_pack into the caller's bitmap.

// stb gives the rectangle packer a target pw - padding wide with one node per
// column, and the packer divides by that node count: with a padding not below
// pw there is no column to pack into, and the context is not opened. A negative
// padding makes the target wider and taller than the bitmap, so that characters
// are rendered past its end: refused as well.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1PackBegin(JNIEnv *, jclass, jlong spc, jlong pixels,
                                                                         jint pw, jint ph, jint stride_in_bytes,
                                                                         jint padding, jlong alloc_context)
{
    // The two tests together also refuse a pw of 0 or less, as padding would have to be at least 0
    // and below it. With pw 512 and padding 1 the packer gets 511 columns and as many nodes. stb
    // returns 0 when it cannot allocate them, so after any 0 the context must not be used and
    // needs no nstbtt_PackEnd.
    return padding >= 0 && padding < pw ? stbtt_PackBegin(Address(spc), Address(pixels), pw, ph, stride_in_bytes,
                                                          padding, Address(alloc_context))
                                        : 0;
}

// Must follow each successful nstbtt_PackBegin once packing is done. It frees the nodes and the
// packer's state, not the pixels or the character data, which stay valid for nstbtt_GetPackedQuad.
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1PackEnd(JNIEnv *, jclass, jlong spc)
{
    stbtt_PackEnd(Address(spc));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1PackSetOversampling(JNIEnv *, jclass, jlong spc,
                                                                                   jint h_oversample,
                                                                                   jint v_oversample)
{
    // stb takes unsigned factors, so a negative one turns into a huge number, -1 into 4294967295,
    // which exceeds stb's maximum and is not stored. Call this before the rectangles are gathered:
    // gathering records the factors in each range, and rendering uses the recorded ones.
    stbtt_PackSetOversampling(Address(spc), static_cast<unsigned int>(h_oversample),
                              static_cast<unsigned int>(v_oversample));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1PackSetSkipMissingCodepoints(JNIEnv *, jclass,
                                                                                            jlong spc, jint skip)
{
    // With skip 0, code points the font lacks share one packed copy of the missing-glyph shape.
    // With a nonzero value they get no rectangle and no character data, and the rendering step
    // reports 0 for them even if everything else fitted.
    stbtt_PackSetSkipMissingCodepoints(Address(spc), skip);
}

// Wraps its arguments in one range and goes through nstbtt_PackFontRanges. chardata_for_range
// needs one entry per character, and a negative font_size selects em-based scaling, as in
// nstbtt_GetScaledFontVMetrics.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1PackFontRange(JNIEnv *, jclass, jlong spc,
                                                                             jlong fontdata, jint font_index,
                                                                             jfloat font_size,
                                                                             jint first_unicode_char_in_range,
                                                                             jint num_chars_in_range,
                                                                             jlong chardata_for_range)
{
    return stbtt_PackFontRange(Address(spc), Address(fontdata), font_index, font_size, first_unicode_char_in_range,
                               num_chars_in_range, Address(chardata_for_range));
}

// Runs the next three steps, gather, pack and render, with rectangles it allocates itself. It can
// be called several times on one open context to add other fonts to the same bitmap.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1PackFontRanges(JNIEnv *, jclass, jlong spc,
                                                                              jlong fontdata, jint font_index,
                                                                              jlong ranges, jint num_ranges)
{
    // Returns 1 when all characters were packed and 0 when at least one was not; the others are
    // still rendered and usable after a 0. The ranges are written to as well, as each records its
    // oversampling.
    return stbtt_PackFontRanges(Address(spc), Address(fontdata), font_index, Address(ranges), num_ranges);
}

// First of the three separate steps. Calling them one by one lets a caller gather several fonts
// into one rectangle array and pack them together, which can fill the bitmap better than packing
// font by font.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1PackFontRangesGatherRects(JNIEnv *, jclass,
                                                                                         jlong spc, jlong info,
                                                                                         jlong ranges,
                                                                                         jint num_ranges,
                                                                                         jlong rects)
{
    // `rects` must have room for the sum of the character counts of all ranges, and the return
    // value is the number filled in. Each rectangle includes padding and filter room: a box 20
    // columns wide at oversampling 2 with padding 1 asks for 20 + 1 + 2 - 1 = 22.
    return stbtt_PackFontRangesGatherRects(Address(spc), Address(info), Address(ranges), num_ranges, Address(rects));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1PackFontRangesPackRects(JNIEnv *, jclass, jlong spc,
                                                                                       jlong rects, jint num_rects)
{
    // Returns nothing: the outcome is in each rectangle's was_packed, and in its position. The
    // packer sorts the array while working but restores its order, which the next step depends on
    // to pair rectangles with characters by index.
    stbtt_PackFontRangesPackRects(Address(spc), Address(rects), num_rects);
}

// Last of the three steps; it needs the same font record, ranges and order of rectangles as the
// gathering step, and it fills each range's character data.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1PackFontRangesRenderIntoRects(JNIEnv *, jclass,
                                                                                             jlong spc, jlong info,
                                                                                             jlong ranges,
                                                                                             jint num_ranges,
                                                                                             jlong rects)
{
    // stb removes the padding from the rectangles in place, moving x and y up and reducing w and
    // h. Rendering a second time from the same array would remove it twice, so gather and pack
    // again first.
    return stbtt_PackFontRangesRenderIntoRects(Address(spc), Address(info), Address(ranges), num_ranges,
                                               Address(rects));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetPackedQuad__JIIIJJJI(
    JNIEnv *, jclass, jlong chardata, jint pw, jint ph, jint char_index, jlong xpos, jlong ypos, jlong q,
    jint align_to_integer)
{
    // With align_to_integer nonzero the left and top edges are rounded to whole pixels: xpos 10.3
    // with an offset of 1.4 gives floor(11.7 + 0.5) = 12. With 0 the quad stays at 11.7, which
    // suits oversampled characters. xpos advances by the unrounded advance in both cases.
    stbtt_GetPackedQuad(Address(chardata), pw, ph, char_index, Address(xpos), Address(ypos), Address(q),
                        align_to_integer);
}

// `q` remains an address even in this array overload, as the trailing J of the signature shows;
// just the two pen coordinates come as arrays.
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetPackedQuad__JIII_3F_3FJI(
    JNIEnv *env, jclass, jlong chardata, jint pw, jint ph, jint char_index, jfloatArray xpos, jfloatArray ypos,
    jlong q, jint align_to_integer)
{
    Pinned<jfloat> px(env, xpos), py(px, ypos);
    // If the arrays cannot be pinned, neither the quad nor xpos changes, so a quad struct reused
    // from an earlier character still holds that character's corners.
    if (py)
        stbtt_GetPackedQuad(Address(chardata), pw, ph, char_index, px, py, Address(q), align_to_integer);
}

} // extern "C"

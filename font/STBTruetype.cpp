// STBTruetype: font discovery and metrics, glyph shapes and bitmaps, distance
// fields, SVG documents and font atlases (stb_truetype).
#include <jni.h>
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "frame.hpp"

using frame::Address;
using frame::nullable;
using frame::Pinned;
using frame::to_long;

extern "C" {

// ---- Font discovery ---------------------------------------------------------

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetNumberOfFonts(JNIEnv *, jclass, jlong data)
{
    return stbtt_GetNumberOfFonts(Address(data));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetFontOffsetForIndex(JNIEnv *, jclass, jlong data,
                                                                                     jint index)
{
    return stbtt_GetFontOffsetForIndex(Address(data), index);
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1InitFont(JNIEnv *, jclass, jlong info, jlong data,
                                                                        jint offset)
{
    return stbtt_InitFont(Address(info), Address(data), offset);
}

// ---- Glyph lookup and scales ------------------------------------------------

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1FindGlyphIndex(JNIEnv *, jclass, jlong info,
                                                                              jint unicode_codepoint)
{
    return stbtt_FindGlyphIndex(Address(info), unicode_codepoint);
}

JNIEXPORT jfloat JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1ScaleForPixelHeight(JNIEnv *, jclass, jlong info,
                                                                                     jfloat pixels)
{
    return stbtt_ScaleForPixelHeight(Address(info), pixels);
}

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
    stbtt_GetFontVMetrics(Address(info), Address(ascent), Address(descent), Address(lineGap));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetFontVMetrics__J_3I_3I_3I(JNIEnv *env, jclass,
                                                                                           jlong info,
                                                                                           jintArray ascent,
                                                                                           jintArray descent,
                                                                                           jintArray lineGap)
{
    Pinned<jint> pa(env, nullable(ascent)), pd(pa, nullable(descent)), pl(pd, nullable(lineGap));
    if (pl)
        stbtt_GetFontVMetrics(Address(info), pa, pd, pl);
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetFontVMetricsOS2__JJJJ(JNIEnv *, jclass,
                                                                                        jlong info,
                                                                                        jlong typoAscent,
                                                                                        jlong typoDescent,
                                                                                        jlong typoLineGap)
{
    return stbtt_GetFontVMetricsOS2(Address(info), Address(typoAscent), Address(typoDescent), Address(typoLineGap));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetFontVMetricsOS2__J_3I_3I_3I(
    JNIEnv *env, jclass, jlong info, jintArray typoAscent, jintArray typoDescent, jintArray typoLineGap)
{
    Pinned<jint> pa(env, nullable(typoAscent)), pd(pa, nullable(typoDescent)), pl(pd, nullable(typoLineGap));
    return pl ? stbtt_GetFontVMetricsOS2(Address(info), pa, pd, pl) : 0;
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetFontBoundingBox__JJJJJ(JNIEnv *, jclass,
                                                                                         jlong info, jlong x0,
                                                                                         jlong y0, jlong x1,
                                                                                         jlong y1)
{
    stbtt_GetFontBoundingBox(Address(info), Address(x0), Address(y0), Address(x1), Address(y1));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetFontBoundingBox__J_3I_3I_3I_3I(
    JNIEnv *env, jclass, jlong info, jintArray x0, jintArray y0, jintArray x1, jintArray y1)
{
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
    stbtt_GetCodepointHMetrics(Address(info), codepoint, Address(advanceWidth), Address(leftSideBearing));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetCodepointHMetrics__JI_3I_3I(
    JNIEnv *env, jclass, jlong info, jint codepoint, jintArray advanceWidth, jintArray leftSideBearing)
{
    Pinned<jint> pa(env, nullable(advanceWidth)), pl(pa, nullable(leftSideBearing));
    if (pl)
        stbtt_GetCodepointHMetrics(Address(info), codepoint, pa, pl);
}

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
    Pinned<jint> pa(env, nullable(advanceWidth)), pl(pa, nullable(leftSideBearing));
    if (pl)
        stbtt_GetGlyphHMetrics(Address(info), glyph_index, pa, pl);
}

// ---- Kerning ----------------------------------------------------------------

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetCodepointKernAdvance(JNIEnv *, jclass, jlong info,
                                                                                       jint ch1, jint ch2)
{
    return stbtt_GetCodepointKernAdvance(Address(info), ch1, ch2);
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetGlyphKernAdvance(JNIEnv *, jclass, jlong info,
                                                                                   jint glyph1, jint glyph2)
{
    return stbtt_GetGlyphKernAdvance(Address(info), glyph1, glyph2);
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetKerningTableLength(JNIEnv *, jclass, jlong info)
{
    return stbtt_GetKerningTableLength(Address(info));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetKerningTable(JNIEnv *, jclass, jlong info,
                                                                               jlong table, jint table_length)
{
    return stbtt_GetKerningTable(Address(info), Address(table), table_length);
}

// ---- Names and matching -----------------------------------------------------

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetFontNameString(JNIEnv *, jclass, jlong font,
                                                                                  jlong length, jint platformID,
                                                                                  jint encodingID, jint languageID,
                                                                                  jint nameID)
{
    return to_long(stbtt_GetFontNameString(Address(font), Address(length), platformID, encodingID, languageID, nameID));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1FindMatchingFont(JNIEnv *, jclass, jlong fontdata,
                                                                                jlong name, jint flags)
{
    return stbtt_FindMatchingFont(Address(fontdata), Address(name), flags);
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1CompareUTF8toUTF16_1bigendian(JNIEnv *, jclass,
                                                                                             jlong s1, jint len1,
                                                                                             jlong s2, jint len2)
{
    return stbtt_CompareUTF8toUTF16_bigendian(Address(s1), len1, Address(s2), len2);
}

// ---- Scaled vertical metrics ------------------------------------------------

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetScaledFontVMetrics__JIFJJJ(
    JNIEnv *, jclass, jlong fontdata, jint index, jfloat size, jlong ascent, jlong descent, jlong lineGap)
{
    stbtt_GetScaledFontVMetrics(Address(fontdata), index, size, Address(ascent), Address(descent), Address(lineGap));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBTruetype_nstbtt_1GetScaledFontVMetrics__JIF_3F_3F_3F(
    JNIEnv *env, jclass, jlong fontdata, jint index, jfloat size, jfloatArray ascent, jfloatArray descent,
    jfloatArray lineGap)
{
    Pinned<jfloat> pa(env, ascent), pd(pa, descent), pl(pd, lineGap);
    if (pl)
        stbtt_GetScaledFontVMetrics(Address(fontdata), index, size, pa, pd, pl);
}

// ---- Atlases ----------------------------------------------------------------

} // extern "C"

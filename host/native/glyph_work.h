/* The work stb_truetype's rasteriser (stbtt_Rasterize, second generation) does for one outline.
 *
 * stb flattens every curve into line segments by recursive halving until it lies within 0.35
 * pixels of a straight line (at most 65,536 segments a curve), then walks the edges scanline by
 * scanline over the bitmap; an edge that leaves the bitmap sideways makes it visit every pixel of
 * each row the edge is active on. So an outline whose points reach far outside the bitmap, or that
 * has very many curves, can cost far more than the bitmap's pixels. This measure repeats stb's
 * flattening in the same arithmetic, counts the segments exactly and charges each one for the rows
 * and pixels stb will visit for it. It stops as soon as a limit is passed, so that measuring costs
 * no more than the limit.
 *
 * Pure C with no dependency but libc and libm. */
#ifndef ZARVIK_GLYPH_WORK_H
#define ZARVIK_GLYPH_WORK_H

#ifdef __cplusplus
extern "C" {
#endif

/* vertices: count stbtt_vertex records (14 bytes each) as stbtt_GetGlyphShape returns them; the
 * scales and shifts as given to the rasteriser; x_off, y_off: the bitmap's top-left corner in
 * pixels (the bitmap box's x0, y0); width, height: the bitmap's size. Returns the work in steps
 * (about one pixel visit or one segment each), or -1 as soon as the segments pass max_segments or
 * the work passes max_work. */
long long zarvik_outline_work(const void *vertices, int count, float scale_x, float scale_y, float shift_x,
                              float shift_y, int x_off, int y_off, int width, int height, long long max_segments,
                              long long max_work);

#ifdef __cplusplus
}
#endif

#endif

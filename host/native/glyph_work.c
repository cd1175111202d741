/* The work stb_truetype's rasteriser does for one outline: see glyph_work.h. */
#include "glyph_work.h"

#include <math.h>

/* stbtt_vertex in stb_truetype's default layout: six shorts, the type, a padding byte. */
enum { VERTEX_SIZE = 14, MOVE = 1, LINE = 2, CURVE = 3, CUBIC = 4 };

typedef struct {
    float scale_x, scale_y, shift_x, shift_y;
    int x_off, y_off, width, height;
    long long segments, max_segments, work, max_work;
    float last_x, last_y; /* the previous flattened point, font units */
    float first_x, first_y;
    int has_contour;
} tally;

static short s16(const unsigned char *p, int i)
{
    short v;
    __builtin_memcpy(&v, p + 2 * i, 2);
    return v;
}

/* One edge as stbtt__rasterize places it, charged for the scanlines of the bitmap it is active
 * on: an edge that leaves the bitmap sideways costs every pixel of each of those rows (stb then
 * walks the whole scanline), one inside costs its rows and its horizontal span. */
static void edge(tally *t, float ax, float ay, float bx, float by)
{
    t->segments++;
    float x0 = ax * t->scale_x + t->shift_x - (float)t->x_off, x1 = bx * t->scale_x + t->shift_x - (float)t->x_off;
    float y0 = -ay * t->scale_y + t->shift_y - (float)t->y_off, y1 = -by * t->scale_y + t->shift_y - (float)t->y_off;
    float top = y0 < y1 ? y0 : y1, bottom = y0 < y1 ? y1 : y0;
    float left = x0 < x1 ? x0 : x1, right = x0 < x1 ? x1 : x0;
    long long cost = 4; /* flattening, sorting and activating it */
    if (top < (float)t->height) {
        /* An edge above the bitmap is still made active for its first row. */
        long long rows = 1;
        if (bottom >= 0) {
            float from = top < 0 ? 0 : top, to = bottom >= (float)t->height ? (float)t->height - 1 : bottom;
            rows = (long long)floorf(to) - (long long)floorf(from) + 1;
        }
        if (left >= 0 && right < (float)t->width)
            cost += 2 * rows + (long long)ceilf(right - left);
        else
            cost += rows * ((long long)t->width + 2);
    }
    t->work += cost;
}

static void point(tally *t, float x, float y)
{
    if (t->has_contour)
        edge(t, t->last_x, t->last_y, x, y);
    t->last_x = x;
    t->last_y = y;
}

static int over(const tally *t) { return t->segments > t->max_segments || t->work > t->max_work; }

/* stbtt__tesselate_curve, in the same float arithmetic, charging each point it adds. */
static void quadratic(tally *t, float x0, float y0, float x1, float y1, float x2, float y2, float flat2, int n)
{
    float mx = (x0 + 2 * x1 + x2) / 4, my = (y0 + 2 * y1 + y2) / 4;
    float dx = (x0 + x2) / 2 - mx, dy = (y0 + y2) / 2 - my;
    if (n > 16 || over(t))
        return;
    t->work++;
    if (dx * dx + dy * dy > flat2) {
        quadratic(t, x0, y0, (x0 + x1) / 2.0f, (y0 + y1) / 2.0f, mx, my, flat2, n + 1);
        quadratic(t, mx, my, (x1 + x2) / 2.0f, (y1 + y2) / 2.0f, x2, y2, flat2, n + 1);
    } else {
        point(t, x2, y2);
    }
}

/* stbtt__tesselate_cubic, likewise. */
static void cubic(tally *t, float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3, float flat2,
                  int n)
{
    float dx0 = x1 - x0, dy0 = y1 - y0, dx1 = x2 - x1, dy1 = y2 - y1, dx2 = x3 - x2, dy2 = y3 - y2;
    float dx = x3 - x0, dy = y3 - y0;
    float longlen = (float)(sqrt(dx0 * dx0 + dy0 * dy0) + sqrt(dx1 * dx1 + dy1 * dy1) + sqrt(dx2 * dx2 + dy2 * dy2));
    float shortlen = (float)sqrt(dx * dx + dy * dy);
    float flatness_squared = longlen * longlen - shortlen * shortlen;
    if (n > 16 || over(t))
        return;
    t->work++;
    if (flatness_squared > flat2) {
        float x01 = (x0 + x1) / 2, y01 = (y0 + y1) / 2, x12 = (x1 + x2) / 2, y12 = (y1 + y2) / 2;
        float x23 = (x2 + x3) / 2, y23 = (y2 + y3) / 2;
        float xa = (x01 + x12) / 2, ya = (y01 + y12) / 2, xb = (x12 + x23) / 2, yb = (y12 + y23) / 2;
        float mx = (xa + xb) / 2, my = (ya + yb) / 2;
        cubic(t, x0, y0, x01, y01, xa, ya, mx, my, flat2, n + 1);
        cubic(t, mx, my, xb, yb, x23, y23, x3, y3, flat2, n + 1);
    } else {
        point(t, x3, y3);
    }
}

static void close_contour(tally *t)
{
    if (t->has_contour)
        edge(t, t->last_x, t->last_y, t->first_x, t->first_y);
}

long long zarvik_outline_work(const void *vertices, int count, float scale_x, float scale_y, float shift_x,
                              float shift_y, int x_off, int y_off, int width, int height, long long max_segments,
                              long long max_work)
{
    tally t = {scale_x, scale_y, shift_x, shift_y, x_off, y_off, width, height, 0, max_segments, 0, max_work,
               0, 0, 0, 0, 0};
    /* stbtt_Rasterize flattens with 0.35 pixels at the smaller scale. */
    float scale = scale_x > scale_y ? scale_y : scale_x;
    float flatness = 0.35f / scale, flat2 = flatness * flatness;
    t.work = 2 * (long long)width * height; /* each row cleared and accumulated */
    const unsigned char *v = vertices;
    float x = 0, y = 0;
    for (int i = 0; i < count && !over(&t); i++) {
        const unsigned char *p = v + (long long)VERTEX_SIZE * i;
        float vx = s16(p, 0), vy = s16(p, 1);
        switch (p[12]) {
        case MOVE:
            close_contour(&t);
            t.has_contour = 1;
            t.first_x = t.last_x = vx;
            t.first_y = t.last_y = vy;
            break;
        case LINE:
            point(&t, vx, vy);
            break;
        case CURVE:
            quadratic(&t, x, y, s16(p, 2), s16(p, 3), vx, vy, flat2, 0);
            break;
        case CUBIC:
            cubic(&t, x, y, s16(p, 2), s16(p, 3), s16(p, 4), s16(p, 5), vx, vy, flat2, 0);
            break;
        default:
            break;
        }
        x = vx;
        y = vy;
    }
    close_contour(&t);
    return over(&t) ? -1 : t.work;
}

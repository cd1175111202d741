/* Structural check of font data before stb_truetype reads it: see font_check.h. Each rule follows
 * a read of stb_truetype 1.26 (the function it protects is named), not the letter of the OpenType
 * format: what stb never reads is not checked, and what stb reads is checked the way stb reads
 * it. */
#include "font_check.h"

#include <stdint.h>
#include <stdlib.h>

/* Offsets and sizes are added and multiplied in 64 bits, so sums built from 32-bit file values
   cannot wrap before fits compares them with a length. */
typedef uint64_t u64;

/* The readers assemble big-endian values byte by byte, so alignment and host byte order do not
   matter. They check no bounds; the caller must have shown that the bytes exist. */
static unsigned u16at(const uint8_t *p) { return (unsigned)p[0] << 8 | p[1]; }
static int s16at(const uint8_t *p) { return (int16_t)(uint16_t)u16at(p); }
static uint32_t u32at(const uint8_t *p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }

/* [off, off + size) lies within [0, len). */
static int fits(u64 len, u64 off, u64 size) { return off <= len && size <= len - off; }

/* A table as stbtt__find_table sees it: the first directory entry with the tag; offset 0 means
 * absent to stb, whatever the entry says. */
typedef struct {
    /* off counts from the start of the whole data, not from the face's own start, so tables of a
       collection's faces are addressed the same way as those of a single font. */
    uint32_t off, len;
} table;

/* One face as the checks share it: open_face fills the data pointer and the directory, locate
   fills the tables, and check_metrics fills the three numbers that later checks size their tables
   by. It borrows the data and owns no memory. */
typedef struct {
    const uint8_t *d;
    size_t n;
    uint32_t start;
    unsigned num_tables;
    table head, hhea, hmtx, maxp, cmap, loca, glyf, kern, gpos, cff, name, svg, os2;
    /* Valid only after check_metrics has succeeded. num_glyphs is then at least 1, and loca_format
       is still the raw head value until check_glyphs limits it to 0 or 1. */
    unsigned num_glyphs, long_metrics, loca_format;
} face;

/* Reads four bytes, which the caller must have bounded. The accepted tags are the character 1
   followed by three zero bytes, the number 0x00010000, OTTO and true. */
static int is_sfnt(const uint8_t *p)
{
    return (p[0] == '1' && p[1] == 0 && p[2] == 0 && p[3] == 0) || (p[0] == 0 && p[1] == 1 && p[2] == 0 && p[3] == 0)
        || (p[0] == 'O' && p[1] == 'T' && p[2] == 'T' && p[3] == 'O')
        || (p[0] == 't' && p[1] == 'r' && p[2] == 'u' && p[3] == 'e');
}

/* Compares exactly four bytes, so the literal needs four characters; this is why shorter table
   names carry a trailing space, as in "CFF ". */
static int is_tag(const uint8_t *p, const char *tag)
{
    return p[0] == (uint8_t)tag[0] && p[1] == (uint8_t)tag[1] && p[2] == (uint8_t)tag[2] && p[3] == (uint8_t)tag[3];
}

/* Scans the directory in file order and stops at the first match, so a duplicate tag later on is
   ignored. open_face must have bounded the 16-byte entries first. */
static table find(const face *f, const char *tag)
{
    table t = {0, 0};
    for (unsigned i = 0; i < f->num_tables; i++) {
        const uint8_t *entry = f->d + f->start + 12 + 16 * (u64)i;
        if (is_tag(entry, tag)) {
            t.off = u32at(entry + 8);
            t.len = u32at(entry + 12);
            /* An entry with offset 0 still ends the search. Clearing its length gives it the same
               value as a tag that was not found. */
            if (t.off == 0)
                t.len = 0;
            return t;
        }
    }
    return t;
}

/* ---- collection header (stbtt_GetNumberOfFonts, stbtt_GetFontOffsetForIndex) ---------------- */

static const char *check_collection(const uint8_t *d, size_t n, uint32_t *faces)
{
    if (n < 12)
        return "collection: header is shorter than 12 bytes";
    uint32_t version = u32at(d + 4);
    if (version != 0x00010000 && version != 0x00020000)
        return "collection: ttcf version is neither 1.0 nor 2.0";
    uint32_t count = u32at(d + 8);
    /* Counts above 0x7fffffff would turn negative as an int, which is the type zarvik_font_faces
       hands the count out in. */
    if (count == 0 || count > 0x7fffffff)
        return "collection: face count is 0 or negative";
    /* The offsets start at byte 12 and take 4 bytes each, so 3 faces need 24 bytes.
       zarvik_font_check_names relies on this when it reads them. */
    if (!fits(n, 12, 4 * (u64)count))
        return "collection: face offsets run past the end of the data";
    *faces = count;
    return NULL;
}

/* ---- table directory (stbtt__find_table) ---------------------------------------------------- */

static const char *open_face(face *f, const uint8_t *d, size_t n, u64 start)
{
    f->d = d;
    f->n = n;
    /* Comes before the tag and the table count are read, since both lie in these 12 bytes. */
    if (!fits(n, start, 12))
        return "table directory: lies outside the data";
    /* The callers pass either a 32-bit offset from the data or a non-negative int, so narrowing
       loses nothing. */
    f->start = (uint32_t)start;
    if (!is_sfnt(d + start))
        return "table directory: unknown font type tag (not TrueType or OpenType)";
    f->num_tables = u16at(d + start + 4);
    /* Bounds every entry once, so that find can walk the directory without checks of its own. A
       face with 10 tables needs 12 + 160 bytes from its start. */
    if (!fits(n, start + 12, 16 * (u64)f->num_tables))
        return "table directory: entries run past the end of the data";
    return NULL;
}

/* An absent table is no failure here, because some are optional; a check that needs one tests off
   itself. After success the table's whole range can be read, so later checks compare only with its
   len. */
static const char *locate(face *f, table *t, const char *tag, const char *outside)
{
    *t = find(f, tag);
    if (t->off && !fits(f->n, t->off, t->len))
        return outside;
    return NULL;
}

/* Returns the message from the enclosing function and evaluates the expression once. A function
   that holds memory must not use it before freeing, which is why check_glyphs and check_fdselect
   carry a failure variable instead. */
#define TRY(expr)                                                                                                     \
    do {                                                                                                              \
        const char *failure_ = (expr);                                                                                \
        if (failure_)                                                                                                 \
            return failure_;                                                                                          \
    } while (0)

/* Fills every table of the face before any content is read. The order decides which message is
   given when several tables lie outside the data. */
static const char *locate_all(face *f)
{
    TRY(locate(f, &f->head, "head", "head: table lies outside the data"));
    TRY(locate(f, &f->hhea, "hhea", "hhea: table lies outside the data"));
    TRY(locate(f, &f->hmtx, "hmtx", "hmtx: table lies outside the data"));
    TRY(locate(f, &f->maxp, "maxp", "maxp: table lies outside the data"));
    TRY(locate(f, &f->cmap, "cmap", "cmap: table lies outside the data"));
    TRY(locate(f, &f->loca, "loca", "loca: table lies outside the data"));
    TRY(locate(f, &f->glyf, "glyf", "glyf: table lies outside the data"));
    TRY(locate(f, &f->kern, "kern", "kern: table lies outside the data"));
    TRY(locate(f, &f->gpos, "GPOS", "GPOS: table lies outside the data"));
    TRY(locate(f, &f->cff, "CFF ", "CFF: table lies outside the data"));
    TRY(locate(f, &f->name, "name", "name: table lies outside the data"));
    TRY(locate(f, &f->svg, "SVG ", "SVG: table lies outside the data"));
    TRY(locate(f, &f->os2, "OS/2", "OS/2: table lies outside the data"));
    return NULL;
}

/* ---- head, hhea, maxp, hmtx (stbtt_InitFont, stbtt_GetGlyphHMetrics, the scale functions) --- */

static const char *check_metrics(face *f)
{
    /* Each table's length is tested before its fields are read, and the values stored in the face
       on the way are what the hmtx, loca, glyf and FDSelect sizes are computed from. */
    const uint8_t *d = f->d;
    if (!f->head.off)
        return "head: table is missing";
    if (f->head.len < 54)
        return "head: table is shorter than 54 bytes";
    /* The em-based scale function divides by this value. */
    if (u16at(d + f->head.off + 18) == 0)
        return "head: unitsPerEm is 0";
    /* Only stored here, because a font with CFF outlines has no use for it; check_glyphs rejects
       values other than 0 and 1. */
    f->loca_format = u16at(d + f->head.off + 50);
    if (!f->hhea.off)
        return "hhea: table is missing";
    if (f->hhea.len < 36)
        return "hhea: table is shorter than 36 bytes";
    /* The pixel-height scale divides by ascender minus descender, so the difference must be
       positive. Equal values are refused too, as they would make it 0. */
    if (s16at(d + f->hhea.off + 4) <= s16at(d + f->hhea.off + 6))
        return "hhea: ascender is not above descender";
    f->long_metrics = u16at(d + f->hhea.off + 34);
    /* Glyphs past the long metrics reuse the advance of the last long one, found at index count -
       1; with a count of 0 that would lie before the table. */
    if (f->long_metrics == 0)
        return "hhea: numberOfHMetrics is 0";
    if (!f->maxp.off)
        return "maxp: table is missing";
    if (f->maxp.len < 6)
        return "maxp: table is shorter than 6 bytes";
    f->num_glyphs = u16at(d + f->maxp.off + 4);
    if (f->num_glyphs == 0)
        return "maxp: numGlyphs is 0";
    if (!f->hmtx.off)
        return "hmtx: table is missing";
    /* A long metric takes 4 bytes, and each glyph beyond them 2 for its side bearing. With 100
       glyphs and 3 long metrics that is 12 + 194 = 206 bytes. With more metrics than glyphs, only
       the first term counts. */
    u64 needed = 4 * (u64)f->long_metrics;
    if (f->num_glyphs > f->long_metrics)
        needed += 2 * (u64)(f->num_glyphs - f->long_metrics);
    if (f->hmtx.len < needed)
        return "hmtx: table is shorter than hhea.numberOfHMetrics and maxp.numGlyphs need";
    return NULL;
}

/* ---- cmap (stbtt_InitFont's choice of subtable, stbtt_FindGlyphIndex) ----------------------- */

static const char *check_cmap_format4(const uint8_t *s, u64 room)
{
    /* The 14 bytes hold the format, length, language, doubled segment count and the three search
       fields read below. */
    if (room < 14)
        return "cmap: format 4 subtable header runs past the table";
    /* The header stores twice the segment count, and the search fields are halved below for the
       same reason, so that all of them count segments. */
    unsigned segcount = u16at(s + 6) >> 1;
    if (segcount == 0)
        return "cmap: format 4 subtable has no segments";
    /* 14 header bytes, the end codes, 2 bytes of padding, then start codes, deltas and range
       offsets, each array taking 2 bytes per segment. Two segments need 32 bytes. */
    if (!fits(room, 0, 16 + 8 * (u64)segcount))
        return "cmap: format 4 segment arrays run past the table";
    /* The binary search steps by the header's searchRange, entrySelector and rangeShift, not by
     * segCount: the farthest segment it can reach must exist. */
    unsigned search_range = u16at(s + 8) >> 1, entry_selector = u16at(s + 10), range_shift = u16at(s + 12) >> 1;
    /* Adds up the path on which every comparison moves the search forward. For 5 segments with the
       usual fields 8, 2 and 2, the first jump is 1 and the halved steps are 2 and 1, so the
       farthest index is 4 and the last segment is just reached. */
    u64 farthest = range_shift;
    /* search_range is below 32768 and has become 0 after at most 15 halvings, so stopping at 17
       rounds changes no result, however large entry_selector is. */
    for (unsigned k = 0; k < entry_selector && k < 17; k++) {
        search_range >>= 1;
        farthest += search_range;
    }
    if (farthest >= segcount)
        return "cmap: format 4 search fields reach past the last segment";
    const uint8_t *ends = s + 14, *starts = s + 16 + 2 * (u64)segcount;
    u64 range_offsets = 16 + 6 * (u64)segcount;
    for (unsigned k = 0; k < segcount; k++) {
        unsigned start = u16at(starts + 2 * k), last = u16at(ends + 2 * k);
        unsigned range_offset = u16at(s + range_offsets + 2 * k);
        /* A segment with start above last matches no character, and with range offset 0 the glyph
           comes from the delta alone, so neither reads the glyph index array. */
        if (start > last || range_offset == 0)
            continue;
        /* The range offset counts from its own position in the range offset array, not from the
           start of the subtable. A segment from 65 to 90 needs 2 * 25 + 2 = 52 bytes there, one
           16-bit glyph for each character. */
        if (!fits(room, range_offsets + 2 * k + range_offset, 2 * (u64)(last - start) + 2))
            return "cmap: format 4 glyph index array runs past the table";
    }
    return NULL;
}

/* Formats 12 and 13 share a layout of 12-byte groups after a 16-byte header and differ only in how
   a group yields its glyph. */
static const char *check_cmap_groups(const uint8_t *s, u64 room, unsigned format)
{
    if (room < 16)
        return "cmap: format 12/13 subtable header runs past the table";
    u64 groups = u32at(s + 12);
    if (!fits(room, 16, 12 * groups))
        return "cmap: format 12/13 groups run past the table";
    for (u64 g = 0; g < groups; g++) {
        const uint8_t *group = s + 16 + 12 * g;
        /* Held in 64 bits, so glyph + (last - first) cannot wrap to a small number and slip under
           the limit. */
        u64 first = u32at(group), last = u32at(group + 4), glyph = u32at(group + 8);
        if (first > last)
            continue;
        /* Format 12 counts up from the group's glyph, while format 13 gives the whole group one
           glyph. In format 12, a group of 16 characters starting at glyph 65530 ends at 65545 and
           is refused; in format 13 the same group passes. */
        if ((format == 12 ? glyph + (last - first) : glyph) > 0xffff)
            return "cmap: format 12/13 group maps past glyph 65535";
    }
    return NULL;
}

/* Repeats the choice of subtable first and then checks only the chosen one; damage in a subtable
   that is not picked does not reject the font. */
static const char *check_cmap(face *f)
{
    const uint8_t *d = f->d;
    table c = f->cmap;
    if (!c.off)
        return "cmap: table is missing";
    if (c.len < 4)
        return "cmap: table is shorter than 4 bytes";
    unsigned records = u16at(d + c.off + 2);
    if (!fits(c.len, 4, 8 * (u64)records))
        return "cmap: encoding records run past the table";
    /* stb keeps the last Unicode subtable it sees. */
    u64 chosen = 0;
    int found = 0;
    for (unsigned i = 0; i < records; i++) {
        const uint8_t *record = d + c.off + 4 + 8 * (u64)i;
        unsigned platform = u16at(record), encoding = u16at(record + 2);
        /* Platform 3 counts only with encoding 1 or 10, platform 0 with any encoding. There is no
           break, so a later match replaces an earlier one. */
        if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0) {
            chosen = u32at(record + 4);
            found = 1;
        }
    }
    if (!found)
        return "cmap: no Unicode subtable";
    /* The subtable offset counts from the start of cmap. Two bytes are enough to read the format;
       each case below then asks for what that format needs. */
    if (!fits(c.len, chosen, 2))
        return "cmap: Unicode subtable lies outside the table";
    const uint8_t *s = d + c.off + chosen;
    u64 room = c.len - chosen;
    switch (u16at(s)) {
    case 0:
        if (room < 6)
            return "cmap: format 0 subtable runs past the table";
        /* The length field includes the 6 header bytes, so a length of 6 or less leaves no glyph
           bytes to look up. */
        if (u16at(s + 2) > 6 && !fits(room, 0, u16at(s + 2)))
            return "cmap: format 0 subtable runs past the table";
        return NULL;
    case 6:
        /* The entry count sits at byte 8 and the 16-bit glyph ids start at byte 10. The first test
           keeps the count from being read when it is not there. */
        if (room < 10 || !fits(room, 10, 2 * (u64)u16at(s + 8)))
            return "cmap: format 6 subtable runs past the table";
        return NULL;
    case 4:
        return check_cmap_format4(s, room);
    case 12:
    case 13:
        /* The format is passed on because the limit on glyph ids differs between 12 and 13. */
        return check_cmap_groups(s, room, u16at(s));
    default:
        return NULL; /* stb maps nothing through other formats */
    }
}

/* ---- loca and glyf (stbtt__GetGlyfOffset, stbtt__GetGlyphShapeTT, stbtt_GetGlyphBox) -------- */

typedef struct {
    const face *f;
    uint8_t *state;      /* 0 unseen, 1 on the current path, 2 done */
    uint32_t *points;    /* vertices stb returns for the glyph, composites expanded */
    uint32_t *work;      /* glyph visits and vertex copies stb makes for it */
    uint8_t *height;     /* composite nesting below the glyph */
    uint8_t *flags;      /* scratch for one simple glyph's point flags */
} glyphs;

/* Upper limit on the work of one composite, about 67 million units. It is also small enough that
   the stored per-glyph value fits in 32 bits. */
#define MAX_WORK (1u << 26)

/* The short format stores half the byte offset, so a stored 100 means byte 200. i may equal
   num_glyphs, because the entry after the last glyph marks where that glyph ends. */
static uint32_t glyph_offset(const face *f, unsigned i)
{
    const uint8_t *loca = f->d + f->loca.off;
    return f->loca_format ? u32at(loca + 4 * (u64)i) : 2 * (uint32_t)u16at(loca + 2 * (u64)i);
}

/* Walks the glyph in the order its data is laid out: contour ends, instructions, flags, then
   coordinates, whose size is known only from the flags. The result allows two extra vertices per
   contour, so 50 points in 4 contours count as 58. */
static const char *check_simple(glyphs *gs, const uint8_t *g, u64 size, int contours, uint32_t *points)
{
    /* The 10-byte header, one 16-bit end point per contour and the 16-bit instruction length. */
    u64 header = 10 + 2 * (u64)contours + 2;
    if (size < header)
        return "glyf: glyph's contour end points run past its data";
    /* Starting at -1 lets the first contour end at point 0. Equal neighbours are accepted; only a
       decrease is refused, so the last end point is the largest. */
    int previous = -1;
    for (int j = 0; j < contours; j++) {
        int end = (int)u16at(g + 10 + 2 * j);
        if (end < previous)
            return "glyf: glyph's contour end points go backwards";
        previous = end;
    }
    /* End points are indexes, so the count is one more. contours is positive, hence n lies between
       1 and 65536, the size of the flags buffer. */
    unsigned n = 1 + (unsigned)previous;
    u64 at = header + u16at(g + 10 + 2 * (u64)contours);
    if (at > size)
        return "glyf: glyph's instructions run past its data";
    uint8_t *flags = gs->flags;
    /* One round per stored flag. Bit 8 says that a repeat byte follows: a repeat of 9 yields 10
       equal flags out of two bytes. */
    for (unsigned i = 0; i < n;) {
        if (at >= size)
            return "glyf: glyph's point flags run past its data";
        uint8_t flag = g[at++];
        unsigned repeat = 0;
        if (flag & 8) {
            if (at >= size)
                return "glyf: glyph's point flags run past its data";
            repeat = g[at++];
        }
        /* The test on i drops repeats beyond the last point, which also keeps the writes inside
           the buffer. */
        for (unsigned k = 0; k <= repeat && i < n; k++)
            flags[i++] = flag;
    }
    u64 coordinates = 0;
    for (unsigned i = 0; i < n; i++) {
        uint8_t flag = flags[i];
        /* Bit 2 makes x one byte long. Without it, bit 16 means that x is unchanged and takes no
           bytes, otherwise it takes two; bits 4 and 32 do the same for y. Flag 0x01 therefore
           costs 4 bytes, and 0x37 costs 2. */
        coordinates += (flag & 2) ? 1 : (flag & 16) ? 0 : 2;
        coordinates += (flag & 4) ? 1 : (flag & 32) ? 0 : 2;
    }
    /* at never passes size, since each flag byte was tested before it was read, so the subtraction
       cannot wrap. */
    if (coordinates > size - at)
        return "glyf: glyph's coordinates run past its data";
    /* A contour that starts at the last point with an off-curve point makes stb look one point
     * past its array. */
    int last_starts = n == 1;
    /* Finds a contour that ends at the point before the last, so that the next one starts at the
       last point. With ends 3 and 4 there are 5 points, and 3 + 1 equals n - 1. */
    for (int j = 0; j + 1 < contours; j++)
        if (u16at(g + 10 + 2 * j) + 1u == n - 1)
            last_starts = 1;
    /* Bit 0 marks a point on the curve; such a starting point needs no look at its neighbour. */
    if (last_starts && !(flags[n - 1] & 1))
        return "glyf: glyph ends with a contour of one off-curve point";
    *points = n + 2 * (uint32_t)contours;
    return NULL;
}

/* One component as stb reads it (a component without bit 1 has its arguments skipped by stb
 * only as far as stb skips them). Returns the bytes it takes, 0 if it runs past the glyph. */
static unsigned component_size(const uint8_t *c, u64 room, unsigned *flags, unsigned *glyph)
{
    /* The flags and the glyph index take 4 bytes. If they are missing, the outputs stay unset, so
       a caller must test for 0 before using them. A real component takes at least 4 bytes, so 0 is
       never a valid size. */
    if (room < 4)
        return 0;
    *flags = u16at(c);
    *glyph = u16at(c + 2);
    unsigned size = 4;
    /* Arguments take 4 bytes as words and 2 as bytes; then comes at most one transform of 2, 4 or
       8 bytes, with the smallest flag bit winning. Flags 0x0B give 4 + 4 + 2 = 10. */
    if (*flags & 2)
        size += (*flags & 1) ? 4 : 2;
    if (*flags & 8)
        size += 2;
    else if (*flags & 64)
        size += 4;
    else if (*flags & 128)
        size += 8;
    return size <= room ? size : 0;
}

/* Bounds the whole component list before expand walks it again, which is why expand can use
   component_size without testing for 0. The caller guarantees size is at least 10, so size - at
   cannot wrap. */
static const char *check_composite_layout(const uint8_t *g, u64 size)
{
    u64 at = 10;
    unsigned flags, glyph;
    do {
        unsigned taken = component_size(g + at, size - at, &flags, &glyph);
        if (!taken)
            return "glyf: composite glyph's components run past its data";
        at += taken;
    } while (flags & 32);
    return NULL;
}

static uint32_t saturate(u64 value) { return value > MAX_WORK ? MAX_WORK : (uint32_t)value; }

/* Follows the components as stb's recursion does, adding up what stb will build and copy. */
static const char *expand(glyphs *gs, unsigned index, unsigned depth)
{
    /* Totals are stored per glyph, so a component used many times is walked once here, although
       its cost is added at each use. Marking the glyph as on the path before its components are
       visited is what exposes a cycle. */
    const face *f = gs->f;
    gs->state[index] = 1;
    const uint8_t *g = f->d + f->glyf.off + glyph_offset(f, index);
    u64 size = glyph_offset(f, index + 1) - glyph_offset(f, index);
    /* The 1 is the visit to this glyph itself. */
    u64 points = 0, work = 1;
    unsigned height = 0, flags, child;
    u64 at = 10;
    do {
        at += component_size(g + at, size - at, &flags, &child);
        /* A component index past the last glyph contributes nothing and is skipped, so no array is
           indexed with it. */
        if (child < f->num_glyphs) {
            if (gs->state[child] == 1)
                return "glyf: composite glyph contains itself";
            if (gs->state[child] == 0) {
                /* Tested before recursing, so the limit also bounds this function's own use of the
                   stack. */
                if (depth + 1 > ZARVIK_FONT_MAX_COMPONENT_DEPTH)
                    return "glyf: composite glyphs nest too deeply";
                TRY(expand(gs, child, depth + 1));
            }
            /* The depth argument counts only the way down to glyphs not yet expanded. A component
               finished earlier is not entered again, so its stored height has to reveal nesting
               that depth did not see. */
            if (gs->height[child] + 1u > height)
                height = gs->height[child] + 1u;
            work += gs->work[child];
            if (gs->points[child]) {
                points += gs->points[child];
                /* Each non-empty component causes a new array holding all vertices so far, so the
                   running total is added rather than the component's own count. Three components
                   of 10 points cost 10 + 20 + 30 = 60 copies. */
                work += points;
            }
            if (points > ZARVIK_FONT_MAX_GLYPH_POINTS)
                return "glyf: composite glyph expands to too many points";
        }
    } while (flags & 32);
    if (height > ZARVIK_FONT_MAX_COMPONENT_DEPTH)
        return "glyf: composite glyphs nest too deeply";
    /* Bounds chains in which each glyph uses the next one twice: few bytes and little depth, but
       the work doubles with every level. */
    if (work >= MAX_WORK)
        return "glyf: composite glyph takes too much work to expand";
    gs->points[index] = (uint32_t)points;
    gs->work[index] = saturate(work);
    gs->height[index] = (uint8_t)height;
    /* Set last, once points, work and height are final, because state 2 tells other composites
       that they may use them. */
    gs->state[index] = 2;
    return NULL;
}

/* Two passes. The first validates every glyph's offsets and data and finishes all but the
   composites; the second expands those. A composite may name a glyph with a higher index, so
   expanding it during the first pass would read data not yet checked. */
static const char *check_glyphs_with(glyphs *gs)
{
    const face *f = gs->f;
    const uint8_t *glyf = f->d + f->glyf.off;
    for (unsigned i = 0; i < f->num_glyphs; i++) {
        uint32_t g1 = glyph_offset(f, i), g2 = glyph_offset(f, i + 1);
        /* Ascending offsets make g2 - g1 a true length, and with g2 inside glyf the whole glyph
           lies inside as well. */
        if (g1 > g2)
            return "loca: glyph offsets are not in ascending order";
        if (g2 > f->glyf.len)
            return "loca: glyph offset points past the glyf table";
        /* Equal offsets mean a glyph without an outline, such as a space. Its points, work and
           height keep the 0 they were allocated with. */
        if (g1 == g2) {
            gs->state[i] = 2;
            continue;
        }
        const uint8_t *g = glyf + g1;
        u64 size = g2 - g1;
        if (size < 10)
            return "glyf: glyph is shorter than its 10-byte header";
        if (s16at(g + 2) > s16at(g + 6) || s16at(g + 4) > s16at(g + 8))
            return "glyf: glyph's bounding box is inverted";
        int contours = s16at(g);
        if (contours > 0) {
            /* Only simple glyphs store a point count in this pass. */
            TRY(check_simple(gs, g, size, contours, &gs->points[i]));
            gs->work[i] = 1 + gs->points[i];
            gs->state[i] = 2;
        } else if (contours < 0) {
            /* The state stays 0, which is how the second pass recognises a composite that still
               has to be expanded. */
            TRY(check_composite_layout(g, size));
        } else {
            gs->state[i] = 2;
        }
    }
    for (unsigned i = 0; i < f->num_glyphs; i++)
        if (gs->state[i] == 0)
            TRY(expand(gs, i, 1));
    return NULL;
}

static const char *check_glyphs(face *f)
{
    if (!f->loca.off)
        return "loca: table is missing";
    if (f->loca_format > 1)
        return "head: indexToLocFormat is neither 0 nor 1";
    /* There is one entry more than there are glyphs, for the end of the last one: 500 glyphs need
       1002 bytes in the short format and 2004 in the long one. */
    if (f->loca.len < (u64)(f->num_glyphs + 1) * (f->loca_format ? 4 : 2))
        return "loca: table is shorter than maxp.numGlyphs needs";
    glyphs gs = {f, 0, 0, 0, 0, 0};
    gs.state = calloc(f->num_glyphs, 1);
    gs.points = calloc(f->num_glyphs, sizeof *gs.points);
    gs.work = calloc(f->num_glyphs, sizeof *gs.work);
    gs.height = calloc(f->num_glyphs, 1);
    /* End points are 16-bit, so a simple glyph has at most 65536 points, and one buffer serves
       them all in turn. */
    gs.flags = malloc(65536);
    /* Stays the answer if any allocation failed. All paths from here reach the frees, which accept
       null for the arrays that were not obtained. */
    const char *failure = "glyf: out of memory for the check";
    if (gs.state && gs.points && gs.work && gs.height && gs.flags)
        failure = check_glyphs_with(&gs);
    free(gs.state);
    free(gs.points);
    free(gs.work);
    free(gs.height);
    free(gs.flags);
    return failure;
}

/* ---- CFF (stbtt_InitFont's CFF set-up, stbtt__cid_get_glyph_subrs, stbtt__get_subrs) --------
 *
 * stb reads the CFF table through a buffer it believes to be 512 MB long, so every structure it
 * reaches from that buffer must end inside the table. Structures it reaches through the ranges
 * of an INDEX are bounded by that INDEX. The helpers below are stb's own buffer reads, so that
 * the check finds the same dictionaries and offsets as stb. */

typedef struct {
    /* A view into the table that owns nothing. cursor stays between 0 and size, and an empty view
       may have a null pointer. */
    const uint8_t *d;
    int size, cursor;
} cbuf;

/* Past the end a read yields 0 and does not advance. A loop over a buffer must therefore test the
   cursor, not the value it got. */
static unsigned cb_get8(cbuf *b) { return b->cursor >= b->size ? 0 : b->d[b->cursor++]; }
static unsigned cb_peek8(cbuf *b) { return b->cursor >= b->size ? 0 : b->d[b->cursor]; }
/* A target outside the buffer moves the cursor to the end, so the reads that follow yield 0. */
static void cb_seek(cbuf *b, int o) { b->cursor = (o > b->size || o < 0) ? b->size : o; }
static void cb_skip(cbuf *b, int o) { cb_seek(b, b->cursor + o); }

static uint32_t cb_get(cbuf *b, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; i++)
        v = (v << 8) | cb_get8(b);
    return v;
}

/* Returns an empty view when the range does not fit. Comparing s with size - o avoids the overflow
   that o + s could cause. */
static cbuf cb_range(const cbuf *b, int o, int s)
{
    cbuf r = {NULL, 0, 0};
    if (o < 0 || s < 0 || o > b->size || s > b->size - o)
        return r;
    r.d = b->d + o;
    r.size = s;
    return r;
}

/* Decodes one DICT integer: byte 139 gives 0, bytes 247 5 give 113, and bytes 251 5 give -113.
   Negative results come back as large unsigned values, so one used as an offset fails the later
   bounds test. */
static uint32_t cff_int(cbuf *b)
{
    int b0 = (int)cb_get8(b);
    if (b0 >= 32 && b0 <= 246)
        return (uint32_t)(b0 - 139);
    if (b0 >= 247 && b0 <= 250)
        return (uint32_t)((b0 - 247) * 256 + (int)cb_get8(b) + 108);
    if (b0 >= 251 && b0 <= 254)
        return (uint32_t)(-(b0 - 251) * 256 - (int)cb_get8(b) - 108);
    /* The two bytes are taken without sign extension, so 0xFFFF yields 65535. */
    if (b0 == 28)
        return cb_get(b, 2);
    if (b0 == 29)
        return cb_get(b, 4);
    return 0;
}

static void cff_skip_operand(cbuf *b)
{
    /* Byte 30 opens a real number of unknown length, packed in half-bytes and ended by the
       half-byte F. The bytes 30, 0x1A, 0x5F are skipped as one operand, since the low half of 0x5F
       is F. */
    if (cb_peek8(b) == 30) {
        cb_skip(b, 1);
        while (b->cursor < b->size) {
            unsigned v = cb_get8(b);
            if ((v & 0xF) == 0xF || (v >> 4) == 0xF)
                break;
        }
    } else {
        cff_int(b);
    }
}

/* Operands come before their operator, so the start of each run is remembered until the operator
   shows whether it was the one wanted. The first match wins, and a missing key gives an empty
   view. Each call rewinds the buffer, so keys can be asked for in any order. */
static cbuf dict_get(cbuf *b, int key)
{
    cb_seek(b, 0);
    while (b->cursor < b->size) {
        int start = b->cursor, end, op;
        /* Bytes from 28 up begin an operand, lower ones are operators. At the end of the data the
           peek yields 0, which ends this loop too. */
        while (cb_peek8(b) >= 28)
            cff_skip_operand(b);
        end = b->cursor;
        op = (int)cb_get8(b);
        /* Byte 12 announces a two-byte operator; adding 0x100 keeps it apart from the one-byte
           operator with the same number. */
        if (op == 12)
            op = (int)cb_get8(b) | 0x100;
        if (op == key)
            return cb_range(b, start, end - start);
    }
    return cb_range(b, 0, 0);
}

static void dict_get_ints(cbuf *b, int key, int count, uint32_t *out)
{
    /* Writes only as many values as there are operands. A missing key leaves out untouched, so
       callers set their defaults beforehand. */
    cbuf operands = dict_get(b, key);
    for (int i = 0; i < count && operands.cursor < operands.size; i++)
        out[i] = cff_int(&operands);
}

/* Takes the buffer by value, so the caller's cursor does not move. i is not compared with the
   count; the caller must pass one that exists, except that an empty INDEX yields an empty view for
   item 0. */
static cbuf index_get(cbuf b, int i)
{
    cb_seek(&b, 0);
    int count = (int)cb_get(&b, 2), offsize = (int)cb_get8(&b);
    cb_skip(&b, i * offsize);
    int start = (int)cb_get(&b, offsize), end = (int)cb_get(&b, offsize);
    /* Item offsets start at 1, hence a base of 2 rather than the 3 header bytes. With 2 items and
       one-byte offsets, the item at offset 1 begins at 2 + 3 + 1 = 6, right after the offset
       array. Offsets that run backwards or outside give an empty view. */
    return cb_range(&b, 2 + (count + 1) * offsize + start, end - start);
}

/* An INDEX at `at` of the table, as stbtt__cff_get_index reads it, must end inside the table. */
static const char *cff_index(const uint8_t *cff, uint32_t len, u64 at, cbuf *out, u64 *end, const char *outside)
{
    if (!fits(len, at, 2))
        return outside;
    unsigned count = u16at(cff + at);
    u64 size = 2;
    /* An INDEX without items is just its two count bytes, with no offset size and no offsets. */
    if (count) {
        if (!fits(len, at, 3))
            return outside;
        unsigned offsize = cff[at + 2];
        if (offsize < 1 || offsize > 4)
            return "CFF: INDEX offset size is not 1 to 4";
        if (!fits(len, at + 3, (u64)(count + 1) * offsize))
            return outside;
        /* There are count + 1 offsets, and the last one marks the end of the item data, so it
           fixes the size of the whole INDEX. */
        const uint8_t *last_offset = cff + at + 3 + (u64)count * offsize;
        u64 last = 0;
        for (unsigned k = 0; k < offsize; k++)
            last = last << 8 | last_offset[k];
        /* The size below subtracts 1 from it, because offsets count from 1. */
        if (last == 0)
            return "CFF: INDEX ends with offset 0";
        /* Two items with one-byte offsets and a last offset of 11 take 3 + 3 + 10 = 16 bytes. */
        size = 3 + (u64)(count + 1) * offsize + last - 1;
        if (!fits(len, at, size))
            return outside;
    }
    out->d = cff + at;
    /* The size fits an int because check_cff has limited the table's length before it calls this. */
    out->size = (int)size;
    out->cursor = 0;
    *end = at + size;
    return NULL;
}

/* stbtt__get_subrs: the Private DICT a font dictionary names, and the Subrs INDEX it names. */
static const char *cff_private(const uint8_t *cff, uint32_t len, cbuf *dict)
{
    /* Operator 18 lists the size first and the offset second, so location[0] is the length and
       location[1] the position in the table. */
    uint32_t location[2] = {0, 0}, subrs = 0;
    dict_get_ints(dict, 18, 2, location);
    /* Either value being 0 means there is no Private DICT to follow, which is not an error. */
    if (!location[0] || !location[1])
        return NULL;
    if (!fits(len, location[1], location[0]))
        return "CFF: Private DICT lies outside the table";
    cbuf private_dict = {cff + location[1], (int)location[0], 0};
    dict_get_ints(&private_dict, 19, 1, &subrs);
    if (!subrs)
        return NULL;
    cbuf index;
    u64 end;
    /* Operator 19 counts from the start of the Private DICT, not from the start of the table. Only
       the bounds matter here; the view and the end are dropped. */
    return cff_index(cff, len, (u64)location[1] + subrs, &index, &end, "CFF: Subrs INDEX lies outside the table");
}

/* stbtt__cid_get_glyph_subrs: the font dict stb picks for a glyph is looked up in the FDArray
 * without comparing it with the count, and a glyph that no range covers gets dict -1. So every
 * value FDSelect holds must name a dict the FDArray has, and every glyph must be covered. */
static const char *check_fdselect(const face *f, const uint8_t *cff, uint32_t len, uint32_t fdselect, unsigned dicts)
{
    if (dicts == 0)
        return "CFF: FDArray holds no font dict";
    if (!fits(len, fdselect, 1))
        return "CFF: FDSelect lies outside the table";
    const uint8_t *s = cff + fdselect;
    unsigned format = s[0];
    if (format == 0) {
        /* Format 0 has one dict number per glyph after the format byte. */
        if (!fits(len, fdselect, 1 + (u64)f->num_glyphs))
            return "CFF: FDSelect runs past the table";
        for (unsigned g = 0; g < f->num_glyphs; g++)
            if (s[1 + g] >= dicts)
                return "CFF: FDSelect maps a glyph to a font dict past the FDArray";
        return NULL;
    }
    if (format != 3)
        return "CFF: FDSelect format is neither 0 nor 3";
    /* Five bytes hold the format, the range count and the first glyph; each range adds a dict
       number and a 16-bit end. The first test must pass before the count can be read for the
       second. */
    if (!fits(len, fdselect, 5) || !fits(len, fdselect, 5 + 3 * (u64)u16at(s + 1)))
        return "CFF: FDSelect runs past the table";
    unsigned ranges = u16at(s + 1), start = u16at(s + 3);
    /* stb takes the first range with start <= glyph < end, each range starting where the one
     * before it ended; count how many ranges cover each glyph. */
    int32_t *cover = calloc((size_t)f->num_glyphs + 1, sizeof *cover);
    /* One element more than there are glyphs, since a range may end at num_glyphs and writes its
       -1 there. */
    if (!cover)
        return "CFF: out of memory for the check";
    const char *failure = NULL;
    for (unsigned i = 0; i < ranges && !failure; i++) {
        const uint8_t *r = s + 5 + 3 * (u64)i;
        unsigned dict = r[0], end = u16at(r + 1);
        if (dict >= dicts)
            failure = "CFF: FDSelect maps a glyph to a font dict past the FDArray";
        /* Ends past the last glyph are clamped to stay inside the array. A range that ends at or
           before its start covers nothing, but still sets where the next one starts. */
        unsigned last = end < f->num_glyphs ? end : f->num_glyphs;
        if (start < last) {
            /* Only the edges are marked, and the running sum below turns them into a count per
               glyph. For 10 glyphs with ranges 0 to 4 and 4 to 10, the marks are +1 at 0, a net 0
               at 4 and -1 at 10, so every glyph sums to 1. */
            cover[start]++;
            cover[last]--;
        }
        start = end;
    }
    int32_t covering = 0;
    for (unsigned g = 0; g < f->num_glyphs && !failure; g++) {
        covering += cover[g];
        /* If the first range starts at glyph 1, glyph 0 has a sum of 0 and is caught here. */
        if (covering <= 0)
            failure = "CFF: FDSelect leaves a glyph without a font dict";
    }
    free(cover);
    return failure;
}

/* Reached only when the face has no glyf table, so a missing CFF means that there are no outlines
   at all. */
static const char *check_cff(face *f)
{
    if (!f->cff.off)
        return "glyf and CFF: the font has neither table";
    uint32_t len = f->cff.len;
    /* Keeps table sizes and positions within int, which the cbuf helpers compute in. */
    if (len > 0x3fffffff)
        return "CFF: table is larger than 1 GB";
    const uint8_t *cff = f->d + f->cff.off;
    if (len < 3)
        return "CFF: header is shorter than 3 bytes";
    cbuf names, top_index, strings, gsubrs;
    /* Byte 2 of the header gives the header's size, and so where the first INDEX begins. */
    u64 at = cff[2];
    const char *outside = "CFF: header INDEXes run past the table";
    /* The four INDEXes follow one another without stored positions, so each one's end is the next
       one's start. The names and strings are needed only to get past them. */
    TRY(cff_index(cff, len, at, &names, &at, outside));
    TRY(cff_index(cff, len, at, &top_index, &at, outside));
    TRY(cff_index(cff, len, at, &strings, &at, outside));
    TRY(cff_index(cff, len, at, &gsubrs, &at, outside));
    cbuf top = index_get(top_index, 0);
    /* The values that hold when the top DICT lacks an entry: charstring type 2, and 0 for an
       offset that is not given. */
    uint32_t charstrings = 0, cstype = 2, fdarray = 0, fdselect = 0;
    dict_get_ints(&top, 17, 1, &charstrings);
    dict_get_ints(&top, 0x100 | 6, 1, &cstype);
    dict_get_ints(&top, 0x100 | 36, 1, &fdarray);
    dict_get_ints(&top, 0x100 | 37, 1, &fdselect);
    TRY(cff_private(cff, len, &top));
    if (cstype != 2)
        return "CFF: charstring type is not 2";
    if (charstrings == 0)
        return "CFF: top DICT names no CharStrings";
    cbuf index;
    u64 end;
    TRY(cff_index(cff, len, charstrings, &index, &end, "CFF: CharStrings INDEX lies outside the table"));
    /* A font dict array means that each glyph picks its dict through FDSelect, so every dict's
       Private data is checked as well as the top one's. */
    if (fdarray) {
        if (!fdselect)
            return "CFF: FDArray without FDSelect";
        cbuf dicts;
        TRY(cff_index(cff, len, fdarray, &dicts, &end, "CFF: FDArray INDEX lies outside the table"));
        unsigned count = u16at(cff + fdarray);
        for (unsigned i = 0; i < count; i++) {
            cbuf dict = index_get(dicts, (int)i);
            TRY(cff_private(cff, len, &dict));
        }
        TRY(check_fdselect(f, cff, len, fdselect, count));
    }
    return NULL;
}

/* ---- kern (stbtt_GetKerningTable, stbtt__GetGlyphKernInfoAdvance) --------------------------- */

static const char *check_kern(const face *f)
{
    table t = f->kern;
    if (!t.off)
        return NULL;
    const uint8_t *k = f->d + t.off;
    if (t.len < 4)
        return "kern: table is shorter than 4 bytes";
    /* With no subtable, nothing after the header is read. */
    if (u16at(k + 2) < 1)
        return NULL;
    if (t.len < 12)
        return "kern: first subtable header runs past the table";
    /* Only the first subtable counts, and only with coverage 1, that is horizontal pairs in format
       0. The pairs start at byte 18 and take 6 bytes each, so 100 pairs need 618 bytes. */
    if (u16at(k + 8) == 1 && !fits(t.len, 18, 6 * (u64)u16at(k + 10)))
        return "kern: pairs run past the table";
    return NULL;
}

/* ---- GPOS (stbtt__GetGlyphGPOSInfoAdvance and its coverage and class lookups) --------------- */

static long fail(const char **failure, const char *message)
{
    *failure = message;
    /* The same -1 is returned for a coverage table without glyphs, so the caller has to look at
       *failure and not at the number. */
    return -1;
}

/* The largest coverage index the table can yield, or -1 if it yields none; *failure on damage. */
static long coverage_max(const uint8_t *c, u64 room, const char **failure)
{
    if (room < 2)
        return fail(failure, "GPOS: coverage table runs past the table");
    unsigned format = u16at(c);
    /* An unknown format yields no index and is not damage, so *failure stays as it was. */
    if (format != 1 && format != 2)
        return -1;
    if (room < 4)
        return fail(failure, "GPOS: coverage table runs past the table");
    unsigned count = u16at(c + 2);
    if (format == 1) {
        if (!fits(room, 4, 2 * (u64)count))
            return fail(failure, "GPOS: coverage glyphs run past the table");
        /* In format 1 the index is the position in the glyph list; an empty list gives -1. */
        return (long)count - 1;
    }
    if (!fits(room, 4, 6 * (u64)count))
        return fail(failure, "GPOS: coverage ranges run past the table");
    long largest = -1;
    for (unsigned i = 0; i < count; i++) {
        const uint8_t *r = c + 4 + 6 * i;
        unsigned first = u16at(r), last = u16at(r + 2), index = u16at(r + 4);
        /* A range counts up from its own start index: glyphs 10 to 14 with index 3 reach 7. Ranges
           that run backwards match no glyph and are passed over. */
        if (first <= last && (long)(index + last - first) > largest)
            largest = (long)(index + last - first);
    }
    return largest;
}

/* Format 1 is a 16-bit class array from byte 6, format 2 a list of 6-byte ranges from byte 4. In
   other formats only the format word itself has to exist. */
static const char *class_def(const uint8_t *c, u64 room)
{
    if (room < 2)
        return "GPOS: class definition runs past the table";
    unsigned format = u16at(c);
    if (format == 1) {
        if (room < 6 || !fits(room, 6, 2 * (u64)u16at(c + 4)))
            return "GPOS: class definition runs past the table";
        return NULL;
    }
    if (format == 2 && (room < 4 || !fits(room, 4, 6 * (u64)u16at(c + 2))))
        return "GPOS: class ranges run past the table";
    return NULL;
}

static const char *pair_subtable(const uint8_t *gpos, u64 len, u64 at)
{
    if (!fits(len, at, 4))
        return "GPOS: pair adjustment subtable lies outside the table";
    const uint8_t *s = gpos + at;
    u64 room = len - at;
    const char *failure = NULL;
    u64 coverage = u16at(s + 2);
    /* The test guards room - coverage, which would wrap for an offset past the end; that case is
       reported on the next lines. */
    long largest = coverage <= room ? coverage_max(s + coverage, room - coverage, &failure) : -1;
    if (coverage > room)
        return "GPOS: coverage table lies outside the table";
    if (failure)
        return failure;
    unsigned format = u16at(s);
    if (format != 1 && format != 2)
        return NULL;
    if (room < 8)
        return "GPOS: pair adjustment subtable runs past the table";
    if (u16at(s + 4) != 4 || u16at(s + 6) != 0)
        return NULL; /* stb reads no further for other value formats */
    if (format == 1) {
        if (room < 10)
            return "GPOS: pair adjustment subtable runs past the table";
        unsigned sets = u16at(s + 8);
        /* The coverage index selects a pair set without further test, so the largest one must be
           below the number of sets. */
        if (largest >= (long)sets)
            return "GPOS: coverage index reaches past the pair sets";
        if (largest >= 0 && !fits(room, 10, 2 * (u64)(largest + 1)))
            return "GPOS: pair set offsets run past the table";
        /* Visits only the sets a coverage index can reach. With the value formats fixed above, a
           pair record is 4 bytes: the second glyph and one 16-bit value. */
        for (long i = 0; i <= largest; i++) {
            u64 set = u16at(s + 10 + 2 * i);
            if (!fits(room, set, 2) || !fits(room, set + 2, 4 * (u64)u16at(s + set)))
                return "GPOS: pair set runs past the table";
        }
        return NULL;
    }
    if (room < 16)
        return "GPOS: class pair subtable runs past the table";
    u64 first = u16at(s + 8), second = u16at(s + 10);
    if (first > room || second > room)
        return "GPOS: class definition lies outside the table";
    TRY(class_def(s + first, room - first));
    TRY(class_def(s + second, room - second));
    /* A matrix with one 16-bit value for each pair of classes; 10 by 20 classes take 400 bytes
       after the 16-byte header. */
    if (!fits(room, 16, 2 * (u64)u16at(s + 12) * u16at(s + 14)))
        return "GPOS: class pair records run past the table";
    return NULL;
}

/* Offsets are nested: the lookup list counts from the table, a lookup from the list, and a
   subtable from its lookup. Each level is bounded before the next offset is read from it. */
static const char *check_gpos(const face *f)
{
    table t = f->gpos;
    if (!t.off)
        return NULL;
    const uint8_t *g = f->d + t.off;
    if (t.len < 4)
        return "GPOS: table is shorter than 4 bytes";
    if (u16at(g) != 1 || u16at(g + 2) != 0)
        return NULL; /* stb reads only version 1.0 */
    if (t.len < 10)
        return "GPOS: header runs past the table";
    u64 list = u16at(g + 8);
    if (!fits(t.len, list, 2) || !fits(t.len, list + 2, 2 * (u64)u16at(g + list)))
        return "GPOS: lookup list runs past the table";
    unsigned lookups = u16at(g + list);
    for (unsigned i = 0; i < lookups; i++) {
        u64 lookup = list + u16at(g + list + 2 + 2 * i);
        if (!fits(t.len, lookup, 6) || !fits(t.len, lookup + 6, 2 * (u64)u16at(g + lookup + 4)))
            return "GPOS: lookup runs past the table";
        /* Type 2 is pair adjustment. Other lookups need only a header and offset list that fit. */
        if (u16at(g + lookup) != 2)
            continue;
        unsigned subtables = u16at(g + lookup + 4);
        for (unsigned k = 0; k < subtables; k++)
            TRY(pair_subtable(g, t.len, lookup + u16at(g + lookup + 6 + 2 * k)));
    }
    return NULL;
}

/* ---- SVG (stbtt_FindSVGDoc, stbtt_GetGlyphSVG) and name (stbtt_GetFontNameString, matching) - */

static const char *check_svg(const face *f)
{
    table t = f->svg;
    if (!t.off)
        return NULL;
    const uint8_t *s = f->d + t.off;
    if (t.len < 6)
        return "SVG: table is shorter than 6 bytes";
    u64 list = u32at(s + 2);
    if (!fits(t.len, list, 2) || !fits(t.len, list + 2, 12 * (u64)u16at(s + list)))
        return "SVG: document list runs past the table";
    unsigned entries = u16at(s + list);
    for (unsigned i = 0; i < entries; i++) {
        const uint8_t *e = s + list + 2 + 12 * i;
        /* Document offsets count from the document list, not from the table, so the room is what
           is left after list. The list was found to fit, so the subtraction cannot wrap. */
        if (!fits(t.len - list, u32at(e + 4), u32at(e + 8)))
            return "SVG: document lies outside the table";
    }
    return NULL;
}

static const char *check_name(const face *f)
{
    table t = f->name;
    if (!t.off)
        return NULL;
    const uint8_t *s = f->d + t.off;
    if (t.len < 6)
        return "name: table is shorter than 6 bytes";
    unsigned count = u16at(s + 2);
    u64 strings = u16at(s + 4);
    if (!fits(t.len, 6, 12 * (u64)count))
        return "name: records run past the table";
    for (unsigned i = 0; i < count; i++) {
        const uint8_t *r = s + 6 + 12 * i;
        /* A record holds the string's length at byte 8 and its offset at byte 10, counted from the
           shared string area. */
        if (!fits(t.len, strings + u16at(r + 10), u16at(r + 8)))
            return "name: string lies outside the table";
    }
    return NULL;
}

/* ---- entry points --------------------------------------------------------------------------- */

static const char *check_header(const unsigned char *data, size_t length, uint32_t *faces)
{
    /* Twelve bytes cover the tag and the fixed part of either header, so the callers can test the
       tag again without a length check. */
    if (!data || length < 12)
        return "font data is shorter than 12 bytes";
    *faces = 1;
    if (is_tag(data, "ttcf"))
        return check_collection(data, length, faces);
    if (!is_sfnt(data))
        return "font data starts with neither a TrueType/OpenType tag nor ttcf";
    return NULL;
}

/* Returns null when the face passes, otherwise a constant message that the caller must not free.
   The metrics come before the outlines because those checks use the glyph count and loca format
   stored there; the first failure ends the check. */
const char *zarvik_font_check(const unsigned char *data, size_t length, int font_offset)
{
    uint32_t faces;
    face f = {0};
    TRY(check_header(data, length, &faces));
    if (font_offset < 0)
        return "table directory: font offset is negative";
    /* Any offset in the data is taken as a face's start; it is not compared with the offsets a
       collection lists. */
    TRY(open_face(&f, data, length, (u64)font_offset));
    TRY(locate_all(&f));
    TRY(check_metrics(&f));
    TRY(check_cmap(&f));
    /* A face with a glyf table is judged by that alone, and its CFF table, if it has one, is held
       only to lying inside the data. */
    TRY(f.glyf.off ? check_glyphs(&f) : check_cff(&f));
    TRY(check_kern(&f));
    TRY(check_gpos(&f));
    TRY(check_svg(&f));
    TRY(check_name(&f));
    return NULL;
}

/* Looks at the header alone, not at the faces. *faces is written only on success, and the count
   fits an int because check_collection refuses larger ones. */
const char *zarvik_font_faces(const unsigned char *data, size_t length, int *faces)
{
    uint32_t count;
    TRY(check_header(data, length, &count));
    *faces = (int)count;
    return NULL;
}

/* Checks every face, since a search by name goes through all of them, but only the head and name
   tables. Passing this does not show that outlines or metrics can be read; zarvik_font_check
   covers those. */
const char *zarvik_font_check_names(const unsigned char *data, size_t length)
{
    uint32_t faces;
    TRY(check_header(data, length, &faces));
    int collection = is_tag(data, "ttcf");
    for (uint32_t i = 0; i < faces; i++) {
        face f = {0};
        /* A single font has one face at offset 0. In a collection the offsets follow the 12-byte
           header, already bounded by check_collection. */
        TRY(open_face(&f, data, length, collection ? u32at(data + 12 + 4 * (u64)i) : 0));
        TRY(locate(&f, &f.head, "head", "head: table lies outside the data"));
        TRY(locate(&f, &f.name, "name", "name: table lies outside the data"));
        if (!f.head.off)
            return "head: table is missing";
        if (f.head.len < 54)
            return "head: table is shorter than 54 bytes";
        TRY(check_name(&f));
    }
    return NULL;
}

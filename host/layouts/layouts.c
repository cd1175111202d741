/* Writes org.zarvik.stb.host.Layouts, the sizes and field offsets of the stb records that Java
 * allocates, fills or reads by address, as this compiler lays them out from stb's own headers.
 * The build runs it and compiles its output into the jar, so no offset is written by hand.
 *
 * Every field is listed with the C type that Java reads it as; the type is checked here, so a
 * header whose field changed type (and would need another read in Java) does not compile.
 * Usage: layouts OUTPUT.java */
#include <ctype.h>
#include <stdalign.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <stb_image.h>
#include <stb_image_resize2.h>
#include <stb_rect_pack.h> /* before stb_truetype.h, as in font/stb_truetype.c */
#include <stb_truetype.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

static FILE *out;

/* "stbtt_pack_context" -> "StbttPackContext" */
static void java_class_name(const char *c_name, char *name, size_t size)
{
    size_t n = 0;
    int upper = 1;
    for (const char *p = c_name; *p && n + 1 < size; p++) {
        if (*p == '_') {
            upper = 1;
            continue;
        }
        name[n++] = (char)(upper ? toupper((unsigned char)*p) : tolower((unsigned char)*p));
        upper = 0;
    }
    name[n] = 0;
}

/* "indexToLocFormat" -> "INDEX_TO_LOC_FORMAT", "x0" -> "X0" */
static void java_constant_name(const char *c_name, char *name, size_t size)
{
    size_t n = 0;
    for (const char *p = c_name; *p && n + 2 < size; p++) {
        if (isupper((unsigned char)*p) && p > c_name && islower((unsigned char)p[-1]))
            name[n++] = '_';
        name[n++] = (char)toupper((unsigned char)*p);
    }
    name[n] = 0;
}

static void begin(const char *c_name, size_t size, size_t alignment, const char *about)
{
    char name[64];
    java_class_name(c_name, name, sizeof name);
    fprintf(out,
            "\n    /** {@code %s}: %s */\n"
            "    public static final class %s {\n"
            "        private %s() {}\n\n"
            "        /** Size of the record in bytes. */\n"
            "        public static final int SIZEOF = %zu;\n\n"
            "        /** Alignment of the record in bytes. */\n"
            "        public static final int ALIGNOF = %zu;\n",
            c_name, about, name, name, size, alignment);
}

static void field(const char *c_name, size_t offset, const char *type)
{
    char name[64];
    java_constant_name(c_name, name, sizeof name);
    fprintf(out, "\n        /** Offset of {@code %s %s}. */\n        public static final int %s = %zu;\n", type,
            c_name, name, offset);
}

static void end(void) { fputs("    }\n", out); }

#define RECORD(type, about) begin(#type, sizeof(type), alignof(type), about)
#define FIELD(record, name, ...)                                                                       \
    do {                                                                                               \
        _Static_assert(__builtin_types_compatible_p(__typeof__(((record *)0)->name), __VA_ARGS__),     \
                       #record "." #name " is no longer " #__VA_ARGS__);                               \
        field(#name, offsetof(record, name), #__VA_ARGS__);                                            \
    } while (0)

typedef int stbi_read_fn(void *user, char *data, int size);
typedef void stbi_skip_fn(void *user, int n);
typedef int stbi_eof_fn(void *user);

static void records(void)
{
    RECORD(stbi_io_callbacks, "the reader functions of the callback loaders and probes.");
    FIELD(stbi_io_callbacks, read, stbi_read_fn *);
    FIELD(stbi_io_callbacks, skip, stbi_skip_fn *);
    FIELD(stbi_io_callbacks, eof, stbi_eof_fn *);
    end();

    RECORD(STBIR_RESIZE, "the extended resize pipeline's configuration, allocated by the caller.");
    FIELD(STBIR_RESIZE, user_data, void *);
    FIELD(STBIR_RESIZE, input_pixels, const void *);
    FIELD(STBIR_RESIZE, input_w, int);
    FIELD(STBIR_RESIZE, input_h, int);
    FIELD(STBIR_RESIZE, input_s0, double);
    FIELD(STBIR_RESIZE, input_t0, double);
    FIELD(STBIR_RESIZE, input_s1, double);
    FIELD(STBIR_RESIZE, input_t1, double);
    FIELD(STBIR_RESIZE, input_cb, stbir_input_callback *);
    FIELD(STBIR_RESIZE, output_pixels, void *);
    FIELD(STBIR_RESIZE, output_w, int);
    FIELD(STBIR_RESIZE, output_h, int);
    FIELD(STBIR_RESIZE, output_subx, int);
    FIELD(STBIR_RESIZE, output_suby, int);
    FIELD(STBIR_RESIZE, output_subw, int);
    FIELD(STBIR_RESIZE, output_subh, int);
    FIELD(STBIR_RESIZE, output_cb, stbir_output_callback *);
    FIELD(STBIR_RESIZE, input_stride_in_bytes, int);
    FIELD(STBIR_RESIZE, output_stride_in_bytes, int);
    FIELD(STBIR_RESIZE, splits, int);
    FIELD(STBIR_RESIZE, fast_alpha, int);
    FIELD(STBIR_RESIZE, needs_rebuild, int);
    FIELD(STBIR_RESIZE, called_alloc, int);
    FIELD(STBIR_RESIZE, input_pixel_layout_public, stbir_pixel_layout);
    FIELD(STBIR_RESIZE, output_pixel_layout_public, stbir_pixel_layout);
    FIELD(STBIR_RESIZE, input_data_type, stbir_datatype);
    FIELD(STBIR_RESIZE, output_data_type, stbir_datatype);
    FIELD(STBIR_RESIZE, horizontal_filter, stbir_filter);
    FIELD(STBIR_RESIZE, vertical_filter, stbir_filter);
    FIELD(STBIR_RESIZE, horizontal_edge, stbir_edge);
    FIELD(STBIR_RESIZE, vertical_edge, stbir_edge);
    FIELD(STBIR_RESIZE, horizontal_filter_kernel, stbir__kernel_callback *);
    FIELD(STBIR_RESIZE, horizontal_filter_support, stbir__support_callback *);
    FIELD(STBIR_RESIZE, vertical_filter_kernel, stbir__kernel_callback *);
    FIELD(STBIR_RESIZE, vertical_filter_support, stbir__support_callback *);
    FIELD(STBIR_RESIZE, samplers, stbir__info *);
    end();

    RECORD(stbtt_fontinfo, "the font-info record; its size is also what STBTTFontinfo.offsets reports.");
    FIELD(stbtt_fontinfo, userdata, void *);
    FIELD(stbtt_fontinfo, data, unsigned char *);
    FIELD(stbtt_fontinfo, fontstart, int);
    end();

    RECORD(stbtt_kerningentry, "one entry of the kerning table.");
    FIELD(stbtt_kerningentry, glyph1, int);
    FIELD(stbtt_kerningentry, glyph2, int);
    FIELD(stbtt_kerningentry, advance, int);
    end();

    RECORD(stbtt_vertex, "one vertex of a glyph outline.");
    FIELD(stbtt_vertex, x, short);
    FIELD(stbtt_vertex, y, short);
    FIELD(stbtt_vertex, cx, short);
    FIELD(stbtt_vertex, cy, short);
    FIELD(stbtt_vertex, cx1, short);
    FIELD(stbtt_vertex, cy1, short);
    FIELD(stbtt_vertex, type, unsigned char);
    FIELD(stbtt_vertex, padding, unsigned char);
    end();

    RECORD(stbtt__bitmap, "the target bitmap of the rasteriser.");
    FIELD(stbtt__bitmap, w, int);
    FIELD(stbtt__bitmap, h, int);
    FIELD(stbtt__bitmap, stride, int);
    FIELD(stbtt__bitmap, pixels, unsigned char *);
    end();

    RECORD(stbtt_bakedchar, "one character of a baked atlas.");
    FIELD(stbtt_bakedchar, x0, unsigned short);
    FIELD(stbtt_bakedchar, y0, unsigned short);
    FIELD(stbtt_bakedchar, x1, unsigned short);
    FIELD(stbtt_bakedchar, y1, unsigned short);
    FIELD(stbtt_bakedchar, xoff, float);
    FIELD(stbtt_bakedchar, yoff, float);
    FIELD(stbtt_bakedchar, xadvance, float);
    end();

    RECORD(stbtt_packedchar, "one character of a packed atlas.");
    FIELD(stbtt_packedchar, x0, unsigned short);
    FIELD(stbtt_packedchar, y0, unsigned short);
    FIELD(stbtt_packedchar, x1, unsigned short);
    FIELD(stbtt_packedchar, y1, unsigned short);
    FIELD(stbtt_packedchar, xoff, float);
    FIELD(stbtt_packedchar, yoff, float);
    FIELD(stbtt_packedchar, xadvance, float);
    FIELD(stbtt_packedchar, xoff2, float);
    FIELD(stbtt_packedchar, yoff2, float);
    end();

    RECORD(stbtt_aligned_quad, "the quad of a baked or packed character.");
    FIELD(stbtt_aligned_quad, x0, float);
    FIELD(stbtt_aligned_quad, y0, float);
    FIELD(stbtt_aligned_quad, s0, float);
    FIELD(stbtt_aligned_quad, t0, float);
    FIELD(stbtt_aligned_quad, x1, float);
    FIELD(stbtt_aligned_quad, y1, float);
    FIELD(stbtt_aligned_quad, s1, float);
    FIELD(stbtt_aligned_quad, t1, float);
    end();

    RECORD(stbtt_pack_range, "one range of code points to pack.");
    FIELD(stbtt_pack_range, font_size, float);
    FIELD(stbtt_pack_range, first_unicode_codepoint_in_range, int);
    FIELD(stbtt_pack_range, array_of_unicode_codepoints, int *);
    FIELD(stbtt_pack_range, num_chars, int);
    FIELD(stbtt_pack_range, chardata_for_range, stbtt_packedchar *);
    FIELD(stbtt_pack_range, h_oversample, unsigned char);
    FIELD(stbtt_pack_range, v_oversample, unsigned char);
    end();

    RECORD(stbtt_pack_context, "a font atlas being packed, from PackBegin to PackEnd.");
    FIELD(stbtt_pack_context, user_allocator_context, void *);
    FIELD(stbtt_pack_context, pack_info, void *);
    FIELD(stbtt_pack_context, width, int);
    FIELD(stbtt_pack_context, height, int);
    FIELD(stbtt_pack_context, stride_in_bytes, int);
    FIELD(stbtt_pack_context, padding, int);
    FIELD(stbtt_pack_context, skip_missing, int);
    FIELD(stbtt_pack_context, h_oversample, unsigned int);
    FIELD(stbtt_pack_context, v_oversample, unsigned int);
    FIELD(stbtt_pack_context, pixels, unsigned char *);
    FIELD(stbtt_pack_context, nodes, void *);
    end();

    RECORD(stbrp_rect, "one rectangle to place; coordinates are 32-bit in this build.");
    FIELD(stbrp_rect, id, int);
    FIELD(stbrp_rect, w, int);
    FIELD(stbrp_rect, h, int);
    FIELD(stbrp_rect, x, int);
    FIELD(stbrp_rect, y, int);
    FIELD(stbrp_rect, was_packed, int);
    end();

    RECORD(stbrp_node, "one node of the packer's skyline.");
    FIELD(stbrp_node, x, int);
    FIELD(stbrp_node, y, int);
    FIELD(stbrp_node, next, stbrp_node *);
    end();

    RECORD(stbrp_context, "a rectangle packer's state.");
    FIELD(stbrp_context, width, int);
    FIELD(stbrp_context, height, int);
    FIELD(stbrp_context, align, int);
    FIELD(stbrp_context, init_mode, int);
    FIELD(stbrp_context, heuristic, int);
    FIELD(stbrp_context, num_nodes, int);
    FIELD(stbrp_context, active_head, stbrp_node *);
    FIELD(stbrp_context, free_head, stbrp_node *);
    FIELD(stbrp_context, extra, stbrp_node[2]);
    end();

    RECORD(stb_vorbis_alloc, "a caller's allocation area for a Vorbis decoder.");
    FIELD(stb_vorbis_alloc, alloc_buffer, char *);
    FIELD(stb_vorbis_alloc, alloc_buffer_length_in_bytes, int);
    end();

    RECORD(stb_vorbis_info, "a Vorbis stream's parameters, stored by nstb_vorbis_get_info.");
    FIELD(stb_vorbis_info, sample_rate, unsigned int);
    FIELD(stb_vorbis_info, channels, int);
    FIELD(stb_vorbis_info, setup_memory_required, unsigned int);
    FIELD(stb_vorbis_info, setup_temp_memory_required, unsigned int);
    FIELD(stb_vorbis_info, temp_memory_required, unsigned int);
    FIELD(stb_vorbis_info, max_frame_size, int);
    end();

    RECORD(stb_vorbis_comment, "a Vorbis stream's comments, stored by nstb_vorbis_get_comment.");
    FIELD(stb_vorbis_comment, vendor, char *);
    FIELD(stb_vorbis_comment, comment_list_length, int);
    FIELD(stb_vorbis_comment, comment_list, char **);
    end();
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s OUTPUT.java\n", argv[0]);
        return 2;
    }
    out = fopen(argv[1], "w");
    if (!out) {
        perror(argv[1]);
        return 1;
    }
    fputs("// Generated at build time by host/layouts/layouts.c from stb's headers. Do not edit.\n"
          "package org.zarvik.stb.host;\n\n"
          "/**\n"
          " * Sizes, alignments and field offsets in bytes of the stb records that cross the boundary by\n"
          " * address, as the C compiler lays them out from the stb headers the library is built with.\n"
          " * One nested class per record, named after its C type; one constant per field, named after the\n"
          " * field. Constants only: the class loads no native code and is safe to use from any thread.\n"
          " */\n"
          "public final class Layouts {\n"
          "    private Layouts() {}\n",
          out);
    records();
    fputs("}\n", out);
    if (fclose(out) != 0) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}

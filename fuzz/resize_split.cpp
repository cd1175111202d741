// The extended pipeline: a record with input and output sub-areas, edge modes and filters, its
// samplers built once with splits, every split resized on its own, and the result compared with
// the unsplit resize of the same record.
#include <stb_image_resize2.h>

#include "resize_pixels.hpp"

using namespace fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    install_libc_table();
    Input input(data, size);
    const int in_w = input.range(1, 40), in_h = input.range(1, 40);
    const int out_w = input.range(1, 80), out_h = input.range(1, 80);
    const int layout = input.range(0, 16), type = input.range(0, 5);
    const int edge_h = input.range(0, 3), edge_v = input.range(0, 3);
    const int filter_h = input.range(0, 6), filter_v = input.range(0, 6);
    const int try_splits = input.range(1, 8);
    const uint8_t area = input.byte();
    // Output sub-area: a part of the output image, sometimes all of it.
    const int subx = area & 1 ? input.range(0, out_w - 1) : 0, suby = area & 2 ? input.range(0, out_h - 1) : 0;
    const int subw = area & 1 ? input.range(1, out_w - subx) : out_w, subh = area & 2 ? input.range(1, out_h - suby) : out_h;
    // Input sub-rectangle in texture coordinates, inside [0, 1].
    const double s0 = area & 4 ? input.byte() / 512.0 : 0, t0 = area & 4 ? input.byte() / 512.0 : 0;
    const double s1 = area & 4 ? 1 - input.byte() / 512.0 : 1, t1 = area & 4 ? 1 - input.byte() / 512.0 : 1;

    const size_t pixel = (size_t)channels_of_layout[layout] * type_size[type];
    const size_t in_stride = in_w * pixel, out_stride = out_w * pixel;
    const size_t in_bytes = in_stride * in_h, out_bytes = out_stride * out_h;
    uint8_t *in = input_pixels(input, in_bytes, type);
    uint8_t *whole = (uint8_t *)calloc(1, out_bytes), *split = (uint8_t *)calloc(1, out_bytes);

    STBIR_RESIZE record;
    const jlong r = address(&record);
    Java_org_zarvik_stb_STBImageResize_nstbir_1resize_1init(nullptr, nullptr, r, address(in), in_w, in_h,
                                                            (jint)in_stride, address(whole), out_w, out_h,
                                                            (jint)out_stride, layout, type);
    Java_org_zarvik_stb_STBImageResize_nstbir_1set_1edgemodes(nullptr, nullptr, r, edge_h, edge_v);
    Java_org_zarvik_stb_STBImageResize_nstbir_1set_1filters(nullptr, nullptr, r, filter_h, filter_v);
    Java_org_zarvik_stb_STBImageResize_nstbir_1set_1input_1subrect(nullptr, nullptr, r, s0, t0, s1, t1);
    Java_org_zarvik_stb_STBImageResize_nstbir_1set_1output_1pixel_1subrect(nullptr, nullptr, r, subx, suby, subw, subh);
    int ok_whole = Java_org_zarvik_stb_STBImageResize_nstbir_1resize_1extended(nullptr, nullptr, r);
    Java_org_zarvik_stb_STBImageResize_nstbir_1free_1samplers(nullptr, nullptr, r);

    Java_org_zarvik_stb_STBImageResize_nstbir_1set_1buffer_1ptrs(nullptr, nullptr, r, address(in), (jint)in_stride,
                                                                 address(split), (jint)out_stride);
    int splits = Java_org_zarvik_stb_STBImageResize_nstbir_1build_1samplers_1with_1splits(nullptr, nullptr, r,
                                                                                        try_splits);
    int ok_split = splits > 0;
    for (int i = 0; i < splits; i++)
        ok_split &= Java_org_zarvik_stb_STBImageResize_nstbir_1resize_1extended_1split(nullptr, nullptr, r, i, 1);
    Java_org_zarvik_stb_STBImageResize_nstbir_1free_1samplers(nullptr, nullptr, r);

    // Split work must be the same resize as the whole one.
    if (ok_whole && ok_split && memcmp(whole, split, out_bytes) != 0)
        abort();
    free(split);
    free(whole);
    free(in);
    return 0;
}

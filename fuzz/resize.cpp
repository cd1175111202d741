// One-call resizes: sizes, layout, data type, edge mode and filter from the first bytes, the
// pixels from the rest. stb allocates the output (address 0) or writes into a caller buffer of
// exactly the size the call describes.
#include "resize_pixels.hpp"

using namespace fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    install_libc_table();
    Input input(data, size);
    const int entry = input.range(0, 3); // generic, uint8 sRGB, uint8 linear, float linear
    const int in_w = input.range(1, 48), in_h = input.range(1, 48);
    const int out_w = input.range(1, 96), out_h = input.range(1, 96);
    const int layout = input.range(0, 16);
    // Only the generic entry reads a byte for the type, so the later parameters sit one byte
    // further on for it. The others fix the type their function implies: 4 (float) or 0 (one byte
    // per channel).
    const int type = entry == 0 ? input.range(0, 5) : entry == 3 ? 4 : 0;
    // Read for every entry, though only the generic call takes them.
    const int edge = input.range(0, 3), filter = input.range(0, 6);
    const int in_pad = input.range(0, 3), out_pad = input.range(0, 3);
    const bool allocate = input.byte() & 1;

    const int channels = channels_of_layout[layout];
    const size_t pixel = (size_t)channels * type_size[type];
    // Three one-byte channels, in_w 10 and in_pad 2 give an input stride of 32. An output stride
    // of 0 asks stb for tightly packed rows, which is what it returns when it allocates.
    const size_t in_stride = in_w * pixel + in_pad, out_stride = allocate ? 0 : out_w * pixel + out_pad;
    // Takes whatever is left of the input as pixels, so every parameter must have been read by
    // now.
    uint8_t *in = input_pixels(input, in_stride * in_h, type);
    uint8_t *out = allocate ? nullptr : (uint8_t *)malloc(out_stride * out_h);

    jlong result;
    const jlong ia = address(in), oa = address(out);
    switch (entry) {
    case 0:
        result = Java_org_zarvik_stb_STBImageResize_nstbir_1resize(nullptr, nullptr, ia, in_w, in_h, (jint)in_stride,
                                                                    oa, out_w, out_h, (jint)out_stride, layout, type,
                                                                    edge, filter);
        break;
    case 1:
        result = Java_org_zarvik_stb_STBImageResize_nstbir_1resize_1uint8_1srgb(
            nullptr, nullptr, ia, in_w, in_h, (jint)in_stride, oa, out_w, out_h, (jint)out_stride, layout);
        break;
    case 2:
        result = Java_org_zarvik_stb_STBImageResize_nstbir_1resize_1uint8_1linear(
            nullptr, nullptr, ia, in_w, in_h, (jint)in_stride, oa, out_w, out_h, (jint)out_stride, layout);
        break;
    default:
        result = Java_org_zarvik_stb_STBImageResize_nstbir_1resize_1float_1linear(
            nullptr, nullptr, ia, in_w, in_h, (jint)in_stride, oa, out_w, out_h, (jint)out_stride, layout);
        break;
    }
    // With a caller buffer, a non-zero result is no new block, so only the allocating case frees
    // it. Reading all out_w * pixel * out_h bytes first shows a block that is too small for the
    // packed image.
    if (allocate && result) {
        volatile uint8_t sum = 0;
        for (size_t i = 0; i < out_w * pixel * out_h; i++)
            sum += pointer<uint8_t>(result)[i];
        Java_org_zarvik_stb_STBImage_nstbi_1image_1free(nullptr, nullptr, result);
    }
    // Null when stb allocated the output, which free ignores.
    free(out);
    free(in);
    return 0;
}

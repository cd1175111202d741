// What the resize targets share: the sizes of stb_image_resize2's layouts and data types, and an
// input image made of the fuzzer's payload.
#ifndef ZARVIK_FUZZ_RESIZE_PIXELS_HPP
#define ZARVIK_FUZZ_RESIZE_PIXELS_HPP

#include "natives.hpp"

namespace fuzz {

// The channels of each stbir_pixel_layout and the bytes of each stbir_datatype, in enum order.
inline constexpr int channels_of_layout[17] = {3, 1, 2, 3, 4, 4, 4, 4, 4, 2, 2, 4, 4, 4, 4, 2, 2};
inline constexpr int type_size[6] = {1, 1, 1, 2, 4, 2};

// A malloc'd block of `bytes` input pixels: the payload over and over (a fixed pattern when there
// is none); for floats (type 4) finite values in [0, 1] made of the payload's bytes.
inline uint8_t *input_pixels(const Input &input, size_t bytes, int type)
{
    uint8_t *in = (uint8_t *)malloc(bytes);
    for (size_t i = 0; i < bytes; i++)
        in[i] = input.rest_size() ? input.rest()[i % input.rest_size()] : (uint8_t)(i * 37);
    if (type == 4)
        for (size_t i = 0; i + 4 <= bytes; i += 4) {
            float value = (float)(in[i] | in[i + 1] << 8) / 65535.0f;
            memcpy(in + i, &value, 4);
        }
    return in;
}

} // namespace fuzz

#endif

// Animated GIF loads from memory: every frame, the delays, a wanted channel count and flipping
// from the input's last byte.
#include "natives.hpp"

using namespace fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    install_libc_table();
    if (size > (1u << 20))
        return 0;
    // The byte stays part of the GIF data, and both settings come from it: 13 gives 13 % 5 = 3
    // channels and, with bit 3 set, a flip.
    const uint8_t knobs = size ? data[size - 1] : 0;
    const int wanted = knobs % 5;
    const bool flip = knobs >> 3 & 1;
    // This per-thread flag outlasts the call, so every run sets it, even to false.
    Java_org_zarvik_stb_STBImage_stbi_1set_1flip_1vertically_1on_1load_1thread(nullptr, nullptr, flip);

    int w = 0, h = 0, n = 0;
    // A failed probe does not end the run: the loader still gets the bytes.
    if (Java_org_zarvik_stb_STBImage_nstbi_1info_1from_1memory__JIJJJ(nullptr, nullptr, address(data), (jint)size,
                                                                    address(&w), address(&h), address(&n)) &&
        (long)w * h > (1L << 20))
        return 0;

    jlong delays = 0;
    int x = 0, y = 0, frames = 0, c = 0;
    jlong pixels = Java_org_zarvik_stb_STBImage_nstbi_1load_1gif_1from_1memory__JIJJJJJI(
        nullptr, nullptr, address(data), (jint)size, address(&delays), address(&x), address(&y), address(&frames),
        address(&c), wanted);
    if (pixels == 0)
        return 0;
    // Frames lie back to back, and c counts only when wanted is 0: 4 by 3 pixels, c = 4 and 2
    // frames make 96 bytes.
    size_t bytes = (size_t)x * y * (wanted ? wanted : c) * frames;
    // Volatile keeps the reads below from being optimised away.
    volatile uint8_t sum = 0;
    for (size_t b = 0; b < bytes; b++)
        sum += pointer<uint8_t>(pixels)[b];
    for (int f = 0; f < frames && delays; f++)
        sum += (uint8_t)pointer<int>(delays)[f];
    Java_org_zarvik_stb_STBImage_nstbi_1image_1free(nullptr, nullptr, pixels);
    Java_org_zarvik_stb_STBImage_nstbi_1image_1free(nullptr, nullptr, delays);
    return 0;
}

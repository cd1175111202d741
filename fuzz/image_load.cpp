// Image loads from memory: the header probes, then 8-bit, 16-bit and float loads of the same
// bytes with a wanted channel count and per-thread flags taken from the input's last byte.
#include "known_faults.hpp"
#include "natives.hpp"

using namespace fuzz;

// Headers asking for more than this many pixels are probed only: stb allocates the whole image
// before it reads a pixel, so a 30-byte header would take gigabytes.
static const long max_pixels = 1L << 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    install_libc_table();
    if (size > (1u << 24))
        return 0;
    const jlong in = address(data);
    const jint len = (jint)size;
    const uint8_t knobs = size ? data[size - 1] : 0;
    const int wanted = knobs % 5;
    Java_org_zarvik_stb_STBImage_stbi_1set_1flip_1vertically_1on_1load_1thread(nullptr, nullptr, knobs >> 3 & 1);
    Java_org_zarvik_stb_STBImage_nstbi_1convert_1iphone_1png_1to_1rgb_1thread(nullptr, nullptr, knobs >> 4 & 1);
    Java_org_zarvik_stb_STBImage_nstbi_1set_1unpremultiply_1on_1load_1thread(nullptr, nullptr, knobs >> 5 & 1);

    int w = 0, h = 0, n = 0;
    int known = Java_org_zarvik_stb_STBImage_nstbi_1info_1from_1memory__JIJJJ(nullptr, nullptr, in, len, address(&w),
                                                                            address(&h), address(&n));
    Java_org_zarvik_stb_STBImage_nstbi_1is_1hdr_1from_1memory(nullptr, nullptr, in, len);
    Java_org_zarvik_stb_STBImage_nstbi_1is_116_1bit_1from_1memory(nullptr, nullptr, in, len);
    if (known && (long)w * h > max_pixels)
        return 0;

    typedef jlong (*Loader)(JNIEnv *, jclass, jlong, jint, jlong, jlong, jlong, jint);
    static const Loader loaders[] = {Java_org_zarvik_stb_STBImage_nstbi_1load_1from_1memory__JIJJJI,
                                     Java_org_zarvik_stb_STBImage_nstbi_1load_116_1from_1memory__JIJJJI,
                                     Java_org_zarvik_stb_STBImage_nstbi_1loadf_1from_1memory__JIJJJI};
    static const int element_size[] = {1, 2, 4};
    for (int i = 0; i < 3; i++) {
        int x = 0, y = 0, c = 0;
        jlong pixels = loaders[i](nullptr, nullptr, in, len, address(&x), address(&y), address(&c), wanted);
        if (pixels == 0) {
            if (Java_org_zarvik_stb_STBImage_nstbi_1failure_1reason(nullptr, nullptr) == 0)
                abort(); // a failed load always leaves a reason
            continue;
        }
        // Touch every element the result claims to have, so ASan sees a short buffer.
        size_t bytes = (size_t)x * y * (wanted ? wanted : c) * element_size[i];
        volatile uint8_t sum = 0;
        for (size_t b = 0; b < bytes; b++)
            sum += pointer<uint8_t>(pixels)[b];
        Java_org_zarvik_stb_STBImage_nstbi_1image_1free(nullptr, nullptr, pixels);
    }
    return 0;
}

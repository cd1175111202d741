// The five writers to a write function. The first bytes pick the format, size, channels,
// stride, quality and the writer's options; the rest are the pixels, repeated to fill the image.
#include "natives.hpp"

using namespace fuzz;

// The sink handed to all five writers. It may be called several times for one image, so it adds
// each chunk's size to the long behind context; the volatile sum keeps the reads from being
// optimised away.
static void count_bytes(void *context, void *data, int size)
{
    // Reads every byte it is handed, so ASan sees a write of memory stb does not own.
    volatile uint8_t sum = 0;
    for (int i = 0; i < size; i++)
        sum += static_cast<uint8_t *>(data)[i];
    *static_cast<long *>(context) += size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Runs before any writer, so blocks taken through the table come from libc's allocator. Only
    // the first call in a process installs it.
    install_libc_table();
    Input input(data, size);
    const int format = input.range(0, 4);
    const int w = input.range(0, 70);
    const int h = input.range(0, 70);
    const int comp = input.range(1, 4);
    const int extra_stride = input.range(0, 7);
    const int quality = input.range(0, 110);
    // One byte feeds four settings through partly overlapping digits and bits. For options 181,
    // compression is 181 % 10 - 1 = 0, the PNG filter is (11 & 7) - 1 = 2, TGA RLE is 1 and the
    // flip is 0. The settings outlive a run, so all four are stored each time and the result
    // depends on this input alone.
    const uint8_t options = input.byte();
    *pointer<int>(Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1png_1compression_1level(nullptr, nullptr)) =
        options % 10 - 1;
    *pointer<int>(Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1force_1png_1filter(nullptr, nullptr)) =
        (options >> 4 & 7) - 1;
    *pointer<int>(Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1tga_1with_1rle(nullptr, nullptr)) = options >> 7;
    Java_org_zarvik_stb_STBImageWrite_nstbi_1flip_1vertically_1on_1write(nullptr, nullptr, options >> 3 & 1);

    const int element = format == 3 ? 4 : 1;
    // Only the PNG writer takes a stride, so only it gets padded rows. With w 10, comp 3 and
    // extra_stride 5, a PNG row is 35 bytes; an HDR row is 10 * 3 * 4 = 120.
    const size_t stride = (size_t)w * comp * element + (format == 0 ? extra_stride : 0);
    const size_t bytes = stride * h;
    // A width or height of 0 gives no bytes; asking for one anyway keeps a real address to pass.
    uint8_t *pixels = (uint8_t *)malloc(bytes ? bytes : 1);
    for (size_t i = 0; i < bytes; i++)
        pixels[i] = input.rest_size() ? input.rest()[i % input.rest_size()] : (uint8_t)i;
    // Each float is built in place from the first two bytes of its four, which are read before
    // memcpy overwrites them. Bytes 0x00 0x10 make 4096 / 4096 = 1.0, and the largest value is
    // just under 16.
    if (format == 3) // finite floats only, as the HDR writer expects
        for (size_t i = 0; i + 4 <= bytes; i += 4) {
            float value = (float)(pixels[i] | pixels[i + 1] << 8) / 4096.0f;
            memcpy(pixels + i, &value, 4);
        }

    long written = 0;
    const jlong func = address((void *)count_bytes), context = address(&written), in = address(pixels);
    switch (format) {
    case 0:
        Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1png_1to_1func(nullptr, nullptr, func, context, w, h, comp, in,
                                                                     (jint)stride);
        break;
    case 1:
        Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1bmp_1to_1func(nullptr, nullptr, func, context, w, h, comp, in);
        break;
    case 2:
        Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1tga_1to_1func(nullptr, nullptr, func, context, w, h, comp, in);
        break;
    case 3:
        Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1hdr_1to_1func__JJIIIJ(nullptr, nullptr, func, context, w, h,
                                                                             comp, in);
        break;
    default:
        Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1jpg_1to_1func(nullptr, nullptr, func, context, w, h, comp, in,
                                                                     quality);
        break;
    }
    free(pixels);
    return 0;
}

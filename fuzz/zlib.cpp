// The six zlib and raw DEFLATE decoders over the same bytes. The first byte picks the initial
// size of the guess-size decoders and the size of the caller's output buffer.
#include "natives.hpp"

using namespace fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    install_libc_table();
    if (size < 1 || size > (1u << 20))
        return 0;
    Input input(data, size);
    const int knob = input.byte();
    // A copy of exactly the payload's length, so a read past it is caught.
    const size_t n = input.rest_size();
    uint8_t *copy = (uint8_t *)malloc(n ? n : 1);
    memcpy(copy, input.rest(), n);
    const jlong in = address(copy);
    const jint len = (jint)n;

    int outlen = -1;
    jlong blocks[4];
    blocks[0] = Java_org_zarvik_stb_STBImage_nstbi_1zlib_1decode_1malloc_1guesssize(nullptr, nullptr, in, len,
                                                                                   1 + knob * 64, address(&outlen));
    blocks[1] = Java_org_zarvik_stb_STBImage_nstbi_1zlib_1decode_1malloc_1guesssize_1headerflag(
        nullptr, nullptr, in, len, 1 + knob, address(&outlen), knob & 1);
    blocks[2] = Java_org_zarvik_stb_STBImage_nstbi_1zlib_1decode_1malloc(nullptr, nullptr, in, len, address(&outlen));
    blocks[3] = Java_org_zarvik_stb_STBImage_nstbi_1zlib_1decode_1noheader_1malloc(nullptr, nullptr, in, len,
                                                                                  address(&outlen));
    for (jlong block : blocks)
        Java_org_zarvik_stb_STBImage_nstbi_1image_1free(nullptr, nullptr, block);

    const jint olen = 1 + knob * 257;
    uint8_t *out = (uint8_t *)malloc(olen);
    int written = Java_org_zarvik_stb_STBImage_nstbi_1zlib_1decode_1buffer(nullptr, nullptr, address(out), olen, in, len);
    if (written > olen)
        abort();
    written = Java_org_zarvik_stb_STBImage_nstbi_1zlib_1decode_1noheader_1buffer(nullptr, nullptr, address(out), olen,
                                                                                in, len);
    if (written > olen)
        abort();
    free(out);
    free(copy);
    return 0;
}

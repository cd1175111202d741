// Ogg Vorbis in push mode: the input is fed in growing blocks, the way stb's documentation
// drives it, through the header and then frame by frame, with a flush half way; with libc's
// allocator or an allocation buffer, by the length's parity.
#include "vorbis_alloc.hpp"

using namespace fuzz;

static const int max_frames = 256;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (too_long_for_vorbis(size))
        return 0;
    VorbisAlloc alloc(size);
    const jint total = (jint)size;
    jint offset = 0, block = 1;
    int consumed = 0, error = 0;
    jlong f = 0;
    // Grow the block until the headers fit, as a streaming caller would.
    for (;;) {
        if (block > total)
            block = total;
        f = Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1open_1pushdata__JIJJJ(nullptr, nullptr, address(data), block,
                                                                             address(&consumed), address(&error),
                                                                             alloc.argument());
        if (f || error != VORBIS_need_more_data || block == total)
            break;
        block *= 2;
    }
    if (!f)
        return 0;
    offset = consumed;
    volatile float sum = 0;
    jint want = 256;
    for (int frame = 0; frame < max_frames && offset < total; frame++) {
        jint available = total - offset < want ? total - offset : want;
        int channels = 0, samples = 0;
        float **output = nullptr;
        int used = Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1decode_1frame_1pushdata__JJIJJJ(
            nullptr, nullptr, f, address(data + offset), available, address(&channels), address(&output),
            address(&samples));
        if (used == 0 && samples == 0) {
            if (available == total - offset)
                break; // no more data will come
            want *= 2; // stb needs a whole page
            continue;
        }
        offset += used;
        for (int c = 0; c < channels && samples > 0; c++)
            sum += output[c][samples - 1];
        if (frame == max_frames / 2)
            Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1flush_1pushdata(nullptr, nullptr, f);
    }
    Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1close(nullptr, nullptr, f);
    return 0;
}

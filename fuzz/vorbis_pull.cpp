// Ogg Vorbis in pull mode from memory: open (with libc's allocator or an allocation buffer, by
// the length's parity), info, comments, length, frames, samples and seeks.
#include "vorbis_alloc.hpp"

using namespace fuzz;

// Bounds the decoding loop only; the seeks and sample reads after it run regardless.
static const int max_frames = 64;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The limit of 1 MiB also keeps the cast of size to jint below exact.
    if (too_long_for_vorbis(size))
        return 0;
    // Declared before the decoder is opened and destroyed on return, so the allocation buffer
    // outlives every use of f.
    VorbisAlloc alloc(size);

    int error = 0;
    jlong f = Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1open_1memory__JIJJ(
        nullptr, nullptr, address(data), (jint)size, address(&error), alloc.argument());
    if (f) {
        stb_vorbis_info info;
        stb_vorbis_comment comment;
        Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1info(nullptr, nullptr, f, address(&info));
        Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1comment(nullptr, nullptr, f, address(&comment));
        volatile size_t sum = 0;
        // The strings belong to the decoder and are valid only until it is closed. strlen runs to
        // each terminator, and the volatile sum keeps those reads.
        for (int i = 0; i < comment.comment_list_length; i++)
            sum += strlen(comment.comment_list[i]);
        sum += strlen(comment.vendor);

        unsigned length = (unsigned)Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1stream_1length_1in_1samples(nullptr,
                                                                                                         nullptr, f);
        for (int frame = 0; frame < max_frames; frame++) {
            int channels = 0;
            float **output = nullptr;
            // output is set to the decoder's own channel buffers, so nothing here frees them and
            // they are read before the next decoding call.
            int samples = Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1frame_1float__JJJ(
                nullptr, nullptr, f, address(&channels), address(&output));
            if (samples == 0)
                break;
            // samples is not 0 here, so samples - 1 is a valid index; the last sample touches the
            // far end of each channel.
            for (int c = 0; c < channels; c++)
                sum += (size_t)output[c][samples - 1];
        }
        // Halving while still unsigned keeps the position non-negative as a jint, even for a
        // length near 2^32. A length of 0, stb's answer when it is unknown, seeks to the start.
        Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1seek(nullptr, nullptr, f, (jint)(length / 2));
        short pcm[2 * 1024];
        // The last argument counts shorts, not sample frames: 2048 shorts hold 1024 stereo frames.
        // The mono read after the rewind needs 1024 and reuses the first half of pcm.
        Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1samples_1short_1interleaved__JIJI(nullptr, nullptr, f, 2,
                                                                                         address(pcm), 2 * 1024);
        Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1seek_1start(nullptr, nullptr, f);
        Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1samples_1short_1interleaved__JIJI(nullptr, nullptr, f, 1,
                                                                                         address(pcm), 1024);
        // Must come before alloc goes out of scope, since the decoder may live in its buffer.
        Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1close(nullptr, nullptr, f);
    }
    return 0;
}

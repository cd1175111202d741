// What the Ogg Vorbis targets share: stb_vorbis's declarations, the input size they take, and the
// allocator choice by the length's parity (an allocation buffer for an even length, libc's
// allocator for an odd one), so that both of stb's allocation paths see every input.
#ifndef ZARVIK_FUZZ_VORBIS_ALLOC_HPP
#define ZARVIK_FUZZ_VORBIS_ALLOC_HPP

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "natives.hpp"

namespace fuzz {

// Longer inputs only take longer; they reach nothing a shorter one does not.
inline bool too_long_for_vorbis(size_t size) { return size > (1u << 20); }

class VorbisAlloc {
public:
    explicit VorbisAlloc(size_t size) : use_buffer_(size % 2 == 0), alloc_{nullptr, buffer_bytes}
    {
        if (use_buffer_)
            alloc_.alloc_buffer = (char *)malloc(buffer_bytes);
    }
    ~VorbisAlloc() { free(alloc_.alloc_buffer); }
    VorbisAlloc(const VorbisAlloc &) = delete;
    VorbisAlloc &operator=(const VorbisAlloc &) = delete;

    // The natives' alloc argument: the buffer's record, or 0 for libc's allocator.
    jlong argument() const { return use_buffer_ ? address(&alloc_) : 0; }

private:
    static const int buffer_bytes = 480000;
    const bool use_buffer_;
    stb_vorbis_alloc alloc_;
};

} // namespace fuzz

#endif

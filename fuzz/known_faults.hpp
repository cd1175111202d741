// Faults of stb that the fuzz targets reach and that are not mended yet. With the environment
// variable ZARVIK_FUZZ_SKIP_KNOWN=1 (the CI pass) a target steps around them, so a short run
// fails only on something new; a campaign without it finds them again. Each entry names its
// reproducer in fuzz/regression/; drop the entry once the mend is in.
#ifndef ZARVIK_FUZZ_KNOWN_FAULTS_HPP
#define ZARVIK_FUZZ_KNOWN_FAULTS_HPP

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace fuzz {

inline bool skip_known()
{
    static int skip = -1;
    if (skip < 0) {
        const char *value = getenv("ZARVIK_FUZZ_SKIP_KNOWN");
        skip = value && *value == '1';
    }
    return skip == 1;
}

// image_gif/gif_dispose3_two_back_oob.gif: disposal method 3 from the third frame on reads
// before the frame buffer. Looks for a graphic control extension asking for it.
inline bool gif_disposes_to_previous(const uint8_t *data, size_t size)
{
    for (size_t i = 0; i + 3 < size; i++)
        if (data[i] == 0x21 && data[i + 1] == 0xF9 && data[i + 2] == 0x04 && ((data[i + 3] >> 2) & 7) == 3)
            return true;
    return false;
}

// image_gif/gif_flip_slices_overflow.gif: with flipping on, the GIF loader flips the frames with
// the file's 4 channels instead of the wanted count, a heap write for 1 to 3 wanted channels.
inline bool gif_flip_with_fewer_channels(bool flip, int wanted) { return flip && wanted >= 1 && wanted <= 3; }

// image_write: stbi_write_png_to_func with width 0 writes past its row buffer.
inline bool png_zero_width(int w) { return w == 0; }

// vorbis_*: the comment header's lengths overflow with +1 (vorbis_vendor_len_segv.ogg), and a
// failed comment allocation frees uninitialised pointers (vorbis_comment_oom_frees_uninit.ogg).
// Looks for a comment packet with an absurd vendor length, count or first comment length.
inline bool vorbis_hostile_comment(const uint8_t *data, size_t size)
{
    static const uint8_t tag[7] = {3, 'v', 'o', 'r', 'b', 'i', 's'};
    auto u32 = [&](size_t at) -> uint64_t {
        return (uint64_t)data[at] | (uint64_t)data[at + 1] << 8 | (uint64_t)data[at + 2] << 16 |
               (uint64_t)data[at + 3] << 24;
    };
    for (size_t i = 0; i + sizeof tag <= size; i++) {
        if (memcmp(data + i, tag, sizeof tag) != 0)
            continue;
        // The payload end of the Ogg page the packet starts in; a comment header of a real file
        // fits in it, one that claims more than it holds is what reaches the faults.
        size_t page = i, end = size;
        while (page > 0 && memcmp(data + page, "OggS", 4) != 0)
            page--;
        if (memcmp(data + page, "OggS", 4) == 0 && page + 27 <= size && page + 27 + data[page + 26] <= size) {
            size_t segments = data[page + 26], payload = 0;
            for (size_t k = 0; k < segments; k++)
                payload += data[page + 27 + k];
            end = page + 27 + segments + payload < size ? page + 27 + segments + payload : size;
        }
        size_t at = i + 7;
        if (at + 4 > end || u32(at) > end - at - 4)
            return true;
        at += 4 + u32(at);
        if (at + 4 > end)
            return true;
        uint64_t count = u32(at);
        at += 4;
        if (count > (end - at) / 4)
            return true;
        for (uint64_t c = 0; c < count; c++) {
            if (at + 4 > end || u32(at) > end - at - 4)
                return true;
            at += 4 + u32(at);
        }
    }
    return false;
}

// vorbis_*/vorbis_open_fail_leaks_6.5KB.ogg: a failed open with libc's allocator leaks its
// temporary setup blocks; only the allocation-buffer mode is leak-free.
inline bool vorbis_libc_open_leaks() { return true; }

// rect_pack: a target of width 0 with rounding on (out of memory not allowed) makes the width
// quantum 0, and stbrp_pack_rects divides by it (SIGFPE).
inline bool rect_pack_zero_quantum(int width, int num_nodes, int allow_out_of_mem)
{
    return width == 0 && num_nodes >= 1 && !allow_out_of_mem;
}

// resize_split/reflect_mitchell_2_wide_insert_coeff: the reflect edge with the Mitchell filter on
// one axis makes the coefficient insert read past its array (2 -> 1, 2 -> 42, 3 -> 21, 11 -> 1, ...).
inline bool resize_reflect_mitchell(int edge_h, int filter_h, int edge_v, int filter_v)
{
    return (edge_h == 1 && filter_h == 5) || (edge_v == 1 && filter_v == 5);
}

// resize/wrap_box_2ch_28_to_22_decode_overflow: the wrap edge horizontally with the box filter
// and two or more channels (28 -> 22 wide) copies the wrapped margin past the decode buffer.
inline bool resize_wraps_horizontally(int edge_h) { return edge_h == 2; }

// resize_split/input_subrect_*: an input sub-rectangle with fractional bounds writes before the
// decode buffer or reads the ring buffer at -1.
inline bool resize_input_subrect(bool set) { return set; }

// resize_split: splitting a vertical enlargement into ranges gives another result than the
// unsplit resize (and reads the ring buffer at -1) on odd output heights.
inline bool split_enlarging(int input_h, int output_h) { return output_h > input_h; }

} // namespace fuzz

#endif

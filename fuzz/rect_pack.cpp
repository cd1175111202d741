// The skyline packer: target size, node count, heuristic and out-of-memory mode from the first
// bytes, then rectangles two bytes each. Checks that packed rectangles lie inside the target and
// do not overlap.
#include <stb_rect_pack.h>

#include "natives.hpp"

using namespace fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input input(data, size);
    const int width = input.range(0, 300), height = input.range(0, 300);
    const int num_nodes = input.range(-1, 320);
    const int heuristic = input.range(0, 2);
    const int allow_out_of_mem = input.byte() & 1;
    // An odd last byte is dropped: 7 bytes left make 3 rectangles.
    const int count = (int)(input.rest_size() / 2);
    stbrp_rect *rects = (stbrp_rect *)malloc(sizeof(stbrp_rect) * (count ? count : 1));
    for (int i = 0; i < count; i++) {
        // Clears the fields the packer fills in, so the checks below never read indeterminate
        // values.
        rects[i] = stbrp_rect{};
        rects[i].id = i;
        rects[i].w = input.byte() % 80;
        rects[i].h = input.byte() % 80;
    }
    stbrp_context context;
    // The context keeps pointers into this array, so it must stay allocated until packing is done.
    stbrp_node *nodes = (stbrp_node *)malloc(sizeof(stbrp_node) * (num_nodes > 0 ? num_nodes : 1));
    // Must come before the two setup calls, because initialising the target resets the heuristic
    // and the out-of-memory mode to their defaults.
    Java_org_zarvik_stb_STBRectPack_nstbrp_1init_1target(nullptr, nullptr, address(&context), width, height,
                                                         address(nodes), num_nodes);
    Java_org_zarvik_stb_STBRectPack_nstbrp_1setup_1heuristic(nullptr, nullptr, address(&context), heuristic);
    Java_org_zarvik_stb_STBRectPack_nstbrp_1setup_1allow_1out_1of_1mem(nullptr, nullptr, address(&context),
                                                                       allow_out_of_mem);
    Java_org_zarvik_stb_STBRectPack_nstbrp_1pack_1rects(nullptr, nullptr, address(&context), address(rects), count);
    for (int i = 0; i < count; i++) {
        const stbrp_rect &a = rects[i];
        // Only placed rectangles with an area are checked; an empty one covers nothing and cannot
        // overlap.
        if (!a.was_packed || a.w == 0 || a.h == 0)
            continue;
        if (a.x < 0 || a.y < 0 || a.x + a.w > width || a.y + a.h > height)
            abort();
        // Comparing with earlier rectangles only tests each pair once. The comparisons are strict,
        // so shared edges are allowed: with b.x 0, b.w 10 and a.x 10, the test 10 < 10 fails and
        // the pair passes.
        for (int j = 0; j < i; j++) {
            const stbrp_rect &b = rects[j];
            if (b.was_packed && b.w && b.h && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
                b.y < a.y + a.h)
                abort();
        }
    }
    free(nodes);
    free(rects);
    return 0;
}

// STBRectPack: skyline rectangle packing (stb_rect_pack).
#include <jni.h>
#include <stb_rect_pack.h>

#include "frame.hpp"
#include "org_zarvik_stb_STBRectPack.h" // generated from the Java declarations: a native that differs does not compile

using frame::Address;

namespace {

// stb_rect_pack needs at least one node: it links the pool from its first node
// and rounds widths to the target width divided by the node count. A context
// set up with fewer gets stb's skyline over the whole target and an empty pool,
// so every rectangle of non-zero size finds no node and is reported unpacked;
// the caller's node array is never touched. stb links its own sentinel as the
// one node here and then overwrites it as the sentinel, and allowing out of
// memory keeps the width quantum at 1 whatever the target width.
void init_target_without_nodes(stbrp_context *context, int width, int height)
{
    stbrp_init_target(context, width, height, &context->extra[1], 1);
    stbrp_setup_allow_out_of_mem(context, 1);
    context->free_head = nullptr;
    context->num_nodes = 0;
}

// Turning the rounding back on divides the width by the node count; a context
// without nodes keeps its quantum of 1 instead.
void setup_allow_out_of_mem(stbrp_context *context, int allow_out_of_mem)
{
    if (allow_out_of_mem || context->num_nodes >= 1)
        stbrp_setup_allow_out_of_mem(context, allow_out_of_mem);
}

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBRectPack_nstbrp_1init_1target(JNIEnv *, jclass, jlong context,
                                                                           jint width, jint height, jlong nodes,
                                                                           jint num_nodes)
{
    num_nodes >= 1 ? stbrp_init_target(Address(context), width, height, Address(nodes), num_nodes)
                   : init_target_without_nodes(Address(context), width, height);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBRectPack_nstbrp_1setup_1allow_1out_1of_1mem(JNIEnv *, jclass,
                                                                                         jlong context,
                                                                                         jint allow_out_of_mem)
{
    setup_allow_out_of_mem(Address(context), allow_out_of_mem);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBRectPack_nstbrp_1setup_1heuristic(JNIEnv *, jclass, jlong context,
                                                                               jint heuristic)
{
    stbrp_setup_heuristic(Address(context), heuristic);
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBRectPack_nstbrp_1pack_1rects(JNIEnv *, jclass, jlong context,
                                                                          jlong rects, jint num_rects)
{
    return stbrp_pack_rects(Address(context), Address(rects), num_rects);
}

} // extern "C"

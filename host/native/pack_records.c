/* Layouts of the rectangle packer's and the font atlas's records, as the C compiler lays
 * them out from stb's headers: each as its size followed by the offsets of its fields in
 * declaration order. */
#include <jni.h>
#include <stddef.h>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

/* Answers a record number with an int array describing one C struct, so Java can address fields
   without hard-coding a platform's padding. The numbers count up from 0 in the order listed here,
   and callers pass them as plain ints, so inserting or reordering an entry changes what existing
   numbers mean. Each case of the switch fills a local array, size first, and hands it to one
   helper that copies it into a Java array. Slot positions are part of the contract too, since the
   result carries no names. */
enum {
    RECORD_RECT,
    RECORD_NODE,
    RECORD_CONTEXT,
    RECORD_PACK_CONTEXT,
    RECORD_PACKEDCHAR,
    RECORD_BAKEDCHAR,
    RECORD_ALIGNED_QUAD,
    RECORD_PACK_RANGE,
};

#define AT(type, field) (jint) offsetof(type, field)

/* Copies the values into a new Java array, so callers may pass a local array that vanishes on
   return. */
static jintArray ints(JNIEnv *env, const jint *values, jsize count)
{
    /* Null here means the JVM could not allocate; an OutOfMemoryError is then pending and the null
       is passed on. */
    jintArray result = (*env)->NewIntArray(env, count);
    if (result)
        (*env)->SetIntArrayRegion(env, result, 0, count, values);
    return result;
}

JNIEXPORT jintArray JNICALL Java_org_zarvik_stb_host_PackRecords_layout(JNIEnv *env, jclass cls, jint record)
{
    (void)cls;
    switch (record) {
    case RECORD_RECT: {
        /* Where all six fields are 4-byte ints, this yields 24, 0, 4, 8, 12, 16, 20. */
        const jint v[] = {sizeof(stbrp_rect), AT(stbrp_rect, id), AT(stbrp_rect, w), AT(stbrp_rect, h),
                          AT(stbrp_rect, x), AT(stbrp_rect, y), AT(stbrp_rect, was_packed)};
        /* The count is taken from the initializer, so adding a field needs no second edit. */
        return ints(env, v, sizeof v / sizeof v[0]);
    }
    case RECORD_NODE: {
        /* The pointer makes this layout depend on the target: with 8-byte pointers and 4-byte
           coordinates it is 16, 0, 4, 8. */
        const jint v[] = {sizeof(stbrp_node), AT(stbrp_node, x), AT(stbrp_node, y), AT(stbrp_node, next)};
        return ints(env, v, sizeof v / sizeof v[0]);
    }
    case RECORD_CONTEXT: {
        /* The last field is an array of nodes embedded in the context, so its offset marks the
           first element; later ones follow at the node record's size. */
        const jint v[] = {sizeof(stbrp_context), AT(stbrp_context, width), AT(stbrp_context, height),
                          AT(stbrp_context, align), AT(stbrp_context, init_mode), AT(stbrp_context, heuristic),
                          AT(stbrp_context, num_nodes), AT(stbrp_context, active_head),
                          AT(stbrp_context, free_head), AT(stbrp_context, extra)};
        return ints(env, v, sizeof v / sizeof v[0]);
    }
    case RECORD_PACK_CONTEXT: {
        const jint v[] = {sizeof(stbtt_pack_context), AT(stbtt_pack_context, user_allocator_context),
                          AT(stbtt_pack_context, pack_info), AT(stbtt_pack_context, width),
                          AT(stbtt_pack_context, height), AT(stbtt_pack_context, stride_in_bytes),
                          AT(stbtt_pack_context, padding), AT(stbtt_pack_context, skip_missing),
                          AT(stbtt_pack_context, h_oversample), AT(stbtt_pack_context, v_oversample),
                          AT(stbtt_pack_context, pixels), AT(stbtt_pack_context, nodes)};
        return ints(env, v, sizeof v / sizeof v[0]);
    }
    case RECORD_PACKEDCHAR: {
        /* Four 2-byte box corners come before five floats, giving offsets 0, 2, 4, 6, then 8 to 24
           in steps of 4, and size 28. */
        const jint v[] = {sizeof(stbtt_packedchar), AT(stbtt_packedchar, x0), AT(stbtt_packedchar, y0),
                          AT(stbtt_packedchar, x1), AT(stbtt_packedchar, y1), AT(stbtt_packedchar, xoff),
                          AT(stbtt_packedchar, yoff), AT(stbtt_packedchar, xadvance),
                          AT(stbtt_packedchar, xoff2), AT(stbtt_packedchar, yoff2)};
        return ints(env, v, sizeof v / sizeof v[0]);
    }
    case RECORD_BAKEDCHAR: {
        /* Shares its first seven offsets with the packed record but is 20 bytes long, so the two
           arrays need different strides. */
        const jint v[] = {sizeof(stbtt_bakedchar), AT(stbtt_bakedchar, x0), AT(stbtt_bakedchar, y0),
                          AT(stbtt_bakedchar, x1), AT(stbtt_bakedchar, y1), AT(stbtt_bakedchar, xoff),
                          AT(stbtt_bakedchar, yoff), AT(stbtt_bakedchar, xadvance)};
        return ints(env, v, sizeof v / sizeof v[0]);
    }
    case RECORD_ALIGNED_QUAD: {
        const jint v[] = {sizeof(stbtt_aligned_quad), AT(stbtt_aligned_quad, x0), AT(stbtt_aligned_quad, y0),
                          AT(stbtt_aligned_quad, s0), AT(stbtt_aligned_quad, t0), AT(stbtt_aligned_quad, x1),
                          AT(stbtt_aligned_quad, y1), AT(stbtt_aligned_quad, s1), AT(stbtt_aligned_quad, t1)};
        return ints(env, v, sizeof v / sizeof v[0]);
    }
    case RECORD_PACK_RANGE: {
        /* With 8-byte pointers, padding follows num_chars: it sits at 16 and the next pointer at
           24. */
        const jint v[] = {sizeof(stbtt_pack_range), AT(stbtt_pack_range, font_size),
                          AT(stbtt_pack_range, first_unicode_codepoint_in_range),
                          AT(stbtt_pack_range, array_of_unicode_codepoints), AT(stbtt_pack_range, num_chars),
                          AT(stbtt_pack_range, chardata_for_range), AT(stbtt_pack_range, h_oversample),
                          AT(stbtt_pack_range, v_oversample)};
        return ints(env, v, sizeof v / sizeof v[0]);
    }
    /* An unknown number gives null with no exception pending, unlike a failed allocation. */
    default:
        return NULL;
    }
}

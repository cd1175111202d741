/* The layout of stb_image_resize2's STBIR_RESIZE record, as stb's header declares it, for Java
 * code that reads the record's fields. */
#include <jni.h>
#include <stddef.h>
#include <string.h>

#include <stb_image_resize2.h>

/* Looks up struct offsets by field name in a constant table, and reports the struct's total size
   separately. The macro makes the name string and the offset from the same token, so the two
   cannot disagree and a misspelt field fails to compile. */
#define FIELD(name) {#name, offsetof(STBIR_RESIZE, name)}

/* Only fields listed here can be found; one left out is reported as -1 even if the struct has it. */
static const struct {
    const char *name;
    size_t offset;
} fields[] = {
    FIELD(user_data),
    FIELD(input_pixels),
    FIELD(input_w),
    FIELD(input_h),
    FIELD(input_s0),
    FIELD(input_t0),
    FIELD(input_s1),
    FIELD(input_t1),
    FIELD(input_cb),
    FIELD(output_pixels),
    FIELD(output_w),
    FIELD(output_h),
    FIELD(output_subx),
    FIELD(output_suby),
    FIELD(output_subw),
    FIELD(output_subh),
    FIELD(output_cb),
    FIELD(input_stride_in_bytes),
    FIELD(output_stride_in_bytes),
    FIELD(splits),
    FIELD(fast_alpha),
    FIELD(needs_rebuild),
    FIELD(called_alloc),
    FIELD(input_pixel_layout_public),
    FIELD(output_pixel_layout_public),
    FIELD(input_data_type),
    FIELD(output_data_type),
    FIELD(horizontal_filter),
    FIELD(vertical_filter),
    FIELD(horizontal_edge),
    FIELD(vertical_edge),
    FIELD(horizontal_filter_kernel),
    FIELD(horizontal_filter_support),
    FIELD(vertical_filter_kernel),
    FIELD(vertical_filter_support),
    FIELD(samplers),
};

JNIEXPORT jint JNICALL Java_org_zarvik_stb_host_ResizeRecord_size(JNIEnv *env, jclass cls)
{
    (void)env, (void)cls;
    return (jint)sizeof(STBIR_RESIZE);
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_host_ResizeRecord_offsetOf(JNIEnv *env, jclass cls, jstring field)
{
    (void)cls;
    /* The converted characters belong to this call until released below. On failure nothing needs
       releasing, and an exception is pending beside the -1. */
    const char *name = (*env)->GetStringUTFChars(env, field, NULL);
    if (!name)
        return -1;
    jint offset = -1;
    for (size_t i = 0; i < sizeof fields / sizeof fields[0]; i++) {
        /* Names must match exactly, including case. */
        if (strcmp(fields[i].name, name) == 0) {
            offset = (jint)fields[i].offset;
            break;
        }
    }
    (*env)->ReleaseStringUTFChars(env, field, name);
    /* Zero is a valid offset, so callers must test for -1. */
    return offset;
}

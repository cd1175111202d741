/* Test fixture: stb_image_resize2 as the library built it before the mends whose resizes the tests
 * compare (every other patch applied, the library's configuration), so that tests can show every
 * other resize unchanged by them, byte for byte. All of stb is static here. */
#include <jni.h>
#include <stdint.h>

#define STB_IMAGE_RESIZE_STATIC
#define STBIR_ASSERT(condition) ((void)0)
#define STBIR_NO_AVX
#define STBIR_NO_AVX2
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include ZARVIK_REFERENCE_STB_IMAGE_RESIZE

#include "org_zarvik_stb_test_fixture_ReferenceStbImageResize.h" /* generated from the Java declarations */

#define ADDRESS(value) ((void *)(intptr_t)(value))

JNIEXPORT jint JNICALL Java_org_zarvik_stb_test_fixture_ReferenceStbImageResize_resize(JNIEnv *env, jclass cls,
    jlong in, jint inWidth, jint inHeight, jint inStride, jlong out, jint outWidth, jint outHeight, jint outStride,
    jint layout, jint type, jint edgeH, jint edgeV, jint filterH, jint filterV, jdouble s0, jdouble t0, jdouble s1,
    jdouble t1, jint splits)
{
    (void)env; (void)cls;
    STBIR_RESIZE resize;
    stbir_resize_init(&resize, ADDRESS(in), inWidth, inHeight, inStride, ADDRESS(out), outWidth, outHeight, outStride,
                      (stbir_pixel_layout)layout, (stbir_datatype)type);
    stbir_set_edgemodes(&resize, (stbir_edge)edgeH, (stbir_edge)edgeV);
    stbir_set_filters(&resize, (stbir_filter)filterH, (stbir_filter)filterV);
    if (!stbir_set_input_subrect(&resize, s0, t0, s1, t1))
        return 0;
    int built = stbir_build_samplers_with_splits(&resize, splits);
    int done = built > 0;
    for (int split = 0; split < built; split++)
        done &= stbir_resize_extended_split(&resize, split, 1);
    stbir_free_samplers(&resize);
    return done;
}

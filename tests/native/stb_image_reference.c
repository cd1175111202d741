/* Test fixture: stb_image as the library built it before its speed-up patches (every other patch
 * applied, the library's configuration), so that tests can compare the library's decodes with it
 * byte for byte. All of stb is static here, beside the library's own build. */
#include <jni.h>
#include <stdint.h>
#include <stdlib.h>

#define STB_IMAGE_STATIC
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS (1 << 24)
#define STBI_ASSERT(condition) ((void)0)
#if defined(__aarch64__)
#define STBI_NEON
#endif
#define STB_IMAGE_IMPLEMENTATION
#include ZARVIK_REFERENCE_STB_IMAGE

#include "org_zarvik_stb_test_fixture_ReferenceStbImage.h" /* generated from the Java declarations */

#define ADDRESS(value) ((void *)(intptr_t)(value))

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_test_fixture_ReferenceStbImage_load(JNIEnv *env, jclass cls, jlong data,
    jint length, jlong xyc, jint channels, jint bits)
{
    (void)env; (void)cls;
    int *out = ADDRESS(xyc);
    const stbi_uc *in = ADDRESS(data);
    if (bits == 16)
        return (jlong)(intptr_t)stbi_load_16_from_memory(in, length, out, out + 1, out + 2, channels);
    if (bits == 32)
        return (jlong)(intptr_t)stbi_loadf_from_memory(in, length, out, out + 1, out + 2, channels);
    return (jlong)(intptr_t)stbi_load_from_memory(in, length, out, out + 1, out + 2, channels);
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_test_fixture_ReferenceStbImage_zlibDecodeMalloc(JNIEnv *env, jclass cls,
    jlong data, jint length, jlong outlen, jboolean header)
{
    (void)env; (void)cls;
    return (jlong)(intptr_t)(header ? stbi_zlib_decode_malloc(ADDRESS(data), length, ADDRESS(outlen))
                                    : stbi_zlib_decode_noheader_malloc(ADDRESS(data), length, ADDRESS(outlen)));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_test_fixture_ReferenceStbImage_zlibDecodeBuffer(JNIEnv *env, jclass cls,
    jlong out, jint capacity, jlong data, jint length, jboolean header)
{
    (void)env; (void)cls;
    return header ? stbi_zlib_decode_buffer(ADDRESS(out), capacity, ADDRESS(data), length)
                  : stbi_zlib_decode_noheader_buffer(ADDRESS(out), capacity, ADDRESS(data), length);
}

JNIEXPORT jstring JNICALL Java_org_zarvik_stb_test_fixture_ReferenceStbImage_failureReason(JNIEnv *env, jclass cls)
{
    (void)cls;
    const char *reason = stbi_failure_reason();
    return reason ? (*env)->NewStringUTF(env, reason) : NULL;
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_test_fixture_ReferenceStbImage_free(JNIEnv *env, jclass cls, jlong block)
{
    (void)env; (void)cls;
    stbi_image_free(ADDRESS(block));
}

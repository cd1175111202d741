/* The API's PNG writer: stb_image_write's PNG encoder compiled a second time, into the host support,
 * with libdeflate as its zlib compressor (stb's STBIW_ZLIB_COMPRESS hook) and the compression level
 * and forced filter of each call. The library's own STBImageWrite natives keep stb's compressor.
 * Memory comes from libc, like the write sink's. */
#include <jni.h>
#include <limits.h>
#include <stdint.h>
#include <stdlib.h>

#include <libdeflate.h>

#include "org_zarvik_stb_api_image_PngEncoder.h" /* generated from the Java declarations */

/* The call's options, set by the one JNI call around its encode on the same thread. */
static _Thread_local int call_level;
static _Thread_local int call_filter;

/* stb's compressor hook: a zlib stream from libdeflate at the call's level (stb's quality, its
 * process-wide level, is not used); null when memory runs out. */
static unsigned char *compress_for_call(unsigned char *data, int length, int *out_length, int quality)
{
    (void)quality;
    struct libdeflate_compressor *compressor = libdeflate_alloc_compressor(call_level);
    if (!compressor)
        return NULL;
    size_t bound = libdeflate_zlib_compress_bound(compressor, (size_t)length);
    unsigned char *out = bound <= INT_MAX ? malloc(bound) : NULL;
    size_t written = out ? libdeflate_zlib_compress(compressor, data, (size_t)length, out, bound) : 0;
    libdeflate_free_compressor(compressor);
    if (written == 0) {
        free(out);
        return NULL;
    }
    *out_length = (int)written;
    return out;
}

#define STBIW_ZLIB_COMPRESS compress_for_call
#define STBIW_PNG_FORCE_FILTER call_filter
#define STBIW_ASSERT(condition) ((void)0)
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
/* only the PNG writer of this static copy is used (the checks run at the end of the unit) */
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-variable"
#include <stb_image_write.h>

JNIEXPORT jint JNICALL Java_org_zarvik_stb_api_image_PngEncoder_write(JNIEnv *env, jclass cls, jlong function,
                                                                      jlong context, jint width, jint height,
                                                                      jint channels, jlong pixels, jint stride,
                                                                      jint level, jint filter)
{
    (void)env, (void)cls;
    call_level = level;
    call_filter = filter;
    return stbi_write_png_to_func((stbi_write_func *)(uintptr_t)function, (void *)(uintptr_t)context, width,
                                  height, channels, (const void *)(uintptr_t)pixels, stride);
}

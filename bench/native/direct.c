/* Benchmark-only: the same stb units as libzarvik_stb.so, called directly from C in loops, so
 * that the cost of going through the JVM can be measured against the bare function in the same
 * process. Each function returns the elapsed nanoseconds of `count` calls. */
#include <jni.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>

#include "allocator.h"
#include "org_zarvik_stb_bench_Direct.h" /* generated from the Java declarations */

#define STB_VORBIS_HEADER_ONLY
#include <stb_dxt.h>
#include <stb_easy_font.h>
#include <stb_image.h>
#include <stb_perlin.h>
#include <stb_rect_pack.h>
#include <stb_truetype.h>
#include <stb_vorbis.h>

#define ADDRESS(value) ((void *)(uintptr_t)(value))

/* The benchmark results are stored in these volatile variables so that the compiler has to treat
   them as used and cannot drop the loops that compute them. */
static volatile float float_sink;
static volatile int int_sink;

static int64_t now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

/* This library's own copy of the allocator table, pointed at libc. */
JNIEXPORT void JNICALL Java_org_zarvik_stb_bench_Direct_useLibcAllocator(JNIEnv *env, jclass cls)
{
    (void)env, (void)cls;
    /* All three entries are switched together, since a block must be resized and freed by the same
       allocator family that provided it. */
    org_zarvik_malloc = malloc;
    org_zarvik_realloc = realloc;
    org_zarvik_free = free;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_bench_Direct_perlinNoise3(JNIEnv *env, jclass cls, jint count)
{
    (void)env, (void)cls;
    float sum = 0;
    int64_t start = now();
    /* x moves in steps of 0.01 so that the calls do not repeat one input; at i 250 it is 2.5. The
       three zeros select no special wrapping of the noise lattice. */
    for (int i = 0; i < count; i++)
        sum += stb_perlin_noise3(i * 0.01f, 0.5f, 0.25f, 0, 0, 0);
    int64_t elapsed = now() - start;
    float_sink = sum;
    return elapsed;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_bench_Direct_easyFontWidth(JNIEnv *env, jclass cls, jlong text, jint count)
{
    (void)env, (void)cls;
    int sum = 0;
    int64_t start = now();
    for (int i = 0; i < count; i++)
        sum += stb_easy_font_width(ADDRESS(text));
    int64_t elapsed = now() - start;
    /* Stored after the clock has been read, so the volatile write is not part of the measured
       time. */
    int_sink = sum;
    return elapsed;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_bench_Direct_compressDxtBlock(JNIEnv *env, jclass cls, jlong dest,
                                                                          jlong src, jint mode, jint count)
{
    (void)env, (void)cls;
    int64_t start = now();
    /* The same block is compressed again each time into the same place. With alpha 0 the input is
       16 RGBA pixels, 64 bytes, and the output is 8 bytes. */
    for (int i = 0; i < count; i++)
        stb_compress_dxt_block(ADDRESS(dest), ADDRESS(src), 0, mode);
    return now() - start;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_bench_Direct_loadFromMemory(JNIEnv *env, jclass cls, jlong data,
                                                                        jint length, jint count)
{
    (void)env, (void)cls;
    int x, y, n, failures = 0;
    int64_t start = now();
    for (int i = 0; i < count; i++) {
        /* The last argument 0 keeps the image's own channel count, so no conversion is added to
           the decoding. */
        stbi_uc *pixels = stbi_load_from_memory(ADDRESS(data), length, &x, &y, &n, 0);
        /* Failures are counted instead of ending the loop, and one is enough to turn the result
           into -1. Freeing after a failure passes null, which stb_image accepts. */
        failures += pixels == NULL;
        stbi_image_free(pixels);
    }
    int64_t elapsed = now() - start;
    return failures ? -1 : elapsed;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_bench_Direct_codepointHMetrics(JNIEnv *env, jclass cls, jlong font,
                                                                           jint count)
{
    (void)env, (void)cls;
    /* The font is prepared once, outside the timed part. The struct keeps a pointer into the font
       data, so that block must stay in place during the loop. */
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ADDRESS(font), stbtt_GetFontOffsetForIndex(ADDRESS(font), 0)))
        return -1;
    int advance, bearing, sum = 0;
    int64_t start = now();
    for (int i = 0; i < count; i++) {
        /* Cycles through A to Z, so the lookups are spread over 26 characters: i 27 asks for B. */
        stbtt_GetCodepointHMetrics(&info, 'A' + i % 26, &advance, &bearing);
        sum += advance;
    }
    int64_t elapsed = now() - start;
    int_sink = sum;
    return elapsed;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_bench_Direct_zlibDecode(JNIEnv *env, jclass cls, jlong data, jint length,
                                                                    jint count)
{
    (void)env, (void)cls;
    int size, failures = 0;
    int64_t start = now();
    for (int i = 0; i < count; i++) {
        /* stb_image allocates the output and enlarges it as it goes, since it is not told the
           final size. That growth is included in the time. */
        char *out = stbi_zlib_decode_malloc(ADDRESS(data), length, &size);
        failures += out == NULL;
        stbi_image_free(out);
    }
    int64_t elapsed = now() - start;
    return failures ? -1 : elapsed;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_bench_Direct_vorbisDecode(JNIEnv *env, jclass cls, jlong data, jint length,
                                                                      jint count)
{
    (void)env, (void)cls;
    int channels, rate, failures = 0;
    int64_t start = now();
    for (int i = 0; i < count; i++) {
        /* Reset in each round because a failed decode may not store a pointer; the free below then
           gets null and not the block released in the previous round. */
        short *samples = NULL;
        /* A negative result is an error code, and 0 means that no samples were decoded; both count
           as a failure. */
        failures += stb_vorbis_decode_memory(ADDRESS(data), length, &channels, &rate, &samples) <= 0;
        free(samples);
    }
    int64_t elapsed = now() - start;
    return failures ? -1 : elapsed;
}

/* A write function for the image writers that only counts the bytes it is handed. */
static void count_bytes(void *context, void *data, int size)
{
    (void)data;
    *(int64_t *)context += size;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_bench_Direct_countingWriteFunction(JNIEnv *env, jclass cls)
{
    (void)env, (void)cls;
    /* Hands the address of count_bytes to Java, which can pass it on as a native write callback.
       The context given along with it must point to an int64_t that the caller has set to its
       starting value, as the function only adds to it. */
    return (jlong)(uintptr_t)count_bytes;
}

/* Whole-stream Vorbis buffers come from libc's malloc. */
JNIEXPORT void JNICALL Java_org_zarvik_stb_bench_Direct_libcFree(JNIEnv *env, jclass cls, jlong block)
{
    (void)env, (void)cls;
    free(ADDRESS(block));
}

#include <stb_image_resize2.h>

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_bench_Direct_resizeSrgb(JNIEnv *env, jclass cls, jlong input, jint input_w,
                                                                    jint input_h, jlong output, jint output_w,
                                                                    jint output_h, jint layout, jint count)
{
    (void)env, (void)cls;
    int failures = 0;
    int64_t start = now();
    /* The two stride arguments of 0 mean tightly packed rows. The caller provides the output
       block, so no result buffer has to be freed here, and a null return marks a failed resize. */
    for (int i = 0; i < count; i++)
        failures += stbir_resize_uint8_srgb(ADDRESS(input), input_w, input_h, 0, ADDRESS(output), output_w, output_h,
                                            0, (stbir_pixel_layout)layout) == NULL;
    int64_t elapsed = now() - start;
    return failures ? -1 : elapsed;
}

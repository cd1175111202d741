/* Test fixture: callbacks for stb_image_resize2's extended pipeline, handed to Java as addresses: pixel
 * callbacks that read from and write to blocks the caller names, and filter kernels and supports.
 * Each callback counts its calls and keeps the user data and arguments of its last call. */
#include <jni.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <stb_image_resize2.h>

#include "org_zarvik_stb_test_fixture_ResizeCallbacks.h" /* generated from the Java declarations */

enum { CB_INPUT, CB_OUTPUT, CB_TENT, CB_BOX, CB_SUPPORT_ONE, CB_SUPPORT_ONE_OTHER, CB_COUNT };

static long calls[CB_COUNT];
static uintptr_t last_user[CB_COUNT];

/* Where the input callback reads and the output callback writes. */
static const unsigned char *source;
static int source_stride, source_pixel_bytes;
static unsigned char *target;
static int target_stride, target_pixel_bytes;

/* Arguments of the last input and output calls. */
static uintptr_t input_last_ptr;
static int input_last_x, input_last_y, input_last_count;
static int output_last_y, output_last_count;

static void record(int which, void *user)
{
    __atomic_add_fetch(&calls[which], 1, __ATOMIC_SEQ_CST);
    __atomic_store_n(&last_user[which], (uintptr_t)user, __ATOMIC_SEQ_CST);
}

/* Reads row y of the source block, from pixel x on; stb's own address for the row is ignored. */
static void const *source_input(void *optional_output, void const *input_ptr, int num_pixels, int x, int y,
                                void *context)
{
    (void)optional_output;
    record(CB_INPUT, context);
    input_last_ptr = (uintptr_t)input_ptr;
    input_last_x = x;
    input_last_y = y;
    input_last_count = num_pixels;
    return source + (size_t)y * (size_t)source_stride + (size_t)x * (size_t)source_pixel_bytes;
}

/* Copies finished pixels to row y of the target block. */
static void target_output(void const *output_ptr, int num_pixels, int y, void *context)
{
    record(CB_OUTPUT, context);
    output_last_y = y;
    output_last_count = num_pixels;
    memcpy(target + (size_t)y * (size_t)target_stride, output_ptr, (size_t)num_pixels * (size_t)target_pixel_bytes);
}

/* The tent: 1 - |x| within one pixel. */
static float tent_kernel(float x, float scale, void *user_data)
{
    (void)scale;
    record(CB_TENT, user_data);
    x = fabsf(x);
    return x <= 1.0f ? 1.0f - x : 0.0f;
}

/* The box: 1 within half a pixel. */
static float box_kernel(float x, float scale, void *user_data)
{
    (void)scale;
    record(CB_BOX, user_data);
    return fabsf(x) <= 0.5f ? 1.0f : 0.0f;
}

/* A support of one pixel, in two copies that count their calls apart. */
static float support_one(float scale, void *user_data)
{
    (void)scale;
    record(CB_SUPPORT_ONE, user_data);
    return 1.0f;
}

static float support_one_other(float scale, void *user_data)
{
    (void)scale;
    record(CB_SUPPORT_ONE_OTHER, user_data);
    return 1.0f;
}

#define ADDRESS(fn) ((jlong)(uintptr_t)(fn))

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_test_fixture_ResizeCallbacks_address(JNIEnv *env, jclass cls, jint which)
{
    (void)env, (void)cls;
    switch (which) {
    case CB_INPUT: return ADDRESS((stbir_input_callback *)source_input);
    case CB_OUTPUT: return ADDRESS((stbir_output_callback *)target_output);
    case CB_TENT: return ADDRESS((stbir__kernel_callback *)tent_kernel);
    case CB_BOX: return ADDRESS((stbir__kernel_callback *)box_kernel);
    case CB_SUPPORT_ONE: return ADDRESS((stbir__support_callback *)support_one);
    case CB_SUPPORT_ONE_OTHER: return ADDRESS((stbir__support_callback *)support_one_other);
    default: return 0;
    }
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_test_fixture_ResizeCallbacks_reset(JNIEnv *env, jclass cls)
{
    (void)env, (void)cls;
    for (int i = 0; i < CB_COUNT; i++) {
        __atomic_store_n(&calls[i], 0, __ATOMIC_SEQ_CST);
        __atomic_store_n(&last_user[i], 0, __ATOMIC_SEQ_CST);
    }
    input_last_ptr = 0;
    input_last_x = input_last_y = input_last_count = -1;
    output_last_y = output_last_count = -1;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_test_fixture_ResizeCallbacks_calls(JNIEnv *env, jclass cls, jint which)
{
    (void)env, (void)cls;
    return which >= 0 && which < CB_COUNT ? __atomic_load_n(&calls[which], __ATOMIC_SEQ_CST) : -1;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_test_fixture_ResizeCallbacks_lastUserData(JNIEnv *env, jclass cls, jint which)
{
    (void)env, (void)cls;
    return which >= 0 && which < CB_COUNT ? (jlong)__atomic_load_n(&last_user[which], __ATOMIC_SEQ_CST) : 0;
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_test_fixture_ResizeCallbacks_setSource(JNIEnv *env, jclass cls, jlong address,
                                                                          jint stride, jint pixel_bytes)
{
    (void)env, (void)cls;
    source = (const unsigned char *)(uintptr_t)address;
    source_stride = stride;
    source_pixel_bytes = pixel_bytes;
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_test_fixture_ResizeCallbacks_setTarget(JNIEnv *env, jclass cls, jlong address,
                                                                          jint stride, jint pixel_bytes)
{
    (void)env, (void)cls;
    target = (unsigned char *)(uintptr_t)address;
    target_stride = stride;
    target_pixel_bytes = pixel_bytes;
}

/* { input_ptr, x, y, num_pixels } of the last input call. */
JNIEXPORT jlongArray JNICALL Java_org_zarvik_stb_test_fixture_ResizeCallbacks_lastInputCall(JNIEnv *env, jclass cls)
{
    (void)cls;
    jlong values[4] = {(jlong)input_last_ptr, input_last_x, input_last_y, input_last_count};
    jlongArray result = (*env)->NewLongArray(env, 4);
    if (result)
        (*env)->SetLongArrayRegion(env, result, 0, 4, values);
    return result;
}

/* { y, num_pixels } of the last output call. */
JNIEXPORT jintArray JNICALL Java_org_zarvik_stb_test_fixture_ResizeCallbacks_lastOutputCall(JNIEnv *env, jclass cls)
{
    (void)cls;
    jint values[2] = {output_last_y, output_last_count};
    jintArray result = (*env)->NewIntArray(env, 2);
    if (result)
        (*env)->SetIntArrayRegion(env, result, 0, 2, values);
    return result;
}

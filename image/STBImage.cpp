// STBImage: image loading, probing, decoder settings and zlib decoding (stb_image).
#include <jni.h>
#include <stb_image.h>

#include "frame.hpp"

using frame::Address;
using frame::Pinned;
using frame::to_long;

extern "C" {

// ---- Loading ----------------------------------------------------------------

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load__JJJJI(JNIEnv *, jclass, jlong filename, jlong x,
                                                                       jlong y, jlong channels_in_file,
                                                                       jint desired_channels)
{
    return to_long(stbi_load(Address(filename), Address(x), Address(y), Address(channels_in_file), desired_channels));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load__J_3I_3I_3II(JNIEnv *env, jclass, jlong filename,
                                                                             jintArray x, jintArray y,
                                                                             jintArray channels_in_file,
                                                                             jint desired_channels)
{
    Pinned<jint> px(env, x), py(px, y), pc(py, channels_in_file);
    return pc ? to_long(stbi_load(Address(filename), px, py, pc, desired_channels)) : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_1from_1memory__JIJJJI(
    JNIEnv *, jclass, jlong buffer, jint len, jlong x, jlong y, jlong channels_in_file, jint desired_channels)
{
    return to_long(stbi_load_from_memory(Address(buffer), len, Address(x), Address(y), Address(channels_in_file),
                                         desired_channels));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_1from_1memory__JI_3I_3I_3II(
    JNIEnv *env, jclass, jlong buffer, jint len, jintArray x, jintArray y, jintArray channels_in_file,
    jint desired_channels)
{
    Pinned<jint> px(env, x), py(px, y), pc(py, channels_in_file);
    return pc ? to_long(stbi_load_from_memory(Address(buffer), len, px, py, pc, desired_channels)) : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_1from_1callbacks__JJJJJI(
    JNIEnv *, jclass, jlong clbk, jlong user, jlong x, jlong y, jlong channels_in_file, jint desired_channels)
{
    return to_long(stbi_load_from_callbacks(Address(clbk), Address(user), Address(x), Address(y),
                                            Address(channels_in_file), desired_channels));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_1from_1callbacks__JJ_3I_3I_3II(
    JNIEnv *env, jclass, jlong clbk, jlong user, jintArray x, jintArray y, jintArray channels_in_file,
    jint desired_channels)
{
    Pinned<jint> px(env, x), py(px, y), pc(py, channels_in_file);
    return pc ? to_long(stbi_load_from_callbacks(Address(clbk), Address(user), px, py, pc, desired_channels)) : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_116__JJJJI(JNIEnv *, jclass, jlong filename,
                                                                           jlong x, jlong y,
                                                                           jlong channels_in_file,
                                                                           jint desired_channels)
{
    return to_long(
        stbi_load_16(Address(filename), Address(x), Address(y), Address(channels_in_file), desired_channels));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_116__J_3I_3I_3II(JNIEnv *env, jclass,
                                                                                 jlong filename, jintArray x,
                                                                                 jintArray y,
                                                                                 jintArray channels_in_file,
                                                                                 jint desired_channels)
{
    Pinned<jint> px(env, x), py(px, y), pc(py, channels_in_file);
    return pc ? to_long(stbi_load_16(Address(filename), px, py, pc, desired_channels)) : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_116_1from_1memory__JIJJJI(
    JNIEnv *, jclass, jlong buffer, jint len, jlong x, jlong y, jlong channels_in_file, jint desired_channels)
{
    return to_long(stbi_load_16_from_memory(Address(buffer), len, Address(x), Address(y),
                                            Address(channels_in_file), desired_channels));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_116_1from_1memory__JI_3I_3I_3II(
    JNIEnv *env, jclass, jlong buffer, jint len, jintArray x, jintArray y, jintArray channels_in_file,
    jint desired_channels)
{
    Pinned<jint> px(env, x), py(px, y), pc(py, channels_in_file);
    return pc ? to_long(stbi_load_16_from_memory(Address(buffer), len, px, py, pc, desired_channels)) : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_116_1from_1callbacks__JJJJJI(
    JNIEnv *, jclass, jlong clbk, jlong user, jlong x, jlong y, jlong channels_in_file, jint desired_channels)
{
    return to_long(stbi_load_16_from_callbacks(Address(clbk), Address(user), Address(x), Address(y),
                                               Address(channels_in_file), desired_channels));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_116_1from_1callbacks__JJ_3I_3I_3II(
    JNIEnv *env, jclass, jlong clbk, jlong user, jintArray x, jintArray y, jintArray channels_in_file,
    jint desired_channels)
{
    Pinned<jint> px(env, x), py(px, y), pc(py, channels_in_file);
    return pc ? to_long(stbi_load_16_from_callbacks(Address(clbk), Address(user), px, py, pc, desired_channels))
              : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1loadf__JJJJI(JNIEnv *, jclass, jlong filename, jlong x,
                                                                        jlong y, jlong channels_in_file,
                                                                        jint desired_channels)
{
    return to_long(stbi_loadf(Address(filename), Address(x), Address(y), Address(channels_in_file), desired_channels));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1loadf__J_3I_3I_3II(JNIEnv *env, jclass, jlong filename,
                                                                              jintArray x, jintArray y,
                                                                              jintArray channels_in_file,
                                                                              jint desired_channels)
{
    Pinned<jint> px(env, x), py(px, y), pc(py, channels_in_file);
    return pc ? to_long(stbi_loadf(Address(filename), px, py, pc, desired_channels)) : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1loadf_1from_1memory__JIJJJI(
    JNIEnv *, jclass, jlong buffer, jint len, jlong x, jlong y, jlong channels_in_file, jint desired_channels)
{
    return to_long(stbi_loadf_from_memory(Address(buffer), len, Address(x), Address(y), Address(channels_in_file),
                                          desired_channels));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1loadf_1from_1memory__JI_3I_3I_3II(
    JNIEnv *env, jclass, jlong buffer, jint len, jintArray x, jintArray y, jintArray channels_in_file,
    jint desired_channels)
{
    Pinned<jint> px(env, x), py(px, y), pc(py, channels_in_file);
    return pc ? to_long(stbi_loadf_from_memory(Address(buffer), len, px, py, pc, desired_channels)) : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1loadf_1from_1callbacks__JJJJJI(
    JNIEnv *, jclass, jlong clbk, jlong user, jlong x, jlong y, jlong channels_in_file, jint desired_channels)
{
    return to_long(stbi_loadf_from_callbacks(Address(clbk), Address(user), Address(x), Address(y),
                                             Address(channels_in_file), desired_channels));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1loadf_1from_1callbacks__JJ_3I_3I_3II(
    JNIEnv *env, jclass, jlong clbk, jlong user, jintArray x, jintArray y, jintArray channels_in_file,
    jint desired_channels)
{
    Pinned<jint> px(env, x), py(px, y), pc(py, channels_in_file);
    return pc ? to_long(stbi_loadf_from_callbacks(Address(clbk), Address(user), px, py, pc, desired_channels)) : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_1gif_1from_1memory__JIJJJJJI(
    JNIEnv *, jclass, jlong buffer, jint len, jlong delays, jlong x, jlong y, jlong z, jlong comp, jint req_comp)
{
    return to_long(stbi_load_gif_from_memory(Address(buffer), len, Address(delays), Address(x), Address(y),
                                             Address(z), Address(comp), req_comp));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_1gif_1from_1memory__JIJ_3I_3I_3I_3II(
    JNIEnv *env, jclass, jlong buffer, jint len, jlong delays, jintArray x, jintArray y, jintArray z, jintArray comp,
    jint req_comp)
{
    Pinned<jint> px(env, x), py(px, y), pz(py, z), pc(pz, comp);
    return pc ? to_long(stbi_load_gif_from_memory(Address(buffer), len, Address(delays), px, py, pz, pc, req_comp))
              : 0;
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImage_nstbi_1image_1free(JNIEnv *, jclass,
                                                                      jlong retval_from_stbi_load)
{
    stbi_image_free(Address(retval_from_stbi_load));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1failure_1reason(JNIEnv *, jclass)
{
    return to_long(stbi_failure_reason());
}

} // extern "C"

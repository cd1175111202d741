/* The font check (font_check.c) for Java: checks font data in native memory before the font
 * natives read it. */
#include <jni.h>
#include <stdint.h>

#include "font_check.h"
#include "org_zarvik_stb_host_FontCheck.h" /* generated from the Java declarations */

static jstring reason(JNIEnv *env, const char *failure)
{
    return failure ? (*env)->NewStringUTF(env, failure) : NULL;
}

JNIEXPORT jstring JNICALL Java_org_zarvik_stb_host_FontCheck_check(JNIEnv *env, jclass cls, jlong data, jlong length,
                                                                   jint offset)
{
    (void)cls;
    return reason(env, zarvik_font_check((const unsigned char *)(uintptr_t)data, (size_t)length, offset));
}

JNIEXPORT jstring JNICALL Java_org_zarvik_stb_host_FontCheck_checkNames(JNIEnv *env, jclass cls, jlong data,
                                                                        jlong length)
{
    (void)cls;
    return reason(env, zarvik_font_check_names((const unsigned char *)(uintptr_t)data, (size_t)length));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_host_FontCheck_faces(JNIEnv *env, jclass cls, jlong data, jlong length)
{
    (void)env, (void)cls;
    int faces = 0;
    return zarvik_font_faces((const unsigned char *)(uintptr_t)data, (size_t)length, &faces) ? -1 : faces;
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_host_FontCheck_padding(JNIEnv *env, jclass cls)
{
    (void)env, (void)cls;
    return ZARVIK_FONT_PADDING;
}

/* The font check (font_check.c) and the outline work measure (glyph_work.c) for Java: checks
 * font data in native memory before the font natives read it, and measures what rendering an
 * outline will cost. */
#include <jni.h>
#include <stdint.h>

#include "font_check.h"
#include "glyph_work.h"
#include "org_zarvik_stb_host_FontCheck.h" /* generated from the Java declarations */

/* Each entry point here turns the addresses that Java passes as longs into pointers, forwards to
   one plain C function and hands back its result. No state is kept between calls, and the font
   data and outline records stay the caller's to keep alive and free. The two checks share this
   helper, which maps NULL (accepted) to a Java null and a failure message to a new Java string. */
static jstring reason(JNIEnv *env, const char *failure)
{
    return failure ? (*env)->NewStringUTF(env, failure) : NULL;
}

JNIEXPORT jstring JNICALL Java_org_zarvik_stb_host_FontCheck_check(JNIEnv *env, jclass cls, jlong data, jlong length,
                                                                   jint offset)
{
    (void)cls;
    /* The length must not be negative: as a size_t, -1 becomes the largest size and the bounds
       checks would no longer bound anything. */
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
    /* A failure message is dropped here and becomes -1, so a caller that wants the reason must get
       it from one of the checks. */
    return zarvik_font_faces((const unsigned char *)(uintptr_t)data, (size_t)length, &faces) ? -1 : faces;
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_host_FontCheck_padding(JNIEnv *env, jclass cls)
{
    (void)env, (void)cls;
    /* Handing out the header's constant, 132096 bytes, keeps Java's allocations in step with what
       the check assumes. */
    return ZARVIK_FONT_PADDING;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_host_FontCheck_outlineWork(JNIEnv *env, jclass cls, jlong vertices,
                                                                       jint count, jfloat scale_x, jfloat scale_y,
                                                                       jfloat shift_x, jfloat shift_y, jint x_off,
                                                                       jint y_off, jint width, jint height,
                                                                       jlong max_segments, jlong max_work)
{
    (void)env, (void)cls;
    return zarvik_outline_work((const void *)(uintptr_t)vertices, count, scale_x, scale_y, shift_x, shift_y, x_off,
                               y_off, width, height, max_segments, max_work);
}

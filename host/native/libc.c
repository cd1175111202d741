/* libc's own memory functions for Java: blocks that libc's malloc handed out (the Vorbis
 * whole-stream buffers) go back through libc's free. */
#include <jni.h>
#include <malloc.h>
#include <stdint.h>
#include <stdlib.h>

#include "org_zarvik_stb_host_Libc.h" /* generated from the Java declarations */

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_host_Libc_freeAddress(JNIEnv *env, jclass cls)
{
    (void)env, (void)cls;
    return (jlong)(uintptr_t)free;
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_host_Libc_free(JNIEnv *env, jclass cls, jlong block)
{
    (void)env, (void)cls;
    free((void *)(uintptr_t)block);
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_host_Libc_mallocUsableSize(JNIEnv *env, jclass cls, jlong block)
{
    (void)env, (void)cls;
    return (jlong)malloc_usable_size((void *)(uintptr_t)block);
}

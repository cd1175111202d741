/* libc's allocator as an allocator table for Java to install. */
#include <jni.h>
#include <stdint.h>
#include <stdlib.h>

#include "org_zarvik_stb_host_Allocators.h" /* generated from the Java declarations */

enum { ENTRIES = 6 };

JNIEXPORT jlongArray JNICALL Java_org_zarvik_stb_host_Allocators_libcTable(JNIEnv *env, jclass cls)
{
    (void)cls;
    /* glibc's free releases aligned_alloc's blocks too. */
    void *const entries[ENTRIES] = {(void *)malloc, (void *)calloc,        (void *)realloc,
                                    (void *)free,   (void *)aligned_alloc, (void *)free};
    jlong values[ENTRIES];
    for (int i = 0; i < ENTRIES; i++)
        values[i] = (jlong)(uintptr_t)entries[i];
    jlongArray result = (*env)->NewLongArray(env, ENTRIES);
    if (result)
        (*env)->SetLongArrayRegion(env, result, 0, ENTRIES, values);
    return result;
}

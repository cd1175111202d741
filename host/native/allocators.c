/* libc's allocator as an allocator table for Java to install. */
#include <jni.h>
#include <stdlib.h>

#include "org_zarvik_stb_host_Allocators.h" /* generated from the Java declarations */
#include "allocator_table.h"

JNIEXPORT jlongArray JNICALL Java_org_zarvik_stb_host_Allocators_libcTable(JNIEnv *env, jclass cls)
{
    (void)cls;
    /* glibc's free releases aligned_alloc's blocks too. */
    void *const entries[ENTRIES] = {(void *)malloc, (void *)calloc,        (void *)realloc,
                                    (void *)free,   (void *)aligned_alloc, (void *)free};
    return allocator_table(env, entries);
}

/* The allocator table as Java installs it: six function addresses in this order. libc's table
 * (allocators.c) and the tests' counting table are both handed over through this. */
#ifndef ZARVIK_ALLOCATOR_TABLE_H
#define ZARVIK_ALLOCATOR_TABLE_H

#include <jni.h>
#include <stdint.h>

enum { ENTRY_MALLOC, ENTRY_CALLOC, ENTRY_REALLOC, ENTRY_FREE, ENTRY_ALIGNED_ALLOC, ENTRY_ALIGNED_FREE, ENTRIES };

/* The entries as the long[] Java installs; null with an exception pending when it cannot be made. */
static inline jlongArray allocator_table(JNIEnv *env, void *const entries[ENTRIES])
{
    jlong values[ENTRIES];
    for (int i = 0; i < ENTRIES; i++)
        values[i] = (jlong)(uintptr_t)entries[i];
    jlongArray result = (*env)->NewLongArray(env, ENTRIES);
    if (result)
        (*env)->SetLongArrayRegion(env, result, 0, ENTRIES, values);
    return result;
}

#endif

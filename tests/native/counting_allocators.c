/* Test fixture: counting wrappers around libc's allocator, handed to Java as an allocator table,
 * with their counters, a switch that makes the k-th allocation fail, and a lookup of the
 * library's exported allocator pointers by versioned name. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <jni.h>
#include <stdint.h>
#include <stdlib.h>

#include "org_zarvik_stb_test_fixture_CountingAllocators.h" /* generated from the Java declarations */
#include "allocator_table.h"

/* Wraps libc's allocator in functions that record each call in the atomic counters below, and
   gives Java their addresses as a table. A test resets the counters, may arm one failure, lets the
   library allocate through the table, then reads the counters back. The counters belong to the
   process, not to a table or a thread, so everything that uses the wrappers at the same time adds
   to the same numbers. */
static long calls[ENTRIES];
static long bytes_requested;
static long live_blocks;
/* Kept as an integer, because the block it names is already gone when a test asks for it. */
static uintptr_t last_freed;
static long fail_countdown; /* 0: off; n: the n-th allocation from now fails */

static void count(int entry) { __atomic_add_fetch(&calls[entry], 1, __ATOMIC_SEQ_CST); }

/* Takes one step off the countdown and tells whether this call is the one to fail. Armed with 3,
   three calls see 3, 2 and 1; the third returns 1 and leaves 0, so exactly one allocation fails
   and the switch is off again. */
static int should_fail(void)
{
    long left = __atomic_load_n(&fail_countdown, __ATOMIC_SEQ_CST);
    while (left > 0) {
        /* A failed exchange reloads left with the current value, so two threads never take the
           same step, and the loop ends if another thread has brought it to 0. */
        if (__atomic_compare_exchange_n(&fail_countdown, &left, left - 1, 0, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
            return left == 1;
    }
    return 0;
}

static void *counting_malloc(size_t size)
{
    count(ENTRY_MALLOC);
    /* Added before the failure check, so the total covers requests that were refused. */
    __atomic_add_fetch(&bytes_requested, (long)size, __ATOMIC_SEQ_CST);
    if (should_fail())
        return NULL;
    void *block = malloc(size);
    if (block)
        __atomic_add_fetch(&live_blocks, 1, __ATOMIC_SEQ_CST);
    return block;
}

static void *counting_calloc(size_t count_, size_t size)
{
    count(ENTRY_CALLOC);
    return calloc(count_, size);
}

/* The injected failure returns before libc is called, so the old block stays valid and unmoved, as
   after a real failed realloc. */
static void *counting_realloc(void *block, size_t size)
{
    count(ENTRY_REALLOC);
    __atomic_add_fetch(&bytes_requested, (long)size, __ATOMIC_SEQ_CST);
    if (should_fail())
        return NULL;
    void *moved = realloc(block, size);
    /* Only a realloc of NULL makes a new block; resizing an existing one leaves the number of live
       blocks as it was. */
    if (moved && !block)
        __atomic_add_fetch(&live_blocks, 1, __ATOMIC_SEQ_CST);
    return moved;
}

static void counting_free(void *block)
{
    count(ENTRY_FREE);
    /* Freeing NULL counts as a call but changes neither last_freed nor live_blocks. */
    if (block) {
        __atomic_store_n(&last_freed, (uintptr_t)block, __ATOMIC_SEQ_CST);
        __atomic_sub_fetch(&live_blocks, 1, __ATOMIC_SEQ_CST);
    }
    free(block);
}

static void *counting_aligned_alloc(size_t alignment, size_t size)
{
    count(ENTRY_ALIGNED_ALLOC);
    return aligned_alloc(alignment, size);
}

static void counting_aligned_free(void *block)
{
    count(ENTRY_ALIGNED_FREE);
    free(block);
}

JNIEXPORT jlongArray JNICALL Java_org_zarvik_stb_test_fixture_CountingAllocators_table(JNIEnv *env, jclass cls)
{
    (void)cls;
    /* Filled by position, so the order has to be the one allocator_table expects. */
    void *const entries[ENTRIES] = {(void *)counting_malloc,        (void *)counting_calloc,
                                    (void *)counting_realloc,       (void *)counting_free,
                                    (void *)counting_aligned_alloc, (void *)counting_aligned_free};
    return allocator_table(env, entries);
}

/* Each store is atomic but the reset as a whole is not, so no wrapper should be running meanwhile.
   A block allocated before the reset and freed after it takes live_blocks to -1. */
JNIEXPORT void JNICALL Java_org_zarvik_stb_test_fixture_CountingAllocators_reset(JNIEnv *env, jclass cls)
{
    (void)env, (void)cls;
    for (int i = 0; i < ENTRIES; i++)
        __atomic_store_n(&calls[i], 0, __ATOMIC_SEQ_CST);
    __atomic_store_n(&bytes_requested, 0, __ATOMIC_SEQ_CST);
    __atomic_store_n(&live_blocks, 0, __ATOMIC_SEQ_CST);
    __atomic_store_n(&last_freed, 0, __ATOMIC_SEQ_CST);
    __atomic_store_n(&fail_countdown, 0, __ATOMIC_SEQ_CST);
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_test_fixture_CountingAllocators_calls(JNIEnv *env, jclass cls, jint index)
{
    (void)env, (void)cls;
    return index >= 0 && index < ENTRIES ? __atomic_load_n(&calls[index], __ATOMIC_SEQ_CST) : -1;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_test_fixture_CountingAllocators_bytesRequested(JNIEnv *env, jclass cls)
{
    (void)env, (void)cls;
    return __atomic_load_n(&bytes_requested, __ATOMIC_SEQ_CST);
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_test_fixture_CountingAllocators_liveBlocks(JNIEnv *env, jclass cls)
{
    (void)env, (void)cls;
    return __atomic_load_n(&live_blocks, __ATOMIC_SEQ_CST);
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_test_fixture_CountingAllocators_lastFreed(JNIEnv *env, jclass cls)
{
    (void)env, (void)cls;
    return (jlong)__atomic_load_n(&last_freed, __ATOMIC_SEQ_CST);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_test_fixture_CountingAllocators_failAllocation(JNIEnv *env, jclass cls, jint k)
{
    (void)env, (void)cls;
    /* 1 fails the very next malloc or realloc; zero or a negative k disarms the switch. */
    __atomic_store_n(&fail_countdown, k > 0 ? k : 0, __ATOMIC_SEQ_CST);
}

/* Reads one of the library's exported allocator pointers the way other native code would:
 * by its versioned name in the already loaded library. Returns -1 when it cannot be found. */
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_test_fixture_CountingAllocators_exportedEntry(JNIEnv *env, jclass cls, jstring library,
                                                                          jstring symbol)
{
    (void)cls;
    const char *path = (*env)->GetStringUTFChars(env, library, NULL);
    const char *name = (*env)->GetStringUTFChars(env, symbol, NULL);
    jlong value = -1;
    /* RTLD_NOLOAD yields a handle only if the library is already loaded, so the value comes from
       the instance in use and not from a fresh copy. */
    void *handle = path && name ? dlopen(path, RTLD_NOW | RTLD_NOLOAD) : NULL;
    if (handle) {
        /* The symbol is a pointer variable: dlvsym gives its address, and the dereference below
           gives the function address stored in it. */
        void **entry = dlvsym(handle, name, "ZARVIK");
        if (entry)
            value = (jlong)(uintptr_t)*entry;
        /* Even with RTLD_NOLOAD, dlopen adds a reference, which is given back here. */
        dlclose(handle);
    }
    if (name)
        (*env)->ReleaseStringUTFChars(env, symbol, name);
    if (path)
        (*env)->ReleaseStringUTFChars(env, library, path);
    return value;
}

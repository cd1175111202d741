/* The allocator table: six process-wide function pointers that the Java host
 * installs through LibSTB.setupMalloc. stb's allocation macros route through
 * the inline helpers below, which read the entry at the moment of the call.
 * An entry that was never installed makes allocation fail and freeing a no-op,
 * so a call made before setupMalloc reports "out of memory" instead of jumping
 * to address 0. */
#ifndef ZARVIK_FRAME_ALLOCATOR_H
#define ZARVIK_FRAME_ALLOCATOR_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void *(*zarvik_malloc_fn)(size_t size);
typedef void *(*zarvik_realloc_fn)(void *block, size_t size);
typedef void (*zarvik_free_fn)(void *block);

#define ZARVIK_EXPORT __attribute__((visibility("default")))

extern ZARVIK_EXPORT zarvik_malloc_fn org_zarvik_malloc;
extern ZARVIK_EXPORT void *org_zarvik_calloc;
extern ZARVIK_EXPORT zarvik_realloc_fn org_zarvik_realloc;
extern ZARVIK_EXPORT zarvik_free_fn org_zarvik_free;
extern ZARVIK_EXPORT void *org_zarvik_aligned_alloc;
extern ZARVIK_EXPORT void *org_zarvik_aligned_free;

/* The entries are read with plain loads, unsynchronised: the table has one writer, the host's
 * setupMalloc, which runs before the natives that use it are called from other threads. Installing
 * a table while other threads allocate would be a data race. */
static inline void *zarvik_malloc(size_t size)
{
    zarvik_malloc_fn entry = org_zarvik_malloc;
    return entry ? entry(size) : NULL;
}

static inline void *zarvik_realloc(void *block, size_t size)
{
    zarvik_realloc_fn entry = org_zarvik_realloc;
    return entry ? entry(block, size) : NULL;
}

static inline void zarvik_free(void *block)
{
    zarvik_free_fn entry = org_zarvik_free;
    if (entry)
        entry(block);
}

#ifdef __cplusplus
}
#endif

#endif

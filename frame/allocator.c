/* Storage of the allocator table. Zero-initialised: every entry is null until
 * the host installs the table. */
#include "allocator.h"

zarvik_malloc_fn org_zarvik_malloc;
void *org_zarvik_calloc;
zarvik_realloc_fn org_zarvik_realloc;
zarvik_free_fn org_zarvik_free;
void *org_zarvik_aligned_alloc;
void *org_zarvik_aligned_free;

/* Compiles stb_image_resize2 into the library. */
#define STBIR_MALLOC(size, user_data) zarvik_malloc(size)
#define STBIR_FREE(block, user_data) zarvik_free(block)
#define STBIR_ASSERT(condition) ((void)0)
#define STBIR_NO_AVX
#define STBIR_NO_AVX2
#define STB_IMAGE_RESIZE_IMPLEMENTATION

#include "allocator.h"

#include <stb_image_resize2.h>

/* Only the SSE2 paths belong in the library. */
#if !defined(STBIR_SSE2) || defined(STBIR_AVX) || defined(STBIR_AVX2) || defined(STBIR_FP16C)
#error "stb_image_resize2 must be compiled with its SSE2 paths only"
#endif

/* Compiles stb_image into the library. */
#define _FILE_OFFSET_BITS 64 /* stdio input opens files with fopen64 */
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS (1 << 24)
#define STBI_MALLOC(size) zarvik_malloc(size)
#define STBI_REALLOC(block, size) zarvik_realloc(block, size)
#define STBI_FREE(block) zarvik_free(block)
#define STBI_ASSERT(condition) ((void)0)
#if defined(__aarch64__)
#define STBI_NEON /* the counterpart of the SSE2 loops stb_image picks by itself on x86-64 */
#endif
#define STB_IMAGE_IMPLEMENTATION

#include "allocator.h"

#include <stb_image.h>

/* Compiles stb_image into the library. */
#define _FILE_OFFSET_BITS 64 /* stdio input opens files with fopen64 */
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS (1 << 24)
#define STBI_MALLOC(size) zarvik_malloc(size)
#define STBI_REALLOC(block, size) zarvik_realloc(block, size)
#define STBI_FREE(block) zarvik_free(block)
#define STBI_ASSERT(condition) ((void)0)
#define STB_IMAGE_IMPLEMENTATION

#include "allocator.h"

#include <stb_image.h>

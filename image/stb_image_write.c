/* Compiles stb_image_write into the library. */
#define _FILE_OFFSET_BITS 64 /* stdio output opens files with fopen64 */
#define STBIW_MALLOC(size) zarvik_malloc(size)
#define STBIW_REALLOC(block, size) zarvik_realloc(block, size)
#define STBIW_FREE(block) zarvik_free(block)
#define STBIW_ASSERT(condition) ((void)0)
#define STB_IMAGE_WRITE_IMPLEMENTATION

#include "allocator.h"

#include <stb_image_write.h>

#include "stb_image_write_extras.h"

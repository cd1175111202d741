/* Compiles stb_vorbis into the library: pull mode from files and memory, push mode, 16-bit
 * conversion and whole-stream decoding, up to 16 channels. Memory comes from libc's allocator
 * (never the allocator table) or from the caller's allocation buffer; without an allocation buffer,
 * frame scratch comes from the stack (alloca), from libc's malloc above 64 KiB (patch 47). */
#define _FILE_OFFSET_BITS 64 /* stdio input opens files with fopen64 */
#ifndef NDEBUG /* stb_vorbis's assert() checks are compiled out in every build type */
#define NDEBUG
#endif
#define STB_VORBIS_MAX_CHANNELS 16

#include <stb_vorbis.h>

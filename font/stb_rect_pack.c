/* Compiles stb_rect_pack into the library: the skyline packer, sorting with
 * libc's qsort. Coordinates are 32-bit ints (stb_rect_pack 1.01 has no other
 * mode; the assertion below keeps it so). It allocates nothing. */
#define STBRP_SORT qsort
#define STBRP_ASSERT(condition) ((void)0)
#define STB_RECT_PACK_IMPLEMENTATION

#include <stdlib.h>

#include <stb_rect_pack.h>

_Static_assert(sizeof(stbrp_coord) == 4, "rectangle coordinates are 32-bit");

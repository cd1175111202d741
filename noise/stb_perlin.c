/* Compiles stb_perlin into the library. Its permutation and gradient tables are constant
 * data; no function keeps state. */
#define STB_PERLIN_IMPLEMENTATION

#include <stb_perlin.h>

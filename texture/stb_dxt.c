/* Compiles stb_dxt into the library. STB_DXT_USE_ROUNDING_BIAS stays undefined: the two
 * interpolated BC1 colours are (2a + b) / 3 and (a + 2b) / 3 in integer arithmetic, as the
 * BC1 format defines them. The single-colour match tables are constant data of stb_dxt. */
#define STB_DXT_IMPLEMENTATION

#include <stb_dxt.h>

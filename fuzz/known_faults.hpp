// Faults of stb that the fuzz targets reach and that are not mended yet. With the environment
// variable ZARVIK_FUZZ_SKIP_KNOWN=1 (the CI pass) a target steps around them, so a short run
// fails only on something new; a campaign without it finds them again. Each entry names its
// reproducer in fuzz/regression/; drop the entry once the mend is in.
#ifndef ZARVIK_FUZZ_KNOWN_FAULTS_HPP
#define ZARVIK_FUZZ_KNOWN_FAULTS_HPP

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace fuzz {

inline bool skip_known()
{
    static int skip = -1;
    if (skip < 0) {
        const char *value = getenv("ZARVIK_FUZZ_SKIP_KNOWN");
        skip = value && *value == '1';
    }
    return skip == 1;
}

// No fault is listed at the moment.

} // namespace fuzz

#endif

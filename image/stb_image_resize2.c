/* Compiles stb_image_resize2 into the library. */
#define STBIR_MALLOC(size, user_data) zarvik_malloc(size)
#define STBIR_FREE(block, user_data) zarvik_free(block)
#define STBIR_ASSERT(condition) ((void)0)
#define STBIR_NO_AVX
#define STBIR_NO_AVX2
#define STB_IMAGE_RESIZE_IMPLEMENTATION

#include "allocator.h"

#include <stb_image_resize2.h>

/* Only the base architecture's vector paths belong in the library: SSE2 on x86-64, NEON (Advanced
   SIMD) of plain ARMv8-A on aarch64, which is all Debian's arm64 promises. */
#if defined(__x86_64__)
#if !defined(STBIR_SSE2) || defined(STBIR_AVX) || defined(STBIR_AVX2) || defined(STBIR_FP16C)
#error "stb_image_resize2 must be compiled with its SSE2 paths only"
#endif
#elif defined(__aarch64__)
#if !defined(STBIR_NEON) || defined(STBIR_SSE2) || defined(STBIR_WASM)
#error "stb_image_resize2 must be compiled with its NEON paths only"
#endif
#if defined(__ARM_FEATURE_SVE) || defined(__ARM_FEATURE_FP16_SCALAR_ARITHMETIC) || \
    defined(__ARM_FEATURE_FP16_VECTOR_ARITHMETIC) || defined(__ARM_FEATURE_DOTPROD) || \
    defined(__ARM_FEATURE_ATOMICS) || defined(__ARM_FEATURE_CRC32) || defined(__ARM_FEATURE_QRDMX) || \
    defined(__ARM_FEATURE_CRYPTO) || defined(__ARM_FEATURE_AES) || defined(__ARM_FEATURE_SHA2) || \
    defined(__ARM_FEATURE_JCVT) || defined(__ARM_FEATURE_COMPLEX) || defined(__ARM_FEATURE_MATMUL_INT8) || \
    defined(__ARM_FEATURE_BF16_VECTOR_ARITHMETIC) || defined(__ARM_FEATURE_FRINT)
#error "stb_image_resize2 must be compiled for plain ARMv8-A (no SVE, FP16 arithmetic or later extensions)"
#endif
#else
#error "the library is built for x86-64 and aarch64 only"
#endif

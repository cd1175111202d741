/* What image/stb_image.c provides to the natives beyond stb_image's own header: decodes that carry
 * their own settings. Included by that unit and by STBImage.cpp, so both see one declaration. */
#ifndef ZARVIK_IMAGE_STB_IMAGE_EXTRAS_H
#define ZARVIK_IMAGE_STB_IMAGE_EXTRAS_H

#ifdef __cplusplus
extern "C" {
#endif

/* Bits of the flags argument: the three per-thread flags of stb_image, for one call. */
#define ZARVIK_STBI_FLIP 1
#define ZARVIK_STBI_CONVERT_IPHONE 2
#define ZARVIK_STBI_UNPREMULTIPLY 4

/* stbi_load_from_memory (bits 8), stbi_load_16_from_memory (16) or stbi_loadf_from_memory (32)
 * with the given flags and conversions (gammas and scales as given to stbi_hdr_to_ldr_gamma and the
 * other three setters) instead of the thread's and the process's. The calling thread's own flags
 * are as before when it returns. Sets *cut_short to 1 when stb asked for bytes past the end of the
 * data, else 0. */
void *zarvik_stbi_load_with(unsigned char const *buffer, int len, int *x, int *y, int *comp, int req_comp,
                            int bits, int flags, float hdr_to_ldr_gamma, float hdr_to_ldr_scale,
                            float ldr_to_hdr_gamma, float ldr_to_hdr_scale, int *cut_short);

/* stbi_load_gif_from_memory with the given flags, and *cut_short as above. */
unsigned char *zarvik_stbi_load_gif_with(unsigned char const *buffer, int len, int **delays, int *x, int *y,
                                         int *z, int *comp, int req_comp, int flags, int *cut_short);

#ifdef __cplusplus
}
#endif

#endif

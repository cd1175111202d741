/* What image/stb_image_write.c provides to the natives beyond stb_image_write's own header.
 * Included by that unit and by STBImageWrite.cpp, so both see one declaration. */
#ifndef ZARVIK_IMAGE_STB_IMAGE_WRITE_EXTRAS_H
#define ZARVIK_IMAGE_STB_IMAGE_WRITE_EXTRAS_H

#ifdef __cplusplus
extern "C" {
#endif

/* stb_image_write's own zlib compressor, compiled in with the module; its header declares it
 * only when a replacement is configured. */
unsigned char *stbi_zlib_compress(unsigned char *data, int data_len, int *out_len, int quality);

#ifdef __cplusplus
}
#endif

#endif

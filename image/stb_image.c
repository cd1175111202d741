/* Compiles stb_image into the library. */
#define _FILE_OFFSET_BITS 64 /* stdio input opens files with fopen64 */
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS (1 << 24)
#define STBI_MALLOC(size) zarvik_malloc(size)
#define STBI_REALLOC(block, size) zarvik_realloc(block, size)
#define STBI_FREE(block) zarvik_free(block)
#define STBI_ASSERT(condition) ((void)0)
#if defined(__aarch64__)
#define STBI_NEON /* the counterpart of the SSE2 loops stb_image picks by itself on x86-64 */
#endif
#define STB_IMAGE_IMPLEMENTATION

#include "allocator.h"

#include <stb_image.h>

/* Decodes with per-call settings. They live here because stb_image keeps its flags in thread-local
 * statics of this unit, and its HDR/LDR conversion factors in process-wide statics that a call
 * cannot own: the flags are set and restored around the one call, with nothing in between that
 * can block or move the call to another thread; the conversions are stb's own loops with the
 * call's factors. Reading goes through callbacks over the caller's memory (stb reads them exactly
 * as it reads memory), which tell when stb wants bytes past the end of the data. */
#include "stb_image_extras.h"

#ifndef STBI_THREAD_LOCAL
#error "the per-call flags need stb_image's thread-local flags"
#endif

typedef struct {
   const stbi_uc *data;
   int length, position, cut_short;
   const char *buffer; /* the context's own buffer: a read into it only refills, wanting no set count */
} zarvik__input;

static int zarvik__read(void *user, char *out, int size)
{
   zarvik__input *in = (zarvik__input *) user;
   int left = in->length - in->position;
   if (left <= 0 || (size > left && out != in->buffer)) {
      /* a refill finding nothing, or stbi__getn wanting more than there is */
      in->cut_short = 1;
   }
   if (left <= 0) return 0;
   if (size > left) size = left;
   memcpy(out, in->data + in->position, (size_t) size);
   in->position += size;
   return size;
}

static void zarvik__skip(void *user, int n)
{
   zarvik__input *in = (zarvik__input *) user;
   if (n > in->length - in->position) {
      in->cut_short = 1;
      in->position = in->length;
   } else {
      in->position += n;
   }
}

static int zarvik__eof(void *user)
{
   zarvik__input *in = (zarvik__input *) user;
   return in->position >= in->length;
}

static const stbi_io_callbacks zarvik__callbacks = {zarvik__read, zarvik__skip, zarvik__eof};

typedef struct {
   int flip, flip_set, iphone, iphone_set, unpremultiply, unpremultiply_set;
} zarvik__flags;

static zarvik__flags zarvik__swap_flags(int flags)
{
   zarvik__flags saved = {stbi__vertically_flip_on_load_local, stbi__vertically_flip_on_load_set,
                          stbi__de_iphone_flag_local, stbi__de_iphone_flag_set,
                          stbi__unpremultiply_on_load_local, stbi__unpremultiply_on_load_set};
   stbi__vertically_flip_on_load_local = (flags & ZARVIK_STBI_FLIP) != 0;
   stbi__de_iphone_flag_local = (flags & ZARVIK_STBI_CONVERT_IPHONE) != 0;
   stbi__unpremultiply_on_load_local = (flags & ZARVIK_STBI_UNPREMULTIPLY) != 0;
   stbi__vertically_flip_on_load_set = stbi__de_iphone_flag_set = stbi__unpremultiply_on_load_set = 1;
   return saved;
}

static void zarvik__restore_flags(zarvik__flags saved)
{
   stbi__vertically_flip_on_load_local = saved.flip;
   stbi__vertically_flip_on_load_set = saved.flip_set;
   stbi__de_iphone_flag_local = saved.iphone;
   stbi__de_iphone_flag_set = saved.iphone_set;
   stbi__unpremultiply_on_load_local = saved.unpremultiply;
   stbi__unpremultiply_on_load_set = saved.unpremultiply_set;
}

/* stbi__ldr_to_hdr with the call's gamma and scale. */
static float *zarvik__ldr_to_hdr(stbi_uc *data, int x, int y, int comp, float gamma, float scale)
{
   int i,k,n;
   float *output;
   if (!data) return NULL;
   output = (float *) stbi__malloc_mad4(x, y, comp, sizeof(float), 0);
   if (output == NULL) { STBI_FREE(data); return stbi__errpf("outofmem", "Out of memory"); }
   if (comp & 1) n = comp; else n = comp-1;
   for (i=0; i < x*y; ++i) {
      for (k=0; k < n; ++k) {
         output[i*comp + k] = (float) (pow(data[i*comp+k]/255.0f, gamma) * scale);
      }
   }
   if (n < comp) {
      for (i=0; i < x*y; ++i) {
         output[i*comp + n] = data[i*comp + n]/255.0f;
      }
   }
   STBI_FREE(data);
   return output;
}

/* stbi__hdr_to_ldr with the call's factors, stored as stb stores them: reciprocals in floats. */
static stbi_uc *zarvik__hdr_to_ldr(float *data, int x, int y, int comp, float gamma, float scale)
{
   int i,k,n;
   stbi_uc *output;
   float gamma_i = 1 / gamma, scale_i = 1 / scale;
   if (!data) return NULL;
   output = (stbi_uc *) stbi__malloc_mad3(x, y, comp, 0);
   if (output == NULL) { STBI_FREE(data); return stbi__errpuc("outofmem", "Out of memory"); }
   if (comp & 1) n = comp; else n = comp-1;
   for (i=0; i < x*y; ++i) {
      for (k=0; k < n; ++k) {
         float z = (float) pow(data[i*comp+k]*scale_i, gamma_i) * 255 + 0.5f;
         if (z < 0) z = 0;
         if (z > 255) z = 255;
         output[i*comp + k] = (stbi_uc) stbi__float2int(z);
      }
      if (k < comp) {
         float z = data[i*comp+k] * 255 + 0.5f;
         if (z < 0) z = 0;
         if (z > 255) z = 255;
         output[i*comp + k] = (stbi_uc) stbi__float2int(z);
      }
   }
   STBI_FREE(data);
   return output;
}

/* What stbi_load, stbi_load_16 and stbi_loadf do after opening the data, with the call's factors
 * where stb reads its process-wide ones. */
static void *zarvik__load(stbi__context *s, int *x, int *y, int *comp, int req_comp, int bits,
                          float hdr_to_ldr_gamma, float hdr_to_ldr_scale, float ldr_to_hdr_gamma,
                          float ldr_to_hdr_scale)
{
   if (stbi__hdr_test(s)) {
      float *linear;
      stbi_uc *ldr;
      if (bits == 32) return stbi__loadf_main(s, x, y, comp, req_comp);
      linear = stbi__loadf_main(s, x, y, comp, req_comp);
      if (!linear) return NULL;
      ldr = zarvik__hdr_to_ldr(linear, *x, *y, req_comp ? req_comp : *comp, hdr_to_ldr_gamma, hdr_to_ldr_scale);
      if (bits == 8 || !ldr) return ldr;
      return stbi__convert_8_to_16(ldr, *x, *y, req_comp ? req_comp : *comp);
   }
   if (bits == 8) return stbi__load_and_postprocess_8bit(s, x, y, comp, req_comp);
   if (bits == 16) return stbi__load_and_postprocess_16bit(s, x, y, comp, req_comp);
   {
      stbi_uc *data = stbi__load_and_postprocess_8bit(s, x, y, comp, req_comp);
      if (data)
         return zarvik__ldr_to_hdr(data, *x, *y, req_comp ? req_comp : *comp, ldr_to_hdr_gamma, ldr_to_hdr_scale);
      return stbi__errpf("unknown image type", "Image not of any known type, or corrupt");
   }
}

void *zarvik_stbi_load_with(unsigned char const *buffer, int len, int *x, int *y, int *comp, int req_comp,
                            int bits, int flags, float hdr_to_ldr_gamma, float hdr_to_ldr_scale,
                            float ldr_to_hdr_gamma, float ldr_to_hdr_scale, int *cut_short)
{
   stbi__context s;
   zarvik__input in = {buffer, len, 0, 0, (const char *) s.buffer_start};
   void *result;
   zarvik__flags saved = zarvik__swap_flags(flags);
   stbi__start_callbacks(&s, (stbi_io_callbacks *) &zarvik__callbacks, &in);
   result = zarvik__load(&s, x, y, comp, req_comp, bits, hdr_to_ldr_gamma, hdr_to_ldr_scale, ldr_to_hdr_gamma,
                         ldr_to_hdr_scale);
   zarvik__restore_flags(saved);
   *cut_short = in.cut_short;
   return result;
}

unsigned char *zarvik_stbi_load_gif_with(unsigned char const *buffer, int len, int **delays, int *x, int *y,
                                         int *z, int *comp, int req_comp, int flags, int *cut_short)
{
   stbi__context s;
   zarvik__input in = {buffer, len, 0, 0, (const char *) s.buffer_start};
   unsigned char *result;
   zarvik__flags saved = zarvik__swap_flags(flags);
   stbi__start_callbacks(&s, (stbi_io_callbacks *) &zarvik__callbacks, &in);
   result = (unsigned char *) stbi__load_gif_main(&s, delays, x, y, z, comp, req_comp);
   if (result && stbi__vertically_flip_on_load) {
      stbi__vertical_flip_slices(result, *x, *y, *z, req_comp ? req_comp : *comp);
   }
   zarvik__restore_flags(saved);
   *cut_short = in.cut_short;
   return result;
}

/* The API's image decoder: stb_image compiled a second time, into the host support, configured as the
 * library's own unit (the same decoders, messages, largest dimension and per-thread state), its
 * symbols static. Each API decode is one JNI call here that carries the call's options (flags,
 * HDR/LDR factors, the inflate cap) and returns the pixels with what the API reads after it: size,
 * channels, whether stb read past the end of the data, and stb's failure message. The library's own
 * STBImage natives never see these settings, so their behaviour is stb's as built.
 *
 * Memory comes from the allocator that the API installed (libc's until then), held here once, and
 * every block this copy returns goes back through the same copy's free (ImageDecoding.free). */
#include <jni.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "org_zarvik_stb_host_ImageDecoding.h" /* generated from the Java declarations */

/* Set once, before the first decode, by the API's allocator installation. */
static void *(*decode_malloc)(size_t) = malloc;
static void *(*decode_realloc)(void *, size_t) = realloc;
static void (*decode_free)(void *) = free;

#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS (1 << 24)
#define STBI_MALLOC(size) decode_malloc(size)
#define STBI_REALLOC(block, size) decode_realloc(block, size)
#define STBI_FREE(block) decode_free(block)
#define STBI_ASSERT(condition) ((void)0)
#define STBI_NO_STDIO /* the API hands over memory only */
#if defined(__aarch64__)
#define STBI_NEON /* as the library's unit: the counterpart of the SSE2 loops picked on x86-64 */
#endif
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
/* only the loaders the API calls are used from this static copy */
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb_image.h>

#ifndef STBI_THREAD_LOCAL
#error "the per-call flags need stb_image's thread-local flags"
#endif


/* Reading goes through callbacks over the caller's memory (stb reads them exactly as it reads
 * memory), which tell when stb wants bytes past the end of the data. */
typedef struct {
    const stbi_uc *data;
    int length, position, cut_short;
    const char *buffer; /* the context's own buffer: a read into it only refills, wanting no set count */
} input;

static int read_input(void *user, char *out, int size)
{
    input *in = (input *)user;
    int left = in->length - in->position;
    if (left <= 0 || (size > left && out != in->buffer))
        in->cut_short = 1; /* a refill finding nothing, or stbi__getn wanting more than there is */
    if (left <= 0)
        return 0;
    if (size > left)
        size = left;
    memcpy(out, in->data + in->position, (size_t)size);
    in->position += size;
    return size;
}

static void skip_input(void *user, int n)
{
    input *in = (input *)user;
    if (n > in->length - in->position) {
        in->cut_short = 1;
        in->position = in->length;
    } else {
        in->position += n;
    }
}

static int input_at_end(void *user)
{
    input *in = (input *)user;
    return in->position >= in->length;
}

static const stbi_io_callbacks input_callbacks = {read_input, skip_input, input_at_end};

/* Bits of the flags argument: the three per-thread flags of stb_image, for one call. */
enum { FLIP = 1, CONVERT_IPHONE = 2, UNPREMULTIPLY = 4 };

/* This copy's flags belong to the API alone: each call sets all three for its thread. */
static void use_flags(int flags)
{
    stbi__vertically_flip_on_load_local = (flags & FLIP) != 0;
    stbi__de_iphone_flag_local = (flags & CONVERT_IPHONE) != 0;
    stbi__unpremultiply_on_load_local = (flags & UNPREMULTIPLY) != 0;
    stbi__vertically_flip_on_load_set = stbi__de_iphone_flag_set = stbi__unpremultiply_on_load_set = 1;
}

/* stbi__ldr_to_hdr with the call's gamma and scale. */
static float *ldr_to_hdr(stbi_uc *data, int x, int y, int comp, float gamma, float scale)
{
    int i, k, n;
    float *output;
    if (!data)
        return NULL;
    output = (float *)stbi__malloc_mad4(x, y, comp, sizeof(float), 0);
    if (output == NULL) {
        STBI_FREE(data);
        return stbi__errpf("outofmem", "Out of memory");
    }
    if (comp & 1)
        n = comp;
    else
        n = comp - 1;
    for (i = 0; i < x * y; ++i) {
        for (k = 0; k < n; ++k) {
            output[i * comp + k] = (float)(pow(data[i * comp + k] / 255.0f, gamma) * scale);
        }
    }
    if (n < comp) {
        for (i = 0; i < x * y; ++i) {
            output[i * comp + n] = data[i * comp + n] / 255.0f;
        }
    }
    STBI_FREE(data);
    return output;
}

/* stbi__hdr_to_ldr with the call's factors, stored as stb stores them: reciprocals in floats. */
static stbi_uc *hdr_to_ldr(float *data, int x, int y, int comp, float gamma, float scale)
{
    int i, k, n;
    stbi_uc *output;
    float gamma_i = 1 / gamma, scale_i = 1 / scale;
    if (!data)
        return NULL;
    output = (stbi_uc *)stbi__malloc_mad3(x, y, comp, 0);
    if (output == NULL) {
        STBI_FREE(data);
        return stbi__errpuc("outofmem", "Out of memory");
    }
    if (comp & 1)
        n = comp;
    else
        n = comp - 1;
    for (i = 0; i < x * y; ++i) {
        for (k = 0; k < n; ++k) {
            float z = (float)pow(data[i * comp + k] * scale_i, gamma_i) * 255 + 0.5f;
            if (z < 0)
                z = 0;
            if (z > 255)
                z = 255;
            output[i * comp + k] = (stbi_uc)stbi__float2int(z);
        }
        if (k < comp) {
            float z = data[i * comp + k] * 255 + 0.5f;
            if (z < 0)
                z = 0;
            if (z > 255)
                z = 255;
            output[i * comp + k] = (stbi_uc)stbi__float2int(z);
        }
    }
    STBI_FREE(data);
    return output;
}

/* What stbi_load, stbi_load_16 and stbi_loadf do after opening the data, with the call's factors
 * where stb reads its process-wide ones. A float decode of data that is no Radiance file keeps the
 * 8-bit decoder's own failure message (stbi_loadf replaces it with "unknown image type"). */
static void *load(stbi__context *s, int png, int *x, int *y, int *comp, int req_comp, int bits,
                  float hdr_to_ldr_gamma, float hdr_to_ldr_scale, float ldr_to_hdr_gamma, float ldr_to_hdr_scale)
{
    if (!png && stbi__hdr_test(s)) {
        float *linear;
        stbi_uc *ldr;
        if (bits == 32)
            return stbi__loadf_main(s, x, y, comp, req_comp);
        linear = stbi__loadf_main(s, x, y, comp, req_comp);
        if (!linear)
            return NULL;
        ldr = hdr_to_ldr(linear, *x, *y, req_comp ? req_comp : *comp, hdr_to_ldr_gamma, hdr_to_ldr_scale);
        if (bits == 8 || !ldr)
            return ldr;
        return stbi__convert_8_to_16(ldr, *x, *y, req_comp ? req_comp : *comp);
    }
    if (bits == 8)
        return stbi__load_and_postprocess_8bit(s, x, y, comp, req_comp);
    if (bits == 16)
        return stbi__load_and_postprocess_16bit(s, x, y, comp, req_comp);
    {
        stbi_uc *data = stbi__load_and_postprocess_8bit(s, x, y, comp, req_comp);
        return data ? ldr_to_hdr(data, *x, *y, req_comp ? req_comp : *comp, ldr_to_hdr_gamma, ldr_to_hdr_scale)
                    : NULL;
    }
}

/* ---- Truncated TGA, PSD and Radiance data, measured before the decode ----------------------------
 * stb decodes the bytes missing from these formats as zeros, after allocating and filling the
 * whole claimed image; a few hundred bytes can claim millions of pixels. So the API walks the data
 * first with stb's own reader on the same callbacks (the same reads, skips and header parsing as
 * the decoders, pixel bytes skipped rather than read), and calls the data short only when stb's
 * decode would read past its end and still succeed: where stb fails with a message of its own on
 * the way (a bad palette, bad run lengths), the decode runs and reports it. */

/* Skips n bytes (may exceed an int), stopping once the data has run out. */
static void skip_bytes(stbi__context *s, const input *in, long long n)
{
    while (n > 0 && !in->cut_short) {
        int step = n > (1 << 30) ? (1 << 30) : (int)n;
        stbi__skip(s, step);
        n -= step;
    }
}

static int tga_short(stbi__context *s, const input *in)
{
    int offset = stbi__get8(s), indexed = stbi__get8(s), type = stbi__get8(s);
    int palette_start = stbi__get16le(s), palette_length = stbi__get16le(s), palette_bits = stbi__get8(s);
    int width, height, bits, comp, rgb16 = 0, pixel_bytes;
    long long pixels, done = 0;
    stbi__get16le(s), stbi__get16le(s); /* origin */
    width = stbi__get16le(s), height = stbi__get16le(s), bits = stbi__get8(s);
    stbi__get8(s); /* descriptor */
    int rle = type >= 8;
    if (rle)
        type -= 8;
    comp = indexed ? stbi__tga_get_comp(palette_bits, 0, &rgb16) : stbi__tga_get_comp(bits, type == 3, &rgb16);
    if (!comp || !stbi__mad3sizes_valid(width, height, comp, 0))
        return 0; /* stb fails on the header */
    stbi__skip(s, offset);
    if (indexed) {
        if (palette_length == 0)
            return 0;
        stbi__skip(s, palette_start);
        skip_bytes(s, in, (long long)palette_length * (rgb16 ? 2 : comp));
        if (in->cut_short)
            return rgb16; /* stb reads a palette of 16-bit entries pixel by pixel, others in one piece
                           * that fails as "bad palette" when the data ends in it */
        pixel_bytes = bits == 8 ? 1 : 2;
    } else {
        pixel_bytes = rgb16 ? 2 : comp;
    }
    pixels = (long long)width * height;
    if (!rle) {
        skip_bytes(s, in, pixels * pixel_bytes);
        return in->cut_short;
    }
    while (done < pixels && !in->cut_short) {
        int command = stbi__get8(s);
        long long count = 1 + (command & 127);
        if (count > pixels - done)
            count = pixels - done;
        skip_bytes(s, in, (command >> 7) ? pixel_bytes : count * pixel_bytes);
        done += count;
    }
    return in->cut_short; /* past the end stb reads zeros, which it takes as runs: no failure follows */
}

static int psd_short(stbi__context *s, const input *in)
{
    int channels, height, width, depth, compression, channel;
    long long pixels, sample_bytes;
    stbi__get32be(s);
    if (stbi__get16be(s) != 1)
        return 0;
    stbi__skip(s, 6);
    channels = stbi__get16be(s);
    if (channels > 16)
        return 0;
    height = stbi__get32be(s), width = stbi__get32be(s);
    if (height > STBI_MAX_DIMENSIONS || width > STBI_MAX_DIMENSIONS)
        return 0;
    depth = stbi__get16be(s);
    if ((depth != 8 && depth != 16) || stbi__get16be(s) != 3)
        return 0;
    stbi__skip(s, stbi__get32be(s)); /* mode data, image resources, reserved data, as stb skips them */
    stbi__skip(s, stbi__get32be(s));
    stbi__skip(s, stbi__get32be(s));
    compression = stbi__get16be(s);
    if (compression > 1 || !stbi__mad3sizes_valid(4, width, height, 0))
        return 0;
    pixels = (long long)width * height;
    sample_bytes = depth == 16 ? 2 : 1;
    if (!compression) {
        skip_bytes(s, in, pixels * sample_bytes * (channels < 4 ? channels : 4));
        return in->cut_short;
    }
    stbi__skip(s, height * channels * 2); /* the row lengths, which stb does not read */
    for (channel = 0; channel < 4 && channel < channels && !in->cut_short; channel++) {
        long long count = 0;
        while (count < pixels && !in->cut_short) {
            int length = stbi__get8(s);
            if (length == 128)
                continue;
            long long run = length < 128 ? length + 1 : 257 - length;
            if (run > pixels - count)
                return 0; /* stb's "bad RLE data" */
            skip_bytes(s, in, length < 128 ? run : 1);
            count += run;
        }
    }
    return in->cut_short; /* past the end stb reads zeros, single literal bytes: no failure follows */
}

static int hdr_short(stbi__context *s, const input *in, int channels)
{
    char buffer[STBI__HDR_BUFLEN];
    char *token;
    int valid = 0, width, height, row, k;
    token = stbi__hdr_gettoken(s, buffer);
    if (strcmp(token, "#?RADIANCE") != 0 && strcmp(token, "#?RGBE") != 0)
        return 0;
    for (;;) {
        token = stbi__hdr_gettoken(s, buffer);
        if (token[0] == 0)
            break;
        if (strcmp(token, "FORMAT=32-bit_rle_rgbe") == 0)
            valid = 1;
    }
    if (!valid)
        return 0;
    token = stbi__hdr_gettoken(s, buffer);
    if (strncmp(token, "-Y ", 3))
        return 0;
    token += 3;
    height = (int)strtol(token, &token, 10);
    while (*token == ' ')
        ++token;
    if (strncmp(token, "+X ", 3))
        return 0;
    token += 3;
    width = (int)strtol(token, NULL, 10);
    if (height > STBI_MAX_DIMENSIONS || width > STBI_MAX_DIMENSIONS ||
        !stbi__mad4sizes_valid(width, height, channels ? channels : 3, sizeof(float), 0))
        return 0;
    if (width < 8 || width >= 32768) {
        skip_bytes(s, in, 4LL * width * height);
        return in->cut_short;
    }
    for (row = 0; row < height; ++row) {
        int c1 = stbi__get8(s), c2 = stbi__get8(s), length = stbi__get8(s);
        if (c1 != 2 || c2 != 2 || (length & 0x80)) {
            /* stb takes this as a flat pixel and reads the rest of the image flat, from the second pixel */
            stbi__get8(s);
            skip_bytes(s, in, 4LL * ((long long)width * height - 1));
            return in->cut_short;
        }
        if ((length << 8 | stbi__get8(s)) != width)
            return 0;
        for (k = 0; k < 4; ++k) {
            int i = 0;
            while (i < width) {
                int count = stbi__get8(s);
                int run = count > 128;
                if (run)
                    count -= 128;
                if (count == 0 || count > width - i)
                    return 0; /* stb's "bad RLE data in HDR", which zeros past the end also give */
                skip_bytes(s, in, run ? 1 : count);
                i += count;
            }
        }
    }
    return in->cut_short;
}

/* Whether stb takes the data as PNG: its decoder, tried first, needs only the signature. */
static int is_png(const stbi_uc *data, int length)
{
    static const stbi_uc signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    return length >= 8 && !memcmp(data, signature, sizeof signature);
}

static uint32_t big_endian_32(const stbi_uc *at)
{
    return (uint32_t)at[0] << 24 | (uint32_t)at[1] << 16 | (uint32_t)at[2] << 8 | at[3];
}

/* Whether a PNG that stb decoded made it read past the end. stb walks the chunks one after the
 * other (length, type, body, CRC) and reads IEND's CRC last; past the end it reads zeros, and a
 * chunk header of zeros fails the decode. So a decode that succeeded read past the end exactly
 * when the data ends inside IEND's CRC: walked as stb walks, without the reader callbacks that
 * would cost a small PNG a fifth of its decode. */
static int png_cut_short(const stbi_uc *data, int length)
{
    long long at = 8;
    while (at + 8 <= length) {
        uint32_t body = big_endian_32(data + at);
        if (big_endian_32(data + at + 4) == STBI__PNG_TYPE('I', 'E', 'N', 'D'))
            return at + 12 > length;
        at += 12LL + body;
    }
    return 1;
}

/* Whether stb would decode the data as TGA, PSD or Radiance, read past its end and succeed. */
static int data_short(const stbi_uc *data, int length, int channels)
{
    stbi__context s;
    input in = {data, length, 0, 0, (const char *)s.buffer_start};
    int format;
    /* the tests read a few header bytes and rewind: over memory, with nothing copied */
    stbi__start_mem(&s, data, length);
    /* every other format's signature has a second byte above 1, which stb's TGA test refuses */
    format = stbi__psd_test(&s) ? 1 : stbi__hdr_test(&s) ? 2 : stbi__tga_test(&s) ? 3 : 0;
    if (!format)
        return 0;
    stbi__start_callbacks(&s, (stbi_io_callbacks *)&input_callbacks, &in);
    return format == 1 ? psd_short(&s, &in) : format == 2 ? hdr_short(&s, &in, channels) : tga_short(&s, &in);
}

/* The out block of a still decode (ints, then the message's address, then the probe's verdict). */
typedef struct {
    int32_t width, height, channels, truncated;
    const char *reason;
    int32_t probe, unused;
} still_out;

/* still_out.probe: the probe ran and the size needs the API's own checks before any decode; or stb's
 * probe refused the data (its message in reason). */
enum { PROBE_NEEDS_CHECK = 1, PROBE_FAILED = 2 };

/* The out block of a GIF decode. */
typedef struct {
    int32_t width, height, frames, channels;
    int *delays;
    int32_t truncated, probe;
    const char *reason;
} frames_out;

/* The out block of an inflate. */
typedef struct {
    int32_t length, unused;
    const char *reason;
} inflate_out;

_Static_assert(sizeof(still_out) == 32 && offsetof(still_out, reason) == 16 && offsetof(still_out, probe) == 24,
               "the Java side reads these offsets");
_Static_assert(sizeof(frames_out) == 40 && offsetof(frames_out, delays) == 16 && offsetof(frames_out, truncated) == 24 &&
                   offsetof(frames_out, probe) == 28 && offsetof(frames_out, reason) == 32,
               "the Java side reads these offsets");
_Static_assert(sizeof(inflate_out) == 16 && offsetof(inflate_out, reason) == 8, "the Java side reads these offsets");

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_host_ImageDecoding_decode(JNIEnv *env, jclass cls, jlong data, jint length,
                                                                      jlong out, jint channels, jint bits, jint flags,
                                                                      jfloat hdr_to_ldr_gamma, jfloat hdr_to_ldr_scale,
                                                                      jfloat ldr_to_hdr_gamma, jfloat ldr_to_hdr_scale,
                                                                      jint inflate_limit, jint partial,
                                                                      jlong max_pixels)
{
    (void)env, (void)cls;
    still_out *result = (still_out *)(uintptr_t)out;
    const stbi_uc *bytes = (const stbi_uc *)(uintptr_t)data;
    stbi__context s;
    input in = {bytes, length, 0, 0, (const char *)s.buffer_start};
    void *pixels = NULL;
    int png;
    result->truncated = 0;
    result->reason = NULL;
    result->probe = 0;
    stbi__g_failure_reason = NULL;
    if (max_pixels >= 0) {
        /* stb's probe first; the decode goes on only for a size that passes every check of the API
         * with room to spare: three canvases (a GIF's), and a frame block an int can size */
        int w, h, c;
        stbi__start_mem(&s, bytes, length);
        if (!stbi__info_main(&s, &w, &h, &c)) {
            result->probe = PROBE_FAILED;
            result->reason = stbi__g_failure_reason;
            return 0;
        }
        if (length >= 2 && bytes[0] == 'B' && bytes[1] == 'M' && h < 0 && h != INT32_MIN)
            h = -h; /* a top-down BMP, which stb's probe reports as stored and its decoder turns positive */
        result->width = w, result->height = h, result->channels = c;
        if (w < 1 || h < 1 || (long long)w * h * 4 > INT32_MAX || (long long)w * h * 3 > max_pixels) {
            result->probe = PROBE_NEEDS_CHECK;
            return 0;
        }
    }
    /* PNG's signature is none of TGA's, PSD's or Radiance's, so neither their measuring nor the
     * Radiance test applies: a small PNG's decode skips their reads */
    png = is_png(bytes, length);
    if (!png && !partial && data_short(bytes, length, channels)) {
        result->truncated = 2; /* refused before stb decodes the claimed size from zeros */
        return 0;
    }
    use_flags(flags);
    stbi_zlib_set_output_limit_thread(inflate_limit);
    if (png)
        stbi__start_mem(&s, bytes, length);
    else
        stbi__start_callbacks(&s, (stbi_io_callbacks *)&input_callbacks, &in);
    pixels = load(&s, png, &result->width, &result->height, &result->channels, channels, bits, hdr_to_ldr_gamma,
                  hdr_to_ldr_scale, ldr_to_hdr_gamma, ldr_to_hdr_scale);
    stbi_zlib_set_output_limit_thread(-1);
    result->truncated = png ? pixels && png_cut_short(bytes, length) : in.cut_short;
    if (!pixels)
        result->reason = stbi__g_failure_reason;
    return (jlong)(uintptr_t)pixels;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_host_ImageDecoding_decodeFrames(JNIEnv *env, jclass cls, jlong data,
                                                                            jint length, jlong out, jint flags,
                                                                            jlong max_pixels, jint frame_count)
{
    (void)env, (void)cls;
    frames_out *result = (frames_out *)(uintptr_t)out;
    stbi__context s;
    input in = {(const stbi_uc *)(uintptr_t)data, length, 0, 0, (const char *)s.buffer_start};
    unsigned char *frames;
    result->delays = NULL;
    result->reason = NULL;
    result->probe = 0;
    stbi__g_failure_reason = NULL;
    if (max_pixels >= 0) {
        /* stb's probe first; decoded at once when the frames and stb's two working canvases fit */
        int w, h, c;
        long long pixels;
        stbi__start_mem(&s, (const stbi_uc *)(uintptr_t)data, length);
        if (!stbi__info_main(&s, &w, &h, &c)) {
            result->probe = PROBE_FAILED;
            result->reason = stbi__g_failure_reason;
            return 0;
        }
        result->width = w, result->height = h;
        pixels = (long long)w * h;
        if (w < 1 || h < 1 || 4 * pixels * frame_count > INT32_MAX || pixels * (frame_count + 2) > max_pixels) {
            result->probe = PROBE_NEEDS_CHECK;
            return 0;
        }
    }
    use_flags(flags);
    stbi__start_callbacks(&s, (stbi_io_callbacks *)&input_callbacks, &in);
    /* always stb's own 4 channels: its flip of the frames assumes 4, and would write past a narrower result */
    frames = (unsigned char *)stbi__load_gif_main(&s, &result->delays, &result->width, &result->height,
                                                  &result->frames, &result->channels, 4);
    if (frames && stbi__vertically_flip_on_load)
        stbi__vertical_flip_slices(frames, result->width, result->height, result->frames, 4);
    result->truncated = in.cut_short;
    if (!frames) {
        result->reason = stbi__g_failure_reason;
        STBI_FREE(result->delays); /* a failure hands back no block at all */
        result->delays = NULL;
    }
    return (jlong)(uintptr_t)frames;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_host_ImageDecoding_inflate(JNIEnv *env, jclass cls, jlong data,
                                                                       jint length, jint initial_size, jlong out,
                                                                       jint header, jint limit)
{
    (void)env, (void)cls;
    inflate_out *result = (inflate_out *)(uintptr_t)out;
    char *block;
    stbi__g_failure_reason = NULL;
    stbi_zlib_set_output_limit_thread(limit);
    block = stbi_zlib_decode_malloc_guesssize_headerflag((const char *)(uintptr_t)data, length, initial_size,
                                                         &result->length, header);
    stbi_zlib_set_output_limit_thread(-1);
    result->reason = block ? NULL : stbi__g_failure_reason;
    return (jlong)(uintptr_t)block;
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_host_ImageDecoding_free(JNIEnv *env, jclass cls, jlong block)
{
    (void)env, (void)cls;
    STBI_FREE((void *)(uintptr_t)block);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_host_ImageDecoding_useAllocator(JNIEnv *env, jclass cls, jlong malloc_function,
                                                                           jlong realloc_function,
                                                                           jlong free_function)
{
    (void)env, (void)cls;
    decode_malloc = (void *(*)(size_t))(uintptr_t)malloc_function;
    decode_realloc = (void *(*)(void *, size_t))(uintptr_t)realloc_function;
    decode_free = (void (*)(void *))(uintptr_t)free_function;
}

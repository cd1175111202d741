/* Benchmark-only: the libraries a user would pick instead of stb, called from C on the same inputs
 * (libpng, libjpeg-turbo, zlib, libvorbisfile, FreeType, libvips; Debian's -dev packages, which
 * only the benchmark needs). Each function returns the elapsed nanoseconds of `count` calls, or -1
 * when a call failed; the encoders store the size of their last output at `out_length`. */
#include <jni.h>
#include <setjmp.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>
#include <png.h>
#include <vips/vips.h>
#include <vorbis/vorbisfile.h>
#include <zlib.h>

#include "org_zarvik_stb_bench_Anchors.h" /* generated from the Java declarations */

/* Goes through uintptr_t so that the 64-bit Java value is first brought to pointer width, which
   avoids a direct cast between integer and pointer of different sizes. */
#define ADDRESS(value) ((void *)(uintptr_t)(value))

/* The monotonic clock is used because the differences taken from it must not jump when the system
   time is set. Its absolute value has no meaning outside such differences. */
static int64_t now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    /* The cast comes before the multiplication so that the product is computed in 64 bits. 2
       seconds and 5 nanoseconds give 2000000005, which would already be close to the limit of a
       signed 32-bit int. */
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

/* ---- libpng ---------------------------------------------------------------------------- */

static int png_decode_once(const void *data, size_t length)
{
    png_image image;
    memset(&image, 0, sizeof image);
    /* libpng's simplified API checks this field and requires the rest of the struct, above all its
       opaque pointer, to start out as zero. */
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, length))
        return 0;
    /* Set after the header has been read, since that step fills in the file's own format, and
       before PNG_IMAGE_SIZE, which computes from it. Every input is thus delivered as 3 bytes per
       pixel: 100 by 50 pixels need 15000 bytes. */
    image.format = PNG_FORMAT_RGB;
    void *pixels = malloc(PNG_IMAGE_SIZE(image));
    int ok = pixels && png_image_finish_read(&image, NULL, pixels, 0, NULL);
    free(pixels);
    /* Needed for the case where malloc failed: png_image_finish_read is then not called, and the
       read state from the first step is still allocated. After a completed read there is nothing
       left to free and the call does nothing. */
    png_image_free(&image);
    return ok;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_bench_Anchors_pngDecode(JNIEnv *env, jclass cls, jlong data, jint length,
                                                                    jint count)
{
    (void)env, (void)cls;
    /* Allocation and release of the pixel buffer happen inside the timed loop, so they are part of
       the measured cost. One failed decode ends the run with -1. */
    int64_t start = now();
    for (int i = 0; i < count; i++)
        if (!png_decode_once(ADDRESS(data), (size_t)length))
            return -1;
    return now() - start;
}

/* A growing output block for memory_write. length is the number of bytes written so far and does
   not exceed capacity; a zeroed struct is a valid empty one, because realloc accepts the null data
   pointer. */
struct memory_out {
    unsigned char *data;
    size_t length, capacity;
};

/* libpng calls this for each piece of output, in order, with the struct registered through
   png_set_write_fn as its io pointer. */
static void memory_write(png_structp png, png_bytep data, png_size_t length)
{
    struct memory_out *out = png_get_io_ptr(png);
    if (out->length + length > out->capacity) {
        /* Growth starts at 65536 bytes and doubles until the new piece fits. With 60000 bytes
           stored and 10000 arriving, 70000 exceeds 65536, so the capacity becomes 131072. */
        size_t capacity = out->capacity ? out->capacity : 1 << 16;
        while (capacity < out->length + length)
            capacity *= 2;
        /* The result goes into a separate variable because a failed realloc leaves the old block
           allocated. out->data still points to it, and the error path in png_encode_once frees it. */
        unsigned char *grown = realloc(out->data, capacity);
        /* png_error does not return: it jumps to the setjmp in png_encode_once, so the copy below
           is not reached with a block that is too small. */
        if (!grown)
            png_error(png, "out of memory");
        out->data = grown;
        out->capacity = capacity;
    }
    memcpy(out->data + out->length, data, length);
    out->length += length;
}

/* There is nothing to flush for memory output, but the function has to exist: given a null
   pointer, libpng falls back to its stdio flush and would treat the io pointer as a FILE. */
static void memory_flush(png_structp png) { (void)png; }

/* libpng with zlib at `level` and libpng's own filter choice (all five, per row): 0 on failure. */
static size_t png_encode_once(const unsigned char *pixels, int width, int height, int channels, int level)
{
    /* Indexed directly by the channel count, 1 to 4. The entry at index 0 is a filler that makes
       the positions match. */
    static const int colour[] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                 PNG_COLOR_TYPE_RGB_ALPHA};
    struct memory_out out = {0};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png ? png_create_info_struct(png) : NULL;
    /* The order of the two tests matters, since png may be null when info is and must not be
       dereferenced then. Any later libpng error, including one raised in memory_write, comes back
       here and shares the cleanup. */
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        free(out.data);
        return 0;
    }
    png_set_write_fn(png, &out, memory_write, memory_flush);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, colour[channels], PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    /* Rows are tightly packed from top to bottom. Casting y first makes the whole offset a size_t
       product, so that it does not overflow int for large images. */
    for (int y = 0; y < height; y++)
        png_write_row(png, pixels + (size_t)y * width * channels);
    png_write_end(png, NULL);
    png_destroy_write_struct(&png, &info);
    free(out.data);
    /* The block is gone by now, but the length is a separate field and remains valid. A finished
       PNG has at least its signature and chunks, so 0 is free to mean failure. */
    return out.length;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_bench_Anchors_pngEncode(JNIEnv *env, jclass cls, jlong pixels,
                                                                    jint width, jint height, jint channels,
                                                                    jint level, jint count, jlong out_length)
{
    (void)env, (void)cls;
    int64_t start = now();
    for (int i = 0; i < count; i++) {
        /* The encoded bytes are already freed and only their count is passed on. As each round
           stores it, out_length holds the size from the last successful call. */
        size_t length = png_encode_once(ADDRESS(pixels), width, height, channels, level);
        if (!length)
            return -1;
        *(int64_t *)ADDRESS(out_length) = (int64_t)length;
    }
    return now() - start;
}

/* ---- libjpeg-turbo --------------------------------------------------------------------- */

struct jpeg_failure {
    /* Has to stay the first member: libjpeg only knows the address of the manager, and jpeg_fail
       casts that address back to the enclosing struct to reach the jump buffer. */
    struct jpeg_error_mgr manager;
    jmp_buf jump;
};

/* libjpeg requires that error_exit does not return, and its default version ends the process.
   Jumping back to the setjmp of the running encode or decode turns a bad image into an ordinary
   failure result. */
static void jpeg_fail(j_common_ptr info) { longjmp(((struct jpeg_failure *)info->err)->jump, 1); }

static int jpeg_decode_once(const unsigned char *data, unsigned long length)
{
    struct jpeg_decompress_struct info;
    struct jpeg_failure failure;
    /* The pointer itself is volatile because it is assigned after setjmp and read in the error
       branch. Without that, C leaves its value undefined after longjmp and the free there could
       get a wrong address. */
    unsigned char *volatile pixels = NULL;
    info.err = jpeg_std_error(&failure.manager);
    /* Must follow jpeg_std_error, which fills in the whole manager and would overwrite the handler
       again. */
    failure.manager.error_exit = jpeg_fail;
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        free(pixels);
        return 0;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, length);
    jpeg_read_header(&info, TRUE);
    /* Must lie between jpeg_read_header, which chooses a default output colour space, and
       jpeg_start_decompress, which fixes the conversion and sets the output dimensions used below. */
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    size_t row = (size_t)info.output_width * info.output_components;
    pixels = malloc(row * info.output_height);
    /* jpeg_read_scanlines advances output_scanline, which both ends the loop and selects the
       target row. If malloc failed the loop is skipped, jpeg_finish_decompress finds rows missing
       and raises an error, and the setjmp branch returns 0. */
    while (pixels && info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {pixels + row * info.output_scanline};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    int ok = pixels != NULL;
    free(pixels);
    return ok;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_bench_Anchors_jpegDecode(JNIEnv *env, jclass cls, jlong data,
                                                                     jint length, jint count)
{
    (void)env, (void)cls;
    int64_t start = now();
    for (int i = 0; i < count; i++)
        if (!jpeg_decode_once(ADDRESS(data), (unsigned long)length))
            return -1;
    return now() - start;
}

static unsigned long jpeg_encode_once(const unsigned char *pixels, int width, int height, int quality)
{
    struct jpeg_compress_struct info;
    struct jpeg_failure failure;
    unsigned char *volatile out = NULL;
    unsigned long length = 0;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpeg_fail;
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        free(out);
        return 0;
    }
    jpeg_create_compress(&info);
    /* A null buffer with length 0 tells jpeg_mem_dest to allocate the output itself and to enlarge
       it as needed. */
    unsigned char *buffer = NULL;
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = (JDIMENSION)width;
    info.image_height = (JDIMENSION)height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    /* The defaults depend on in_color_space, so that is set first. The quality comes afterwards,
       because the defaults would replace its quantization tables. */
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        /* The cast removes const, as the libjpeg type has none; the encoder only reads the row.
           The input is packed RGB, so at width 640 row 10 starts at byte 19200. */
        JSAMPROW rows[1] = {(JSAMPROW)pixels + (size_t)info.next_scanline * width * 3};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    /* Taken after jpeg_finish_compress, which stores the final block and size. The library may
       have moved to a larger block while encoding, so an earlier value of buffer could be stale.
       jpeg_destroy_compress does not free this block; that remains to be done here. */
    out = buffer;
    jpeg_destroy_compress(&info);
    free(out);
    return length;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_bench_Anchors_jpegEncode(JNIEnv *env, jclass cls, jlong pixels,
                                                                     jint width, jint height, jint quality,
                                                                     jint count, jlong out_length)
{
    (void)env, (void)cls;
    int64_t start = now();
    for (int i = 0; i < count; i++) {
        unsigned long length = jpeg_encode_once(ADDRESS(pixels), width, height, quality);
        if (!length)
            return -1;
        *(int64_t *)ADDRESS(out_length) = (int64_t)length;
    }
    return now() - start;
}

/* ---- zlib -------------------------------------------------------------------------------- */

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_bench_Anchors_zlibInflate(JNIEnv *env, jclass cls, jlong data,
                                                                      jint length, jint inflated, jint count)
{
    (void)env, (void)cls;
    int64_t start = now();
    for (int i = 0; i < count; i++) {
        /* as a caller that does not know the size: a block grown by doubling, like stb's */
        uLongf capacity = 1 << 16, done = 0;
        unsigned char *out = malloc(capacity);
        /* Zeroed fields select zlib's default allocator and give inflateInit a defined, empty
           input. */
        z_stream stream = {0};
        if (!out || inflateInit(&stream) != Z_OK)
            return -1;
        stream.next_in = ADDRESS(data);
        stream.avail_in = (uInt)length;
        int result;
        do {
            /* Reached when the previous round filled the block without ending the stream. For
               200000 bytes of output the block grows from 65536 to 131072 and then to 262144. */
            if (done == capacity) {
                unsigned char *grown = realloc(out, capacity * 2);
                if (!grown)
                    return -1;
                out = grown;
                capacity *= 2;
            }
            /* Recomputed in each round because realloc may have moved the block; done is the
               offset at which output continues. */
            stream.next_out = out + done;
            stream.avail_out = (uInt)(capacity - done);
            /* Z_OK means progress was made and more may follow. For truncated input a later call
               can make no progress and returns Z_BUF_ERROR, so the loop ends there as well instead
               of spinning. */
            result = inflate(&stream, Z_NO_FLUSH);
            done = capacity - stream.avail_out;
        } while (result == Z_OK);
        inflateEnd(&stream);
        free(out);
        /* Both conditions are needed: the stream must have reached its proper end, and its size
           must match what the caller expects. */
        if (result != Z_STREAM_END || done != (uLongf)inflated)
            return -1;
    }
    return now() - start;
}

/* ---- libvorbisfile ------------------------------------------------------------------------ */

struct memory_in {
    const unsigned char *data;
    /* at is the read position and stays between 0 and length. memory_read subtracts it from length
       as unsigned values and depends on that. */
    size_t length, at;
};

/* Follows fread's contract, as libvorbisfile expects: it copies what is left at most and returns
   complete items, not bytes. At the end of the data it copies nothing and returns 0, which is read
   as end of file. */
static size_t memory_read(void *to, size_t size, size_t count, void *source)
{
    struct memory_in *in = source;
    size_t bytes = size * count;
    if (bytes > in->length - in->at)
        bytes = in->length - in->at;
    memcpy(to, in->data + in->at, bytes);
    in->at += bytes;
    return size ? bytes / size : 0;
}

static int memory_seek(void *source, ogg_int64_t offset, int whence)
{
    struct memory_in *in = source;
    /* Computed in signed 64 bits so that a negative offset gives a negative position that can be
       rejected below. Seeking to exactly length is allowed, since libvorbisfile goes to the end to
       learn the size. */
    ogg_int64_t at = whence == SEEK_SET ? offset : whence == SEEK_CUR ? (ogg_int64_t)in->at + offset
                                                                        : (ogg_int64_t)in->length + offset;
    if (at < 0 || at > (ogg_int64_t)in->length)
        return -1;
    in->at = (size_t)at;
    return 0;
}

static long memory_tell(void *source) { return (long)((struct memory_in *)source)->at; }

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_bench_Anchors_vorbisDecode(JNIEnv *env, jclass cls, jlong data,
                                                                       jint length, jint count)
{
    (void)env, (void)cls;
    /* The close callback is null because the encoded data belongs to the caller. Providing seek
       and tell makes the stream seekable, so opening it also includes looking up its end. */
    ov_callbacks callbacks = {memory_read, memory_seek, NULL, memory_tell};
    static char pcm[1 << 16];
    int64_t start = now();
    for (int i = 0; i < count; i++) {
        struct memory_in in = {ADDRESS(data), (size_t)length, 0};
        OggVorbis_File file;
        if (ov_open_callbacks(&in, &file, NULL, 0, callbacks) != 0)
            return -1;
        int section;
        long got;
        /* The arguments ask for little-endian, 2-byte, signed samples. The return value is a byte
           count, 0 at the end and negative on an error; the samples themselves are dropped, as the
           next read overwrites pcm. */
        while ((got = ov_read(&file, pcm, sizeof pcm, 0, 2, 1, &section)) > 0)
            ;
        /* Comes before the error test so that the decoder state is released in either case. */
        ov_clear(&file);
        if (got < 0)
            return -1;
    }
    return now() - start;
}

/* ---- FreeType ------------------------------------------------------------------------------ */

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_bench_Anchors_freetypeGlyphs(JNIEnv *env, jclass cls, jlong font,
                                                                         jint length, jint pixels, jint first,
                                                                         jint last, jint count)
{
    (void)env, (void)cls;
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library))
        return -1;
    /* The face reads the font block in place, so the block must outlive it. If the size cannot be
       set the face already exists, but FT_Done_FreeType also destroys the faces of its library. */
    if (FT_New_Memory_Face(library, ADDRESS(font), length, 0, &face) || FT_Set_Pixel_Sizes(face, 0, (FT_UInt)pixels)) {
        FT_Done_FreeType(library);
        return -1;
    }
    /* Started after the library and face are set up, so the time covers only loading and rendering
       glyphs. */
    int64_t start = now();
    int failed = 0;
    /* last is exclusive: 32 to 127 renders the 95 characters 32 to 126 in each pass. Errors are
       collected instead of ending the loop, so the cleanup below is reached in any case. */
    for (int i = 0; i < count; i++)
        for (int c = first; c < last; c++)
            failed |= FT_Load_Char(face, (FT_ULong)c, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0;
    int64_t elapsed = now() - start;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return failed ? -1 : elapsed;
}

/* ---- libvips --------------------------------------------------------------------------------- */

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_bench_Anchors_vipsResize(JNIEnv *env, jclass cls, jlong pixels,
                                                                     jint width, jint height, jint bands,
                                                                     jint out_width, jint threads, jint count)
{
    (void)env, (void)cls;
    /* libvips is initialized once per process, and the flag is set only after success, so a failed
       start is tried again by the next call. */
    static int started;
    if (!started) {
        if (VIPS_INIT("zarvik-bench"))
            return -1;
        /* libvips otherwise remembers recent operations and could answer a repeated resize from
           its cache, which would defeat the timing. */
        vips_cache_set_max(0);
        started = 1;
    }
    vips_concurrency_set(threads);
    /* A single factor is used for both axes, so the height follows from the width: 4000 to 1000
       pixels gives 0.25. */
    double scale = (double)out_width / width;
    int64_t start = now();
    for (int i = 0; i < count; i++) {
        /* libvips refers to the caller's pixels without copying them, so they must stay valid
           until the image is released. */
        VipsImage *in = vips_image_new_from_memory(ADDRESS(pixels), (size_t)width * height * bands, width, height,
                                                   bands, VIPS_FORMAT_UCHAR);
        VipsImage *out = NULL;
        /* Catmull-Rom over the whole factor (no box pre-shrink), as stb's filter */
        if (!in || vips_resize(in, &out, scale, "kernel", VIPS_KERNEL_CUBIC, "gap", 0.0, NULL)) {
            /* The branch is also entered when in could not be created, and g_object_unref does not
               accept null. */
            if (in)
                g_object_unref(in);
            return -1;
        }
        size_t size;
        /* vips_resize only sets up the pipeline; the pixels are computed here, when the result is
           written out. Without this call the loop would measure next to no work. */
        void *result = vips_image_write_to_memory(out, &size);
        /* Both references are dropped before result is tested, so a failed write leaves no image
           behind. result is a separate block and remains valid. */
        g_object_unref(out);
        g_object_unref(in);
        if (!result)
            return -1;
        g_free(result);
    }
    return now() - start;
}

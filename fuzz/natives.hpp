// The exported natives the fuzz targets call, declared as the JVM sees them. The address forms
// use neither the JNI environment nor the class, so the targets pass null for both.
#ifndef ZARVIK_FUZZ_NATIVES_HPP
#define ZARVIK_FUZZ_NATIVES_HPP

#include <jni.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

extern "C" {
JNIEXPORT void JNICALL Java_org_zarvik_stb_LibSTB_setupMalloc(JNIEnv *, jclass, jlong, jlong, jlong, jlong, jlong,
                                                              jlong);

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_1from_1memory__JIJJJI(JNIEnv *, jclass, jlong, jint,
                                                                                     jlong, jlong, jlong, jint);
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_116_1from_1memory__JIJJJI(JNIEnv *, jclass, jlong,
                                                                                         jint, jlong, jlong, jlong,
                                                                                         jint);
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1loadf_1from_1memory__JIJJJI(JNIEnv *, jclass, jlong, jint,
                                                                                      jlong, jlong, jlong, jint);
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_1gif_1from_1memory__JIJJJJJI(JNIEnv *, jclass, jlong,
                                                                                            jint, jlong, jlong, jlong,
                                                                                            jlong, jlong, jint);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImage_nstbi_1info_1from_1memory__JIJJJ(JNIEnv *, jclass, jlong, jint,
                                                                                   jlong, jlong, jlong);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImage_nstbi_1is_1hdr_1from_1memory(JNIEnv *, jclass, jlong, jint);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImage_nstbi_1is_116_1bit_1from_1memory(JNIEnv *, jclass, jlong, jint);
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImage_nstbi_1image_1free(JNIEnv *, jclass, jlong);
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1failure_1reason(JNIEnv *, jclass);
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImage_stbi_1set_1flip_1vertically_1on_1load_1thread(JNIEnv *, jclass,
                                                                                                 jint);
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImage_nstbi_1convert_1iphone_1png_1to_1rgb_1thread(JNIEnv *, jclass,
                                                                                                jint);
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImage_nstbi_1set_1unpremultiply_1on_1load_1thread(JNIEnv *, jclass,
                                                                                               jint);
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1zlib_1decode_1malloc_1guesssize(JNIEnv *, jclass, jlong,
                                                                                          jint, jint, jlong);
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1zlib_1decode_1malloc_1guesssize_1headerflag(
    JNIEnv *, jclass, jlong, jint, jint, jlong, jint);
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1zlib_1decode_1malloc(JNIEnv *, jclass, jlong, jint, jlong);
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1zlib_1decode_1noheader_1malloc(JNIEnv *, jclass, jlong,
                                                                                         jint, jlong);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImage_nstbi_1zlib_1decode_1buffer(JNIEnv *, jclass, jlong, jint, jlong,
                                                                              jint);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImage_nstbi_1zlib_1decode_1noheader_1buffer(JNIEnv *, jclass, jlong,
                                                                                       jint, jlong, jint);

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1png_1to_1func(JNIEnv *, jclass, jlong, jlong,
                                                                                    jint, jint, jint, jlong, jint);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1bmp_1to_1func(JNIEnv *, jclass, jlong, jlong,
                                                                                    jint, jint, jint, jlong);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1tga_1to_1func(JNIEnv *, jclass, jlong, jlong,
                                                                                    jint, jint, jint, jlong);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1hdr_1to_1func__JJIIIJ(JNIEnv *, jclass, jlong,
                                                                                           jlong, jint, jint, jint,
                                                                                           jlong);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1jpg_1to_1func(JNIEnv *, jclass, jlong, jlong,
                                                                                    jint, jint, jint, jlong, jint);
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1png_1compression_1level(JNIEnv *, jclass);
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1force_1png_1filter(JNIEnv *, jclass);
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1tga_1with_1rle(JNIEnv *, jclass);
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1flip_1vertically_1on_1write(JNIEnv *, jclass, jint);

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBRectPack_nstbrp_1init_1target(JNIEnv *, jclass, jlong, jint, jint, jlong,
                                                                           jint);
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBRectPack_nstbrp_1setup_1allow_1out_1of_1mem(JNIEnv *, jclass, jlong,
                                                                                         jint);
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBRectPack_nstbrp_1setup_1heuristic(JNIEnv *, jclass, jlong, jint);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBRectPack_nstbrp_1pack_1rects(JNIEnv *, jclass, jlong, jlong, jint);

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1resize(JNIEnv *, jclass, jlong, jint, jint, jint,
                                                                         jlong, jint, jint, jint, jint, jint, jint,
                                                                         jint);
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1resize_1uint8_1srgb(JNIEnv *, jclass, jlong, jint,
                                                                                      jint, jint, jlong, jint, jint,
                                                                                      jint, jint);
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1resize_1uint8_1linear(JNIEnv *, jclass, jlong, jint,
                                                                                        jint, jint, jlong, jint, jint,
                                                                                        jint, jint);
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1resize_1float_1linear(JNIEnv *, jclass, jlong, jint,
                                                                                        jint, jint, jlong, jint, jint,
                                                                                        jint, jint);
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1resize_1init(JNIEnv *, jclass, jlong, jlong, jint,
                                                                              jint, jint, jlong, jint, jint, jint,
                                                                              jint, jint);
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1set_1buffer_1ptrs(JNIEnv *, jclass, jlong, jlong,
                                                                                  jint, jlong, jint);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1set_1edgemodes(JNIEnv *, jclass, jlong, jint, jint);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1set_1filters(JNIEnv *, jclass, jlong, jint, jint);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1set_1input_1subrect(JNIEnv *, jclass, jlong, jdouble,
                                                                                     jdouble, jdouble, jdouble);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1set_1output_1pixel_1subrect(JNIEnv *, jclass, jlong,
                                                                                             jint, jint, jint, jint);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1build_1samplers_1with_1splits(JNIEnv *, jclass,
                                                                                               jlong, jint);
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1free_1samplers(JNIEnv *, jclass, jlong);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1resize_1extended(JNIEnv *, jclass, jlong);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1resize_1extended_1split(JNIEnv *, jclass, jlong,
                                                                                         jint, jint);

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1open_1memory__JIJJ(JNIEnv *, jclass, jlong, jint,
                                                                                      jlong, jlong);
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1open_1pushdata__JIJJJ(JNIEnv *, jclass, jlong, jint,
                                                                                         jlong, jlong, jlong);
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1close(JNIEnv *, jclass, jlong);
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1info(JNIEnv *, jclass, jlong, jlong);
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1comment(JNIEnv *, jclass, jlong, jlong);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1error(JNIEnv *, jclass, jlong);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1seek(JNIEnv *, jclass, jlong, jint);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1seek_1start(JNIEnv *, jclass, jlong);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1stream_1length_1in_1samples(JNIEnv *, jclass, jlong);
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1flush_1pushdata(JNIEnv *, jclass, jlong);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1frame_1float__JJJ(JNIEnv *, jclass, jlong,
                                                                                         jlong, jlong);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1samples_1short_1interleaved__JIJI(
    JNIEnv *, jclass, jlong, jint, jlong, jint);
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1decode_1frame_1pushdata__JJIJJJ(JNIEnv *, jclass,
                                                                                                  jlong, jlong, jint,
                                                                                                  jlong, jlong, jlong);
}

namespace fuzz {

// A pointer as the `long` a Java caller would pass.
inline jlong address(const void *pointer) { return static_cast<jlong>(reinterpret_cast<uintptr_t>(pointer)); }

template <typename T> inline T *pointer(jlong value) { return reinterpret_cast<T *>(static_cast<uintptr_t>(value)); }

// Installs libc's allocator in the library's table, the way Allocators.installLibc does; under
// ASan these are its interceptors, so every table block is bounds-checked and leak-tracked.
inline void install_libc_table()
{
    static bool done;
    if (done)
        return;
    done = true;
    Java_org_zarvik_stb_LibSTB_setupMalloc(nullptr, nullptr, address((void *)malloc), address((void *)calloc),
                                           address((void *)realloc), address((void *)free),
                                           address((void *)aligned_alloc), address((void *)free));
}

// Reads the input front to back: small parameters first, the rest as payload.
class Input {
public:
    Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    uint8_t byte()
    {
        if (size_ == 0)
            return 0;
        size_--;
        return *data_++;
    }

    // A value in [low, high].
    int range(int low, int high) { return low + byte() % (high - low + 1); }

    const uint8_t *rest() const { return data_; }
    size_t rest_size() const { return size_; }

private:
    const uint8_t *data_;
    size_t size_;
};

} // namespace fuzz

#endif

// STBImageWrite: PNG, BMP, TGA, Radiance HDR and JPEG encoding (stb_image_write).
#include <jni.h>
#include <stdio.h>
#include <stb_image_write.h>

#include "frame.hpp"
#include "stb_image_write_extras.h"
#include "org_zarvik_stb_STBImageWrite.h" // generated from the Java declarations: a native that differs does not compile

using frame::Address;
using frame::Pinned;
using frame::to_long;

namespace {

// The file writers run stb's write-function encoders into one of these sinks, which check every
// write and the close: a short write (a full disk) or a failed close makes the writer report 0,
// where stb's own file writers would report success.
struct FileSink {
    const char *name;
    FILE *stream;
    bool failed;
};

void append(FileSink *sink, const void *data, int size)
{
    if (size > 0 && fwrite(data, 1, static_cast<size_t>(size), sink->stream) != static_cast<size_t>(size))
        sink->failed = true;
}

bool close_checked(FileSink *sink)
{
    bool closed = fclose(sink->stream) == 0;
    sink->stream = nullptr;
    return closed && !sink->failed;
}

// Streaming encoders (BMP, TGA, HDR, JPEG): the file is created or truncated before the encoder
// runs, so an encoder that rejects its arguments leaves it empty, as stb's file writers do.
class StreamedFile {
public:
    explicit StreamedFile(const char *name) : sink_{name, fopen64(name, "wb"), false} {}

    // Opened only when every array pinned before it could be obtained.
    StreamedFile(const frame::PinChain &pins, const char *name)
        : sink_{name, pins ? fopen64(name, "wb") : nullptr, false}
    {
    }

    // False when the file could not be opened; the encoder must not run.
    explicit operator bool() const { return sink_.stream != nullptr; }

    static void write(void *context, void *data, int size) { append(static_cast<FileSink *>(context), data, size); }

    void *context() { return &sink_; }

    // Closes the file; the writer's result: 1 when the encoder succeeded and every write and the
    // close did too.
    jint finish(int encoded) { return sink_.stream && close_checked(&sink_) && encoded ? 1 : 0; }

private:
    FileSink sink_;
};

// The PNG encoder builds the whole file in memory and hands it over in one call, so the file is
// opened only then: when encoding fails no file is created.
class WholeFile {
public:
    explicit WholeFile(const char *name) : sink_{name, nullptr, true} {}

    static void write(void *context, void *data, int size)
    {
        FileSink *sink = static_cast<FileSink *>(context);
        sink->stream = fopen64(sink->name, "wb");
        if (!sink->stream)
            return;
        sink->failed = false;
        append(sink, data, size);
        sink->failed = !close_checked(sink);
    }

    void *context() { return &sink_; }

    jint finish(int encoded) const { return encoded && !sink_.failed ? 1 : 0; }

private:
    FileSink sink_;
};

} // namespace

extern "C" {

// ---- Writing to files ---------------------------------------------------------

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1png(JNIEnv *, jclass, jlong filename, jint w,
                                                                          jint h, jint comp, jlong data,
                                                                          jint stride_in_bytes)
{
    WholeFile file{Address(filename)};
    return file.finish(
        stbi_write_png_to_func(WholeFile::write, file.context(), w, h, comp, Address(data), stride_in_bytes));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1bmp(JNIEnv *, jclass, jlong filename, jint w,
                                                                          jint h, jint comp, jlong data)
{
    StreamedFile file{Address(filename)};
    return file.finish(file && stbi_write_bmp_to_func(StreamedFile::write, file.context(), w, h, comp, Address(data)));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1tga(JNIEnv *, jclass, jlong filename, jint w,
                                                                          jint h, jint comp, jlong data)
{
    StreamedFile file{Address(filename)};
    return file.finish(file && stbi_write_tga_to_func(StreamedFile::write, file.context(), w, h, comp, Address(data)));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1hdr__JIIIJ(JNIEnv *, jclass, jlong filename,
                                                                                 jint w, jint h, jint comp,
                                                                                 jlong data)
{
    StreamedFile file{Address(filename)};
    return file.finish(file && stbi_write_hdr_to_func(StreamedFile::write, file.context(), w, h, comp, Address(data)));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1hdr__JIII_3F(JNIEnv *env, jclass,
                                                                                   jlong filename, jint w, jint h,
                                                                                   jint comp, jfloatArray data)
{
    Pinned<jfloat> pixels(env, data);
    StreamedFile file{pixels, Address(filename)};
    return file.finish(file && stbi_write_hdr_to_func(StreamedFile::write, file.context(), w, h, comp, pixels));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1jpg(JNIEnv *, jclass, jlong filename, jint w,
                                                                          jint h, jint comp, jlong data,
                                                                          jint quality)
{
    StreamedFile file{Address(filename)};
    return file.finish(
        file && stbi_write_jpg_to_func(StreamedFile::write, file.context(), w, h, comp, Address(data), quality));
}

// ---- Writing through a write function -----------------------------------------

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1png_1to_1func(JNIEnv *, jclass, jlong func,
                                                                                    jlong context, jint w, jint h,
                                                                                    jint comp, jlong data,
                                                                                    jint stride_in_bytes)
{
    return stbi_write_png_to_func(Address(func), Address(context), w, h, comp, Address(data), stride_in_bytes);
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1bmp_1to_1func(JNIEnv *, jclass, jlong func,
                                                                                    jlong context, jint w, jint h,
                                                                                    jint comp, jlong data)
{
    return stbi_write_bmp_to_func(Address(func), Address(context), w, h, comp, Address(data));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1tga_1to_1func(JNIEnv *, jclass, jlong func,
                                                                                    jlong context, jint w, jint h,
                                                                                    jint comp, jlong data)
{
    return stbi_write_tga_to_func(Address(func), Address(context), w, h, comp, Address(data));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1hdr_1to_1func__JJIIIJ(
    JNIEnv *, jclass, jlong func, jlong context, jint w, jint h, jint comp, jlong data)
{
    return stbi_write_hdr_to_func(Address(func), Address(context), w, h, comp, Address(data));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1hdr_1to_1func__JJIII_3F(
    JNIEnv *env, jclass, jlong func, jlong context, jint w, jint h, jint comp, jfloatArray data)
{
    Pinned<jfloat> pixels(env, data);
    return pixels ? stbi_write_hdr_to_func(Address(func), Address(context), w, h, comp, pixels) : 0;
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1jpg_1to_1func(JNIEnv *, jclass, jlong func,
                                                                                    jlong context, jint w, jint h,
                                                                                    jint comp, jlong data,
                                                                                    jint quality)
{
    return stbi_write_jpg_to_func(Address(func), Address(context), w, h, comp, Address(data), quality);
}

// ---- Options and the compressor -----------------------------------------------

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1png_1compression_1level(JNIEnv *, jclass)
{
    return to_long(&stbi_write_png_compression_level);
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1force_1png_1filter(JNIEnv *, jclass)
{
    return to_long(&stbi_write_force_png_filter);
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1write_1tga_1with_1rle(JNIEnv *, jclass)
{
    return to_long(&stbi_write_tga_with_rle);
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1zlib_1compress(JNIEnv *, jclass)
{
    return to_long(reinterpret_cast<const void *>(&stbi_zlib_compress));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImageWrite_nstbi_1flip_1vertically_1on_1write(JNIEnv *, jclass,
                                                                                           jint flag)
{
    stbi_flip_vertically_on_write(flag);
}

} // extern "C"

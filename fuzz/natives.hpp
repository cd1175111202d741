// The exported natives the fuzz targets call, through the JNI headers javac writes from their Java
// declarations (so a target cannot call a native with parameters it no longer has). The address
// forms use neither the JNI environment nor the class, so the targets pass null for both.
#ifndef ZARVIK_FUZZ_NATIVES_HPP
#define ZARVIK_FUZZ_NATIVES_HPP

#include <jni.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "org_zarvik_stb_LibSTB.h"
#include "org_zarvik_stb_STBImage.h"
#include "org_zarvik_stb_STBImageResize.h"
#include "org_zarvik_stb_STBImageWrite.h"
#include "org_zarvik_stb_STBRectPack.h"
#include "org_zarvik_stb_STBVorbis.h"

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

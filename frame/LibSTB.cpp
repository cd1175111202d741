// LibSTB: installs the host's allocator functions into the allocator table.
#include <jni.h>

#include "frame.hpp"
#include "org_zarvik_stb_LibSTB.h" // generated from the Java declarations: a native that differs does not compile

extern "C" {

JNIEXPORT void JNICALL Java_org_zarvik_stb_LibSTB_setupMalloc(JNIEnv *, jclass, jlong malloc, jlong calloc,
                                                              jlong realloc, jlong free, jlong aligned_alloc,
                                                              jlong aligned_free)
{
    org_zarvik_malloc = frame::Address(malloc);
    org_zarvik_calloc = frame::Address(calloc);
    org_zarvik_realloc = frame::Address(realloc);
    org_zarvik_free = frame::Address(free);
    org_zarvik_aligned_alloc = frame::Address(aligned_alloc);
    org_zarvik_aligned_free = frame::Address(aligned_free);
}

}

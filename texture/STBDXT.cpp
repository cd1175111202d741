// STBDXT: compression of 4x4 texel blocks to BC1, BC3, BC4 and BC5 (stb_dxt).
#include <jni.h>
#include <stb_dxt.h>

#include "frame.hpp"
#include "org_zarvik_stb_STBDXT.h" // generated from the Java declarations: a native that differs does not compile

using frame::Address;

extern "C" {

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBDXT_nstb_1compress_1dxt_1block(JNIEnv *, jclass, jlong dest, jlong src,
                                                                             jint alpha, jint mode)
{
    stb_compress_dxt_block(Address(dest), Address(src), alpha, mode);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBDXT_nstb_1compress_1bc4_1block(JNIEnv *, jclass, jlong dest, jlong src)
{
    stb_compress_bc4_block(Address(dest), Address(src));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBDXT_nstb_1compress_1bc5_1block(JNIEnv *, jclass, jlong dest, jlong src)
{
    stb_compress_bc5_block(Address(dest), Address(src));
}

}

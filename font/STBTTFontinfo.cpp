// STBTTFontinfo: the size of stb_truetype's font-info record in this build.
#include <jni.h>
#include <stddef.h>
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "frame.hpp"
#include "org_zarvik_stb_STBTTFontinfo.h" // generated from the Java declarations: a native that differs does not compile

using frame::Address;

// The Java side allocates records of this size; the alignment equals the offset
// of `data`, the pointer that follows the leading `userdata` pointer.
static_assert(sizeof(stbtt_fontinfo) == 160, "stbtt_fontinfo is 160 bytes");
static_assert(alignof(stbtt_fontinfo) == 8 && offsetof(stbtt_fontinfo, data) == 8,
              "stbtt_fontinfo is 8-aligned with `data` at byte 8");

extern "C" {

// Stores the record's alignment into the int at `buffer` and returns its size.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBTTFontinfo_offsets(JNIEnv *, jclass, jlong buffer)
{
    jint *alignment = Address(buffer);
    *alignment = alignof(stbtt_fontinfo);
    return sizeof(stbtt_fontinfo);
}

} // extern "C"

// STBEasyFont: text measurement and quads of stb_easy_font's segment font.
//
// stb_easy_font has no implementation switch: every function, its font tables and the
// spacing value are static definitions in the header, meant to be compiled into the unit
// that calls them. This unit is therefore where stb_easy_font is compiled in; it needs no
// configuration. The spacing is a process-wide plain global of that unit.
#include <jni.h>
#include <stb_easy_font.h>

#include "frame.hpp"
#include "org_zarvik_stb_STBEasyFont.h" // generated from the Java declarations: a native that differs does not compile

using frame::Address;

extern "C" {

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBEasyFont_nstb_1easy_1font_1width(JNIEnv *, jclass, jlong text)
{
    return stb_easy_font_width(Address(text));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBEasyFont_nstb_1easy_1font_1height(JNIEnv *, jclass, jlong text)
{
    return stb_easy_font_height(Address(text));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBEasyFont_nstb_1easy_1font_1print(JNIEnv *, jclass, jfloat x, jfloat y,
                                                                               jlong text, jlong color,
                                                                               jlong vertex_buffer, jint vbuf_size)
{
    return stb_easy_font_print(x, y, Address(text), Address(color), Address(vertex_buffer), vbuf_size);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBEasyFont_stb_1easy_1font_1spacing(JNIEnv *, jclass, jfloat spacing)
{
    stb_easy_font_spacing(spacing);
}

}

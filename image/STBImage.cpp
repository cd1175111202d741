// STBImage: image loading, probing, decoder settings and zlib decoding (stb_image).
#include <jni.h>
#include <stb_image.h>

#include "frame.hpp"
#include "org_zarvik_stb_STBImage.h" // generated from the Java declarations: a native that differs does not compile

using frame::Address;
using frame::Pinned;
using frame::to_long;

extern "C" {

// ---- Loading ----------------------------------------------------------------

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load__JJJJI(JNIEnv *, jclass, jlong filename, jlong x,
                                                                       jlong y, jlong channels_in_file,
                                                                       jint desired_channels)
{
    // Address adapts each Java long to whatever pointer type stb's parameter asks for, so the
    // compiler cannot tell x from y, or filename from channels_in_file: a swapped pair still
    // builds. Keep the argument order in step with stb's prototype by eye.
    return to_long(stbi_load(Address(filename), Address(x), Address(y), Address(channels_in_file), desired_channels));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load__J_3I_3I_3II(JNIEnv *env, jclass, jlong filename,
                                                                             jintArray x, jintArray y,
                                                                             jintArray channels_in_file,
                                                                             jint desired_channels)
{
    // The pins form a chain in which py is built from px and pc from py, so the declaration order
    // matters. They are destroyed in reverse order, and only after the return expression has been
    // evaluated, so stb has stored the sizes before the arrays are let go.
    Pinned<jint> px(env, x), py(px, y), pc(py, channels_in_file);
    // Testing the last link answers for the whole chain. A failed pin gives 0, just as a failed
    // decode does, but stb has not run then, so stbi_failure_reason still holds whatever an
    // earlier call left there.
    return pc ? to_long(stbi_load(Address(filename), px, py, pc, desired_channels)) : 0;
}

// Here buffer holds the encoded image, and len counts its bytes, not pixels. The decoded pixels go
// into a separate block from stb, so the input may be released once the call returns.
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_1from_1memory__JIJJJI(
    JNIEnv *, jclass, jlong buffer, jint len, jlong x, jlong y, jlong channels_in_file, jint desired_channels)
{
    // A desired_channels of 0 keeps the image's own count. Otherwise the pixels are converted
    // while channels_in_file still reports the source: an RGB image loaded with 4 yields four
    // channels per pixel but stores 3. Size the result by the requested count when it is not 0.
    return to_long(stbi_load_from_memory(Address(buffer), len, Address(x), Address(y), Address(channels_in_file),
                                         desired_channels));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_1from_1memory__JI_3I_3I_3II(
    JNIEnv *env, jclass, jlong buffer, jint len, jintArray x, jintArray y, jintArray channels_in_file,
    jint desired_channels)
{
    Pinned<jint> px(env, x), py(px, y), pc(py, channels_in_file);
    // The two int parameters, len and desired_channels, are plain values on either side of the
    // pinned outputs, so swapping them would compile as well.
    return pc ? to_long(stbi_load_from_memory(Address(buffer), len, px, py, pc, desired_channels)) : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_1from_1callbacks__JJJJJI(
    JNIEnv *, jclass, jlong clbk, jlong user, jlong x, jlong y, jlong channels_in_file, jint desired_channels)
{
    // clbk is the address of an stbi_io_callbacks struct, and user is handed unchanged to each of
    // its functions. Both must stay valid until the call returns, since stb pulls its input
    // through them while decoding.
    return to_long(stbi_load_from_callbacks(Address(clbk), Address(user), Address(x), Address(y),
                                            Address(channels_in_file), desired_channels));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_1from_1callbacks__JJ_3I_3I_3II(
    JNIEnv *env, jclass, jlong clbk, jlong user, jintArray x, jintArray y, jintArray channels_in_file,
    jint desired_channels)
{
    Pinned<jint> px(env, x), py(px, y), pc(py, channels_in_file);
    // The callbacks run inside this expression, while the three arrays are still pinned. Whatever
    // the callbacks do has to be allowed under a pin.
    return pc ? to_long(stbi_load_from_callbacks(Address(clbk), Address(user), px, py, pc, desired_channels)) : 0;
}

// In JNI names _1 stands for an underscore, so load_116 is load_16 and not a function numbered
// 116.
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_116__JJJJI(JNIEnv *, jclass, jlong filename,
                                                                           jlong x, jlong y,
                                                                           jlong channels_in_file,
                                                                           jint desired_channels)
{
    // The result holds 16-bit samples, so it takes twice the bytes of the 8-bit loader: 640 by 480
    // with 4 channels is 2,457,600 bytes instead of 1,228,800.
    return to_long(
        stbi_load_16(Address(filename), Address(x), Address(y), Address(channels_in_file), desired_channels));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_116__J_3I_3I_3II(JNIEnv *env, jclass,
                                                                                 jlong filename, jintArray x,
                                                                                 jintArray y,
                                                                                 jintArray channels_in_file,
                                                                                 jint desired_channels)
{
    Pinned<jint> px(env, x), py(px, y), pc(py, channels_in_file);
    // As in the 8-bit overload, the arrays receive width, height and source channel count, none of
    // which tells the sample size. The caller must remember which loader produced the address.
    return pc ? to_long(stbi_load_16(Address(filename), px, py, pc, desired_channels)) : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_116_1from_1memory__JIJJJI(
    JNIEnv *, jclass, jlong buffer, jint len, jlong x, jlong y, jlong channels_in_file, jint desired_channels)
{
    // An 8-bit source is widened by repeating its byte, so 200 becomes 200 * 257 = 51400 and 255
    // becomes 65535. Full range therefore stays full range.
    return to_long(stbi_load_16_from_memory(Address(buffer), len, Address(x), Address(y),
                                            Address(channels_in_file), desired_channels));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_116_1from_1memory__JI_3I_3I_3II(
    JNIEnv *env, jclass, jlong buffer, jint len, jintArray x, jintArray y, jintArray channels_in_file,
    jint desired_channels)
{
    Pinned<jint> px(env, x), py(px, y), pc(py, channels_in_file);
    // len is still a count of encoded bytes here; the 16-bit width applies to the decoded samples
    // only.
    return pc ? to_long(stbi_load_16_from_memory(Address(buffer), len, px, py, pc, desired_channels)) : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_116_1from_1callbacks__JJJJJI(
    JNIEnv *, jclass, jlong clbk, jlong user, jlong x, jlong y, jlong channels_in_file, jint desired_channels)
{
    return to_long(stbi_load_16_from_callbacks(Address(clbk), Address(user), Address(x), Address(y),
                                               Address(channels_in_file), desired_channels));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_116_1from_1callbacks__JJ_3I_3I_3II(
    JNIEnv *env, jclass, jlong clbk, jlong user, jintArray x, jintArray y, jintArray channels_in_file,
    jint desired_channels)
{
    Pinned<jint> px(env, x), py(px, y), pc(py, channels_in_file);
    // A 0 can come from a failed pin, before the callbacks have consumed anything, or from a
    // failed decode, after they have. A caller that retries should rewind its source in either
    // case.
    return pc ? to_long(stbi_load_16_from_callbacks(Address(clbk), Address(user), px, py, pc, desired_channels))
              : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1loadf__JJJJI(JNIEnv *, jclass, jlong filename, jlong x,
                                                                        jlong y, jlong channels_in_file,
                                                                        jint desired_channels)
{
    // Samples come back as floats, 4 bytes each. A source that is not HDR is converted with the
    // gamma and scale set through stbi_ldr_to_hdr_gamma and stbi_ldr_to_hdr_scale, so these must
    // be set before the load to count.
    return to_long(stbi_loadf(Address(filename), Address(x), Address(y), Address(channels_in_file), desired_channels));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1loadf__J_3I_3I_3II(JNIEnv *env, jclass, jlong filename,
                                                                              jintArray x, jintArray y,
                                                                              jintArray channels_in_file,
                                                                              jint desired_channels)
{
    Pinned<jint> px(env, x), py(px, y), pc(py, channels_in_file);
    // Only the int outputs are pinned. The float pixels stay in stb's own block, whose address is
    // returned, and are not copied into a Java array.
    return pc ? to_long(stbi_loadf(Address(filename), px, py, pc, desired_channels)) : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1loadf_1from_1memory__JIJJJI(
    JNIEnv *, jclass, jlong buffer, jint len, jlong x, jlong y, jlong channels_in_file, jint desired_channels)
{
    // HDR data passes through without the LDR conversion, so its samples may exceed 1.0.
    return to_long(stbi_loadf_from_memory(Address(buffer), len, Address(x), Address(y), Address(channels_in_file),
                                          desired_channels));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1loadf_1from_1memory__JI_3I_3I_3II(
    JNIEnv *env, jclass, jlong buffer, jint len, jintArray x, jintArray y, jintArray channels_in_file,
    jint desired_channels)
{
    Pinned<jint> px(env, x), py(px, y), pc(py, channels_in_file);
    return pc ? to_long(stbi_loadf_from_memory(Address(buffer), len, px, py, pc, desired_channels)) : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1loadf_1from_1callbacks__JJJJJI(
    JNIEnv *, jclass, jlong clbk, jlong user, jlong x, jlong y, jlong channels_in_file, jint desired_channels)
{
    // The callback struct is the same one the 8-bit and 16-bit loaders take; only the sample type
    // of the returned block differs.
    return to_long(stbi_loadf_from_callbacks(Address(clbk), Address(user), Address(x), Address(y),
                                             Address(channels_in_file), desired_channels));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1loadf_1from_1callbacks__JJ_3I_3I_3II(
    JNIEnv *env, jclass, jlong clbk, jlong user, jintArray x, jintArray y, jintArray channels_in_file,
    jint desired_channels)
{
    Pinned<jint> px(env, x), py(px, y), pc(py, channels_in_file);
    return pc ? to_long(stbi_loadf_from_callbacks(Address(clbk), Address(user), px, py, pc, desired_channels)) : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_1gif_1from_1memory__JIJJJJJI(
    JNIEnv *, jclass, jlong buffer, jint len, jlong delays, jlong x, jlong y, jlong z, jlong comp, jint req_comp)
{
    // Frames are stored one after another in a single block, and z receives their number. With
    // req_comp 4, frame n starts at n * x * y * 4 bytes. delays is the address of a pointer: stb
    // stores there a second block with one int per frame, which the caller has to free too.
    return to_long(stbi_load_gif_from_memory(Address(buffer), len, Address(delays), Address(x), Address(y),
                                             Address(z), Address(comp), req_comp));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1load_1gif_1from_1memory__JIJ_3I_3I_3I_3II(
    JNIEnv *env, jclass, jlong buffer, jint len, jlong delays, jintArray x, jintArray y, jintArray z, jintArray comp,
    jint req_comp)
{
    // Four outputs make the chain one link longer than in the other loaders: pz sits between py
    // and pc. The check below must stay on the last link if another array is added.
    Pinned<jint> px(env, x), py(px, y), pz(py, z), pc(pz, comp);
    // delays remains a raw address in this overload, because what stb stores there is a pointer
    // and not an int. After a failed pin nothing has been written to it.
    return pc ? to_long(stbi_load_gif_from_memory(Address(buffer), len, Address(delays), px, py, pz, pc, req_comp))
              : 0;
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImage_nstbi_1image_1free(JNIEnv *, jclass,
                                                                      jlong retval_from_stbi_load)
{
    // This releases the blocks of the 8-bit, 16-bit, float and GIF loaders alike, as well as the
    // GIF delays block. An address of 0 does nothing, so the result of a failed load may be passed
    // in.
    stbi_image_free(Address(retval_from_stbi_load));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1failure_1reason(JNIEnv *, jclass)
{
    // The address points to a constant string inside stb and must not be passed to
    // nstbi_image_free. Read it right after a failure, since a later failing call replaces the
    // reason.
    return to_long(stbi_failure_reason());
}

// ---- Probing ----------------------------------------------------------------

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImage_nstbi_1info__JJJJ(JNIEnv *, jclass, jlong filename, jlong x,
                                                                     jlong y, jlong comp)
{
    // Probing parses the header without decoding the pixels, and there is no block to free. The
    // result is 1 when the format is recognised and 0 otherwise.
    return stbi_info(Address(filename), Address(x), Address(y), Address(comp));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImage_nstbi_1info__J_3I_3I_3I(JNIEnv *env, jclass, jlong filename,
                                                                           jintArray x, jintArray y, jintArray comp)
{
    Pinned<jint> px(env, x), py(px, y), pc(py, comp);
    // Here 0 stands for both an unrecognised image and a failed pin, so the array contents mean
    // nothing unless the result is 1.
    return pc ? stbi_info(Address(filename), px, py, pc) : 0;
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImage_nstbi_1info_1from_1memory__JIJJJ(JNIEnv *, jclass, jlong buffer,
                                                                                    jint len, jlong x, jlong y,
                                                                                    jlong comp)
{
    // comp receives the channel count of the source. There is no desired count here, so this is
    // the value a load with desired_channels 0 would use.
    return stbi_info_from_memory(Address(buffer), len, Address(x), Address(y), Address(comp));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImage_nstbi_1info_1from_1memory__JI_3I_3I_3I(
    JNIEnv *env, jclass, jlong buffer, jint len, jintArray x, jintArray y, jintArray comp)
{
    Pinned<jint> px(env, x), py(px, y), pc(py, comp);
    return pc ? stbi_info_from_memory(Address(buffer), len, px, py, pc) : 0;
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImage_nstbi_1info_1from_1callbacks__JJJJJ(JNIEnv *, jclass, jlong clbk,
                                                                                       jlong user, jlong x, jlong y,
                                                                                       jlong comp)
{
    // Probing reads from the source through the callbacks and does not wind it back. To load the
    // same image afterwards, the caller must first return its source to the start.
    return stbi_info_from_callbacks(Address(clbk), Address(user), Address(x), Address(y), Address(comp));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImage_nstbi_1info_1from_1callbacks__JJ_3I_3I_3I(
    JNIEnv *env, jclass, jlong clbk, jlong user, jintArray x, jintArray y, jintArray comp)
{
    Pinned<jint> px(env, x), py(px, y), pc(py, comp);
    return pc ? stbi_info_from_callbacks(Address(clbk), Address(user), px, py, pc) : 0;
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImage_nstbi_1is_1hdr(JNIEnv *, jclass, jlong filename)
{
    // The answer is 1 or 0, and a file that cannot be opened also gives 0. A 0 therefore does not
    // prove that a readable LDR image exists.
    return stbi_is_hdr(Address(filename));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImage_nstbi_1is_1hdr_1from_1memory(JNIEnv *, jclass, jlong buffer,
                                                                                jint len)
{
    return stbi_is_hdr_from_memory(Address(buffer), len);
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImage_nstbi_1is_1hdr_1from_1callbacks(JNIEnv *, jclass, jlong clbk,
                                                                                   jlong user)
{
    // As with the info call, the bytes examined are already consumed from the caller's source when
    // this returns.
    return stbi_is_hdr_from_callbacks(Address(clbk), Address(user));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImage_nstbi_1is_116_1bit(JNIEnv *, jclass, jlong filename)
{
    // This tells a caller whether nstbi_load_16 would keep precision that the 8-bit loader drops.
    // For an 8-bit source the wider loader gains nothing but size.
    return stbi_is_16_bit(Address(filename));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImage_nstbi_1is_116_1bit_1from_1memory(JNIEnv *, jclass, jlong buffer,
                                                                                    jint len)
{
    return stbi_is_16_bit_from_memory(Address(buffer), len);
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImage_nstbi_1is_116_1bit_1from_1callbacks(JNIEnv *, jclass, jlong clbk,
                                                                                       jlong user)
{
    return stbi_is_16_bit_from_callbacks(Address(clbk), Address(user));
}

// ---- Decoder settings -------------------------------------------------------

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImage_nstbi_1set_1flip_1vertically_1on_1load(JNIEnv *, jclass, jint flag)
{
    // This is the process-wide value. It affects later loads on threads that have not set their
    // own through the _thread variant, and it stays in force until changed.
    stbi_set_flip_vertically_on_load(flag);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImage_nstbi_1convert_1iphone_1png_1to_1rgb(JNIEnv *, jclass, jint flag)
{
    // This affects only PNGs in Apple's iPhone variant, which store their channels as BGR;
    // ordinary PNGs load the same either way.
    stbi_convert_iphone_png_to_rgb(flag);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImage_nstbi_1set_1unpremultiply_1on_1load(JNIEnv *, jclass, jint flag)
{
    // Unpremultiplying is a step within the iPhone conversion, so it has no effect while that
    // conversion is off.
    stbi_set_unpremultiply_on_load(flag);
}

// This Java native is itself called stbi_..., without the leading n of its process-wide
// counterpart, and the exported name has to match it.
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImage_stbi_1set_1flip_1vertically_1on_1load_1thread(JNIEnv *, jclass,
                                                                                                 jint flag)
{
    // Once a thread has set its own value, that value wins over the process-wide one for the rest
    // of the thread's life. Passing 0 turns flipping off here; it does not return the thread to
    // the shared setting.
    stbi_set_flip_vertically_on_load_thread(flag);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImage_nstbi_1convert_1iphone_1png_1to_1rgb_1thread(JNIEnv *, jclass,
                                                                                                jint flag)
{
    stbi_convert_iphone_png_to_rgb_thread(flag);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImage_nstbi_1set_1unpremultiply_1on_1load_1thread(JNIEnv *, jclass,
                                                                                               jint flag)
{
    stbi_set_unpremultiply_on_load_thread(flag);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImage_stbi_1hdr_1to_1ldr_1gamma(JNIEnv *, jclass, jfloat gamma)
{
    // Used when an HDR image is loaded as 8-bit. stb stores the reciprocal, so gamma must not be
    // 0. With gamma 2.2 and scale 1, a sample of 0.5 becomes 0.5^(1/2.2) * 255, about 186.
    stbi_hdr_to_ldr_gamma(gamma);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImage_stbi_1hdr_1to_1ldr_1scale(JNIEnv *, jclass, jfloat scale)
{
    // The reciprocal is stored here too, so a scale of 2 halves the samples before the gamma step,
    // and 0 is not usable.
    stbi_hdr_to_ldr_scale(scale);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImage_stbi_1ldr_1to_1hdr_1gamma(JNIEnv *, jclass, jfloat gamma)
{
    // This is the opposite direction, used by the float loaders, and the value is stored as given.
    // With gamma 2.2 and scale 1, a byte of 128 becomes (128/255)^2.2, about 0.22.
    stbi_ldr_to_hdr_gamma(gamma);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImage_stbi_1ldr_1to_1hdr_1scale(JNIEnv *, jclass, jfloat scale)
{
    stbi_ldr_to_hdr_scale(scale);
}

// ---- Zlib decoding ----------------------------------------------------------
// The two guess-size decoders refuse an initial size of 0 or less before stb allocates: stb
// would double a zero capacity forever, or ask for an absurd block for a negative one.

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1zlib_1decode_1malloc_1guesssize(JNIEnv *, jclass,
                                                                                          jlong buffer, jint len,
                                                                                          jint initial_size,
                                                                                          jlong outlen)
{
    // The output block doubles whenever it is full: starting at 100, a result of 350 bytes ends in
    // a block of 400, and outlen receives 350. A refused size returns 0 with outlen untouched and
    // no new failure reason.
    return initial_size > 0
               ? to_long(stbi_zlib_decode_malloc_guesssize(Address(buffer), len, initial_size, Address(outlen)))
               : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1zlib_1decode_1malloc_1guesssize_1headerflag(
    JNIEnv *, jclass, jlong buffer, jint len, jint initial_size, jlong outlen, jint parse_header)
{
    // A parse_header of 0 treats the input as a raw deflate stream; any other value expects the
    // two-byte zlib header first.
    return initial_size > 0 ? to_long(stbi_zlib_decode_malloc_guesssize_headerflag(
                                  Address(buffer), len, initial_size, Address(outlen), parse_header))
                            : 0;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1zlib_1decode_1malloc(JNIEnv *, jclass, jlong buffer,
                                                                                jint len, jlong outlen)
{
    // No size check is needed here, because stb chooses a positive starting size itself. The block
    // comes from the same allocator as the image loaders.
    return to_long(stbi_zlib_decode_malloc(Address(buffer), len, Address(outlen)));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImage_nstbi_1zlib_1decode_1noheader_1malloc(JNIEnv *, jclass,
                                                                                         jlong buffer, jint len,
                                                                                         jlong outlen)
{
    return to_long(stbi_zlib_decode_noheader_malloc(Address(buffer), len, Address(outlen)));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImage_nstbi_1zlib_1decode_1buffer(JNIEnv *, jclass, jlong obuffer,
                                                                               jint olen, jlong ibuffer, jint ilen)
{
    // The output buffer belongs to the caller and does not grow: a result longer than olen is a
    // failure. Failure is -1, not 0, because 0 is a valid length for an empty stream. Output comes
    // before input in the argument list.
    return stbi_zlib_decode_buffer(Address(obuffer), olen, Address(ibuffer), ilen);
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImage_nstbi_1zlib_1decode_1noheader_1buffer(JNIEnv *, jclass,
                                                                                        jlong obuffer, jint olen,
                                                                                        jlong ibuffer, jint ilen)
{
    // The input must be raw deflate data without a zlib header. The return value follows the same
    // rule as above: a byte count, or -1.
    return stbi_zlib_decode_noheader_buffer(Address(obuffer), olen, Address(ibuffer), ilen);
}

} // extern "C"

// STBVorbis: Ogg Vorbis decoders (stb_vorbis): open, query, seek and close; frames, samples,
// push-mode and whole-stream decoding.
#include <jni.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "frame.hpp"
#include "org_zarvik_stb_STBVorbis.h" // generated from the Java declarations: a native that differs does not compile

using frame::Address;
using frame::Pinned;
using frame::to_long;

namespace {

// Interleaved 16-bit samples. A one-channel interleaved buffer has the layout of a single channel
// buffer, and stb_vorbis's interleaved conversion only mixes down to two channels (for one it would
// write two values per sample), so one channel goes through the per-channel function, the way
// stb_vorbis_get_frame_short_interleaved serves it.
int samples_short_interleaved(stb_vorbis *f, int channels, short *buffer, int num_shorts)
{
    // The per-channel function expects an array of channel pointers, so the single buffer is
    // wrapped in a one-element array. Its last argument counts samples per channel while the
    // interleaved one counts shorts over all channels; with one channel the two are equal. For
    // example, 1024 shorts mean 1024 samples for one channel but 512 per channel for two.
    short *one[1] = {buffer};
    return channels == 1 ? stb_vorbis_get_samples_short(f, 1, one, num_shorts)
                         : stb_vorbis_get_samples_short_interleaved(f, channels, buffer, num_shorts);
}

} // namespace

extern "C" {

// ---- Opening and closing --------------------------------------------------------

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1open_1filename__JJJ(JNIEnv *, jclass,
                                                                                       jlong filename, jlong error,
                                                                                       jlong alloc_buffer)
{
    // stb_vorbis opens the file itself here, so closing the decoder closes the file too. A failed
    // open gives a null decoder, which reaches Java as 0, with the reason stored at error.
    return to_long(stb_vorbis_open_filename(Address(filename), Address(error), Address(alloc_buffer)));
}

// In the exported name _1 stands for an underscore and _3I for an int array, which is how JNI
// tells this overload from the one taking plain addresses. Changing a parameter type on the Java
// side changes the name that has to be exported here.
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1open_1filename__J_3IJ(JNIEnv *env, jclass,
                                                                                         jlong filename,
                                                                                         jintArray error,
                                                                                         jlong alloc_buffer)
{
    // The array has to be accessible before stb_vorbis runs, because the error code is written
    // straight into it. If that fails the decoder is not opened and 0 is returned, the same value
    // as for a failed open, but without a stb_vorbis error code.
    Pinned<jint> pe(env, error);
    return pe ? to_long(stb_vorbis_open_filename(Address(filename), pe, Address(alloc_buffer))) : 0;
}

// The decoder reads from mem in place and does not copy it, so the caller must keep that block
// alive and unchanged until the decoder is closed. len is the size of the encoded data in bytes.
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1open_1memory__JIJJ(JNIEnv *, jclass, jlong mem,
                                                                                      jint len, jlong error,
                                                                                      jlong alloc_buffer)
{
    return to_long(stb_vorbis_open_memory(Address(mem), len, Address(error), Address(alloc_buffer)));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1open_1memory__JI_3IJ(JNIEnv *env, jclass,
                                                                                        jlong mem, jint len,
                                                                                        jintArray error,
                                                                                        jlong alloc_buffer)
{
    // Only the error array belongs to this call's scope. The encoded data arrives as an address
    // because the decoder goes on reading it after this function has returned, which a Java array
    // held for one call could not support.
    Pinned<jint> pe(env, error);
    return pe ? to_long(stb_vorbis_open_memory(Address(mem), len, pe, Address(alloc_buffer))) : 0;
}

// A push-mode decoder starts from a block that must contain the complete Vorbis headers. If the
// block ends too early the result is 0 with a need-more-data error, and the caller retries with a
// longer block from the same start. On success the consumed count says where the first audio data
// begins, so the next block passed on has to start there.
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1open_1pushdata__JIJJJ(
    JNIEnv *, jclass, jlong datablock, jint datablock_length_in_bytes, jlong datablock_memory_consumed_in_bytes,
    jlong error, jlong alloc_buffer)
{
    return to_long(stb_vorbis_open_pushdata(Address(datablock), datablock_length_in_bytes,
                                            Address(datablock_memory_consumed_in_bytes), Address(error),
                                            Address(alloc_buffer)));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1open_1pushdata__JI_3I_3IJ(
    JNIEnv *env, jclass, jlong datablock, jint datablock_length_in_bytes,
    jintArray datablock_memory_consumed_in_bytes, jintArray error, jlong alloc_buffer)
{
    // The second holder is built from the first, and pe alone is tested below. The call therefore
    // relies on pe testing false when either array could not be obtained; keep this chaining if
    // another array is added.
    Pinned<jint> pc(env, datablock_memory_consumed_in_bytes), pe(pc, error);
    return pe ? to_long(stb_vorbis_open_pushdata(Address(datablock), datablock_length_in_bytes, pc, pe,
                                                 Address(alloc_buffer)))
              : 0;
}

// Releases the decoder and what it owns, including the strings handed out by get_comment and the
// channel buffers handed out by get_frame_float. A caller-supplied allocation buffer is not freed
// and remains the caller's to release. The handle must not be used afterwards.
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1close(JNIEnv *, jclass, jlong f)
{
    stb_vorbis_close(Address(f));
}

// ---- Queries ----------------------------------------------------------------------

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1info(JNIEnv *, jclass, jlong f,
                                                                            jlong result)
{
    *static_cast<stb_vorbis_info *>(Address(result)) = stb_vorbis_get_info(Address(f));
}

// The struct is copied to result, but the vendor string and comment list it points to still belong
// to the decoder. They must be read or copied before the decoder is closed.
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1comment(JNIEnv *, jclass, jlong f,
                                                                               jlong result)
{
    *static_cast<stb_vorbis_comment *>(Address(result)) = stb_vorbis_get_comment(Address(f));
}

// Reading the error also clears it, so a second call without a new failure in between returns 0.
// Callers that need the code twice have to keep it.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1error(JNIEnv *, jclass, jlong f)
{
    return stb_vorbis_get_error(Address(f));
}

// The result is -1 while the decoder does not know its position, for instance after flush_pushdata
// until it has found its place in the stream again.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1sample_1offset(JNIEnv *, jclass, jlong f)
{
    return stb_vorbis_get_sample_offset(Address(f));
}

// stb_vorbis returns an unsigned 32-bit offset, and the cast keeps its bits. An offset of
// 3000000000 arrives in Java as -1294967296, so large values need Integer.toUnsignedLong. A
// push-mode decoder reports 0.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1file_1offset(JNIEnv *, jclass, jlong f)
{
    return static_cast<jint>(stb_vorbis_get_file_offset(Address(f)));
}

// ---- Seeking and lengths (pull mode) ----------------------------------------------

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1seek_1frame(JNIEnv *, jclass, jlong f,
                                                                              jint sample_number)
{
    // Seeks to the frame that contains the sample, so the next frame call returns data that
    // includes it but may begin earlier. The jint is reinterpreted as unsigned, which turns -1
    // into 4294967295 and lets Java express positions above 2147483647.
    return stb_vorbis_seek_frame(Address(f), static_cast<unsigned int>(sample_number));
}

// Unlike seek_frame, this also skips the part of the frame before the requested sample, so the
// next get_samples call starts exactly there. The result is nonzero on success and 0 on failure,
// with the reason available from get_error.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1seek(JNIEnv *, jclass, jlong f,
                                                                       jint sample_number)
{
    return stb_vorbis_seek(Address(f), static_cast<unsigned int>(sample_number));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1seek_1start(JNIEnv *, jclass, jlong f)
{
    return stb_vorbis_seek_start(Address(f));
}

// Counts samples per channel, not the sum over channels. The first call has to locate the last
// page of the stream and then restores the read position; the decoder keeps the result for later
// calls. Like the file offset, the unsigned value is passed on bit for bit.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1stream_1length_1in_1samples(JNIEnv *, jclass,
                                                                                              jlong f)
{
    return static_cast<jint>(stb_vorbis_stream_length_in_samples(Address(f)));
}

// Divides the sample count by the sample rate: 441000 samples at 44100 Hz give 10.0. It goes
// through the same length lookup and therefore carries the same first-call cost.
JNIEXPORT jfloat JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1stream_1length_1in_1seconds(JNIEnv *, jclass,
                                                                                                jlong f)
{
    return stb_vorbis_stream_length_in_seconds(Address(f));
}

// This one is for push-mode decoders. It is called when the next block does not follow on from the
// previous one, such as after a jump in the input: the decoder drops its overlap state and looks
// for a new page, so the next decode calls may consume bytes without returning samples.
JNIEXPORT void JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1flush_1pushdata(JNIEnv *, jclass, jlong f)
{
    stb_vorbis_flush_pushdata(Address(f));
}

// ---- Frames (pull mode) -------------------------------------------------------------

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1frame_1float__JJJ(JNIEnv *, jclass, jlong f,
                                                                                         jlong channels,
                                                                                         jlong output)
{
    // Returns the number of samples per channel, 0 at the end of the stream or on an error. The
    // pointer stored at output refers to the decoder's own channel buffers, which the next decode
    // overwrites, so the data has to be used or copied first.
    return stb_vorbis_get_frame_float(Address(f), Address(channels), Address(output));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1frame_1float__J_3IJ(JNIEnv *env, jclass,
                                                                                           jlong f,
                                                                                           jintArray channels,
                                                                                           jlong output)
{
    // The channel count is optional for stb_vorbis, which skips the store when the pointer is
    // null. That is why this array goes through frame::nullable, while the required arrays
    // elsewhere do not.
    Pinned<jint> pc(env, frame::nullable(channels));
    return pc ? stb_vorbis_get_frame_float(Address(f), pc, Address(output)) : 0;
}

// Here buffer is the address of an array of num_c channel pointers, not of the samples themselves.
// A frame longer than num_samples is cut to that length, and the next frame call moves on to the
// next packet, so the cut samples are lost to a caller that reads by frames.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1frame_1short(JNIEnv *, jclass, jlong f,
                                                                                    jint num_c, jlong buffer,
                                                                                    jint num_samples)
{
    return stb_vorbis_get_frame_short(Address(f), num_c, Address(buffer), num_samples);
}

// num_shorts is the capacity over all channels, whereas the result counts samples per channel.
// With num_c 2 and 4096 shorts, at most 2048 samples per channel are stored, and a return value of
// 1024 means 2048 shorts were written.
JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1frame_1short_1interleaved__JIJI(
    JNIEnv *, jclass, jlong f, jint num_c, jlong buffer, jint num_shorts)
{
    return stb_vorbis_get_frame_short_interleaved(Address(f), num_c, Address(buffer), num_shorts);
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1frame_1short_1interleaved__JI_3SI(
    JNIEnv *env, jclass, jlong f, jint num_c, jshortArray buffer, jint num_shorts)
{
    // A return of 0 covers both an array that could not be obtained and the end of the stream, so
    // the two cannot be told apart by the result alone.
    Pinned<jshort> pb(env, buffer);
    return pb ? stb_vorbis_get_frame_short_interleaved(Address(f), num_c, pb, num_shorts) : 0;
}

// ---- Samples (pull mode) ------------------------------------------------------------

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1samples_1float(JNIEnv *, jclass, jlong f,
                                                                                      jint channels, jlong buffer,
                                                                                      jint num_samples)
{
    return stb_vorbis_get_samples_float(Address(f), channels, Address(buffer), num_samples);
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1samples_1float_1interleaved__JIJI(
    JNIEnv *, jclass, jlong f, jint channels, jlong buffer, jint num_floats)
{
    // num_floats is divided by channels to get the samples to fetch, so a capacity that is not a
    // multiple leaves the remainder unused: 1000 floats at 3 channels request 333 samples per
    // channel and fill 999 floats.
    return stb_vorbis_get_samples_float_interleaved(Address(f), channels, Address(buffer), num_floats);
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1samples_1float_1interleaved__JI_3FI(
    JNIEnv *env, jclass, jlong f, jint channels, jfloatArray buffer, jint num_floats)
{
    Pinned<jfloat> pb(env, buffer);
    return pb ? stb_vorbis_get_samples_float_interleaved(Address(f), channels, pb, num_floats) : 0;
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1samples_1short(JNIEnv *, jclass, jlong f,
                                                                                      jint channels, jlong buffer,
                                                                                      jint num_samples)
{
    return stb_vorbis_get_samples_short(Address(f), channels, Address(buffer), num_samples);
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1samples_1short_1interleaved__JIJI(
    JNIEnv *, jclass, jlong f, jint channels, jlong buffer, jint num_shorts)
{
    // Goes through the helper at the top instead of calling stb_vorbis directly, since one channel
    // needs the per-channel function. The array overload below does the same, so both give the
    // same samples.
    return samples_short_interleaved(Address(f), channels, Address(buffer), num_shorts);
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1get_1samples_1short_1interleaved__JI_3SI(
    JNIEnv *env, jclass, jlong f, jint channels, jshortArray buffer, jint num_shorts)
{
    Pinned<jshort> pb(env, buffer);
    return pb ? samples_short_interleaved(Address(f), channels, pb, num_shorts) : 0;
}

// ---- Push mode ------------------------------------------------------------------------

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1decode_1frame_1pushdata__JJIJJJ(
    JNIEnv *, jclass, jlong f, jlong datablock, jint datablock_length_in_bytes, jlong channels, jlong output,
    jlong samples)
{
    return stb_vorbis_decode_frame_pushdata(Address(f), Address(datablock), datablock_length_in_bytes,
                                            Address(channels), Address(output), Address(samples));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1decode_1frame_1pushdata__JJI_3IJ_3I(
    JNIEnv *env, jclass, jlong f, jlong datablock, jint datablock_length_in_bytes, jintArray channels, jlong output,
    jintArray samples)
{
    // Only channels may be absent, as stb_vorbis stores the sample count without testing its
    // pointer. ps is built from pc and is the one tested, so it has to stand for both arrays.
    Pinned<jint> pc(env, frame::nullable(channels)), ps(pc, samples);
    return ps ? stb_vorbis_decode_frame_pushdata(Address(f), Address(datablock), datablock_length_in_bytes, pc,
                                                 Address(output), ps)
              : 0;
}

// ---- Whole streams ----------------------------------------------------------------------

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1decode_1filename__JJJJ(JNIEnv *, jclass,
                                                                                         jlong filename,
                                                                                         jlong channels,
                                                                                         jlong sample_rate,
                                                                                         jlong output)
{
    // Opens, decodes and closes in one call. The 16-bit interleaved samples come back in a block
    // from libc's malloc whose address is stored at output, and the caller must free it. The
    // result counts samples per channel and is negative when the stream could not be opened or
    // memory ran out.
    return stb_vorbis_decode_filename(Address(filename), Address(channels), Address(sample_rate), Address(output));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1decode_1filename__J_3I_3IJ(
    JNIEnv *env, jclass, jlong filename, jintArray channels, jintArray sample_rate, jlong output)
{
    // If the arrays cannot be obtained the result is 0, not one of the negative stb_vorbis codes,
    // and nothing has been stored at output.
    Pinned<jint> pc(env, channels), pr(pc, sample_rate);
    return pr ? stb_vorbis_decode_filename(Address(filename), pc, pr, Address(output)) : 0;
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1decode_1memory__JIJJJ(JNIEnv *, jclass, jlong mem,
                                                                                        jint len, jlong channels,
                                                                                        jlong sample_rate,
                                                                                        jlong output)
{
    // The encoded block is needed only for the duration of this call, since the internal decoder
    // is closed before it returns. The samples at output are a separate allocation that the caller
    // has to free.
    return stb_vorbis_decode_memory(Address(mem), len, Address(channels), Address(sample_rate), Address(output));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBVorbis_nstb_1vorbis_1decode_1memory__JI_3I_3IJ(
    JNIEnv *env, jclass, jlong mem, jint len, jintArray channels, jintArray sample_rate, jlong output)
{
    Pinned<jint> pc(env, channels), pr(pc, sample_rate);
    return pr ? stb_vorbis_decode_memory(Address(mem), len, pc, pr, Address(output)) : 0;
}

} // extern "C"

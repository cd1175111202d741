// STBImageResize: one-call resizes and the extended resize pipeline (stb_image_resize2).
#include <jni.h>
#include <stb_image_resize2.h>

#include "frame.hpp"
#include "org_zarvik_stb_STBImageResize.h" // generated from the Java declarations: a native that differs does not compile

using frame::Address;
using frame::Enumeration;
using frame::to_long;

extern "C" {

// ---- One-call resizes -------------------------------------------------------

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1resize_1uint8_1srgb(
    JNIEnv *, jclass, jlong input_pixels, jint input_w, jint input_h, jint input_stride_in_bytes,
    jlong output_pixels, jint output_w, jint output_h, jint output_stride_in_bytes, jint pixel_layout)
{
    // When output_pixels is 0, stb allocates the output and returns its address, which the caller
    // then owns; otherwise the given address comes back. 0 means failure. A stride of 0 means
    // tightly packed rows, so 100 RGBA pixels take 400 bytes.
    return to_long(stbir_resize_uint8_srgb(Address(input_pixels), input_w, input_h, input_stride_in_bytes,
                                           Address(output_pixels), output_w, output_h, output_stride_in_bytes,
                                           Enumeration(pixel_layout)));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1resize_1uint8_1linear(
    JNIEnv *, jclass, jlong input_pixels, jint input_w, jint input_h, jint input_stride_in_bytes,
    jlong output_pixels, jint output_w, jint output_h, jint output_stride_in_bytes, jint pixel_layout)
{
    // The samples are filtered as they stand. Using this for sRGB colour darkens blends, while
    // using the sRGB variant for data such as normal maps distorts the values.
    return to_long(stbir_resize_uint8_linear(Address(input_pixels), input_w, input_h, input_stride_in_bytes,
                                             Address(output_pixels), output_w, output_h, output_stride_in_bytes,
                                             Enumeration(pixel_layout)));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1resize_1float_1linear(
    JNIEnv *, jclass, jlong input_pixels, jint input_w, jint input_h, jint input_stride_in_bytes,
    jlong output_pixels, jint output_w, jint output_h, jint output_stride_in_bytes, jint pixel_layout)
{
    // Strides are in bytes even though the samples are floats: a packed row of 100 RGBA pixels is
    // 1600, not 400.
    return to_long(stbir_resize_float_linear(Address(input_pixels), input_w, input_h, input_stride_in_bytes,
                                             Address(output_pixels), output_w, output_h, output_stride_in_bytes,
                                             Enumeration(pixel_layout)));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1resize(
    JNIEnv *, jclass, jlong input_pixels, jint input_w, jint input_h, jint input_stride_in_bytes,
    jlong output_pixels, jint output_w, jint output_h, jint output_stride_in_bytes, jint pixel_layout,
    jint data_type, jint edge, jint filter)
{
    // Enumeration adapts each int to the enum type the parameter wants, so swapping edge and
    // filter would still compile. The single edge and filter serve both axes; separate values per
    // axis need the extended pipeline.
    return to_long(stbir_resize(Address(input_pixels), input_w, input_h, input_stride_in_bytes,
                                Address(output_pixels), output_w, output_h, output_stride_in_bytes,
                                Enumeration(pixel_layout), Enumeration(data_type), Enumeration(edge),
                                Enumeration(filter)));
}

// ---- Extended pipeline: the record and what may change between resizes -------

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1resize_1init(
    JNIEnv *, jclass, jlong resize, jlong input_pixels, jint input_w, jint input_h, jint input_stride_in_bytes,
    jlong output_pixels, jint output_w, jint output_h, jint output_stride_in_bytes, jint pixel_layout,
    jint data_type)
{
    // This must come before the other calls on the record: it sets default filters, clamped edges
    // and full regions, and clears the callbacks. It also forgets samplers without freeing them,
    // so call nstbir_free_samplers before initialising a record again.
    stbir_resize_init(Address(resize), Address(input_pixels), input_w, input_h, input_stride_in_bytes,
                      Address(output_pixels), output_w, output_h, output_stride_in_bytes,
                      Enumeration(pixel_layout), Enumeration(data_type));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1set_1datatypes(JNIEnv *, jclass, jlong resize,
                                                                                 jint input_type,
                                                                                 jint output_type)
{
    // Input and output types may differ, which lets one resize convert, for example, from bytes to
    // floats. Strides given earlier are not adapted to the new types.
    stbir_set_datatypes(Address(resize), Enumeration(input_type), Enumeration(output_type));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1set_1pixel_1callbacks(JNIEnv *, jclass,
                                                                                       jlong resize,
                                                                                       jlong input_cb,
                                                                                       jlong output_cb)
{
    // stb keeps these function addresses in the record and calls them during later resizes, so
    // they must remain valid beyond this call. An address of 0 removes a callback.
    stbir_set_pixel_callbacks(Address(resize), Address(input_cb), Address(output_cb));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1set_1user_1data(JNIEnv *, jclass, jlong resize,
                                                                                  jlong user_data)
{
    // The pointer is handed to the pixel and filter callbacks. Until it is set, stb passes the
    // address of the record itself.
    stbir_set_user_data(Address(resize), Address(user_data));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1set_1buffer_1ptrs(
    JNIEnv *, jclass, jlong resize, jlong input_pixels, jint input_stride_in_bytes, jlong output_pixels,
    jint output_stride_in_bytes)
{
    // Samplers already built stay usable, so a series of equally sized images can share one build.
    // The image dimensions are not passed and must be the same as before.
    stbir_set_buffer_ptrs(Address(resize), Address(input_pixels), input_stride_in_bytes, Address(output_pixels),
                          output_stride_in_bytes);
}

// ---- Extended pipeline: settings that mark a rebuild ------------------------

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1set_1pixel_1layouts(JNIEnv *, jclass,
                                                                                     jlong resize,
                                                                                     jint input_pixel_layout,
                                                                                     jint output_pixel_layout)
{
    return stbir_set_pixel_layouts(Address(resize), Enumeration(input_pixel_layout),
                                   Enumeration(output_pixel_layout));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1set_1edgemodes(JNIEnv *, jclass, jlong resize,
                                                                                jint horizontal_edge,
                                                                                jint vertical_edge)
{
    // The return value of these setters is a success flag, not the previous setting.
    return stbir_set_edgemodes(Address(resize), Enumeration(horizontal_edge), Enumeration(vertical_edge));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1set_1filters(JNIEnv *, jclass, jlong resize,
                                                                              jint horizontal_filter,
                                                                              jint vertical_filter)
{
    return stbir_set_filters(Address(resize), Enumeration(horizontal_filter), Enumeration(vertical_filter));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1set_1filter_1callbacks(
    JNIEnv *, jclass, jlong resize, jlong horizontal_filter, jlong horizontal_support, jlong vertical_filter,
    jlong vertical_support)
{
    // The arguments alternate between a filter and its support function, horizontal pair first.
    // All four pass through Address, so a mixed-up order still compiles.
    return stbir_set_filter_callbacks(Address(resize), Address(horizontal_filter), Address(horizontal_support),
                                      Address(vertical_filter), Address(vertical_support));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1set_1pixel_1subrect(JNIEnv *, jclass,
                                                                                     jlong resize, jint subx,
                                                                                     jint suby, jint subw,
                                                                                     jint subh)
{
    // This sets both regions: the pixels to produce and the matching part of the input. With a 200
    // by 100 output, the rectangle 50, 0, 100, 100 takes s from 0.25 to 0.75 and t from 0 to 1. It
    // therefore replaces an earlier input region.
    return stbir_set_pixel_subrect(Address(resize), subx, suby, subw, subh);
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1set_1input_1subrect(JNIEnv *, jclass,
                                                                                     jlong resize, jdouble s0,
                                                                                     jdouble t0, jdouble s1,
                                                                                     jdouble t1)
{
    // The coordinates are fractions of the input, from 0 to 1, given as two corners and not as a
    // corner plus a size. An empty region is refused with 0.
    return stbir_set_input_subrect(Address(resize), s0, t0, s1, t1);
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1set_1output_1pixel_1subrect(
    JNIEnv *, jclass, jlong resize, jint subx, jint suby, jint subw, jint subh)
{
    // Only the destination rectangle changes here. The current input region is squeezed into it,
    // whereas nstbir_set_pixel_subrect would crop the input to match.
    return stbir_set_output_pixel_subrect(Address(resize), subx, suby, subw, subh);
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1set_1non_1pm_1alpha_1speed_1over_1quality(
    JNIEnv *, jclass, jlong resize, jint non_pma_alpha_speed_over_quality)
{
    return stbir_set_non_pm_alpha_speed_over_quality(Address(resize), non_pma_alpha_speed_over_quality);
}

// ---- Extended pipeline: samplers and resizes ---------------------------------

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1build_1samplers(JNIEnv *, jclass, jlong resize)
{
    // Building ahead keeps the samplers in the record for repeated resizes until
    // nstbir_free_samplers is called. 0 means failure.
    return stbir_build_samplers(Address(resize));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1build_1samplers_1with_1splits(JNIEnv *, jclass,
                                                                                               jlong resize,
                                                                                               jint try_splits)
{
    // The result is the number of splits actually made, which can be lower than try_splits for a
    // small image, or 0 on failure. Divide the work by this number, not by the one requested.
    return stbir_build_samplers_with_splits(Address(resize), try_splits);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1free_1samplers(JNIEnv *, jclass, jlong resize)
{
    // This releases what the build calls allocated, not the record or the pixel buffers. The
    // record can be built again afterwards.
    stbir_free_samplers(Address(resize));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1resize_1extended(JNIEnv *, jclass, jlong resize)
{
    // If no current samplers exist, stb builds them first. It frees them again after the resize
    // unless the caller had built samplers explicitly.
    return stbir_resize_extended(Address(resize));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_STBImageResize_nstbir_1resize_1extended_1split(JNIEnv *, jclass,
                                                                                         jlong resize,
                                                                                         jint split_start,
                                                                                         jint split_count)
{
    // This needs samplers built with splits beforehand and does not build them itself. With 4
    // splits, four threads can pass starts 0 to 3 with a count of 1 each; a range past the last
    // split returns 0. Free the samplers only after all threads have finished.
    return stbir_resize_extended_split(Address(resize), split_start, split_count);
}

} // extern "C"

// STBPerlin: Perlin noise, seeded and wrapped, and its fractal sums (stb_perlin).
#include <jni.h>
#include <stb_perlin.h>

#include "frame.hpp"
#include "org_zarvik_stb_STBPerlin.h" // generated from the Java declarations: a native that differs does not compile

extern "C" {

// Hands Perlin noise calls from Java straight to stb_perlin: one stb call per native, with the
// arguments in the same order and the float returned as it comes. JNIEnv and jclass stay unnamed
// because no native here uses them. In the names, _1 is JNI's escape for an underscore, so
// stb_1perlin_1noise3 is Java's stb_perlin_noise3, and the JVM would not find a native whose name
// strays from that.
JNIEXPORT jfloat JNICALL Java_org_zarvik_stb_STBPerlin_stb_1perlin_1noise3(JNIEnv *, jclass, jfloat x, jfloat y,
                                                                          jfloat z, jint x_wrap, jint y_wrap,
                                                                          jint z_wrap)
{
    return stb_perlin_noise3(x, y, z, x_wrap, y_wrap, z_wrap);
}

JNIEXPORT jfloat JNICALL Java_org_zarvik_stb_STBPerlin_stb_1perlin_1noise3_1seed(JNIEnv *, jclass, jfloat x,
                                                                                jfloat y, jfloat z, jint x_wrap,
                                                                                jint y_wrap, jint z_wrap, jint seed)
{
    // stb keeps only the low 8 bits of this seed, so 256 gives the same noise as 0.
    return stb_perlin_noise3_seed(x, y, z, x_wrap, y_wrap, z_wrap, seed);
}

JNIEXPORT jfloat JNICALL Java_org_zarvik_stb_STBPerlin_stb_1perlin_1ridge_1noise3(JNIEnv *, jclass, jfloat x,
                                                                                 jfloat y, jfloat z,
                                                                                 jfloat lacunarity, jfloat gain,
                                                                                 jfloat offset, jint octaves)
{
    return stb_perlin_ridge_noise3(x, y, z, lacunarity, gain, offset, octaves);
}

JNIEXPORT jfloat JNICALL Java_org_zarvik_stb_STBPerlin_stb_1perlin_1fbm_1noise3(JNIEnv *, jclass, jfloat x, jfloat y,
                                                                               jfloat z, jfloat lacunarity,
                                                                               jfloat gain, jint octaves)
{
    // With lacunarity 2 and gain 0.5, the third octave has 4 times the frequency and a quarter of
    // the amplitude of the first.
    return stb_perlin_fbm_noise3(x, y, z, lacunarity, gain, octaves);
}

JNIEXPORT jfloat JNICALL Java_org_zarvik_stb_STBPerlin_stb_1perlin_1turbulence_1noise3(JNIEnv *, jclass, jfloat x,
                                                                                      jfloat y, jfloat z,
                                                                                      jfloat lacunarity,
                                                                                      jfloat gain, jint octaves)
{
    // Unlike the fbm sum, this one adds the absolute value of each octave.
    return stb_perlin_turbulence_noise3(x, y, z, lacunarity, gain, octaves);
}

JNIEXPORT jfloat JNICALL Java_org_zarvik_stb_STBPerlin_stb_1perlin_1noise3_1wrap_1nonpow2(JNIEnv *, jclass, jfloat x,
                                                                                         jfloat y, jfloat z,
                                                                                         jint x_wrap, jint y_wrap,
                                                                                         jint z_wrap, jbyte seed)
{
    // stb takes this seed as an unsigned char while a jbyte is signed, so Java passes -1 for seed
    // 255.
    return stb_perlin_noise3_wrap_nonpow2(x, y, z, x_wrap, y_wrap, z_wrap, frame::unsigned_byte(seed));
}

}

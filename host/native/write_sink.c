/* The API's stbi_write_func: appends every block stb_image_write hands it to a growing libc block,
 * so an encoded image can be taken whole into Java. A failed growth is recorded and later blocks
 * are dropped, so the caller can tell a short result from a complete one. */
#include <jni.h>
#include <stdint.h>
#include <stdlib.h>

#include "org_zarvik_stb_api_image_WriteSink.h" /* generated from the Java declarations */
#include "write_sink.h"

static void sink_write(void *context, void *data, int size) { write_sink_append(context, data, size); }

static struct write_sink *sink_at(jlong address) { return (struct write_sink *)(uintptr_t)address; }

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_api_image_WriteSink_writeFunction(JNIEnv *env, jclass cls)
{
    (void)env, (void)cls;
    return (jlong)(uintptr_t)sink_write;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_api_image_WriteSink_open(JNIEnv *env, jclass cls)
{
    (void)env, (void)cls;
    return (jlong)(uintptr_t)calloc(1, sizeof(struct write_sink));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_api_image_WriteSink_length(JNIEnv *env, jclass cls, jlong sink)
{
    (void)env, (void)cls;
    return (jlong)sink_at(sink)->length;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_api_image_WriteSink_data(JNIEnv *env, jclass cls, jlong sink)
{
    (void)env, (void)cls;
    return (jlong)(uintptr_t)sink_at(sink)->data;
}

JNIEXPORT jboolean JNICALL Java_org_zarvik_stb_api_image_WriteSink_failed(JNIEnv *env, jclass cls, jlong sink)
{
    (void)env, (void)cls;
    return sink_at(sink)->failed ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_api_image_WriteSink_close(JNIEnv *env, jclass cls, jlong address)
{
    (void)env, (void)cls;
    struct write_sink *sink = sink_at(address);
    if (sink) {
        free(sink->data);
        free(sink);
    }
}

/* Test fixture: an stbi_write_func that collects every block it receives in the API's own write sink
 * and counts its calls, and a caller for the address of stb_image_write's zlib compressor. */
#include <jni.h>
#include <stdint.h>
#include <stdlib.h>

#include "org_zarvik_stb_test_fixture_WriteBuffer.h" /* generated from the Java declarations */
#include "write_sink.h"

/* Gives Java a native callback and the buffer it fills, both passed as plain integer addresses. A
   test opens a buffer, hands its address as the context along with the callback's address to an
   stb writer, then reads back the call count and bytes and finally closes the buffer. */
struct write_buffer {
    struct write_sink sink; /* the API's own sink */
    int calls;
};

/* Counts the call before appending, so a block the sink fails to store is still counted. */
static void buffer_write(void *context, void *data, int size)
{
    struct write_buffer *buffer = context;
    buffer->calls++;
    write_sink_append(&buffer->sink, data, size);
}

static struct write_buffer *from(jlong address) { return (struct write_buffer *)(uintptr_t)address; }

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_test_fixture_WriteBuffer_function(JNIEnv *env, jclass cls)
{
    (void)env, (void)cls;
    return (jlong)(uintptr_t)buffer_write;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_test_fixture_WriteBuffer_open(JNIEnv *env, jclass cls)
{
    (void)env, (void)cls;
    /* Zeroed memory is the valid empty state: no calls, failed unset, length 0, null data. A
       failed allocation returns 0, which only close accepts. */
    return (jlong)(uintptr_t)calloc(1, sizeof(struct write_buffer));
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_test_fixture_WriteBuffer_calls(JNIEnv *env, jclass cls, jlong buffer)
{
    (void)env, (void)cls;
    return from(buffer)->calls;
}

JNIEXPORT jbyteArray JNICALL Java_org_zarvik_stb_test_fixture_WriteBuffer_contents(JNIEnv *env, jclass cls, jlong address)
{
    (void)cls;
    struct write_buffer *buffer = from(address);
    /* Null marks a failed sink, whereas a writer that produced nothing gives an empty array. */
    if (buffer->sink.failed)
        return NULL;
    jbyteArray result = (*env)->NewByteArray(env, (jsize)buffer->sink.length);
    if (result && buffer->sink.length)
        (*env)->SetByteArrayRegion(env, result, 0, (jsize)buffer->sink.length, (const jbyte *)buffer->sink.data);
    return result;
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_test_fixture_WriteBuffer_close(JNIEnv *env, jclass cls, jlong address)
{
    (void)env, (void)cls;
    struct write_buffer *buffer = from(address);
    /* The sink's data goes first, because its pointer lives inside the buffer. */
    if (buffer) {
        free(buffer->sink.data);
        free(buffer);
    }
}

/* Must match the target's real signature, since the cast from an integer address hides any
   mismatch from the compiler. */
typedef unsigned char *(*zlib_compress_fn)(unsigned char *data, int data_len, int *out_len, int quality);

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_test_fixture_WriteBuffer_callZlibCompress(JNIEnv *env, jclass cls,
                                                                             jlong function, jlong data,
                                                                             jint data_len, jlong out_len,
                                                                             jint quality)
{
    (void)env, (void)cls;
    zlib_compress_fn compress = (zlib_compress_fn)(uintptr_t)function;
    /* Returns the compressor's own pointer, not a copy; out_len must address a native int. */
    return (jlong)(uintptr_t)compress((unsigned char *)(uintptr_t)data, data_len, (int *)(uintptr_t)out_len,
                                      quality);
}

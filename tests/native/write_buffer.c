/* Test fixture: an stbi_write_func that appends every block it receives to a growing buffer and counts its
 * calls, and a caller for the address of stb_image_write's zlib compressor. */
#include <jni.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "org_zarvik_stb_test_fixture_WriteBuffer.h" /* generated from the Java declarations */

struct write_buffer {
    unsigned char *data;
    size_t length;
    size_t capacity;
    int calls;
    int failed; /* set when growing the buffer failed */
};

static void buffer_write(void *context, void *data, int size)
{
    struct write_buffer *buffer = context;
    buffer->calls++;
    if (size <= 0)
        return;
    if (buffer->length + (size_t)size > buffer->capacity) {
        size_t capacity = buffer->capacity ? buffer->capacity : 256;
        while (capacity < buffer->length + (size_t)size)
            capacity *= 2;
        unsigned char *grown = realloc(buffer->data, capacity);
        if (!grown) {
            buffer->failed = 1;
            return;
        }
        buffer->data = grown;
        buffer->capacity = capacity;
    }
    memcpy(buffer->data + buffer->length, data, (size_t)size);
    buffer->length += (size_t)size;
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
    if (buffer->failed)
        return NULL;
    jbyteArray result = (*env)->NewByteArray(env, (jsize)buffer->length);
    if (result && buffer->length)
        (*env)->SetByteArrayRegion(env, result, 0, (jsize)buffer->length, (const jbyte *)buffer->data);
    return result;
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_test_fixture_WriteBuffer_close(JNIEnv *env, jclass cls, jlong address)
{
    (void)env, (void)cls;
    struct write_buffer *buffer = from(address);
    if (buffer) {
        free(buffer->data);
        free(buffer);
    }
}

typedef unsigned char *(*zlib_compress_fn)(unsigned char *data, int data_len, int *out_len, int quality);

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_test_fixture_WriteBuffer_callZlibCompress(JNIEnv *env, jclass cls,
                                                                             jlong function, jlong data,
                                                                             jint data_len, jlong out_len,
                                                                             jint quality)
{
    (void)env, (void)cls;
    zlib_compress_fn compress = (zlib_compress_fn)(uintptr_t)function;
    return (jlong)(uintptr_t)compress((unsigned char *)(uintptr_t)data, data_len, (int *)(uintptr_t)out_len,
                                      quality);
}

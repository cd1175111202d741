/* Test fixture: an stbi_io_callbacks reader over a block of native memory. */
#include <jni.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <stb_image.h>

#include "org_zarvik_stb_test_fixture_MemoryReader.h" /* generated from the Java declarations */

/* Feeds stb_image from a block of native memory through its callback interface, and records how it
   was read. Java passes the address from callbacks and the reader from open to an stb call, which
   hands the reader back to each callback as user. The callbacks share position, which stays
   between 0 and length. The reader borrows the data, so the block must outlive its use, and each
   reader serves one decode at a time because nothing is locked. */
struct memory_reader {
    const unsigned char *data;
    int length;
    int position;
    int reads;
};

/* Short reads mark the end: from 250 bytes, requests of 100 return 100, 100, 50 and then 0. The
   last one still counts in reads. */
static int reader_read(void *user, char *destination, int size)
{
    struct memory_reader *reader = user;
    reader->reads++;
    int left = reader->length - reader->position;
    int count = size < left ? size : left;
    if (count <= 0)
        return 0;
    memcpy(destination, reader->data + reader->position, (size_t)count);
    reader->position += count;
    return count;
}

static void reader_skip(void *user, int n)
{
    struct memory_reader *reader = user;
    /* The sum is taken as a long so it cannot overflow an int. With length 10 and position 8, a
       skip of 5 stops at 10 and one of -20 at 0. */
    long target = (long)reader->position + n;
    reader->position = target < 0 ? 0 : target > reader->length ? reader->length : (int)target;
}

static int reader_eof(void *user)
{
    struct memory_reader *reader = user;
    return reader->position >= reader->length;
}

/* Static, so the address given to Java stays valid while this library is loaded. */
static const stbi_io_callbacks memory_callbacks = {reader_read, reader_skip, reader_eof};

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_test_fixture_MemoryReader_callbacks(JNIEnv *env, jclass cls)
{
    (void)env, (void)cls;
    return (jlong)(uintptr_t)&memory_callbacks;
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_test_fixture_MemoryReader_open(JNIEnv *env, jclass cls, jlong data, jint length)
{
    (void)env, (void)cls;
    /* calloc starts position and reads at 0; if it fails, Java gets 0. */
    struct memory_reader *reader = calloc(1, sizeof *reader);
    if (reader) {
        reader->data = (const unsigned char *)(uintptr_t)data;
        reader->length = length;
    }
    return (jlong)(uintptr_t)reader;
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_test_fixture_MemoryReader_reads(JNIEnv *env, jclass cls, jlong reader)
{
    (void)env, (void)cls;
    return ((struct memory_reader *)(uintptr_t)reader)->reads;
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_test_fixture_MemoryReader_position(JNIEnv *env, jclass cls, jlong reader)
{
    (void)env, (void)cls;
    return ((struct memory_reader *)(uintptr_t)reader)->position;
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_test_fixture_MemoryReader_close(JNIEnv *env, jclass cls, jlong reader)
{
    (void)env, (void)cls;
    /* Frees the reader only; the data block stays with the caller. */
    free((void *)(uintptr_t)reader);
}

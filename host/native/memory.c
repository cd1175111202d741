/* Raw native memory for Java through standard JNI: libc blocks, direct-buffer addresses and views,
 * and typed reads and writes at addresses. Java code uses these instead of sun.misc.Unsafe. */
#include <jni.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "org_zarvik_stb_host_Memory.h" /* generated from the Java declarations */

/* Passes addresses between Java and C as jlong values, cast through uintptr_t, so Java holds plain
   numbers and nothing here tracks what they point to. Blocks come either from the libc heap or
   from an anonymous mapping, and each kind has its own release call. The copy, fill and typed
   accessors work on an address from either source, or on one taken from a direct buffer. No
   bounds, lifetime or null checks are made, so a bad address ends in a crash or corruption, not a
   Java exception. */
#define AT(type, address) ((type *)(uintptr_t)(address))

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_host_Memory_malloc(JNIEnv *env, jclass cls, jlong bytes)
{
    (void)env, (void)cls;
    /* Zero means the allocation failed; no Java exception is raised. A negative count turns into a
       huge size_t, which malloc cannot satisfy. */
    return (jlong)(uintptr_t)malloc((size_t)bytes);
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_host_Memory_calloc(JNIEnv *env, jclass cls, jlong bytes)
{
    (void)env, (void)cls;
    return (jlong)(uintptr_t)calloc(1, (size_t)bytes);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_host_Memory_free(JNIEnv *env, jclass cls, jlong address)
{
    (void)env, (void)cls;
    /* Takes only addresses from malloc or calloc above; a mapped block must go to unmap. Zero is
       accepted and does nothing. */
    free(AT(void, address));
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_host_Memory_map(JNIEnv *env, jclass cls, jlong bytes)
{
    (void)env, (void)cls;
    /* Anonymous pages start zeroed and page-aligned. The kernel keeps no size for the caller, so
       Java has to remember the byte count for unmap. */
    void *block = mmap(NULL, (size_t)bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    /* mmap reports failure as MAP_FAILED, which is not null, so it is turned into 0 to give
       callers the same failure value as malloc. */
    return block == MAP_FAILED ? 0 : (jlong)(uintptr_t)block;
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_host_Memory_unmap(JNIEnv *env, jclass cls, jlong address, jlong bytes)
{
    (void)env, (void)cls;
    munmap(AT(void, address), (size_t)bytes);
}

/* Gives the start of the buffer's memory whatever its position is, and 0 for a buffer that is not
   direct. The address is good only while the buffer stays reachable. */
JNIEXPORT jlong JNICALL Java_org_zarvik_stb_host_Memory_address(JNIEnv *env, jclass cls, jobject buffer)
{
    (void)cls;
    return (jlong)(uintptr_t)(*env)->GetDirectBufferAddress(env, buffer);
}

JNIEXPORT jobject JNICALL Java_org_zarvik_stb_host_Memory_newView(JNIEnv *env, jclass cls, jlong address,
                                                                  jlong length)
{
    (void)cls;
    /* The view borrows the memory: collecting the buffer frees nothing, and the block must outlive
       every use of the view. */
    return (*env)->NewDirectByteBuffer(env, AT(void, address), length);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_host_Memory_copy(JNIEnv *env, jclass cls, jlong from, jlong to,
                                                           jlong bytes)
{
    (void)env, (void)cls;
    /* memmove, not memcpy, so the two ranges may overlap. Java's argument order is source first,
       hence the swap. */
    memmove(AT(void, to), AT(void, from), (size_t)bytes);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_host_Memory_fill(JNIEnv *env, jclass cls, jlong address, jlong bytes,
                                                           jbyte value)
{
    (void)env, (void)cls;
    memset(AT(void, address), (unsigned char)value, (size_t)bytes);
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_host_Memory_discard(JNIEnv *env, jclass cls, jlong address,
                                                              jlong bytes)
{
    (void)env, (void)cls;
    uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    /* Start rounds up and end rounds down, so only pages wholly inside the range are dropped and
       neighbouring bytes survive. With 4096-byte pages, address 5000 and 10000 bytes give first
       8192 and end 12288: one page goes. */
    uintptr_t first = ((uintptr_t)address + page - 1) & ~(page - 1);
    uintptr_t end = ((uintptr_t)address + (uintptr_t)bytes) & ~(page - 1);
    /* A range without a whole page can put end below first (5000 plus 1000 bytes gives 8192 and
       4096), and the unsigned difference would wrap to a huge length. On Linux, discarded private
       anonymous pages read as zeros afterwards, while the partial pages at the edges keep their
       contents. */
    if (end > first)
        madvise((void *)first, end - first, MADV_DONTNEED);
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_host_Memory_strlen(JNIEnv *env, jclass cls, jlong address)
{
    (void)env, (void)cls;
    /* Counts bytes, not characters, and needs a terminating zero in readable memory. */
    return (jlong)strlen(AT(const char, address));
}

/* Copies from native memory into the Java array. The JVM checks offset and length against the
   array only, leaving an ArrayIndexOutOfBoundsException pending on a bad range. */
JNIEXPORT void JNICALL Java_org_zarvik_stb_host_Memory_getBytes(JNIEnv *env, jclass cls, jlong address,
                                                               jbyteArray array, jint offset, jint length)
{
    (void)cls;
    (*env)->SetByteArrayRegion(env, array, offset, length, AT(const jbyte, address));
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_host_Memory_putBytes(JNIEnv *env, jclass cls, jlong address,
                                                               jbyteArray array, jint offset, jint length)
{
    (void)cls;
    (*env)->GetByteArrayRegion(env, array, offset, length, AT(jbyte, address));
}

/* Typed access: unaligned addresses are allowed, as they are for a ByteBuffer. */

JNIEXPORT jbyte JNICALL Java_org_zarvik_stb_host_Memory_getByte(JNIEnv *env, jclass cls, jlong address)
{
    (void)env, (void)cls;
    jbyte value;
    memcpy(&value, AT(const void, address), sizeof value);
    return value;
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_host_Memory_putByte(JNIEnv *env, jclass cls, jlong address, jbyte value)
{
    (void)env, (void)cls;
    memcpy(AT(void, address), &value, sizeof value);
}

JNIEXPORT jshort JNICALL Java_org_zarvik_stb_host_Memory_getShort(JNIEnv *env, jclass cls, jlong address)
{
    (void)env, (void)cls;
    jshort value;
    /* Copying through a local avoids dereferencing a misaligned pointer, which C leaves undefined.
       Byte order is the machine's own: bytes 01 02 read as 0x0201 on a little-endian CPU. */
    memcpy(&value, AT(const void, address), sizeof value);
    return value;
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_host_Memory_putShort(JNIEnv *env, jclass cls, jlong address, jshort value)
{
    (void)env, (void)cls;
    memcpy(AT(void, address), &value, sizeof value);
}

JNIEXPORT jint JNICALL Java_org_zarvik_stb_host_Memory_getInt(JNIEnv *env, jclass cls, jlong address)
{
    (void)env, (void)cls;
    jint value;
    memcpy(&value, AT(const void, address), sizeof value);
    return value;
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_host_Memory_putInt(JNIEnv *env, jclass cls, jlong address, jint value)
{
    (void)env, (void)cls;
    memcpy(AT(void, address), &value, sizeof value);
}

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_host_Memory_getLong(JNIEnv *env, jclass cls, jlong address)
{
    (void)env, (void)cls;
    jlong value;
    memcpy(&value, AT(const void, address), sizeof value);
    return value;
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_host_Memory_putLong(JNIEnv *env, jclass cls, jlong address, jlong value)
{
    (void)env, (void)cls;
    memcpy(AT(void, address), &value, sizeof value);
}

JNIEXPORT jfloat JNICALL Java_org_zarvik_stb_host_Memory_getFloat(JNIEnv *env, jclass cls, jlong address)
{
    (void)env, (void)cls;
    jfloat value;
    /* Moves the bit pattern as it is, with no conversion between integer and floating point. */
    memcpy(&value, AT(const void, address), sizeof value);
    return value;
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_host_Memory_putFloat(JNIEnv *env, jclass cls, jlong address, jfloat value)
{
    (void)env, (void)cls;
    memcpy(AT(void, address), &value, sizeof value);
}

JNIEXPORT jdouble JNICALL Java_org_zarvik_stb_host_Memory_getDouble(JNIEnv *env, jclass cls, jlong address)
{
    (void)env, (void)cls;
    jdouble value;
    memcpy(&value, AT(const void, address), sizeof value);
    return value;
}

JNIEXPORT void JNICALL Java_org_zarvik_stb_host_Memory_putDouble(JNIEnv *env, jclass cls, jlong address, jdouble value)
{
    (void)env, (void)cls;
    memcpy(AT(void, address), &value, sizeof value);
}

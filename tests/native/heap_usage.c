/* Test fixture: how many bytes of libc's heap are in use, to tell whether a call gave back what it
 * took from libc (the Vorbis decoder allocates there, not through the allocator table). */
#include <jni.h>
#include <malloc.h>

#include "org_zarvik_stb_test_fixture_HeapUsage.h" /* generated from the Java declarations */

JNIEXPORT jlong JNICALL Java_org_zarvik_stb_test_fixture_HeapUsage_inUse(JNIEnv *env, jclass cls)
{
    (void)env, (void)cls;
    struct mallinfo2 info = mallinfo2();
    return (jlong)(info.uordblks + info.hblkhd);
}

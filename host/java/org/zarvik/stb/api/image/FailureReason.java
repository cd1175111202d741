package org.zarvik.stb.api.image;

import java.nio.charset.StandardCharsets;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.host.Memory;

/**
 * stb_image's failure message of the calling thread. stb keeps the last message until another is
 * recorded and some failures record none, so calls that can fail are preceded by {@link #prime()},
 * which records a marker that {@link #read()} reports as no reason.
 *
 * <p>The marker is stb's "Not a PNG", recorded by the 16-bit probe of one byte that is no PNG
 * signature: a native call that allocates nothing (the full probe of a GIF header, which records
 * the empty string, allocates stb's JPEG and GIF decoders and cost as much as a small decode).
 * stb records "Not a PNG" only when a signature check fails; within a decode that is the PNG test
 * before the other decoders are tried, never the reason a decoder failed.
 */
final class FailureReason {
    /** One zero byte, which the 16-bit probe reads as no PNG (nor PSD nor PNM). */
    private static final long NOT_A_PNG = notAPng();
    /** stb's message for it: the same static string on every thread. */
    private static final long MARKER = marker();

    private FailureReason() {}

    private static long notAPng() {
        long block = Memory.calloc(1);
        if (block == 0) {
            throw new OutOfMemoryError("no native memory for 1 byte");
        }
        return block; // kept for the life of the process
    }

    private static long marker() {
        prime();
        return STBImage.nstbi_failure_reason();
    }

    /** Records the marker as the calling thread's message before a call whose failure may record none. */
    static void prime() {
        STBImage.nstbi_is_16_bit_from_memory(NOT_A_PNG, 1);
    }

    /** The calling thread's message, read right after the call that failed. */
    static String read() {
        long message = STBImage.nstbi_failure_reason();
        int length = message == 0 || message == MARKER ? 0 : (int) Memory.strlen(message);
        if (length == 0) {
            return "stb gave no reason";
        }
        byte[] bytes = new byte[length];
        Memory.getBytes(message, bytes, 0, length);
        return new String(bytes, StandardCharsets.US_ASCII);
    }
}

package org.zarvik.stb.api.image;

import java.nio.charset.StandardCharsets;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.host.Memory;

/**
 * stb_image's failure message of the calling thread. stb keeps the last message until another is
 * recorded and some failures record none, so calls that can fail are preceded by {@link #prime()},
 * which records the empty string (stb's mark for a GIF signature read, never a failure reason).
 */
final class FailureReason {
    /** A GIF header: probing it records the empty string as the thread's message. */
    private static final long GIF_HEADER = gifHeader();
    private static final int GIF_HEADER_LENGTH = 13;

    private FailureReason() {}

    private static long gifHeader() {
        long block = Memory.calloc(GIF_HEADER_LENGTH);
        if (block == 0) {
            throw new OutOfMemoryError("no native memory for 13 bytes");
        }
        Memory.putBytes(block, new byte[] {'G', 'I', 'F', '8', '9', 'a'}, 0, 6);
        return block; // kept for the life of the process
    }

    /** Clears the calling thread's message before a call whose failure may record none. */
    static void prime() {
        STBImage.nstbi_info_from_memory(GIF_HEADER, GIF_HEADER_LENGTH, 0, 0, 0);
    }

    /** The calling thread's message, read right after the call that failed. */
    static String read() {
        long message = STBImage.nstbi_failure_reason();
        int length = message == 0 ? 0 : (int) Memory.strlen(message);
        if (length == 0) {
            return "stb gave no reason";
        }
        byte[] bytes = new byte[length];
        Memory.getBytes(message, bytes, 0, length);
        return new String(bytes, StandardCharsets.US_ASCII);
    }
}

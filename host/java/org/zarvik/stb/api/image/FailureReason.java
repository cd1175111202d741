package org.zarvik.stb.api.image;

import java.nio.charset.StandardCharsets;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.host.Memory;

/** stb_image's failure message of the calling thread; read right after the call that failed. */
final class FailureReason {
    private FailureReason() {}

    static String read() {
        long message = STBImage.nstbi_failure_reason();
        if (message == 0) {
            return "no reason recorded";
        }
        int length = (int) Memory.strlen(message);
        byte[] bytes = new byte[length];
        Memory.getBytes(message, bytes, 0, length);
        return new String(bytes, StandardCharsets.US_ASCII);
    }
}

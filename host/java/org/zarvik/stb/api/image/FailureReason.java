package org.zarvik.stb.api.image;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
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

    /** The PSD signature, "8BPS". */
    private static final int PSD_SIGNATURE = 0x38425053;
    /** The Softimage PIC signature. */
    private static final int PIC_SIGNATURE = 0x5380f634;

    /** stb's message when no format takes the data. */
    static final String UNKNOWN = "Image not of any known type, or corrupt";
    private static final long PNG_SIGNATURE = 0x89504e470d0a1a0aL;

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
        String reason = readOrNull();
        return reason == null ? "stb gave no reason" : reason;
    }

    /** The calling thread's message, or null when the failed call recorded none. */
    private static String readOrNull() {
        return text(STBImage.nstbi_failure_reason());
    }

    /** The message at {@code message} (one of stb's static strings), or null for none. */
    static String text(long message) {
        int length = message == 0 || message == MARKER ? 0 : (int) Memory.strlen(message);
        if (length == 0) {
            return null;
        }
        byte[] bytes = new byte[length];
        Memory.getBytes(message, bytes, 0, length);
        return new String(bytes, StandardCharsets.US_ASCII);
    }

    /**
     * Headers that stb's probe refuses without a message (its decode would be refused too), read
     * as stb reads them: a PSD (version 1) of more than 16 channels; a PIC whose height passes
     * 2^28 / width (stb's bound on its sides, in integer division).
     */
    private static String refusedHeader(ByteBuffer view) {
        if (view.limit() >= 14 && view.getInt(0) == PSD_SIGNATURE && view.getShort(4) == 1) {
            int channels = Short.toUnsignedInt(view.getShort(12));
            if (channels > 16) {
                return "PSD of " + channels + " channels: stb reads at most 16";
            }
        }
        if (view.limit() > 96 && view.getInt(0) == PIC_SIGNATURE) {
            int width = Short.toUnsignedInt(view.getShort(92)), height = Short.toUnsignedInt(view.getShort(94));
            if (width != 0 && (1 << 28) / width < height) {
                return "PIC of " + width + " x " + height + ": stb reads at most 2^28 / width rows ("
                        + (1 << 28) / width + " at this width)";
            }
        }
        return null;
    }

    /**
     * Why stb failed on the data at {@code address}, which {@code view} shows, read right after the
     * failed call: stb's message, or where it records none or a later format's, the data's own.
     * stb's probe tries every format in turn and records the last one's refusal ("Image not of any
     * known type"), so for data with PNG's signature the PNG header is parsed once more on its own
     * (stb's 16-bit probe does, and records why it fails); a GIF that stb refuses without a message
     * is walked in Java for the reason.
     */
    static String explain(long address, int length, ByteBuffer view) {
        return explain(readOrNull(), address, length, view);
    }

    /**
     * As {@link #explain(long, int, ByteBuffer)}, for a failure of the API's own decoder, which hands
     * over the address of its message ({@code message}, 0 for none).
     */
    static String explain(long message, long address, int length, ByteBuffer view) {
        return explain(text(message), address, length, view);
    }

    private static String explain(String decoderReason, long address, int length, ByteBuffer view) {
        String reason = decoderReason;
        if ((reason == null || reason.equals(UNKNOWN)) && view.limit() >= 8 && view.getLong(0) == PNG_SIGNATURE) {
            prime();
            STBImage.nstbi_is_16_bit_from_memory(address, length);
            String own = readOrNull();
            reason = own != null ? own : reason;
        }
        if ((reason == null || reason.isEmpty()) && Gif.isGif(view)) {
            reason = Gif.whyRefused(view);
        }
        if (reason == null || reason.equals(UNKNOWN)) {
            String header = refusedHeader(view.duplicate().order(ByteOrder.BIG_ENDIAN));
            reason = header != null ? header : reason;
        }
        return reason == null ? "stb gave no reason (the data is corrupt or truncated)" : reason;
    }
}

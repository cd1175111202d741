package org.zarvik.stb.api.image;

import org.zarvik.stb.host.HostSupport;

/**
 * The API's PNG encoder, in the host-support library: stb_image_write's PNG writer with libdeflate
 * as its compressor, at the compression level and with the filter of each call (the library's raw
 * PNG natives keep stb's own compressor and its process-wide options). Stateless; any number of
 * threads may encode at once.
 */
final class PngEncoder {
    static {
        HostSupport.load();
    }

    /** libdeflate's largest level (its slowest and smallest). */
    static final int MAX_LEVEL = 12;

    private PngEncoder() {}

    /** libdeflate's level for a writer level of 0 to 100: 0 stores, 1 to 12 as libdeflate's, above as 12. */
    static int deflateLevel(int writerLevel) {
        return Math.min(writerLevel, MAX_LEVEL);
    }

    /**
     * Encodes through a write function; 1 on success, 0 on failure. A negative {@code stride} walks
     * the rows upwards from {@code pixels} (a flip); {@code filter} is -1 for the adaptive choice or
     * 0 to 4.
     */
    static native int write(long function, long context, int width, int height, int channels, long pixels,
            int stride, int level, int filter);
}

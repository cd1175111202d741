package org.zarvik.stb.host;

/**
 * Loads {@code libzarvik_hostsupport.so}, the small native helper that hands Java the function
 * addresses the natives expect (allocators, callbacks). The system property
 * {@code zarvik.stb.hostsupport} names a built file; otherwise it is looked up on
 * {@code java.library.path}.
 */
public final class HostSupport {
    public static final String PATH_PROPERTY = "zarvik.stb.hostsupport";

    private static boolean loaded;

    private HostSupport() {}

    public static synchronized void load() {
        if (loaded) {
            return;
        }
        String path = System.getProperty(PATH_PROPERTY);
        if (path != null && !path.isEmpty()) {
            System.load(path);
        } else {
            System.loadLibrary("zarvik_hostsupport");
        }
        loaded = true;
    }
}

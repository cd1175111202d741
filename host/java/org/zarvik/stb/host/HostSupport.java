package org.zarvik.stb.host;

import org.zarvik.stb.Library;

/**
 * Loads {@code libzarvik_hostsupport.so}, the small native helper that ships with the library and
 * hands Java what the natives expect from the host: libc's allocator table, libc's free, and
 * direct-buffer addresses and views. The system property {@code zarvik.stb.hostsupport} names a
 * built file; otherwise it is looked up on {@code java.library.path}.
 */
public final class HostSupport {
    public static final String PATH_PROPERTY = "zarvik.stb.hostsupport";

    private HostSupport() {}

    public static void load() {
        Library.load(PATH_PROPERTY, "zarvik_hostsupport");
    }
}

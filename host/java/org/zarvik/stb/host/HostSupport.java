package org.zarvik.stb.host;

import org.zarvik.stb.Library;

/**
 * Loads {@code libzarvik_hostsupport.so}, the small native helper that hands Java the function
 * addresses the natives expect (allocators, callbacks). The system property
 * {@code zarvik.stb.hostsupport} names a built file; otherwise it is looked up on
 * {@code java.library.path}.
 */
public final class HostSupport {
    public static final String PATH_PROPERTY = "zarvik.stb.hostsupport";

    private HostSupport() {}

    public static void load() {
        Library.load(PATH_PROPERTY, "zarvik_hostsupport");
    }
}

package org.zarvik.stb.host;

import org.zarvik.stb.Library;

/**
 * Loads {@code libzarvik_hostsupport.so}, the small native helper that ships with the library and
 * hands Java what the natives expect from the host: libc's allocator table, libc's free, and
 * direct-buffer addresses and views. It is found the way {@link Library#load(String, String)}
 * describes: the file named by the system property {@value #PATH_PROPERTY}, else the jar's copy,
 * else {@code java.library.path}.
 */
public final class HostSupport {
    /** System property naming the {@code libzarvik_hostsupport.so} file to load. */
    public static final String PATH_PROPERTY = "zarvik.stb.hostsupport";

    private HostSupport() {}

    /**
     * Loads the host-support library unless it is loaded already.
     *
     * @throws UnsatisfiedLinkError when no place has a copy that loads
     */
    public static void load() {
        Library.load(PATH_PROPERTY, "zarvik_hostsupport");
    }
}

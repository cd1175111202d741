package org.zarvik.stb;

/**
 * Loads {@code libzarvik_stb.so} once per class loader. The system property
 * {@code zarvik.stb.library} names a built file to load; without it the library is
 * looked up on {@code java.library.path} as {@code zarvik_stb}.
 */
public final class Library {
    public static final String PATH_PROPERTY = "zarvik.stb.library";

    private static boolean loaded;

    private Library() {}

    public static synchronized void load() {
        if (loaded) {
            return;
        }
        String path = System.getProperty(PATH_PROPERTY);
        if (path != null && !path.isEmpty()) {
            System.load(path);
        } else {
            System.loadLibrary("zarvik_stb");
        }
        loaded = true;
    }
}

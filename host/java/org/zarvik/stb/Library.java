package org.zarvik.stb;

/**
 * Loads {@code libzarvik_stb.so}. The system property {@code zarvik.stb.library} names a built
 * file to load (a relative path is taken from the working directory); without it the library is looked up on {@code java.library.path} as
 * {@code zarvik_stb}. Loading the same file again in one class loader does nothing.
 */
public final class Library {
    public static final String PATH_PROPERTY = "zarvik.stb.library";

    private Library() {}

    public static void load() {
        load(PATH_PROPERTY, "zarvik_stb");
    }

    /** Loads the file that {@code property} names, or else {@code name} from java.library.path. */
    public static void load(String property, String name) {
        String path = System.getProperty(property);
        if (path != null && !path.isEmpty()) {
            System.load(java.nio.file.Paths.get(path).toAbsolutePath().toString());
        } else {
            System.loadLibrary(name);
        }
    }
}

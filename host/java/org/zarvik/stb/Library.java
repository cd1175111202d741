package org.zarvik.stb;

import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/**
 * Loads zarvik-stb's native libraries, {@code libzarvik_stb.so} and the host-support library, at
 * the first use of a class that needs them. Each library is looked for in this order, and the first
 * that loads wins:
 *
 * <ol>
 *   <li>the file named by a system property ({@value #PATH_PROPERTY} for {@code libzarvik_stb.so};
 *       a relative path is taken from the working directory);</li>
 *   <li>the copy inside this jar, under {@code org/zarvik/stb/native/<os>-<arch>/}, extracted to a
 *       per-user cache folder (system property {@value #CACHE_PROPERTY}; by default
 *       {@code $XDG_CACHE_HOME/zarvik-stb} or {@code ~/.cache/zarvik-stb}) into a subfolder named by
 *       the version and the content's hash. The cache folders must belong to the user and be
 *       writable by nobody else; a file already there is loaded only when its content equals the
 *       jar's copy, and is replaced otherwise;</li>
 *   <li>{@code java.library.path}.</li>
 * </ol>
 *
 * <p>When none works, the {@link UnsatisfiedLinkError} names the platform, every place tried with
 * the reason it failed, and the properties that choose the file. Loading a library that is already
 * loaded does nothing. The methods are safe to call from any thread.
 */
public final class Library {
    /** System property naming the {@code libzarvik_stb.so} file to load. */
    public static final String PATH_PROPERTY = "zarvik.stb.library";

    /** System property naming the folder under which the jar's native libraries are extracted. */
    public static final String CACHE_PROPERTY = "zarvik.stb.cache";

    private static final Set<String> LOADED = new HashSet<>();

    private Library() {}

    /**
     * The version of zarvik-stb, as the build's project version gives it (also the jar manifest's
     * {@code Implementation-Version}).
     *
     * @return the version, for example {@code 0.1.0}
     */
    public static String version() {
        return Version.NUMBER;
    }

    /**
     * The folder of this jar that holds the native libraries for the running platform, derived
     * from {@code os.name} and {@code os.arch}: for example {@code org/zarvik/stb/native/linux-x86_64}.
     *
     * @return the resource folder, without a leading or trailing slash
     */
    public static String nativeResourceFolder() {
        return NativeCache.RESOURCE_ROOT + "/" + NativeCache.platform();
    }

    /**
     * Loads {@code libzarvik_stb.so}.
     *
     * @throws UnsatisfiedLinkError when no place has a copy that loads
     */
    public static void load() {
        load(PATH_PROPERTY, "zarvik_stb");
    }

    /**
     * Loads the native library {@code name} ({@code lib<name>.so}): the file that {@code property}
     * names, else the jar's copy, else from {@code java.library.path}.
     *
     * @param property the system property that may name the file
     * @param name the library's name without {@code lib} and {@code .so}, as for
     *     {@link System#loadLibrary}
     * @throws UnsatisfiedLinkError when no place has a copy that loads
     */
    public static synchronized void load(String property, String name) {
        if (LOADED.contains(name)) {
            return;
        }
        String file = System.mapLibraryName(name);
        List<String> tried = new ArrayList<>();

        String named = System.getProperty(property);
        if (named != null && !named.isEmpty()) {
            Path path = Paths.get(named).toAbsolutePath();
            try {
                System.load(path.toString());
                LOADED.add(name);
                return;
            } catch (UnsatisfiedLinkError e) {
                tried.add("the file named by -D" + property + " (" + path + "): " + e.getMessage());
            }
        } else {
            tried.add("the file named by -D" + property + ": the property is not set");
        }

        try {
            Path extracted = NativeCache.extract(file);
            try {
                System.load(extracted.toString());
                LOADED.add(name);
                return;
            } catch (UnsatisfiedLinkError e) {
                String reason = e.getMessage();
                if (reason != null && reason.contains("failed to map segment")) {
                    reason += " (the cache folder may be on a noexec mount)";
                }
                tried.add("the jar's copy, extracted to " + extracted + ": " + reason);
            }
        } catch (NativeCache.Unusable e) {
            tried.add("the jar's copy: " + e.getMessage());
        }

        try {
            System.loadLibrary(name);
            LOADED.add(name);
            return;
        } catch (UnsatisfiedLinkError e) {
            tried.add("java.library.path: " + e.getMessage());
        }

        StringBuilder message = new StringBuilder();
        message.append("cannot load ").append(file).append(" for os.name=").append(System.getProperty("os.name"))
                .append(", os.arch=").append(System.getProperty("os.arch"))
                .append(" (zarvik-stb ").append(version()).append(", jar folder ")
                .append(nativeResourceFolder()).append("). Tried:");
        for (int i = 0; i < tried.size(); i++) {
            message.append("\n  ").append(i + 1).append(". ").append(tried.get(i));
        }
        message.append("\nSet -D").append(property).append("=/path/to/").append(file)
                .append(", or -D").append(CACHE_PROPERTY)
                .append("=<a folder of your own, writable by you alone, on a mount that allows executables>")
                .append(", or put ").append(file).append(" on java.library.path.");
        throw new UnsatisfiedLinkError(message.toString());
    }
}

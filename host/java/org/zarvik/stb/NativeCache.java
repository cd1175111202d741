package org.zarvik.stb;

import static java.nio.file.LinkOption.NOFOLLOW_LINKS;

import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.NotDirectoryException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.FileAttribute;
import java.nio.file.attribute.PosixFileAttributes;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.List;
import java.util.Locale;
import java.util.Set;

/**
 * Extracts the native libraries that the jar carries into a per-user cache folder, in a way that
 * another local user can neither plant nor swap the file that gets loaded: the folders are the
 * user's own and writable by nobody else, files are written under a random name in that folder and
 * renamed into place, and a file found in place is used only when its content equals the jar's
 * copy. Callers serialise (Library's lock).
 */
final class NativeCache {
    static final String RESOURCE_ROOT = "org/zarvik/stb/native";

    /** The libraries shipped for each platform; their hashes together name the cache subfolder. */
    static final List<String> SHIPPED = List.of("libzarvik_stb.so", "libzarvik_hostsupport.so");

    private static final FileAttribute<Set<PosixFilePermission>> OWNER_ONLY_FOLDER =
            PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwx------"));
    private static final FileAttribute<Set<PosixFilePermission>> OWNER_ONLY_FILE =
            PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rw-------"));
    private static final Set<PosixFilePermission> EXTRACTED = PosixFilePermissions.fromString("r-x------");

    private static String folderName;

    /** Why the jar's copy cannot be used; the message is one line of the loader's report. */
    static final class Unusable extends Exception {
        private static final long serialVersionUID = 1L;

        Unusable(String message) {
            super(message, null, false, false);
        }
    }

    private NativeCache() {}

    /** {@code <os>-<arch>}, with the architectures' several names mapped to one. */
    static String platform() {
        String os = System.getProperty("os.name", "").toLowerCase(Locale.ROOT);
        String arch = System.getProperty("os.arch", "").toLowerCase(Locale.ROOT);
        if (os.startsWith("linux")) {
            os = "linux";
        } else if (os.startsWith("mac") || os.startsWith("darwin")) {
            os = "macos";
        } else if (os.startsWith("windows")) {
            os = "windows";
        } else {
            os = os.replaceAll("[^a-z0-9]", "");
        }
        switch (arch) {
            case "amd64":
            case "x86_64":
                arch = "x86_64";
                break;
            case "aarch64":
            case "arm64":
                arch = "aarch64";
                break;
            default:
                arch = arch.replaceAll("[^a-z0-9_]", "");
        }
        return os + "-" + arch;
    }

    /** The folder under which each version and build gets its own subfolder. */
    static Path root() throws Unusable {
        String named = System.getProperty(Library.CACHE_PROPERTY);
        if (named != null && !named.isEmpty()) {
            return Paths.get(named).toAbsolutePath();
        }
        String xdg = System.getenv("XDG_CACHE_HOME");
        if (xdg != null && !xdg.isEmpty() && Paths.get(xdg).isAbsolute()) {
            return Paths.get(xdg, "zarvik-stb");
        }
        String home = System.getProperty("user.home");
        if (home == null || home.isEmpty() || home.equals("?")) {
            throw new Unusable("no cache folder: -D" + Library.CACHE_PROPERTY
                    + ", $XDG_CACHE_HOME and user.home are all unset");
        }
        return Paths.get(home, ".cache", "zarvik-stb");
    }

    /** Extracts {@code file} unless a verified copy is already in place; returns the file to load. */
    static Path extract(String file) throws Unusable {
        String resource = RESOURCE_ROOT + "/" + platform() + "/" + file;
        byte[] content = readResource(resource);
        if (content == null) {
            throw new Unusable("this jar has no " + resource);
        }
        String hash = sha256(content);
        Path root = root();
        ownFolder(root, true);
        Path folder = root.resolve(Library.version() + "-" + folderName());
        ownFolder(folder, false);

        Path target = folder.resolve(file);
        String problem = whyNotUsable(target, hash);
        if (problem == null) {
            return target;
        }
        Path temp = null;
        try {
            temp = Files.createTempFile(folder, "." + file + ".", ".tmp", OWNER_ONLY_FILE);
            try (FileChannel out = FileChannel.open(temp, StandardOpenOption.WRITE)) {
                ByteBuffer bytes = ByteBuffer.wrap(content);
                while (bytes.hasRemaining()) {
                    out.write(bytes);
                }
                out.force(true);
            }
            Files.setPosixFilePermissions(temp, EXTRACTED);
            // rename(2) replaces a file in place atomically: a JVM starting now sees the old file or
            // the new one, never a partial one.
            Files.move(temp, target, StandardCopyOption.ATOMIC_MOVE);
            temp = null;
            return target;
        } catch (IOException e) {
            String what = problem.isEmpty() ? "cannot extract it into " + folder
                    : target + " " + problem + ", and it cannot be replaced";
            throw new Unusable(what + ": " + describe(e));
        } finally {
            if (temp != null) {
                try {
                    Files.deleteIfExists(temp);
                } catch (IOException ignored) {
                    // Left behind under a random name in the user's own folder: harmless.
                }
            }
        }
    }

    /**
     * The version subfolder's hash part: over every shipped library of this platform, so that two
     * builds of one version never share a folder.
     */
    private static String folderName() throws Unusable {
        if (folderName == null) {
            StringBuilder list = new StringBuilder();
            for (String file : SHIPPED) {
                byte[] content = readResource(RESOURCE_ROOT + "/" + platform() + "/" + file);
                if (content != null) {
                    list.append(file).append(' ').append(sha256(content)).append('\n');
                }
            }
            folderName = sha256(list.toString().getBytes(StandardCharsets.UTF_8)).substring(0, 16);
        }
        return folderName;
    }

    /** Creates the folder owner-only when it is missing, then refuses it unless it is the user's alone. */
    private static void ownFolder(Path folder, boolean withParents) throws Unusable {
        try {
            if (!Files.isDirectory(folder)) {
                if (withParents && folder.getParent() != null) {
                    Files.createDirectories(folder.getParent(), OWNER_ONLY_FOLDER);
                }
                try {
                    Files.createDirectory(folder, OWNER_ONLY_FOLDER);
                } catch (FileAlreadyExistsException e) {
                    // Made by another JVM meanwhile, or not a folder: the checks below tell.
                }
            }
        } catch (IOException e) {
            throw new Unusable("cannot create the cache folder " + folder + ": " + describe(e));
        }
        PosixFileAttributes attributes;
        int uid;
        try {
            attributes = Files.readAttributes(folder, PosixFileAttributes.class);
            uid = (Integer) Files.getAttribute(folder, "unix:uid");
        } catch (IOException | UnsupportedOperationException e) {
            throw new Unusable("cannot read the owner and permissions of " + folder + ": " + e);
        }
        if (!attributes.isDirectory()) {
            throw new Unusable("the cache folder " + folder + " is not a folder");
        }
        String foreign = foreignOwner(uid, attributes);
        if (foreign != null) {
            throw new Unusable("refusing the cache folder " + folder + ": it belongs to " + foreign);
        }
        if (writableByOthers(attributes)) {
            throw new Unusable("refusing the cache folder " + folder + ": others can write to it ("
                    + PosixFilePermissions.toString(attributes.permissions()) + ")");
        }
    }

    /** Null when the file in place is ours and equals the jar's copy; "" when absent; else why not. */
    private static String whyNotUsable(Path target, String hash) throws Unusable {
        try {
            if (!Files.exists(target, NOFOLLOW_LINKS)) {
                return "";
            }
            PosixFileAttributes attributes = Files.readAttributes(target, PosixFileAttributes.class, NOFOLLOW_LINKS);
            if (!attributes.isRegularFile()) {
                return "is not a regular file";
            }
            String foreign = foreignOwner((Integer) Files.getAttribute(target, "unix:uid", NOFOLLOW_LINKS), attributes);
            if (foreign != null) {
                return "belongs to " + foreign;
            }
            if (writableByOthers(attributes)) {
                return "is writable by others";
            }
            if (!sha256(Files.readAllBytes(target)).equals(hash)) {
                return "differs from the jar's copy";
            }
            return null;
        } catch (IOException e) {
            return "cannot be read (" + describe(e) + ")";
        }
    }

    private static boolean writableByOthers(PosixFileAttributes attributes) {
        Set<PosixFilePermission> permissions = attributes.permissions();
        return permissions.contains(PosixFilePermission.GROUP_WRITE)
                || permissions.contains(PosixFilePermission.OTHERS_WRITE);
    }

    /** Null when {@code uid} is the user running this JVM; otherwise a description of the owner. */
    private static String foreignOwner(int uid, PosixFileAttributes attributes) throws Unusable {
        int me = effectiveUid();
        if (me >= 0 ? uid == me : attributes.owner().getName().equals(System.getProperty("user.name"))) {
            return null;
        }
        return attributes.owner().getName() + " (uid " + uid + "), not to the user running this JVM"
                + (me >= 0 ? " (uid " + me + ")" : "");
    }

    /** The process's effective user id from /proc, or -1 when it cannot be read there. */
    private static int effectiveUid() {
        try {
            for (String line : Files.readAllLines(Paths.get("/proc/self/status"))) {
                if (line.startsWith("Uid:")) {
                    return Integer.parseInt(line.substring(4).trim().split("\\s+")[1]);
                }
            }
        } catch (IOException | RuntimeException e) {
            // Not Linux's /proc: compare owner names instead.
        }
        return -1;
    }

    private static byte[] readResource(String resource) throws Unusable {
        try (InputStream in = NativeCache.class.getResourceAsStream("/" + resource)) {
            return in == null ? null : in.readAllBytes();
        } catch (IOException e) {
            throw new Unusable("cannot read " + resource + " from the jar: " + e);
        }
    }

    static String sha256(byte[] content) {
        try {
            byte[] digest = MessageDigest.getInstance("SHA-256").digest(content);
            StringBuilder hex = new StringBuilder();
            for (byte b : digest) {
                hex.append(Character.forDigit((b >> 4) & 0xf, 16)).append(Character.forDigit(b & 0xf, 16));
            }
            return hex.toString();
        } catch (NoSuchAlgorithmException e) {
            throw new AssertionError("every JDK has SHA-256", e);
        }
    }

    /** An I/O failure as a short reason, with the file and the system's word for what went wrong. */
    private static String describe(IOException e) {
        if (e instanceof FileSystemException) {
            FileSystemException f = (FileSystemException) e;
            String reason = f.getReason();
            if (reason == null) {
                if (e instanceof AccessDeniedException) {
                    reason = "permission denied";
                } else if (e instanceof NoSuchFileException) {
                    reason = "no such file or folder";
                } else if (e instanceof NotDirectoryException) {
                    reason = "not a folder";
                } else if (e instanceof FileAlreadyExistsException) {
                    reason = "already exists";
                } else {
                    reason = e.getClass().getSimpleName();
                }
            }
            return (f.getFile() != null ? f.getFile() + ": " : "") + reason;
        }
        return String.valueOf(e.getMessage());
    }
}

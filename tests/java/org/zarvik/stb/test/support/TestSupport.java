package org.zarvik.stb.test.support;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import java.util.zip.Deflater;
import org.zarvik.stb.NativeMemory;

/** Shared helpers for the tests: paths the build passes in, and native copies of test data. */
public final class TestSupport {
    private TestSupport() {}

    /** A fresh directory for files that a test writes, under the build tree. */
    public static Path workDir(String name) {
        String base = System.getProperty("zarvik.stb.workdir", System.getProperty("java.io.tmpdir"));
        try {
            Path dir = Paths.get(base, name);
            Files.createDirectories(dir);
            return dir;
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /** Deletes a file or a folder with everything in it; nothing when it does not exist. */
    public static void deleteTree(Path root) throws IOException {
        if (!Files.exists(root, java.nio.file.LinkOption.NOFOLLOW_LINKS)) {
            return;
        }
        try (Stream<Path> paths = Files.walk(root)) {
            for (Path path : paths.sorted(java.util.Comparator.reverseOrder()).toList()) {
                Files.delete(path);
            }
        }
    }

    /**
     * The command that starts a JVM like this one: the words of the property zarvik.stb.java,
     * which the build sets (for an arm64 JVM under qemu-user, the emulator, the JVM and its
     * options), else this JVM's own launcher. Every test that starts a child JVM starts it so.
     */
    public static List<String> javaCommand() {
        String prefix = System.getProperty("zarvik.stb.java", "").trim();
        if (prefix.isEmpty()) {
            return List.of(Paths.get(System.getProperty("java.home"), "bin", "java").toString());
        }
        return List.of(prefix.split("\\s+"));
    }

    /**
     * The emulator the tests' JVM runs under, as words of a command prefix (zarvik.stb.emulator,
     * set by a cross build), or none.
     */
    public static List<String> emulator() {
        String prefix = System.getProperty("zarvik.stb.emulator", "").trim();
        return prefix.isEmpty() ? List.of() : List.of(prefix.split("\\s+"));
    }

    /** The source tree's root, as the build passes it. */
    public static Path sourceDir() {
        return Paths.get(System.getProperty("zarvik.stb.source", "."));
    }

    /** The sum of bytes taken as unsigned values (0 to 255): the ink of 8-bit coverage pixels. */
    public static long unsignedSum(byte[] bytes) {
        long total = 0;
        for (byte b : bytes) {
            total += b & 0xff;
        }
        return total;
    }

    /** The parts one after the other. */
    public static byte[] concat(byte[]... parts) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        for (byte[] part : parts) {
            out.write(part, 0, part.length);
        }
        return out.toByteArray();
    }

    /** The data compressed by the JDK's deflater at a level, in a zlib stream or as raw DEFLATE. */
    public static byte[] deflate(byte[] data, boolean zlibWrapper, int level) {
        Deflater deflater = new Deflater(level, !zlibWrapper);
        deflater.setInput(data);
        deflater.finish();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] chunk = new byte[8192];
        while (!deflater.finished()) {
            out.write(chunk, 0, deflater.deflate(chunk));
        }
        deflater.end();
        return out.toByteArray();
    }

    /** A native copy of floats; free with {@link NativeMemory#free}. */
    public static long nativeFloats(float[] values) {
        long address = NativeMemory.calloc(4L * values.length);
        for (int i = 0; i < values.length; i++) {
            NativeMemory.putFloat(address + 4L * i, values[i]);
        }
        return address;
    }

    /** Native memory holding a copy of some bytes; closing frees it. */
    public static final class NativeBytes implements AutoCloseable {
        public final long address;
        public final int length;

        public NativeBytes(byte[] bytes) {
            this.address = NativeMemory.copyOf(bytes);
            this.length = bytes.length;
        }

        @Override
        public void close() {
            NativeMemory.free(address);
        }
    }

    /** Zero-filled native memory of a size; closing frees it. */
    public static final class NativeBlock implements AutoCloseable {
        public final long address;

        public NativeBlock(long bytes) {
            this.address = NativeMemory.calloc(bytes);
        }

        @Override
        public void close() {
            NativeMemory.free(address);
        }
    }

    /**
     * The command of a JDK of version 24 or later for the tests' platform on this machine (under the
     * emulator the tests run under, if any), or null.
     */
    public static List<String> newerJdk() throws IOException {
        Path jvms = Paths.get("/usr/lib/jvm");
        if (!Files.isDirectory(jvms)) {
            return null;
        }
        String arch = "OS_ARCH=\"" + System.getProperty("zarvik.stb.platform").replaceFirst("^linux-", "") + "\"";
        try (java.util.stream.Stream<Path> list = Files.list(jvms)) {
            for (Path home : list.sorted().collect(Collectors.toList())) {
                Path release = home.resolve("release");
                if (Files.isRegularFile(release) && !Files.isSymbolicLink(home)) {
                    List<String> lines = Files.readAllLines(release);
                    for (String line : lines) {
                        java.util.regex.Matcher m = java.util.regex.Pattern.compile("JAVA_VERSION=\"(\\d+)").matcher(line);
                        if (m.find() && Integer.parseInt(m.group(1)) >= 24 && lines.contains(arch)) {
                            List<String> command = new ArrayList<>(emulator());
                            command.add(home.resolve("bin/java").toString());
                            return command;
                        }
                    }
                }
            }
        }
        return null;
    }
}

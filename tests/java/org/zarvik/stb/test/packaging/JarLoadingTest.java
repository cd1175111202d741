package org.zarvik.stb.test.packaging;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.PosixFilePermissions;
import java.nio.file.attribute.UserPrincipal;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;
import java.util.jar.JarOutputStream;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.EnumSource;
import org.zarvik.stb.Library;
import org.zarvik.stb.test.support.ChildVm;
import org.zarvik.stb.test.support.TestSupport;

/**
 * The jar as a new user gets it: child JVMs with only zarvik-stb.jar (and the probe program) on the
 * class path and no -D flag but the cache folder find both native libraries in the jar, extract
 * them safely, reuse them, and explain themselves when they cannot.
 */
class JarLoadingTest {
    static final String STB = "libzarvik_stb.so", HOST = "libzarvik_hostsupport.so";
    /** The jar's folder for the platform the tests run on, as the build names it. */
    static final String FOLDER = folder(System.getProperty("zarvik.stb.platform"));

    static final java.util.concurrent.atomic.AtomicInteger CHILDREN = new java.util.concurrent.atomic.AtomicInteger();

    static Path jar, probeClasses, base;
    static List<String> expected;
    static Map<String, byte[]> shipped;

    @BeforeAll
    static void setUp() throws Exception {
        jar = Paths.get(System.getProperty("zarvik.stb.builddir"), "zarvik-stb.jar");
        probeClasses = Paths.get(JarProbe.class.getProtectionDomain().getCodeSource().getLocation().toURI());
        base = TestSupport.workDir("jar-loading");
        expected = JarProbe.results(TestSupport.sourceDir(), base.resolve("in-process"));
        shipped = jarNatives(jar, FOLDER);
        assertEquals(2, shipped.size(), "the jar's native libraries: " + shipped.keySet());
    }

    /** A fresh, not yet existing folder for one case. */
    static Path fresh(String name) throws IOException {
        Path dir = base.resolve(name);
        if (Files.exists(dir, LinkOption.NOFOLLOW_LINKS)) {
            try (Stream<Path> all = Files.walk(dir)) {
                for (Path p : all.sorted(Comparator.reverseOrder()).collect(Collectors.toList())) {
                    if (Files.isDirectory(p, LinkOption.NOFOLLOW_LINKS)) {
                        Files.setPosixFilePermissions(p, PosixFilePermissions.fromString("rwx------"));
                    }
                }
            }
            try (Stream<Path> all = Files.walk(dir)) {
                for (Path p : all.sorted(Comparator.reverseOrder()).collect(Collectors.toList())) {
                    Files.delete(p);
                }
            }
        }
        return dir;
    }

    static String folder(String platform) {
        return "org/zarvik/stb/native/" + platform + "/";
    }

    static Map<String, byte[]> jarNatives(Path file, String folder) throws IOException {
        Map<String, byte[]> natives = new TreeMap<>();
        try (JarFile jarFile = new JarFile(file.toFile())) {
            for (JarEntry entry : java.util.Collections.list(jarFile.entries())) {
                if (entry.getName().startsWith(folder) && !entry.isDirectory()) {
                    natives.put(entry.getName().substring(folder.length()), jarFile.getInputStream(entry).readAllBytes());
                }
            }
        }
        return natives;
    }

    record Run(int status, String output) {
        boolean probeSucceeded() {
            return status == 0 && output.lines().filter(l -> !l.startsWith("WARNING") && !l.isEmpty())
                    .collect(Collectors.toList()).equals(expected);
        }
    }

    /** The probe's command line: the JVM's command, the options, the class path of the jar and the probe. */
    static List<String> probeCommand(List<String> java, Path jarFile, Path cache, List<String> options) {
        List<String> command = new ArrayList<>(java);
        command.addAll(ChildVm.settings());
        if (cache != null) {
            command.add("-Dzarvik.stb.cache=" + cache);
        }
        command.addAll(options);
        command.add("-cp");
        command.add(jarFile + ":" + probeClasses);
        command.add(JarProbe.class.getName());
        command.add(TestSupport.sourceDir().toAbsolutePath().toString());
        command.add(base.resolve("out-" + CHILDREN.incrementAndGet()).toString());
        return command;
    }

    /** A JVM like the one the tests run in. */
    static List<String> jvm() {
        return TestSupport.javaCommand();
    }

    static Process start(List<String> wrapper, List<String> command) throws IOException {
        List<String> all = new ArrayList<>(wrapper);
        all.addAll(command);
        ProcessBuilder builder = new ProcessBuilder(all).redirectErrorStream(true);
        // Nothing of the test's environment may lead the child to a library.
        builder.environment().remove("LD_LIBRARY_PATH");
        builder.environment().remove("XDG_CACHE_HOME");
        return builder.start();
    }

    static Run finish(Process process) throws IOException, InterruptedException {
        ChildVm.Run run = ChildVm.finish(process);
        return new Run(run.status(), run.output());
    }

    static Run probe(Path cache, String... options) throws IOException, InterruptedException {
        return finish(start(List.of(), probeCommand(jvm(), jar, cache, List.of(options))));
    }

    static Run probeWrapped(List<String> wrapper, Path cache, String... options)
            throws IOException, InterruptedException {
        return finish(start(wrapper, probeCommand(jvm(), jar, cache, List.of(options))));
    }

    /** The only subfolder of a cache root after a run: {@code <version>-<hash>}. */
    static Path versionFolder(Path root) throws IOException {
        try (Stream<Path> list = Files.list(root)) {
            List<Path> folders = list.collect(Collectors.toList());
            assertEquals(1, folders.size(), "folders in " + root + ": " + folders);
            assertTrue(folders.get(0).getFileName().toString().matches(
                    java.util.regex.Pattern.quote(Library.version()) + "-[0-9a-f]{16}"), folders.toString());
            return folders.get(0);
        }
    }

    static List<String> names(Path folder) throws IOException {
        try (Stream<Path> list = Files.list(folder)) {
            return list.map(p -> p.getFileName().toString()).sorted().collect(Collectors.toList());
        }
    }

    static String permissions(Path path) throws IOException {
        return PosixFilePermissions.toString(Files.getPosixFilePermissions(path, LinkOption.NOFOLLOW_LINKS));
    }

    static boolean isRoot() throws IOException {
        return Files.readAllLines(Paths.get("/proc/self/status")).stream()
                .filter(l -> l.startsWith("Uid:")).anyMatch(l -> l.split("\\s+")[2].equals("0"));
    }

    /** The child runs in a mount namespace of its own where {@code dir} is mounted as the script says. */
    static List<String> inMountNamespace(Path dir, String mountScript) throws IOException, InterruptedException {
        List<String> wrapper = List.of("unshare", "--mount", "--propagation", "private", "sh", "-c",
                mountScript + " && exec \"$@\"", dir.toString());
        Files.createDirectories(dir);
        assumeTrue(finish(start(wrapper, List.of("true"))).status == 0, "mount namespaces are not available here");
        return wrapper;
    }

    /** Asserts the loader's report for a failed first load (the host-support library is loaded first). */
    static void assertReport(Run run, String jarReason) {
        assertNotEquals(0, run.status, run.output);
        String out = run.output;
        assertTrue(out.contains("java.lang.UnsatisfiedLinkError: cannot load " + HOST + " for os.name="
                + System.getProperty("os.name") + ", os.arch=" + System.getProperty("os.arch")), out);
        assertTrue(out.contains("1. the file named by -Dzarvik.stb.hostsupport: the property is not set"), out);
        assertTrue(out.contains("2. the jar's copy") && out.contains(jarReason), "expected '" + jarReason + "' in " + out);
        assertTrue(out.contains("3. java.library.path: no zarvik_hostsupport in java.library.path"), out);
        assertTrue(out.contains("-Dzarvik.stb.cache="), out);
    }

    // ---- Extraction and reuse ---------------------------------------------------------------------

    /** The jar on the class path, or as the module org.zarvik.stb on the module path. */
    enum Launch { CLASS_PATH, MODULE_PATH }

    /**
     * The probe's command line with the jar on the module path, the probe alone on the class path.
     * The probe drives the raw natives with their helpers (allocator table, record layouts), which
     * the module keeps to itself: it exports them to the probe as a raw-layer user does.
     */
    static List<String> onModulePath(List<String> java, Path cache, String... options) {
        List<String> all = new ArrayList<>(List.of("--module-path", jar.toString(), "--add-modules", "org.zarvik.stb",
                "--add-exports", "org.zarvik.stb/org.zarvik.stb.host=ALL-UNNAMED"));
        all.addAll(List.of(options));
        List<String> command = probeCommand(java, jar, cache, all);
        command.set(command.indexOf("-cp") + 1, probeClasses.toString());
        return command;
    }

    @ParameterizedTest
    @EnumSource(Launch.class)
    void aFreshCacheGetsBothLibrariesOwnerOnlyAndTheSecondRunReusesThem(Launch launch) throws Exception {
        Path cache = fresh("fresh-" + launch);
        List<String> command = launch == Launch.CLASS_PATH ? probeCommand(jvm(), jar, cache, List.of())
                : onModulePath(jvm(), cache);
        Run first = finish(start(List.of(), command));
        assertTrue(first.probeSucceeded(), first.output);

        assertEquals("rwx------", permissions(cache));
        Path folder = versionFolder(cache);
        assertEquals("rwx------", permissions(folder));
        assertEquals(List.of(HOST, STB), names(folder), "only the two libraries, no temporary file left");
        for (String name : List.of(HOST, STB)) {
            assertArrayEquals(shipped.get(name), Files.readAllBytes(folder.resolve(name)), name);
            assertEquals("r-x------", permissions(folder.resolve(name)), name);
        }

        Map<String, Object> keys = new TreeMap<>();
        for (String name : List.of(HOST, STB)) {
            BasicFileAttributes a = Files.readAttributes(folder.resolve(name), BasicFileAttributes.class);
            keys.put(name, a.fileKey() + "@" + a.lastModifiedTime());
        }
        Run second = finish(start(List.of(), command));
        assertTrue(second.probeSucceeded(), second.output);
        for (String name : List.of(HOST, STB)) {
            BasicFileAttributes a = Files.readAttributes(folder.resolve(name), BasicFileAttributes.class);
            assertEquals(keys.get(name), a.fileKey() + "@" + a.lastModifiedTime(), name + " was rewritten");
        }
    }

    enum Tamper {
        /** A valid library that lacks every native: loading it would fail the probe. */
        ANOTHER_LIBRARY,
        TRUNCATED,
        SYMLINK_TO_ANOTHER_LIBRARY,
        /** The right bytes, but others may write to the file. */
        GROUP_WRITABLE
    }

    @ParameterizedTest
    @EnumSource(Tamper.class)
    void aCachedFileThatIsNotTheJarsCopyIsReplaced(Tamper tamper) throws Exception {
        Path cache = fresh("tampered-" + tamper);
        assertTrue(probe(cache).probeSucceeded());
        Path file = versionFolder(cache).resolve(STB);
        Files.delete(file);
        Path other = base.resolve("other-library.so");
        Files.write(other, shipped.get(HOST));
        switch (tamper) {
            case ANOTHER_LIBRARY:
                Files.write(file, shipped.get(HOST));
                break;
            case TRUNCATED:
                Files.write(file, java.util.Arrays.copyOf(shipped.get(STB), shipped.get(STB).length / 2));
                break;
            case SYMLINK_TO_ANOTHER_LIBRARY:
                Files.createSymbolicLink(file, other);
                break;
            case GROUP_WRITABLE:
                Files.write(file, shipped.get(STB));
                Files.setPosixFilePermissions(file, PosixFilePermissions.fromString("rwxrwx---"));
                break;
        }

        Run run = probe(cache);
        assertTrue(run.probeSucceeded(), run.output);
        assertFalse(Files.isSymbolicLink(file));
        assertArrayEquals(shipped.get(STB), Files.readAllBytes(file));
        assertEquals("r-x------", permissions(file));
        assertArrayEquals(shipped.get(HOST), Files.readAllBytes(other), "the link's target is untouched");
    }

    // ---- Refused folders --------------------------------------------------------------------------

    enum Refused {
        ROOT_WORLD_WRITABLE("rwxrwxrwx", false, false),
        ROOT_GROUP_WRITABLE("rwxrwx---", false, false),
        VERSION_FOLDER_WORLD_WRITABLE("rwx---rwx", true, false),
        ROOT_OWNED_BY_NOBODY(null, false, true),
        VERSION_FOLDER_OWNED_BY_NOBODY(null, true, true);

        final String permissions;
        final boolean versionFolder, foreign;

        Refused(String permissions, boolean versionFolder, boolean foreign) {
            this.permissions = permissions;
            this.versionFolder = versionFolder;
            this.foreign = foreign;
        }
    }

    @ParameterizedTest
    @EnumSource(Refused.class)
    void aCacheFolderOthersControlIsRefused(Refused refused) throws Exception {
        Path cache = fresh("refused-" + refused);
        Path target = cache;
        if (refused.versionFolder) {
            // A folder that once held a good copy: refused all the same, nothing in it is loaded.
            assertTrue(probe(cache).probeSucceeded());
            target = versionFolder(cache);
        } else {
            Files.createDirectories(cache);
        }
        if (refused.foreign) {
            assumeTrue(isRoot(), "giving a folder to another user needs root");
            UserPrincipal nobody = cache.getFileSystem().getUserPrincipalLookupService().lookupPrincipalByName("nobody");
            Files.setOwner(target, nobody);
        } else {
            Files.setPosixFilePermissions(target, PosixFilePermissions.fromString(refused.permissions));
        }
        List<String> before;
        try (Stream<Path> all = Files.walk(cache)) {
            before = all.map(Path::toString).sorted().collect(Collectors.toList());
        }

        Run run = probe(cache);
        assertReport(run, "refusing the cache folder " + target + ": "
                + (refused.foreign ? "it belongs to nobody" : "others can write to it (" + refused.permissions + ")"));
        try (Stream<Path> all = Files.walk(cache)) {
            assertEquals(before, all.map(Path::toString).sorted().collect(Collectors.toList()), "nothing written");
        }
    }

    // ---- Folders where the jar's copy cannot be used: report, or fall back -------------------------

    @Test
    void aCacheFolderThatCannotBeCreatedIsReportedAndJavaLibraryPathIsTheFallback() throws Exception {
        Path blocker = fresh("blocked");
        Files.createDirectories(blocker);
        Files.write(blocker.resolve("a-file"), new byte[] {1});
        Path cache = blocker.resolve("a-file").resolve("cache");

        assertReport(probe(cache), "cannot create the cache folder " + cache + ": ");
        Run fallback = probe(cache, "-Djava.library.path=" + System.getProperty("zarvik.stb.builddir"));
        assertTrue(fallback.probeSucceeded(), fallback.output);
    }

    @Test
    void aReadOnlyCacheFolderServesItsVerifiedCopiesAndRefusesToRepairOthers() throws Exception {
        Path cache = fresh("read-only");
        assertTrue(probe(cache).probeSucceeded());
        Path file = versionFolder(cache).resolve(STB);

        List<String> readOnly = readOnly(cache);
        Run reused = probeWrapped(readOnly, cache);
        assertTrue(reused.probeSucceeded(), reused.output);

        Files.delete(file);
        Files.write(file, shipped.get(HOST));
        Run tampered = probeWrapped(readOnly, cache);
        assertNotEquals(0, tampered.status, tampered.output);
        assertTrue(tampered.output.contains("cannot load " + STB), tampered.output);
        assertTrue(tampered.output.contains("2. the jar's copy: " + file
                + " differs from the jar's copy, and it cannot be replaced: "), tampered.output);
        assertArrayEquals(shipped.get(HOST), Files.readAllBytes(file), "the read-only folder is unchanged");
    }

    @Test
    void anEmptyReadOnlyCacheFolderIsReportedAndJavaLibraryPathIsTheFallback() throws Exception {
        Path cache = fresh("read-only-empty");
        Files.createDirectories(cache, PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwx------")));
        List<String> readOnly = readOnly(cache);

        assertReport(probeWrapped(readOnly, cache), "cannot create the cache folder " + cache + "/" + Library.version() + "-");
        Run fallback = probeWrapped(readOnly, cache, "-Djava.library.path=" + System.getProperty("zarvik.stb.builddir"));
        assertTrue(fallback.probeSucceeded(), fallback.output);
        assertEquals(List.of(), names(cache));
    }

    /** Read-only for the child: a read-only bind mount for root, who ignores permissions; r-x otherwise. */
    static List<String> readOnly(Path dir) throws IOException, InterruptedException {
        if (isRoot()) {
            return inMountNamespace(dir, "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\"");
        }
        Files.setPosixFilePermissions(dir, PosixFilePermissions.fromString("r-x------"));
        return List.of();
    }

    @Test
    void aNoexecCacheFolderIsReportedWithTheLoadersReasonAndJavaLibraryPathIsTheFallback() throws Exception {
        // Under qemu-user the library maps from a noexec mount all the same: the emulator translates
        // the guest's code instead of running it from the mapping.
        assumeTrue(TestSupport.emulator().isEmpty(), "a noexec mount cannot be seen under an emulator");
        Path cache = fresh("noexec");
        List<String> noexec = inMountNamespace(cache, "mount -t tmpfs -o noexec,mode=0700,size=16m tmpfs \"$0\"");

        assertReport(probeWrapped(noexec, cache),
                "failed to map segment from shared object (the cache folder may be on a noexec mount)");
        Run fallback = probeWrapped(noexec, cache, "-Djava.library.path=" + System.getProperty("zarvik.stb.builddir"));
        assertTrue(fallback.probeSucceeded(), fallback.output);
    }

    // ---- The properties ---------------------------------------------------------------------------

    @Test
    void filesNamedByThePropertiesComeFirstAndAMissingOneFallsThroughToTheJar() throws Exception {
        Path cache = fresh("properties");
        Run named = probe(cache, "-Dzarvik.stb.library=" + System.getProperty("zarvik.stb.library"),
                "-Dzarvik.stb.hostsupport=" + System.getProperty("zarvik.stb.hostsupport"));
        assertTrue(named.probeSucceeded(), named.output);
        assertFalse(Files.exists(cache), "nothing extracted when the properties name the files");

        Path missing = base.resolve("no-such-library.so");
        Run fallsThrough = probe(cache, "-Dzarvik.stb.library=" + missing);
        assertTrue(fallsThrough.probeSucceeded(), fallsThrough.output);
        assertEquals(List.of(HOST, STB), names(versionFolder(cache)));
    }

    // ---- Several JVMs -----------------------------------------------------------------------------

    @Test
    void jvmsStartingAtOnceAndTwoBuildsSideBySideShareOneCacheRoot() throws Exception {
        Path cache = fresh("concurrent");
        // A second build of the same version: its libzarvik_stb.so differs by trailing bytes (the
        // loader ignores data past the section headers), so it gets a folder of its own.
        Path otherJar = base.resolve("other-build.jar");
        byte[] otherStb = java.util.Arrays.copyOf(shipped.get(STB), shipped.get(STB).length + 4096);
        try (JarFile in = new JarFile(jar.toFile());
                OutputStream file = Files.newOutputStream(otherJar);
                JarOutputStream out = new JarOutputStream(file)) {
            for (JarEntry entry : java.util.Collections.list(in.entries())) {
                out.putNextEntry(new JarEntry(entry.getName()));
                out.write(entry.getName().equals(FOLDER + STB) ? otherStb : in.getInputStream(entry).readAllBytes());
                out.closeEntry();
            }
        }

        List<Process> processes = new ArrayList<>();
        for (int i = 0; i < 8; i++) {
            processes.add(start(List.of(), probeCommand(jvm(), i % 2 == 0 ? jar : otherJar, cache, List.of())));
        }
        for (Process process : processes) {
            Run run = finish(process);
            assertTrue(run.probeSucceeded(), run.output);
        }

        List<Path> folders;
        try (Stream<Path> list = Files.list(cache)) {
            folders = list.sorted().collect(Collectors.toList());
        }
        assertEquals(2, folders.size(), folders.toString());
        List<byte[]> stbCopies = new ArrayList<>();
        for (Path folder : folders) {
            assertEquals(List.of(HOST, STB), names(folder), "no temporary file left in " + folder);
            assertArrayEquals(shipped.get(HOST), Files.readAllBytes(folder.resolve(HOST)));
            stbCopies.add(Files.readAllBytes(folder.resolve(STB)));
        }
        assertTrue(stbCopies.stream().anyMatch(b -> java.util.Arrays.equals(b, shipped.get(STB))));
        assertTrue(stbCopies.stream().anyMatch(b -> java.util.Arrays.equals(b, otherStb)));
    }

    // ---- Every platform the jar carries ------------------------------------------------------------

    /** ELF e_machine of each platform's libraries. */
    static final Map<String, Integer> MACHINES = Map.of("linux-x86_64", 62, "linux-aarch64", 183);

    /** The platform folders under org/zarvik/stb/native/ that hold files. */
    static java.util.Set<String> jarPlatforms(Path file) throws IOException {
        java.util.Set<String> platforms = new java.util.TreeSet<>();
        try (JarFile jarFile = new JarFile(file.toFile())) {
            for (JarEntry entry : java.util.Collections.list(jarFile.entries())) {
                String[] parts = entry.getName().split("/");
                if (!entry.isDirectory() && entry.getName().startsWith("org/zarvik/stb/native/") && parts.length == 6) {
                    platforms.add(parts[4]);
                }
            }
        }
        return platforms;
    }

    /**
     * The jar holds, for every platform the build put in it, that platform's two libraries built for
     * its machine, and the jar alone serves a JVM of each: this machine's own, and the others' as the
     * build starts them (zarvik.stb.java.PLATFORM; an arm64 JVM under qemu-user).
     */
    @Test
    void theJarAloneServesTheJvmOfEveryPlatformItCarries() throws Exception {
        String own = System.getProperty("zarvik.stb.platform");
        List<String> platforms = List.of(System.getProperty("zarvik.stb.jar.platforms").trim().split("\\s+"));
        assertTrue(platforms.contains(own), "the jar carries this build's own platform: " + platforms);
        assertEquals(new java.util.TreeSet<>(platforms), jarPlatforms(jar), "the jar's platform folders");
        for (String platform : platforms) {
            Map<String, byte[]> natives = jarNatives(jar, folder(platform));
            assertEquals(List.of(HOST, STB), new ArrayList<>(natives.keySet()), platform);
            for (Map.Entry<String, byte[]> library : natives.entrySet()) {
                byte[] elf = library.getValue();
                assertEquals(MACHINES.get(platform), (elf[18] & 0xff) | (elf[19] & 0xff) << 8,
                        platform + "/" + library.getKey() + " is built for the platform's machine");
            }
            String command = System.getProperty("zarvik.stb.java." + platform);
            assertTrue(platform.equals(own) || command != null, "no command starts a JVM for " + platform);
            List<String> java = platform.equals(own) ? jvm() : List.of(command.trim().split("\\s+"));
            Path cache = fresh("platform-" + platform);
            Run run = finish(start(List.of(), probeCommand(java, jar, cache, List.of())));
            assertTrue(run.probeSucceeded(), platform + ": " + run.output);
            Path extracted = versionFolder(cache);
            for (String name : List.of(HOST, STB)) {
                assertArrayEquals(natives.get(name), Files.readAllBytes(extracted.resolve(name)), platform + "/" + name);
            }
        }
    }

    // ---- JDK 24 and later: native access ------------------------------------------------------------

    /** JDK 24's warning for System.load without native access (not its separate one about sun.misc.Unsafe). */
    static final String RESTRICTED = "WARNING: A restricted method in java.lang.System has been called";

    @Test
    void theReadmesWaysToRunWithoutTheNativeAccessWarningWork() throws Exception {
        List<String> java = TestSupport.newerJdk();
        assumeTrue(java != null, "no JDK 24 or later for this platform in /usr/lib/jvm");
        Path cache = fresh("native-access");

        Run plain = finish(start(List.of(), probeCommand(java, jar, cache, List.of())));
        assertTrue(plain.probeSucceeded(), plain.output);
        assertTrue(plain.output.contains(RESTRICTED), "the warning this is about: " + plain.output);

        Run enabled = finish(start(List.of(), probeCommand(java, jar, cache,
                List.of("--enable-native-access=ALL-UNNAMED"))));
        assertTrue(enabled.probeSucceeded(), enabled.output);
        assertFalse(enabled.output.contains(RESTRICTED), enabled.output);

        Run named = finish(start(List.of(), onModulePath(java, cache, "--enable-native-access=org.zarvik.stb")));
        assertTrue(named.probeSucceeded(), named.output);
        assertFalse(named.output.contains(RESTRICTED), named.output);

        Path image = base.resolve("native-access.png");
        Files.write(image, Files.readAllBytes(base.resolve("in-process/probe.png")));
        Path cliJar = Paths.get(System.getProperty("zarvik.stb.builddir"), "zarvik-stb-cli.jar");
        List<String> cliCommand = new ArrayList<>(java);
        cliCommand.addAll(List.of("-Dzarvik.stb.cache=" + cache, "-jar", cliJar.toString(), "info", image.toString()));
        Run cli = finish(start(List.of(), cliCommand));
        assertEquals(0, cli.status, cli.output);
        assertTrue(cli.output.contains(image + ": 6 x 4, 4"), cli.output);
        assertFalse(cli.output.contains(RESTRICTED), cli.output);
    }

    /**
     * The checked API, every family, on a JDK 24 or later with native access enabled as the README
     * says: standard error stays empty (no native-access warning, no sun.misc.Unsafe warning, no
     * warning at all), from the jar on the class path and on the module path; and the command-line
     * tool's commands print no warning either.
     */
    @Test
    void theApiOnANewerJdkPrintsNoWarning() throws Exception {
        List<String> java = TestSupport.newerJdk();
        assumeTrue(java != null, "no JDK 24 or later for this platform in /usr/lib/jvm");
        Path cache = fresh("api-native-access");
        List<String> expectedLines = ApiProbe.results(TestSupport.sourceDir(), base.resolve("api-in-process"));
        List<List<String>> launches = List.of(
                List.of("--enable-native-access=ALL-UNNAMED", "-cp", jar + ":" + probeClasses),
                List.of("--module-path", jar.toString(), "--add-modules", "org.zarvik.stb",
                        "--enable-native-access=org.zarvik.stb", "-cp", probeClasses.toString()));
        for (List<String> launch : launches) {
            List<String> command = new ArrayList<>(java);
            command.addAll(ChildVm.settings());
            command.add("-Dzarvik.stb.cache=" + cache);
            command.addAll(launch);
            command.addAll(List.of(ApiProbe.class.getName(), TestSupport.sourceDir().toAbsolutePath().toString(),
                    base.resolve("api-out-" + CHILDREN.incrementAndGet()).toString()));
            Path err = base.resolve("api-stderr-" + CHILDREN.incrementAndGet() + ".txt");
            ProcessBuilder builder = new ProcessBuilder(command);
            builder.environment().remove("LD_LIBRARY_PATH");
            ChildVm.SplitRun run = ChildVm.runSplit(builder, err);
            assertEquals(0, run.status(), launch + ": " + run.out() + run.err());
            assertEquals("", run.err(), launch + ": standard error");
            assertEquals(expectedLines, run.out().lines().collect(Collectors.toList()), launch.toString());
        }

        Path cliJar = Paths.get(System.getProperty("zarvik.stb.builddir"), "zarvik-stb-cli.jar");
        Path image = base.resolve("api-in-process/api-probe.png");
        String[][] commands = {{"info", image.toString()},
            {"resize", image.toString(), "3", "2", base.resolve("api-cli-small.jpg").toString()},
            {"text", TestSupport.sourceDir().resolve("tests/fixtures/fonts/kern.ttf").toString(), "30", "AVA",
                base.resolve("api-cli-text.png").toString()},
            {"ogg2wav", TestSupport.sourceDir().resolve("tests/fixtures/vorbis/short.ogg").toString(),
                base.resolve("api-cli-short.wav").toString()},
            {"noise", "16", "16", base.resolve("api-cli-noise.png").toString()}};
        for (String[] args : commands) {
            List<String> command = new ArrayList<>(java);
            command.addAll(List.of("-Dzarvik.stb.cache=" + cache, "-jar",
                    cliJar.toString()));
            command.addAll(List.of(args));
            Run cli = finish(start(List.of(), command));
            assertEquals(0, cli.status, String.join(" ", args) + ": " + cli.output);
            assertFalse(cli.output.contains("WARNING"), String.join(" ", args) + ": " + cli.output);
        }
    }
}

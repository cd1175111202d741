package org.zarvik.stb.test.packaging;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.lang.module.ModuleDescriptor;
import java.lang.module.ModuleFinder;
import java.lang.module.ModuleReference;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeMap;
import java.util.TreeSet;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;
import java.util.spi.ToolProvider;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.test.support.ChildVm;
import org.zarvik.stb.test.support.TestSupport;

/**
 * The jar as the module org.zarvik.stb: its descriptor exports every published package and keeps
 * the internal ones, a program in a module of its own compiles against it and runs on the module
 * path and in a jlink image as it runs on the class path, and a module cannot compile a call into
 * what the library keeps inside.
 */
class ModuleTest {
    static final Set<String> INTERNAL = Set.of("org.zarvik.stb.api.internal", "org.zarvik.stb.host");

    static Path jar;
    static Path work;

    /**
     * A user's program: an image through the API, a TGA through ImageIO's plug-in, Ogg Vorbis through
     * javax.sound's, and which module the API came from.
     */
    static final String PROGRAM = """
            package app.thumbnail;

            import java.awt.image.BufferedImage;
            import java.nio.ByteBuffer;
            import java.nio.file.Path;
            import javax.imageio.ImageIO;
            import javax.sound.sampled.AudioInputStream;
            import javax.sound.sampled.AudioSystem;
            import org.zarvik.stb.api.image.Image;
            import org.zarvik.stb.api.image.ImageDecoder;
            import org.zarvik.stb.api.image.PixelType;
            import org.zarvik.stb.api.image.Resizer;

            public class Main {
                public static void main(String[] args) throws Exception {
                    Path fixtures = Path.of(args[0]);
                    try (Image photo = ImageDecoder.standard().decode(fixtures.resolve("images/rgba.png"), PixelType.UINT8, 4);
                         Image small = Resizer.standard().resize(photo, 3, 2)) {
                        ByteBuffer pixels = small.pixels();
                        long sum = 0;
                        while (pixels.hasRemaining()) {
                            sum += pixels.get() & 0xff;
                        }
                        System.out.println("png " + photo.width() + "x" + photo.height() + ", resized sum " + sum);
                    }
                    BufferedImage tga = ImageIO.read(fixtures.resolve("images/rgb.tga").toFile());
                    System.out.println("tga " + tga.getWidth() + "x" + tga.getHeight() + " " + Integer.toHexString(tga.getRGB(1, 1)));
                    try (AudioInputStream ogg = AudioSystem.getAudioInputStream(fixtures.resolve("vorbis/stereo.ogg").toFile())) {
                        System.out.println("ogg " + ogg.getFormat().getChannels() + " channels, " + ogg.readAllBytes().length + " bytes");
                    }
                    System.out.println("module " + Image.class.getModule().getName());
                }
            }
            """;

    static final String DESCRIPTOR = "module app.thumbnail { requires org.zarvik.stb; }\n";

    @BeforeAll
    static void paths() throws IOException {
        jar = Paths.get(System.getProperty("zarvik.stb.builddir"), "zarvik-stb.jar");
        work = TestSupport.workDir("module");
    }

    static ModuleDescriptor descriptor() {
        Set<ModuleReference> found = ModuleFinder.of(jar).findAll();
        assertEquals(1, found.size(), found.toString());
        return found.iterator().next().descriptor();
    }

    /** The packages of the jar's classes. */
    static Set<String> packages() throws IOException {
        try (JarFile file = new JarFile(jar.toFile())) {
            return Collections.list(file.entries()).stream().map(JarEntry::getName)
                    .filter(e -> e.endsWith(".class") && e.contains("/"))
                    .map(e -> e.substring(0, e.lastIndexOf('/')).replace('/', '.'))
                    .collect(Collectors.toCollection(TreeSet::new));
        }
    }

    /** The class-path registrations of META-INF/services: service to providers. */
    static Map<String, Set<String>> serviceFiles() throws IOException {
        Map<String, Set<String>> services = new TreeMap<>();
        try (JarFile file = new JarFile(jar.toFile())) {
            for (JarEntry entry : Collections.list(file.entries())) {
                String name = entry.getName();
                if (name.startsWith("META-INF/services/") && !entry.isDirectory()) {
                    String text = new String(file.getInputStream(entry).readAllBytes(), StandardCharsets.UTF_8);
                    services.put(name.substring("META-INF/services/".length()), text.lines().map(String::trim)
                            .filter(l -> !l.isEmpty() && !l.startsWith("#")).collect(Collectors.toCollection(TreeSet::new)));
                }
            }
        }
        return services;
    }

    @Test
    void theDescriptorExportsEveryPublishedPackageAndProvidesWhatTheClassPathRegisters() throws IOException {
        ModuleDescriptor module = descriptor();
        assertEquals("org.zarvik.stb", module.name());
        assertTrue(!module.isAutomatic() && !module.isOpen(), module.toString());

        Set<String> packages = packages();
        assertTrue(packages.containsAll(INTERNAL), packages.toString());
        Set<String> published = new TreeSet<>(packages);
        published.removeAll(INTERNAL);
        Set<String> exported = new TreeSet<>();
        for (ModuleDescriptor.Exports export : module.exports()) {
            assertTrue(!export.isQualified(), "exported to some modules only: " + export);
            exported.add(export.source());
        }
        assertEquals(published, exported, "every package but the internal ones, and only those");
        assertTrue(module.opens().isEmpty(), module.opens().toString());

        assertTrue(module.requires().stream().anyMatch(r -> r.name().equals("java.desktop")
                && r.modifiers().contains(ModuleDescriptor.Requires.Modifier.TRANSITIVE)), module.requires().toString());

        Map<String, Set<String>> provided = new TreeMap<>();
        for (ModuleDescriptor.Provides provides : module.provides()) {
            provided.put(provides.service(), new TreeSet<>(provides.providers()));
        }
        Map<String, Set<String>> registered = serviceFiles();
        assertEquals(Set.of("javax.imageio.spi.ImageReaderSpi", "javax.imageio.spi.ImageWriterSpi",
                "javax.sound.sampled.spi.AudioFileReader"), registered.keySet());
        assertEquals(registered, provided, "the module provides what the class path registers");
    }

    /** Runs javac in this VM; returns what it printed, failing unless it ends as expected. */
    static String javac(boolean succeeds, String... args) {
        javax.tools.JavaCompiler compiler = javax.tools.ToolProvider.getSystemJavaCompiler();
        assumeTrue(compiler != null, "this JVM has no compiler");
        ByteArrayOutputStream output = new ByteArrayOutputStream();
        int status = compiler.run(null, output, output, args);
        String printed = output.toString(StandardCharsets.UTF_8);
        assertEquals(succeeds, status == 0, String.join(" ", args) + "\n" + printed);
        return printed;
    }

    /** Writes the program's sources under {@code root}: the module descriptor when {@code module}. */
    static Path sources(Path root, String main, boolean module) throws IOException {
        Path source = root.resolve("app/thumbnail/Main.java");
        Files.createDirectories(source.getParent());
        Files.writeString(source, main);
        if (module) {
            Files.writeString(root.resolve("module-info.java"), DESCRIPTOR);
        }
        return source;
    }

    static List<String> sourceFiles(Path root) throws IOException {
        try (Stream<Path> files = Files.walk(root)) {
            return files.filter(f -> f.toString().endsWith(".java")).map(Path::toString).sorted()
                    .collect(Collectors.toList());
        }
    }

    /** The program compiled as the module app.thumbnail into {@code name}/classes. */
    static Path compiledModule(String name, String main) throws IOException {
        Path root = work.resolve(name);
        Path src = root.resolve("src");
        Path classes = root.resolve("classes");
        sources(src, main, true);
        List<String> args = new ArrayList<>(List.of("--release", "17", "--module-path", jar.toString(), "-d", classes.toString()));
        args.addAll(sourceFiles(src));
        javac(true, args.toArray(String[]::new));
        return classes;
    }

    static ChildVm.SplitRun run(List<String> command) throws IOException, InterruptedException {
        ProcessBuilder builder = new ProcessBuilder(command);
        builder.environment().remove("LD_LIBRARY_PATH");
        return ChildVm.runSplit(builder, Files.createTempFile(work, "stderr", ".txt"));
    }

    static List<String> program(List<String> java, String cache, String... launch) {
        List<String> command = new ArrayList<>(java);
        command.addAll(ChildVm.settings());
        command.add("-Dzarvik.stb.cache=" + work.resolve(cache));
        command.addAll(List.of(launch));
        command.add(TestSupport.sourceDir().resolve("tests/fixtures").toAbsolutePath().toString());
        return command;
    }

    /** The program's output on the class path, the library's jar beside it. */
    static List<String> onClassPath() throws Exception {
        Path root = work.resolve("class-path");
        Path classes = root.resolve("classes");
        Path src = root.resolve("src");
        sources(src, PROGRAM, false);
        List<String> args = new ArrayList<>(List.of("--release", "17", "-cp", jar.toString(), "-d", classes.toString()));
        args.addAll(sourceFiles(src));
        javac(true, args.toArray(String[]::new));
        ChildVm.SplitRun run = run(program(TestSupport.javaCommand(), "cache-class-path",
                "-cp", jar + ":" + classes, "app.thumbnail.Main"));
        assertEquals(0, run.status(), run.out() + run.err());
        assertEquals("", run.err());
        return run.out().lines().collect(Collectors.toList());
    }

    /** Lines of the program's output but the last, which names the API's module. */
    static List<String> results(List<String> lines, String module) {
        assertEquals("module " + module, lines.get(lines.size() - 1), lines.toString());
        return lines.subList(0, lines.size() - 1);
    }

    @Test
    void aModuleCompilesAgainstTheJarAndRunsOnTheModulePathAsOnTheClassPath() throws Exception {
        List<String> classPath = results(onClassPath(), "null");
        assertEquals(3, classPath.size(), classPath.toString());
        // What the JDK itself reads of the same PNG: the sizes must agree.
        java.awt.image.BufferedImage png = javax.imageio.ImageIO.read(
                TestSupport.sourceDir().resolve("tests/fixtures/images/rgba.png").toFile());
        assertTrue(classPath.get(0).startsWith("png " + png.getWidth() + "x" + png.getHeight() + ", resized sum "),
                classPath.toString());
        assertNotEquals("png " + png.getWidth() + "x" + png.getHeight() + ", resized sum 0", classPath.get(0));
        assertTrue(classPath.get(1).startsWith("tga ") && classPath.get(2).startsWith("ogg 2 channels, "),
                classPath.toString());

        Path classes = compiledModule("module-path", PROGRAM);
        ChildVm.SplitRun run = run(program(TestSupport.javaCommand(), "cache-module-path",
                "--module-path", jar + ":" + classes, "-m", "app.thumbnail/app.thumbnail.Main"));
        assertEquals(0, run.status(), run.out() + run.err());
        assertEquals("", run.err());
        assertEquals(classPath, results(run.out().lines().collect(Collectors.toList()), "org.zarvik.stb"));
    }

    @Test
    void aModuleCannotCompileACallIntoWhatTheLibraryKeepsInside() throws IOException {
        for (String inside : List.of("org.zarvik.stb.host.Memory.malloc(16)", "org.zarvik.stb.api.internal.Scratch.class")) {
            String main = "package app.thumbnail;\npublic class Main {\n    public static void main(String[] args) {\n"
                    + "        System.out.println(" + inside + ");\n    }\n}\n";
            Path root = work.resolve("inside-" + Math.abs(inside.hashCode()));
            Path src = root.resolve("src");
            sources(src, main, true);
            List<String> args = new ArrayList<>(List.of("--release", "17", "--module-path", jar.toString(), "-d",
                    root.resolve("classes").toString()));
            args.addAll(sourceFiles(src));
            String printed = javac(false, args.toArray(String[]::new));
            assertTrue(printed.contains("is not visible") && printed.contains("does not export"), printed);
        }
    }

    @Test
    void aJlinkImageOfTheProgramRunsIt() throws Exception {
        Path jmods = Paths.get(System.getProperty("java.home"), "jmods");
        assumeTrue(Files.isDirectory(jmods), "this JDK has no jmods for jlink: " + jmods);
        ToolProvider jlink = ToolProvider.findFirst("jlink").orElse(null);
        assumeTrue(jlink != null, "this JDK has no jlink");
        List<String> expected = results(onClassPath(), "null");

        Path classes = compiledModule("jlink", PROGRAM);
        Path image = work.resolve("jlink/image");
        TestSupport.deleteTree(image);
        ByteArrayOutputStream output = new ByteArrayOutputStream();
        PrintStream print = new PrintStream(output, true, StandardCharsets.UTF_8);
        int status = jlink.run(print, print, "--module-path", jmods + ":" + jar + ":" + classes,
                "--add-modules", "app.thumbnail", "--no-header-files", "--no-man-pages", "--output", image.toString());
        assertEquals(0, status, output.toString(StandardCharsets.UTF_8));

        List<String> java = new ArrayList<>(TestSupport.emulator());
        java.add(image.resolve("bin/java").toString());
        List<String> list = new ArrayList<>(java);
        list.add("--list-modules");
        ChildVm.SplitRun listed = run(list);
        assertEquals(0, listed.status(), listed.out() + listed.err());
        Set<String> modules = listed.out().lines().map(l -> l.split("@")[0]).collect(Collectors.toSet());
        assertTrue(modules.containsAll(Set.of("app.thumbnail", "org.zarvik.stb", "java.desktop", "java.base"))
                && !modules.contains("java.sql"), "the image holds what the program needs: " + modules);
        ChildVm.SplitRun run = run(program(java, "cache-jlink", "-m", "app.thumbnail/app.thumbnail.Main"));
        assertEquals(0, run.status(), run.out() + run.err());
        assertEquals("", run.err());
        assertEquals(expected, results(run.out().lines().collect(Collectors.toList()), "org.zarvik.stb"));
        TestSupport.deleteTree(image); // about 90 MB
    }
}

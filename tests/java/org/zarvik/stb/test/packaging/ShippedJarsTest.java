package org.zarvik.stb.test.packaging;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.lang.reflect.Method;
import java.lang.reflect.Parameter;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.Set;
import java.util.jar.Attributes;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;
import java.util.stream.Collectors;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.Library;
import org.zarvik.stb.STBImageWrite;
import org.zarvik.stb.test.support.ChildVm;
import org.zarvik.stb.test.support.CliRunner;

/**
 * What the build ships besides the natives: one version number everywhere, the jars' manifests,
 * parameter names in the classes, and the sources and javadoc jars.
 */
class ShippedJarsTest {
    static final String VERSION = System.getProperty("zarvik.stb.version");

    static Path built(String name) {
        return Paths.get(System.getProperty("zarvik.stb.builddir"), name);
    }

    static Attributes manifest(String jar) throws IOException {
        try (JarFile file = new JarFile(built(jar).toFile())) {
            return file.getManifest().getMainAttributes();
        }
    }

    static Set<String> entries(String jar) throws IOException {
        try (JarFile file = new JarFile(built(jar).toFile())) {
            return Collections.list(file.entries()).stream().map(JarEntry::getName).collect(Collectors.toSet());
        }
    }

    static String page(String jar, String entry) throws IOException {
        try (JarFile file = new JarFile(built(jar).toFile())) {
            JarEntry found = file.getJarEntry(entry);
            assertTrue(found != null, entry + " in " + jar);
            return new String(file.getInputStream(found).readAllBytes(), java.nio.charset.StandardCharsets.UTF_8);
        }
    }

    @Test
    void theProjectVersionIsTheLibrarysTheManifestsAndTheCommandLineTools() throws Exception {
        assertTrue(VERSION.matches("\\d+\\.\\d+\\.\\d+"), VERSION);
        assertEquals(VERSION, Library.version());

        Attributes library = manifest("zarvik-stb.jar");
        assertEquals(VERSION, library.getValue("Implementation-Version"));
        assertEquals("zarvik-stb", library.getValue("Implementation-Title"));
        assertEquals("The zarvik-stb authors", library.getValue("Implementation-Vendor"));
        assertEquals(null, library.getValue("Automatic-Module-Name"), "the jar is a module of its own");

        Attributes cli = manifest("zarvik-stb-cli.jar");
        assertEquals(VERSION, cli.getValue("Implementation-Version"));
        assertEquals("org.zarvik.stb.cli.Main", cli.getValue("Main-Class"));
        assertEquals("zarvik-stb.jar", cli.getValue("Class-Path"));
        assertEquals("ALL-UNNAMED", cli.getValue("Enable-Native-Access"));

        ChildVm.SplitRun run = CliRunner.cliSplit("--version");
        assertEquals(0, run.status(), run.err());
        assertEquals("zarvik-stb " + VERSION + "\n", run.out());
    }

    @Test
    void classesCarryTheirParameterNames() throws Exception {
        Method write = STBImageWrite.class.getMethod("nstbi_write_png", long.class, int.class, int.class, int.class,
                long.class, int.class);
        assertEquals(List.of("filename", "w", "h", "comp", "data", "stride_in_bytes"),
                Arrays.stream(write.getParameters()).map(Parameter::getName).collect(Collectors.toList()));
        Method load = Library.class.getMethod("load", String.class, String.class);
        assertEquals(List.of("property", "name"),
                Arrays.stream(load.getParameters()).map(Parameter::getName).collect(Collectors.toList()));
    }

    @Test
    void theSourcesAndJavadocJarsCoverTheLibraryJar() throws Exception {
        Set<String> classes = entries("zarvik-stb.jar").stream()
                .filter(e -> e.endsWith(".class") && !e.contains("$"))
                .map(e -> e.substring(0, e.length() - ".class".length())).collect(Collectors.toSet());
        assertTrue(classes.contains("org/zarvik/stb/Library") && classes.contains("org/zarvik/stb/host/HostSupport"));
        assertTrue(classes.contains("module-info"), "the module descriptor");
        Set<String> sources = entries("zarvik-stb-sources.jar").stream().filter(e -> e.endsWith(".java"))
                .map(e -> e.substring(0, e.length() - ".java".length())).collect(Collectors.toSet());
        Set<String> packageDocs = sources.stream().filter(e -> e.endsWith("/package-info")).collect(Collectors.toSet());
        sources.removeAll(packageDocs);
        assertEquals(classes, sources, "one source per top-level class, the generated Version and the module included");

        // Javadoc documents the module's exported packages, each with its description, and nothing inside it.
        Set<String> javadoc = entries("zarvik-stb-javadoc.jar");
        String module = "org.zarvik.stb/";
        assertTrue(javadoc.contains(module + "module-summary.html"), javadoc.toString());
        assertTrue(page("zarvik-stb-javadoc.jar", "index.html").contains("Where to start"), "the overview page");
        for (String page : List.of("org/zarvik/stb/Library.html", "org/zarvik/stb/STBImage.html",
                "org/zarvik/stb/api/image/ImageDecoder.html", "org/zarvik/stb/imageio/StbImageReader.html")) {
            assertTrue(javadoc.contains(module + page), page);
        }
        for (String internal : List.of("org/zarvik/stb/host/", "org/zarvik/stb/api/internal/")) {
            assertTrue(javadoc.stream().noneMatch(e -> e.contains(internal)), "published: " + internal);
        }
        Set<String> published = javadoc.stream().filter(e -> e.startsWith(module) && e.endsWith("/package-summary.html"))
                .map(e -> e.substring(module.length(), e.length() - "/package-summary.html".length()))
                .collect(Collectors.toSet());
        Set<String> described = packageDocs.stream()
                .map(e -> e.substring(0, e.length() - "/package-info".length())).collect(Collectors.toSet());
        assertEquals(published, described, "a description for every published package, and only for those");
    }
}

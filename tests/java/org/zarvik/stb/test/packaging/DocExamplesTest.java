package org.zarvik.stb.test.packaging;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import org.zarvik.stb.test.support.ChildVm;
import org.zarvik.stb.test.support.TestSupport;

/**
 * Every relative link of README.md and docs/*.md leads to a file and, with an anchor, to one of its
 * headings; and every {@code ```java} example is a complete source file: it compiles
 * against the built jar alone and, when it has a main method, runs in a JVM of its own with the jar
 * on the class path, in a fresh folder holding its input files, and ends normally with nothing on
 * standard error.
 *
 * <p>The folder holds {@link #INPUTS} under the names the examples use; an example that needs more
 * names them in an HTML comment on the line before its fence:
 * {@code <!-- example files: name=path-in-the-source-tree ... -->}.
 */
class DocExamplesTest {
    /** The input files every example finds in its working folder, and where they come from. */
    static final Map<String, String> INPUTS = new LinkedHashMap<>();

    static {
        INPUTS.put("photo.jpg", "tests/fixtures/images/baseline.jpg");
        INPUTS.put("photo.png", "tests/fixtures/images/rgba.png");
        INPUTS.put("layers.psd", "tests/fixtures/images/rgb.psd");
        INPUTS.put("image.tga", "tests/fixtures/images/rgb.tga");
        INPUTS.put("song.ogg", "tests/fixtures/vorbis/comments.ogg");
        INPUTS.put("DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    }

    static final Pattern FILES = Pattern.compile("<!--\\s*example files:(.*?)-->");
    static final Pattern CLASS = Pattern.compile("(?m)^public\\s+(?:final\\s+)?(?:class|record|enum|interface)\\s+(\\w+)");

    /** One example: where it is, its source and the extra input files it names. */
    record Example(String where, String source, Map<String, String> files) {
        String className() {
            Matcher m = CLASS.matcher(source);
            return m.find() ? m.group(1) : null;
        }

        boolean runs() {
            return source.contains("public static void main(");
        }
    }

    static Path sourceDir() {
        return TestSupport.sourceDir().toAbsolutePath();
    }

    /** The documents whose examples are checked: README.md and every page of docs/. */
    static List<Path> documents() throws IOException {
        List<Path> documents = new ArrayList<>(List.of(sourceDir().resolve("README.md")));
        Path docs = sourceDir().resolve("docs");
        if (Files.isDirectory(docs)) {
            try (Stream<Path> pages = Files.list(docs)) {
                pages.filter(p -> p.toString().endsWith(".md")).sorted().forEach(documents::add);
            }
        }
        return documents;
    }

    /** The examples of one Markdown text: each ```java fence up to its closing fence. */
    static List<Example> examples(String name, String text) {
        List<Example> found = new ArrayList<>();
        String[] lines = text.split("\n", -1);
        for (int i = 0; i < lines.length; i++) {
            if (!lines[i].strip().equals("```java")) {
                continue;
            }
            Map<String, String> files = new LinkedHashMap<>();
            Matcher named = FILES.matcher(i > 0 ? lines[i - 1] : "");
            if (named.find()) {
                for (String pair : named.group(1).trim().split("\\s+")) {
                    String[] parts = pair.split("=", 2);
                    assertEquals(2, parts.length, name + ":" + i + ": expected name=path, not " + pair);
                    files.put(parts[0], parts[1]);
                }
            }
            int start = i + 1;
            int end = start;
            while (end < lines.length && !lines[end].strip().startsWith("```")) {
                end++;
            }
            assertTrue(end < lines.length, name + ":" + (i + 1) + ": the example's fence is never closed");
            found.add(new Example(name + ":" + (i + 1), String.join("\n", List.of(lines).subList(start, end)) + "\n", files));
            i = end;
        }
        return found;
    }

    static List<Example> allExamples() throws IOException {
        List<Example> all = new ArrayList<>();
        for (Path document : documents()) {
            all.addAll(examples(sourceDir().relativize(document).toString(), Files.readString(document)));
        }
        return all;
    }

    @Test
    void examplesAreFoundWithTheirFilesAndFencesAreClosed() {
        String text = String.join("\n", "Text", "```java", "public class A {}", "```", "",
                "<!-- example files: in.png=tests/fixtures/images/rgba.png x.ogg=tests/fixtures/vorbis/mono.ogg -->",
                "```java", "public final class B {", "    public static void main(String[] args) {}", "}", "```",
                "```sh", "not java", "```");
        List<Example> found = examples("page.md", text);
        assertEquals(List.of("page.md:2", "page.md:7"), found.stream().map(Example::where).collect(Collectors.toList()));
        assertEquals("A", found.get(0).className());
        assertFalse(found.get(0).runs());
        assertEquals("B", found.get(1).className());
        assertTrue(found.get(1).runs());
        assertEquals(Map.of("in.png", "tests/fixtures/images/rgba.png", "x.ogg", "tests/fixtures/vorbis/mono.ogg"),
                found.get(1).files());
        assertEquals(Map.of(), found.get(0).files());
        org.junit.jupiter.api.Assertions.assertThrows(org.opentest4j.AssertionFailedError.class,
                () -> examples("open.md", "```java\nclass C {}\n"));
    }

    @Test
    void theDocumentsHaveExamplesAndEveryInputExists() throws IOException {
        List<Example> all = allExamples();
        assertTrue(all.stream().anyMatch(e -> e.where().startsWith("README.md:")), "README.md has examples");
        for (Map.Entry<String, String> input : INPUTS.entrySet()) {
            assertTrue(Files.isRegularFile(sourceDir().resolve(input.getValue())), input.toString());
        }
    }

    /** The anchors a Markdown page's headings get: lower case, punctuation dropped, spaces as dashes. */
    static java.util.Set<String> anchors(String text) {
        java.util.Set<String> anchors = new java.util.HashSet<>();
        Matcher heading = Pattern.compile("(?m)^#+ (.*)$").matcher(text);
        while (heading.find()) {
            anchors.add(heading.group(1).strip().toLowerCase(java.util.Locale.ROOT)
                    .replaceAll("(?U)[^\\w\\- ]", "").replace(' ', '-'));
        }
        return anchors;
    }

    @Test
    void everyRelativeLinkLeadsToAFileAndItsHeading() throws IOException {
        assertEquals(java.util.Set.of("where-the-library-adds-to-stb", "threads-and-lifetime"),
                anchors("## Where the library adds to stb\n### Threads and lifetime\n"));
        Pattern link = Pattern.compile("\\]\\(([^)\\s]+)\\)");
        List<String> broken = new ArrayList<>();
        for (Path document : documents()) {
            Matcher m = link.matcher(Files.readString(document));
            while (m.find()) {
                String target = m.group(1);
                if (target.matches("[a-z]+:.*")) {
                    continue;
                }
                int hash = target.indexOf('#');
                String file = hash < 0 ? target : target.substring(0, hash);
                Path resolved = file.isEmpty() ? document : document.getParent().resolve(file).normalize();
                String where = sourceDir().relativize(document) + ": " + target;
                if (!Files.exists(resolved)) {
                    broken.add(where + " (no such file)");
                } else if (hash >= 0 && !anchors(Files.readString(resolved)).contains(target.substring(hash + 1))) {
                    broken.add(where + " (no such heading)");
                }
            }
        }
        assertEquals(List.of(), broken);
    }

    @TestFactory
    Stream<DynamicTest> everyExampleCompilesAndRuns() throws IOException {
        Path jar = Paths.get(System.getProperty("zarvik.stb.builddir"), "zarvik-stb.jar");
        Path base = TestSupport.workDir("doc-examples");
        return allExamples().stream().map(example -> DynamicTest.dynamicTest(example.where(), () -> {
            String name = example.className();
            assertTrue(name != null, example.where() + ": not a complete source file (no public class):\n"
                    + example.source());
            Path dir = base.resolve(example.where().replaceAll("[^A-Za-z0-9]+", "-"));
            Path src = dir.resolve("src");
            Path classes = dir.resolve("classes");
            Path folder = dir.resolve("run");
            for (Path fresh : List.of(src, classes, folder)) {
                TestSupport.deleteTree(fresh);
                Files.createDirectories(fresh);
            }
            Path file = src.resolve(name + ".java");
            Files.writeString(file, example.source());
            javax.tools.JavaCompiler javac = javax.tools.ToolProvider.getSystemJavaCompiler();
            ByteArrayOutputStream printed = new ByteArrayOutputStream();
            int compiled = javac.run(null, printed, printed, "--release", "17", "-Xlint:all", "-Werror",
                    "-cp", jar.toString(), "-d", classes.toString(), file.toString());
            assertEquals(0, compiled, example.where() + " does not compile:\n" + printed.toString(StandardCharsets.UTF_8)
                    + "\n" + example.source());
            if (!example.runs()) {
                return;
            }
            Map<String, String> inputs = new LinkedHashMap<>(INPUTS);
            inputs.putAll(example.files());
            for (Map.Entry<String, String> input : inputs.entrySet()) {
                Path target = folder.resolve(input.getKey());
                Files.createDirectories(target.getParent());
                Files.copy(sourceDir().resolve(input.getValue()), target, StandardCopyOption.REPLACE_EXISTING);
            }
            List<String> command = new ArrayList<>(ChildVm.jvm());
            command.add("-Dzarvik.stb.cache=" + dir.resolve("cache"));
            command.addAll(List.of("-cp", jar + ":" + classes, name));
            ProcessBuilder builder = new ProcessBuilder(command).directory(folder.toFile());
            builder.environment().remove("LD_LIBRARY_PATH");
            ChildVm.SplitRun run = ChildVm.runSplit(builder, dir.resolve("stderr.txt"));
            assertEquals(0, run.status(), example.where() + " failed:\n" + run.out() + run.err());
            assertEquals("", run.err(), example.where() + " wrote to standard error:\n" + run.out());
        }));
    }
}

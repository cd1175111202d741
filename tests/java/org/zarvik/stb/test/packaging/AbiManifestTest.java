package org.zarvik.stb.test.packaging;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Collection;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeSet;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;

/**
 * Holds four lists against each other: the library's fixed set of natives
 * (tests/artifact/natives.txt, 224 names, counted per class below), the symbols libzarvik_stb.so
 * exports, the names in its version script, and the natives that the Java classes of
 * org.zarvik.stb declare (mangled by the JNI rules). A name mistyped in any one place, or a native
 * added to the library and its classes together, shows up as a difference.
 */
class AbiManifestTest {
    /** The fixed natives per class, in the order of {@link #CLASSES}; 94 of them carry a signature. */
    static final int[] NATIVES_PER_CLASS = {1, 50, 17, 22, 81, 1, 4, 35, 3, 4, 6};
    static final int FIXED_NATIVES = 224, WITH_SIGNATURE = 94;

    static final String[] CLASSES = {"LibSTB", "STBImage", "STBImageWrite", "STBImageResize", "STBTruetype",
        "STBTTFontinfo", "STBRectPack", "STBVorbis", "STBDXT", "STBEasyFont", "STBPerlin"};

    static final String[] ALLOCATOR_POINTERS = {"org_zarvik_malloc", "org_zarvik_calloc", "org_zarvik_realloc",
        "org_zarvik_free", "org_zarvik_aligned_alloc", "org_zarvik_aligned_free"};

    /** JNI name mangling of one identifier: '_' becomes "_1" (no other escape occurs here). */
    static String mangle(String name) {
        StringBuilder out = new StringBuilder();
        for (char c : name.toCharArray()) {
            if (c == '_') {
                out.append("_1");
            } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
                out.append(c);
            } else {
                throw new IllegalArgumentException("unexpected character in " + name);
            }
        }
        return out.toString();
    }

    static String typeCode(Class<?> type) {
        if (type.isArray()) {
            return "_3" + typeCode(type.getComponentType());
        }
        if (type == long.class) return "J";
        if (type == int.class) return "I";
        if (type == float.class) return "F";
        if (type == double.class) return "D";
        if (type == byte.class) return "B";
        if (type == short.class) return "S";
        throw new IllegalArgumentException("unexpected parameter type " + type);
    }

    /** The JNI symbols of every native declared by the classes that exist on the class path. */
    static Map<String, List<String>> declaredNatives() {
        Map<String, List<String>> byClass = new HashMap<>();
        for (String simple : CLASSES) {
            Class<?> cls;
            try {
                cls = Class.forName("org.zarvik.stb." + simple, false, AbiManifestTest.class.getClassLoader());
            } catch (ClassNotFoundException e) {
                continue;
            }
            Map<String, Integer> overloads = new HashMap<>();
            List<Method> natives = new ArrayList<>();
            for (Method m : cls.getDeclaredMethods()) {
                if (Modifier.isNative(m.getModifiers())) {
                    assertTrue(Modifier.isStatic(m.getModifiers()), m + " must be static");
                    natives.add(m);
                    overloads.merge(m.getName(), 1, Integer::sum);
                }
            }
            List<String> symbols = new ArrayList<>();
            for (Method m : natives) {
                String symbol = "Java_org_zarvik_stb_" + mangle(simple) + "_" + mangle(m.getName());
                if (overloads.get(m.getName()) > 1) {
                    StringBuilder signature = new StringBuilder("__");
                    for (Class<?> p : m.getParameterTypes()) {
                        signature.append(typeCode(p));
                    }
                    symbol += signature;
                }
                symbols.add(symbol);
            }
            byClass.put(simple, symbols);
        }
        return byClass;
    }

    static TreeSet<String> exportedSymbols() throws IOException, InterruptedException {
        Process nm = new ProcessBuilder("nm", "-D", "--defined-only", System.getProperty("zarvik.stb.library"))
                .redirectErrorStream(true).start();
        String output = new String(nm.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assertEquals(0, nm.waitFor(), output);
        TreeSet<String> names = new TreeSet<>();
        for (String line : output.split("\n")) {
            String[] fields = line.trim().split("\\s+");
            if (fields.length == 3) {
                String name = fields[2];
                assertTrue(name.endsWith("@@ZARVIK") || name.equals("ZARVIK"), "unversioned export " + name);
                if (!name.equals("ZARVIK")) {
                    names.add(name.substring(0, name.length() - "@@ZARVIK".length()));
                }
            }
        }
        return names;
    }

    static TreeSet<String> versionScriptNames() throws IOException {
        String script = Files.readString(Paths.get(System.getProperty("zarvik.stb.versionscript")));
        script = script.replaceAll("(?s)/\\*.*?\\*/", "");
        Matcher block = Pattern.compile("(?s)ZARVIK\\s*\\{\\s*global:(.*?)local:\\s*\\*;\\s*\\};").matcher(script);
        assertTrue(block.find(), "version script has a ZARVIK node with global names and local: *");
        TreeSet<String> names = new TreeSet<>();
        for (String entry : block.group(1).split(";")) {
            String name = entry.trim();
            if (!name.isEmpty()) {
                assertFalse(name.contains("*") || name.contains("?"), "wildcard in version script: " + name);
                assertTrue(names.add(name), "listed twice: " + name);
            }
        }
        return names;
    }

    /** The fixed natives, as committed. */
    static TreeSet<String> fixedNatives() throws IOException {
        TreeSet<String> names = new TreeSet<>();
        for (String line : Files.readAllLines(Paths.get(System.getProperty("zarvik.stb.source"), "tests", "artifact",
                "natives.txt"))) {
            if (!line.isBlank() && !line.startsWith("#")) {
                assertTrue(names.add(line.trim()), "listed twice: " + line);
            }
        }
        return names;
    }

    @Test
    void theFixedListHas224NativesClassByClass() throws Exception {
        TreeSet<String> fixed = fixedNatives();
        assertEquals(FIXED_NATIVES, fixed.size(), "natives in the fixed list");
        long counted = 0;
        for (int i = 0; i < CLASSES.length; i++) {
            assertEquals(NATIVES_PER_CLASS[i], countOf(CLASSES[i], fixed), "fixed natives of " + CLASSES[i]);
            counted += NATIVES_PER_CLASS[i];
        }
        assertEquals(FIXED_NATIVES, counted, "every fixed native belongs to one of the classes");
        assertEquals(WITH_SIGNATURE, fixed.stream().filter(name -> name.contains("__")).count(),
                "fixed natives with a parameter signature");
    }

    @Test
    void exportsVersionScriptAndJavaDeclarationsAreTheFixedList() throws Exception {
        TreeSet<String> fixed = fixedNatives();
        fixed.addAll(List.of(ALLOCATOR_POINTERS));
        TreeSet<String> declared = new TreeSet<>(List.of(ALLOCATOR_POINTERS));
        declaredNatives().values().forEach(declared::addAll);
        assertEquals(fixed, exportedSymbols(), "the fixed list against the exported symbols");
        assertEquals(fixed, versionScriptNames(), "the fixed list against the version script");
        assertEquals(fixed, declared, "the fixed list against the Java declarations");
    }

    @Test
    void manglingFollowsTheJniRules() {
        List<String> image = declaredNatives().get("STBImage");
        assertTrue(image.contains("Java_org_zarvik_stb_STBImage_nstbi_1load__JJJJI"), "address overload");
        assertTrue(image.contains("Java_org_zarvik_stb_STBImage_nstbi_1load__J_3I_3I_3II"), "array overload");
        assertTrue(image.contains("Java_org_zarvik_stb_STBImage_nstbi_1image_1free"), "single name, no signature");
    }

    /** The names that start with the JNI prefix of a class of org.zarvik.stb. */
    static long countOf(String simple, Collection<String> names) {
        String prefix = "Java_org_zarvik_stb_" + mangle(simple) + "_";
        return names.stream().filter(name -> name.startsWith(prefix)).count();
    }

    /**
     * Class by class, the three sources count the same natives, and the symbols that carry a
     * parameter signature are exactly the overloaded Java names. A class whose natives were all
     * dropped from its Java file and from the library would still be listed by the version script,
     * which the linker holds against the library's definitions.
     */
    @Test
    void everyClassHasTheSameNativesInEverySource() throws Exception {
        TreeSet<String> exported = exportedSymbols();
        TreeSet<String> listed = versionScriptNames();
        Map<String, List<String>> declared = declaredNatives();
        long classified = ALLOCATOR_POINTERS.length;
        for (String simple : CLASSES) {
            long inScript = countOf(simple, listed);
            assertTrue(inScript > 0, "the version script lists natives of " + simple);
            assertEquals(inScript, countOf(simple, exported), "natives exported for " + simple);
            assertEquals(inScript, declared.getOrDefault(simple, List.of()).size(), "natives declared by " + simple);
            classified += inScript;
        }
        assertEquals(listed.size(), classified, "every listed name is an allocator pointer or a native of a class");
        long overloaded = declared.values().stream().flatMap(List::stream).filter(name -> name.contains("__")).count();
        assertTrue(overloaded > 0, "some natives are overloaded");
        assertEquals(overloaded, listed.stream().filter(name -> name.contains("__")).count(),
                "listed symbols with a parameter signature");
        assertEquals(overloaded, exported.stream().filter(name -> name.contains("__")).count(),
                "exported symbols with a parameter signature");
    }
}

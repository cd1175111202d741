package org.zarvik.stb.test.support;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBTTFontinfo;
import org.zarvik.stb.STBTruetype;

/** Font files for the tests, and fonts loaded into native memory with an initialised record. */
public final class Fonts {
    private Fonts() {}

    public static final Path DEJAVU_DIR = Paths.get("/usr/share/fonts/truetype/dejavu");
    public static final Path DEJAVU_SANS = DEJAVU_DIR.resolve("DejaVuSans.ttf");

    /** A font made by tests/fixtures/make_fonts.py. */
    public static Path fixture(String name) {
        return TestSupport.sourceDir().resolve("tests/fixtures/fonts").resolve(name);
    }

    public static byte[] read(Path file) {
        try {
            return Files.readAllBytes(file);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /** Font data in native memory and a font-info record initialised over it at an offset. */
    public static final class Loaded implements AutoCloseable {
        public final byte[] bytes;
        public final long data;
        public final long info;

        public Loaded(byte[] bytes, int offset) {
            this.bytes = bytes;
            this.data = NativeMemory.copyOf(bytes);
            this.info = NativeMemory.calloc(STBTTFontinfo.SIZEOF);
            assertEquals(1, STBTruetype.nstbtt_InitFont(info, data, offset), "font initialises");
        }

        public Loaded(Path file) {
            this(read(file), 0);
        }

        @Override
        public void close() {
            NativeMemory.free(info);
            NativeMemory.free(data);
        }
    }
}

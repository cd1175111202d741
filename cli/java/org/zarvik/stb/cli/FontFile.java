package org.zarvik.stb.cli;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBTTFontinfo;
import org.zarvik.stb.STBTruetype;

/** A font file in native memory with an initialised font-info record, for the font commands. */
final class FontFile implements AutoCloseable {
    /** The font the demos use: DejaVu Sans from Debian's fonts-dejavu-core. */
    static final Path DEMO_FONT = Paths.get("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

    final long data;
    final long info;

    private FontFile(long data, long info) {
        this.data = data;
        this.info = info;
    }

    /** Loads the first font of a font file or collection; throws if it is not a usable font. */
    static FontFile open(Path file) throws IOException {
        long data = NativeMemory.copyOf(Files.readAllBytes(file));
        long info = NativeMemory.calloc(STBTTFontinfo.SIZEOF);
        int offset = STBTruetype.nstbtt_GetFontOffsetForIndex(data, 0);
        if (offset < 0 || STBTruetype.nstbtt_InitFont(info, data, offset) == 0) {
            NativeMemory.free(info);
            NativeMemory.free(data);
            throw new IOException(file + ": not a font stb_truetype can read");
        }
        return new FontFile(data, info);
    }

    /** What a font command does with its arguments; returns the exit status. */
    interface Work {
        int run() throws Exception;
    }

    /**
     * Runs a font command's work; a font that cannot be read or an argument that cannot be used is
     * reported on standard error and gives status 1.
     */
    static int reportingFailures(Work work) throws Exception {
        try {
            return work.run();
        } catch (IOException | IllegalArgumentException e) {
            System.err.println(e.getMessage());
            return 1;
        }
    }

    /** Whether the demo font is installed; says the demo is skipped when not. */
    static boolean demoFontInstalled() {
        if (Files.exists(DEMO_FONT)) {
            return true;
        }
        System.out.println("skipped: " + DEMO_FONT + " is not installed");
        return false;
    }

    /** The coverage values of a w × h glyph bitmap, which this frees. */
    static byte[] takeBitmap(long bitmap, int w, int h) {
        byte[] coverage = NativeMemory.getBytes(bitmap, w * h);
        STBTruetype.nstbtt_FreeBitmap(bitmap, 0);
        return coverage;
    }

    /** A code point from "A", or from "U+0041" / "0x41". */
    static int codePoint(String text) {
        String t = text.trim();
        if (t.length() > 2 && (t.startsWith("U+") || t.startsWith("u+") || t.startsWith("0x"))) {
            return Integer.parseInt(t.substring(2), 16);
        }
        if (t.codePointCount(0, t.length()) != 1) {
            throw new IllegalArgumentException("not one character: " + text);
        }
        return t.codePointAt(0);
    }

    @Override
    public void close() {
        NativeMemory.free(info);
        NativeMemory.free(data);
    }
}

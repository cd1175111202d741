package org.zarvik.stb.cli;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

/** What the font commands share: the demo font and how a character is named on the command line. */
final class FontFile {
    /** The font the demos use: DejaVu Sans from Debian's fonts-dejavu-core. */
    static final Path DEMO_FONT = Paths.get("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

    private FontFile() {}

    /** Whether the demo font is installed; says the demo is skipped when not. */
    static boolean demoFontInstalled() {
        if (Files.isReadable(DEMO_FONT)) {
            return true;
        }
        System.out.println("skipped: " + DEMO_FONT + " is not installed (fonts-dejavu-core)");
        return false;
    }

    /** A code point from "A", or from "U+0041" / "0x41". */
    static int codePoint(Usage usage, String text) throws UsageError {
        String t = text.trim();
        if (t.length() > 2 && (t.startsWith("U+") || t.startsWith("u+") || t.startsWith("0x"))) {
            try {
                int value = Integer.parseInt(t.substring(2), 16);
                if (value >= 0 && value <= Character.MAX_CODE_POINT) {
                    return value;
                }
            } catch (NumberFormatException e) {
                // reported below
            }
            throw new UsageError(usage, "not a code point: " + text);
        }
        if (t.codePointCount(0, t.length()) != 1) {
            if (text.codePointCount(0, text.length()) == 1) {
                return text.codePointAt(0); // a space, given on its own
            }
            throw new UsageError(usage, "not one character: " + text);
        }
        return t.codePointAt(0);
    }
}

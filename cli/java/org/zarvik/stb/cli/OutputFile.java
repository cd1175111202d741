package org.zarvik.stb.cli;

import java.io.IOException;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.util.List;
import java.util.Locale;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageWriter;
import org.zarvik.stb.api.image.PixelData;

/**
 * The commands' output files: the extension is checked against what the command writes before any
 * work is done, and a write that fails becomes a {@link Failure} naming the file.
 */
final class OutputFile {
    /** The image formats stb_image_write writes from 8-bit pixels, by extension. */
    static final List<String> EIGHT_BIT_IMAGES = List.of("png", "bmp", "tga", "jpg");
    /** Every image format stb_image_write writes, by extension. */
    static final List<String> IMAGES = List.of("png", "bmp", "tga", "hdr", "jpg");
    /** PNG only. */
    static final List<String> PNG = List.of("png");

    private OutputFile() {}

    /** The extension of a file name in lower case, "jpeg" as "jpg"; "" without one. */
    static String extension(String file) {
        String name = file.substring(file.lastIndexOf('/') + 1);
        int dot = name.lastIndexOf('.');
        String ext = dot < 0 ? "" : name.substring(dot + 1).toLowerCase(Locale.ROOT);
        return ext.equals("jpeg") ? "jpg" : ext;
    }

    /**
     * The path of an output whose extension is one of {@code extensions}; refuses the others,
     * naming the file and what the command writes.
     */
    static Path checked(Usage usage, String file, List<String> extensions) throws UsageError {
        String ext = extension(file);
        if (!extensions.contains(ext)) {
            StringBuilder allowed = new StringBuilder();
            for (int i = 0; i < extensions.size(); i++) {
                allowed.append(i == 0 ? "" : i == extensions.size() - 1 ? " or " : ", ").append('.')
                        .append(extensions.get(i));
            }
            throw new UsageError(usage, file + ": " + usage.name() + " cannot write "
                    + (ext.isEmpty() ? "a file without extension" : "." + ext + " files") + "; use " + allowed);
        }
        try {
            return Path.of(file);
        } catch (InvalidPathException e) {
            throw new UsageError(usage, file + ": not a valid path (" + e.getReason() + ")");
        }
    }

    /** The writer for an output extension that {@link #checked} accepted. */
    static ImageWriter writer(Path file, int jpegQuality) {
        return extension(file.toString()).equals("jpg") ? ImageWriter.jpeg(jpegQuality) : ImageWriter.forPath(file);
    }

    /** Writes an image in the format its extension names. */
    static void write(Image image, Path file, ImageWriter writer) throws Failure {
        try {
            writer.write(image, file);
        } catch (IOException e) {
            throw new Failure(file + ": cannot write: " + InputFile.reason(e));
        } catch (StbException | IllegalArgumentException e) {
            throw new Failure(file + ": cannot write: " + e.getMessage());
        }
    }

    /** Writes 8-bit pixels (1 to 4 channels, packed) as a PNG file. */
    static void writePng(byte[] pixels, int width, int height, int channels, Path file) throws Failure {
        try {
            ImageWriter.PNG.write(PixelData.of(pixels, width, height, channels), file);
        } catch (IOException e) {
            throw new Failure(file + ": cannot write: " + InputFile.reason(e));
        } catch (StbException | IllegalArgumentException e) {
            throw new Failure(file + ": cannot write: " + e.getMessage());
        }
    }
}

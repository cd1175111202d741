package org.zarvik.stb.cli;

import java.io.IOException;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import org.zarvik.stb.api.StbException;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.api.font.Font;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.PixelType;

/**
 * Opens the commands' input files through the API, turning every way an input can fail into a
 * {@link Failure} of one line that names the file.
 */
final class InputFile {
    private InputFile() {}

    /** The path of an existing, readable regular file. */
    static Path existing(String file) throws Failure {
        Path path;
        try {
            path = Path.of(file);
        } catch (InvalidPathException e) {
            throw new Failure(file + ": not a valid path (" + e.getReason() + ")");
        }
        if (Files.isDirectory(path)) {
            throw new Failure(file + ": is a directory");
        }
        if (!Files.exists(path)) {
            throw new Failure(file + ": no such file");
        }
        if (!Files.isReadable(path)) {
            throw new Failure(file + ": permission denied");
        }
        return path;
    }

    /** An image decoded with {@code channels} channels (0: the file's) of {@code type}. */
    static Image image(String file, PixelType type, int channels) throws Failure {
        return open(file, path -> ImageDecoder.standard().decode(path, type, channels), "cannot load");
    }

    /** The first face of a font file, checked by the API before stb reads it. */
    static Font font(String file) throws Failure {
        return open(file, Font::open, "not a font stb_truetype can read");
    }

    /** A Vorbis decoder over an Ogg file. */
    static VorbisDecoder ogg(String file) throws Failure {
        return open(file, VorbisDecoder::open, "cannot be opened as an Ogg Vorbis stream");
    }

    /** How the API opens one kind of file. */
    private interface Opener<T> {
        T open(Path path) throws IOException;
    }

    /**
     * Opens an existing file; a read error says "cannot read", what the API refuses says
     * {@code refused}, each with the reason.
     */
    private static <T> T open(String file, Opener<T> opener, String refused) throws Failure {
        Path path = existing(file);
        try {
            return opener.open(path);
        } catch (IOException e) {
            throw new Failure(file + ": cannot read: " + reason(e));
        } catch (StbException | IllegalArgumentException e) {
            throw new Failure(file + ": " + refused + ": " + reason(e));
        }
    }

    /**
     * What an exception says without what the caller already says: the API's messages start with
     * what was being done ("cannot decode image: ", "opening song.ogg: "), which the command's own
     * line names already.
     */
    static String reason(Exception e) {
        String message = e.getMessage();
        if (e instanceof NoSuchFileException) {
            return "no such file or directory";
        }
        if (e instanceof AccessDeniedException) {
            return "permission denied";
        }
        if (e instanceof FileSystemException && ((FileSystemException) e).getReason() != null) {
            return ((FileSystemException) e).getReason();
        }
        if (message == null || message.isBlank()) {
            return "failed";
        }
        int colon = message.indexOf(": ");
        if (colon > 0 && (message.startsWith("cannot ") || message.startsWith("opening ")
                || message.startsWith("decoding "))) {
            return message.substring(colon + 2);
        }
        return message;
    }
}

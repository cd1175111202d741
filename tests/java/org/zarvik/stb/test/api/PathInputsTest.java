package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.net.URI;
import java.nio.file.FileSystem;
import java.nio.file.FileSystemException;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.api.font.Font;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.test.support.DecodedBytes;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.ImageFixtures;
import org.zarvik.stb.test.support.TestSupport;
import org.zarvik.stb.test.support.VorbisStreams;

/**
 * Every family's Path inputs are read through the path's own file system, so a zip entry whose
 * name is also a file on disk is the entry that gets decoded, and every family fails alike, with
 * an IOException naming the path, on a missing file, an empty one, a directory and a device.
 */
class PathInputsTest {
    /** One family's Path entry point, reduced to a number that tells two inputs apart. */
    interface Reader {
        long read(Path path) throws IOException;
    }

    record Family(String name, Reader reader, byte[] entry, byte[] disk) {}

    static List<Family> families() throws Exception {
        return List.of(
                new Family("image", path -> {
                    try (Image image = ImageDecoder.standard().decode(path, PixelType.UINT8, 0)) {
                        return (long) image.width() << 32 | image.height();
                    }
                }, DecodedBytes.fixture("rgba.png"), DecodedBytes.fixture("rgb.bmp")),
                new Family("image probe", path -> ImageDecoder.standard().probe(path).width(),
                        DecodedBytes.fixture("rgba.png"), DecodedBytes.fixture("animated.gif")),
                new Family("GIF frames", path -> ImageDecoder.standard().decodeFrames(path, 4).frameCount(),
                        DecodedBytes.fixture("animated.gif"),
                        ImageFixtures.animatedGif(2, 2, new int[] {0, 0xffffff}, new byte[][] {new byte[4]}, new int[] {1})),
                new Family("font", path -> {
                    try (Font font = Font.open(path)) {
                        return font.glyphCount();
                    }
                }, Files.readAllBytes(Fonts.fixture("kern.ttf")), Files.readAllBytes(Fonts.DEJAVU_SANS)),
                new Family("Vorbis", path -> {
                    try (VorbisDecoder decoder = VorbisDecoder.open(path)) {
                        return decoder.decodeRemaining().frames();
                    }
                }, VorbisStreams.STEREO.bytes(), VorbisStreams.LONG.bytes()),
                new Family("Vorbis decode", path -> VorbisDecoder.decode(path).frames(), VorbisStreams.STEREO.bytes(),
                        VorbisStreams.LONG.bytes()));
    }

    @Test
    void aZipEntryNamedLikeAFileOnDiskIsTheOneDecoded() throws Exception {
        Path work = TestSupport.workDir("path-inputs");
        Path zip = work.resolve("inputs.zip");
        Files.deleteIfExists(zip);
        try (FileSystem zipFs = FileSystems.newFileSystem(URI.create("jar:" + zip.toUri()), Map.of("create", "true"))) {
            for (Family family : families()) {
                Path disk = work.resolve(family.name().replace(' ', '-'));
                Files.write(disk, family.disk());
                // the entry's name is the disk file's absolute path, so its string names the disk file
                Path entry = zipFs.getPath(disk.toString());
                Files.createDirectories(entry.getParent());
                Files.write(entry, family.entry());
                assertEquals(disk.toString(), entry.toString());
                Path alone = work.resolve(family.name().replace(' ', '-') + "-entry");
                Files.write(alone, family.entry());
                long fromEntry = family.reader().read(entry);
                assertEquals(family.reader().read(alone), fromEntry, family.name() + ": the entry's bytes");
                assertNotEquals(family.reader().read(disk), fromEntry, family.name() + ": not the disk file's");
            }
        }
    }

    @Test
    void everyFamilyFailsAlikeOnWhatIsNoFileToDecode() throws Exception {
        Path work = TestSupport.workDir("path-inputs-failures");
        Path missing = work.resolve("missing.bin"), empty = work.resolve("empty.bin"), directory = work.resolve("folder");
        Files.deleteIfExists(missing);
        Files.write(empty, new byte[0]);
        Files.createDirectories(directory);
        Path zero = Path.of("/dev/zero");
        for (Family family : families()) {
            NoSuchFileException absent = assertThrows(NoSuchFileException.class, () -> family.reader().read(missing),
                    family.name());
            assertTrue(absent.getMessage().contains(missing.toString()), absent.getMessage());
            String[][] cases = {{empty.toString(), "empty file"}, {directory.toString(), "is a directory"},
                {zero.toString(), "not a regular file"}};
            for (String[] c : cases) {
                if (c[0].equals(zero.toString()) && !Files.exists(zero)) {
                    continue;
                }
                FileSystemException e = assertThrows(FileSystemException.class,
                        () -> family.reader().read(Path.of(c[0])), family.name() + " on " + c[0]);
                assertTrue(e.getMessage().contains(c[0]) && e.getMessage().contains(c[1]),
                        family.name() + ": " + e.getMessage());
            }
        }
    }
}

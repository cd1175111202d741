package org.zarvik.stb.test.reliability;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.test.support.ChildVm.Run;
import org.zarvik.stb.test.support.CliRunner;
import org.zarvik.stb.test.support.TestSupport;

/**
 * The reliability set's hostile images through the image API, in a JVM of their own so that a
 * regression that overruns the heap fails this class instead of ending the test run.
 */
class ImageApiHostileFilesTest {
    private static final String PROBE = """
            import java.nio.file.*;
            import org.zarvik.stb.api.image.*;

            public class Probe {
                public static void main(String[] args) throws Exception {
                    ImageDecoder flipping = ImageDecoder.standard().withFlipVertically(true);
                    for (String name : args) {
                        byte[] data = Files.readAllBytes(Path.of(name));
                        for (int channels = 0; channels <= 4; channels++) {
                            try (AnimatedImage frames = flipping.decodeFrames(data, channels)) {
                                System.out.println(Path.of(name).getFileName() + " " + channels + ": "
                                        + frames.frameCount() + " frames of " + frames.channels());
                            } catch (RuntimeException e) {
                                System.out.println(Path.of(name).getFileName() + " " + channels + ": " + e);
                            }
                        }
                    }
                }
            }
            """;

    @Test
    void flippedGifFramesOfEveryChannelCountStayInsideTheirBlock() throws Exception {
        Path probe = TestSupport.workDir("api-image-hostile").resolve("Probe.java");
        Files.writeString(probe, PROBE);
        Path gif = TestSupport.sourceDir().resolve("tests/fixtures/reliability/gif_flip_slices_overflow.gif");
        Run run = CliRunner.java(probe.getParent(), List.of(), probe.toString(),
                gif.toString());
        assertEquals(0, run.status(), run.output());
        for (int channels = 0; channels <= 4; channels++) {
            String expected = "gif_flip_slices_overflow.gif " + channels + ": ";
            assertTrue(run.output().contains(expected), run.output());
        }
        assertTrue(run.output().contains("frames of 2"), run.output());
    }
}

package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.zarvik.stb.api.Allocator;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.ImageInfo;
import org.zarvik.stb.test.support.ChildVm;
import org.zarvik.stb.test.support.TestSupport;

/**
 * An image call as the very first call of a JVM: each installs the allocator table itself (stb's
 * GIF and JPEG probes allocate their decoders through it), so it works as it does later.
 */
class ImageFirstCallTest {
    /** Probes one file the way its argument says, as the first call of its VM, and prints the header. */
    public static final class FirstCall {
        public static void main(String[] args) throws Exception {
            if (Allocator.isInstalled()) {
                throw new AssertionError("a table is installed before the first call");
            }
            Path file = Path.of(args[1]);
            ImageInfo info = switch (args[0]) {
                case "bytes" -> ImageDecoder.standard().probe(Files.readAllBytes(file));
                case "buffer" -> {
                    byte[] bytes = Files.readAllBytes(file);
                    yield ImageDecoder.standard().probe(ByteBuffer.allocateDirect(bytes.length).put(bytes).flip());
                }
                case "path" -> ImageDecoder.standard().probe(file);
                default -> {
                    try (InputStream in = Files.newInputStream(file)) {
                        yield ImageDecoder.standard().probe(in);
                    }
                }
            };
            System.out.println(info.width() + " x " + info.height() + " x " + info.channels());
        }
    }

    @ParameterizedTest(name = "{0} through {1}")
    @CsvSource({"animated.gif, bytes", "baseline.jpg, buffer", "progressive.jpg, path", "animated.gif, stream",
            "rgb.psd, bytes", "rgba.png, bytes"})
    void aProbeAsTheFirstCallOfAVmReadsTheHeader(String fixture, String route) throws Exception {
        Path file = TestSupport.sourceDir().resolve("tests/fixtures/images").resolve(fixture);
        ImageInfo expected = ImageDecoder.standard().probe(file);
        ChildVm.Run run = ChildVm.run(FirstCall.class, route, file.toString());
        assertEquals(0, run.status(), run.describe());
        assertEquals(expected.width() + " x " + expected.height() + " x " + expected.channels(), run.output().strip());
    }
}

package org.zarvik.stb.test.reliability;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.ByteBuffer;
import java.nio.MappedByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.api.font.Font;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.ImageWriter;
import org.zarvik.stb.api.image.PixelData;
import org.zarvik.stb.api.image.PixelLayout;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.api.image.ResizeDataType;
import org.zarvik.stb.api.image.ResizePlan;
import org.zarvik.stb.api.image.Resizer;
import org.zarvik.stb.api.image.Zlib;
import org.zarvik.stb.api.text.EasyFont;
import org.zarvik.stb.api.texture.Dxt;
import org.zarvik.stb.api.texture.DxtFormat;
import org.zarvik.stb.api.texture.DxtMode;
import org.zarvik.stb.test.support.ChildVm.Run;
import org.zarvik.stb.test.support.ChildVm;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.TestSupport;

/**
 * Buffers mapped from a file that is truncated after mapping, handed to every call that takes a
 * direct buffer, in a child JVM: each throws a clear exception instead of ending the VM with SIGBUS
 * inside stb (or, where the JVM reports the fault of its own copy late, the JVM's InternalError),
 * whether the buffer is read (an input) or written (a destination). A small mapping and one past
 * the size below which buffers are always copied, and a slice and a duplicate of one.
 */
class MappedBufferTest {
    /** Maps, truncates and calls; prints one line per call, then "done". */
    public static final class Truncated {
        private interface Call {
            void run(ByteBuffer vanished) throws Exception;
        }

        public static void main(String[] args) throws Exception {
            Path dir = Path.of(args[0]);
            Map<String, Call> calls = new LinkedHashMap<>();
            calls.put("probe", b -> ImageDecoder.standard().probe(b));
            calls.put("decode", b -> ImageDecoder.standard().decode(b, PixelType.UINT8, 0).close());
            calls.put("decodeFrames", b -> ImageDecoder.standard().decodeFrames(b, 4).close());
            calls.put("resize", b -> Resizer.standard().resize(b, 512, 512, 2048, PixelLayout.RGBA,
                    ResizeDataType.UINT8_SRGB, 64, 64).close());
            calls.put("encode", b -> ImageWriter.PNG.encode(PixelData.of(b, 512, 512, 4, 2048)));
            calls.put("compressBlock source", b -> Dxt.compressBlock(DxtFormat.BC3, b, ByteBuffer.allocate(16),
                    DxtMode.NORMAL));
            calls.put("compressBlock destination", b -> Dxt.compressBlock(DxtFormat.BC3,
                    ByteBuffer.allocateDirect(64), b, DxtMode.NORMAL));
            calls.put("easy-font vertices", b -> EasyFont.print(0, 0, "Hello", -1, b));
            calls.put("inflate", b -> Zlib.inflate(b, 1 << 20));
            calls.put("vorbis", b -> VorbisDecoder.open(b).close());
            // destinations: rows of 2048 bytes filling the mapping, so the larger one passes the copied size
            ByteBuffer small = ByteBuffer.allocateDirect(16 * 16 * 4);
            Font font = Font.open(Fonts.DEJAVU_SANS);
            int glyph = font.glyphIndex('@');
            calls.put("resizeInto destination", b -> Resizer.standard().resizeInto(small, 16, 16, 64, PixelLayout.RGBA,
                    ResizeDataType.UINT8_SRGB, b, 512, b.capacity() / 2048, 2048));
            calls.put("resizeInto split destination", b -> Resizer.standard().resizeInto(small, 16, 16, 64,
                    PixelLayout.RGBA, ResizeDataType.UINT8_SRGB, b, 512, b.capacity() / 2048, 2048, Runnable::run, 4));
            calls.put("plan resizeInto destination", b -> {
                try (ResizePlan plan = ResizePlan.builder(16, 16, 512, b.capacity() / 2048).build()) {
                    plan.resizeInto(small, 64, b, 2048);
                }
            });
            calls.put("plan tile resizeInto split destination", b -> {
                int rows = b.capacity() / 2048;
                try (ResizePlan plan = ResizePlan.builder(16, 16, 512, rows).outputRegion(8, 1, 500, rows - 1)
                        .splits(4).build()) {
                    plan.resizeInto(small, 64, b, 2048, Runnable::run);
                }
            });
            calls.put("renderGlyph destination", b -> font.renderGlyph(glyph, 0.1f, 0.1f, 0f, 0f, b, 256,
                    b.capacity() / 2048, 2048));
            calls.put("renderPrefilteredGlyph destination", b -> font.renderPrefilteredGlyph(glyph, 0.2f, 0.2f, 0f,
                    0f, 2, 2, b, 256, b.capacity() / 2048, 2048));
            for (int size : new int[] {1 << 20, 9 << 20}) {
                for (String form : new String[] {"whole", "slice", "duplicate"}) {
                    for (Map.Entry<String, Call> call : calls.entrySet()) {
                        if (!form.equals("whole") && !call.getKey().startsWith("probe")) {
                            continue; // a slice or duplicate keeps the mapping: one call shows it
                        }
                        Path file = Files.createTempFile(dir, "mapped", ".bin");
                        String outcome;
                        try (FileChannel channel = FileChannel.open(file, StandardOpenOption.READ,
                                StandardOpenOption.WRITE)) {
                            byte[] content = new byte[size];
                            content[0] = (byte) 0x89; // a PNG signature that stb would go on to read
                            System.arraycopy("PNG\r\n\u001a\n".getBytes("ISO-8859-1"), 0, content, 1, 7);
                            channel.write(ByteBuffer.wrap(content));
                            MappedByteBuffer mapped = channel.map(FileChannel.MapMode.READ_WRITE, 0, size);
                            channel.truncate(0);
                            ByteBuffer given = switch (form) {
                                case "slice" -> mapped.slice();
                                case "duplicate" -> mapped.duplicate();
                                default -> mapped;
                            };
                            call.getValue().run(given);
                            outcome = "no exception";
                        } catch (Exception | InternalError e) {
                            outcome = e.getClass().getSimpleName() + ": " + e.getMessage();
                        }
                        Files.delete(file);
                        System.out.println(size + " " + form + " " + call.getKey() + ": " + outcome);
                    }
                }
            }
            font.close();
            System.out.println("done");
        }
    }

    @Test
    void aTruncatedMappedBufferGivesAnExceptionOnEveryCall() throws Exception {
        Path dir = TestSupport.workDir("mapped-buffers");
        Run run = ChildVm.run(Truncated.class, dir.toString());
        assertEquals(0, run.status(), run.describe());
        List<String> lines = run.output().lines().filter(l -> l.contains(": ")).toList();
        assertEquals(2 * (16 + 2), lines.size(), run.output());
        int clear = 0;
        for (String line : lines) {
            // the JVM may report a fault in compiled code only after the copy that faulted returned
            boolean late = line.contains("InternalError: a fault occurred");
            boolean caught = line.contains("IllegalStateException") && line.contains("faulted");
            assertTrue(late || caught, line);
            clear += caught ? 1 : 0;
        }
        assertTrue(clear > 0, run.output());
        assertTrue(run.output().contains("done"), run.output());
    }
}

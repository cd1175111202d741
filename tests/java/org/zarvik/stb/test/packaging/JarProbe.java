package org.zarvik.stb.test.packaging;

import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import javax.imageio.ImageIO;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBDXT;
import org.zarvik.stb.STBEasyFont;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.STBImageResize;
import org.zarvik.stb.STBImageWrite;
import org.zarvik.stb.STBPerlin;
import org.zarvik.stb.STBRectPack;
import org.zarvik.stb.STBTTFontinfo;
import org.zarvik.stb.STBTruetype;
import org.zarvik.stb.STBVorbis;
import org.zarvik.stb.host.Allocators;
import org.zarvik.stb.host.Layouts;

/**
 * A program that uses every family once, the way a new user's first program would: run in a child
 * JVM with only the jar (and this class) on its class path, it must find both native libraries by
 * itself. It prints one line per family; the tests compare them with the same calls made in their
 * own JVM. Arguments: the source tree (for the font and Vorbis fixtures) and a folder to write in.
 */
public final class JarProbe {
    private JarProbe() {}

    public static void main(String[] args) throws IOException {
        for (String line : results(Paths.get(args[0]), Paths.get(args[1]))) {
            System.out.println(line);
        }
    }

    static List<String> results(Path source, Path out) throws IOException {
        Allocators.installLibc();
        List<String> lines = new ArrayList<>();

        // An image decoded from memory must give back the pixels encoded.
        int[] argb = {0xff102030, 0x80405060, 0xff708090, 0x00a0b0c0, 0xffd0e0f0, 0x7f000000};
        BufferedImage image = new BufferedImage(3, 2, BufferedImage.TYPE_INT_ARGB);
        image.setRGB(0, 0, 3, 2, argb, 0, 3);
        ByteArrayOutputStream png = new ByteArrayOutputStream();
        ImageIO.write(image, "png", png);
        long encoded = NativeMemory.copyOf(png.toByteArray());
        int[] w = new int[1], h = new int[1], n = new int[1];
        long pixels = STBImage.nstbi_load_from_memory(encoded, png.size(), w, h, n, 4);
        NativeMemory.free(encoded);
        check(pixels != 0, "stbi_load_from_memory failed");
        byte[] rgba = NativeMemory.getBytes(pixels, 3 * 2 * 4);
        for (int i = 0; i < argb.length; i++) {
            int back = (rgba[4 * i + 3] & 0xff) << 24 | (rgba[4 * i] & 0xff) << 16 | (rgba[4 * i + 1] & 0xff) << 8
                    | (rgba[4 * i + 2] & 0xff);
            check(back == argb[i], "pixel " + i + " decoded as " + Integer.toHexString(back));
        }
        lines.add("image " + w[0] + "x" + h[0] + " channels " + n[0]);

        // Resized 3x2 -> 6x4, then written as PNG and read back by ImageIO.
        long resized = STBImageResize.nstbir_resize_uint8_srgb(pixels, 3, 2, 0, 0, 6, 4, 0, STBImageResize.STBIR_RGBA);
        check(resized != 0, "stbir_resize_uint8_srgb failed");
        lines.add("resize " + Arrays.hashCode(NativeMemory.getBytes(resized, 6 * 4 * 4)));
        Files.createDirectories(out);
        Path written = out.resolve("probe.png");
        Files.deleteIfExists(written);
        long name = NativeMemory.utf8(written.toString());
        int ok = STBImageWrite.nstbi_write_png(name, 6, 4, 4, resized, 0);
        NativeMemory.free(name);
        BufferedImage back = ImageIO.read(written.toFile());
        check(ok != 0 && back != null, "stbi_write_png wrote nothing readable");
        lines.add("write " + back.getWidth() + "x" + back.getHeight());
        STBImage.nstbi_image_free(resized);
        STBImage.nstbi_image_free(pixels);

        byte[] font = Files.readAllBytes(source.resolve("tests/fixtures/fonts/kern.ttf"));
        long fontData = NativeMemory.copyOf(font);
        long info = NativeMemory.calloc(STBTTFontinfo.SIZEOF);
        check(STBTruetype.nstbtt_InitFont(info, fontData, 0) != 0, "stbtt_InitFont failed");
        int[] ascent = new int[1], descent = new int[1], gap = new int[1];
        STBTruetype.nstbtt_GetFontVMetrics(info, ascent, descent, gap);
        lines.add("font " + ascent[0] + " " + descent[0] + " " + gap[0] + " scale "
                + STBTruetype.nstbtt_ScaleForPixelHeight(info, 20f));
        NativeMemory.free(info);
        NativeMemory.free(fontData);

        long context = NativeMemory.calloc(Layouts.StbrpContext.SIZEOF);
        long nodes = NativeMemory.calloc(16L * Layouts.StbrpNode.SIZEOF);
        long rects = NativeMemory.calloc(2L * Layouts.StbrpRect.SIZEOF);
        for (int i = 0; i < 2; i++) {
            long rect = rects + (long) i * Layouts.StbrpRect.SIZEOF;
            NativeMemory.putInt(rect + Layouts.StbrpRect.W, 6 + i);
            NativeMemory.putInt(rect + Layouts.StbrpRect.H, 5);
        }
        STBRectPack.nstbrp_init_target(context, 16, 16, nodes, 16);
        int packed = STBRectPack.nstbrp_pack_rects(context, rects, 2);
        lines.add("rectpack " + packed + " second at " + NativeMemory.getInt(rects + Layouts.StbrpRect.SIZEOF
                + Layouts.StbrpRect.X) + "," + NativeMemory.getInt(rects + Layouts.StbrpRect.SIZEOF + Layouts.StbrpRect.Y));
        NativeMemory.free(rects);
        NativeMemory.free(nodes);
        NativeMemory.free(context);

        long ogg = NativeMemory.utf8(source.resolve("tests/fixtures/vorbis/short.ogg").toString());
        int[] error = new int[1];
        long vorbis = STBVorbis.nstb_vorbis_open_filename(ogg, error, 0);
        NativeMemory.free(ogg);
        check(vorbis != 0, "stb_vorbis_open_filename failed with error " + error[0]);
        lines.add("vorbis samples " + STBVorbis.nstb_vorbis_stream_length_in_samples(vorbis));
        STBVorbis.nstb_vorbis_close(vorbis);

        long block = NativeMemory.calloc(64);
        long dest = NativeMemory.calloc(8);
        for (int i = 0; i < 16; i++) {
            NativeMemory.putInt(block + 4L * i, 0xff000000 | (i * 16) << 16 | (255 - i * 16));
        }
        STBDXT.nstb_compress_dxt_block(dest, block, 0, 0);
        lines.add("dxt " + Long.toHexString(NativeMemory.getLong(dest)));
        NativeMemory.free(dest);
        NativeMemory.free(block);

        long text = NativeMemory.utf8("Hello, jar");
        lines.add("easyfont " + STBEasyFont.nstb_easy_font_width(text) + "x" + STBEasyFont.nstb_easy_font_height(text));
        NativeMemory.free(text);

        lines.add("perlin " + STBPerlin.stb_perlin_noise3(0.3f, 1.7f, 2.2f, 0, 0, 0));
        return lines;
    }

    private static void check(boolean condition, String message) {
        if (!condition) {
            throw new IllegalStateException(message);
        }
    }
}

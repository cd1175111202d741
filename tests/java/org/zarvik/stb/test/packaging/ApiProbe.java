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
import java.util.zip.Deflater;
import javax.imageio.ImageIO;
import org.zarvik.stb.api.audio.DecodedAudio;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.api.font.Font;
import org.zarvik.stb.api.font.GlyphBitmap;
import org.zarvik.stb.api.font.PackedAtlas;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.ImageWriter;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.api.image.Resizer;
import org.zarvik.stb.api.image.Zlib;
import org.zarvik.stb.api.noise.Perlin;
import org.zarvik.stb.api.pack.PackedRect;
import org.zarvik.stb.api.pack.RectPacker;
import org.zarvik.stb.api.pack.RectSize;
import org.zarvik.stb.api.text.EasyFont;
import org.zarvik.stb.api.texture.Dxt;
import org.zarvik.stb.api.texture.DxtFormat;
import org.zarvik.stb.api.texture.DxtMode;

/**
 * A program that uses every family through the checked API once, with nothing set up first: run
 * in a child JVM with only the jar (and this class) on its class path. It prints one line per
 * family; the tests compare them with the same calls made in their own JVM. Arguments: the source
 * tree (for the font and Vorbis fixtures) and a folder to write in.
 */
public final class ApiProbe {
    private ApiProbe() {}

    public static void main(String[] args) throws IOException {
        for (String line : results(Paths.get(args[0]), Paths.get(args[1]))) {
            System.out.println(line);
        }
    }

    static List<String> results(Path source, Path out) throws IOException {
        List<String> lines = new ArrayList<>();

        BufferedImage picture = new BufferedImage(4, 3, BufferedImage.TYPE_INT_ARGB);
        for (int i = 0; i < 12; i++) {
            picture.setRGB(i % 4, i / 4, 0xff000000 | i * 0x151515);
        }
        ByteArrayOutputStream png = new ByteArrayOutputStream();
        ImageIO.write(picture, "png", png);
        Files.createDirectories(out);
        Path written = out.resolve("api-probe.png");
        try (Image image = ImageDecoder.standard().decode(png.toByteArray(), PixelType.UINT8, 4);
                Image grown = Resizer.standard().resize(image, 8, 6)) {
            ImageWriter.PNG.write(grown, written);
            byte[] pixels = new byte[(int) grown.byteSize()];
            grown.pixels().get(pixels);
            lines.add("image " + image.width() + "x" + image.height() + " resized " + Arrays.hashCode(pixels));
        }
        lines.add("probe " + ImageDecoder.standard().probe(written));

        Deflater deflater = new Deflater();
        deflater.setInput(new byte[1000]);
        deflater.finish();
        byte[] zlib = new byte[100];
        int length = deflater.deflate(zlib);
        lines.add("zlib " + Zlib.inflate(Arrays.copyOf(zlib, length)).length);

        try (Font font = Font.open(source.resolve("tests/fixtures/fonts/kern.ttf"))) {
            float scale = font.scaleForPixelHeight(40f);
            try (GlyphBitmap a = font.codepointBitmap('A', scale, scale);
                    PackedAtlas atlas = PackedAtlas.builder(64, 64).add(font, 20f, 'A', 2).build()) {
                lines.add("font " + font.verticalMetrics() + " A " + a.width() + "x" + a.height() + " "
                        + Arrays.hashCode(a.toArray()) + " atlas " + atlas.allPacked());
            }
        }

        List<PackedRect> placed = RectPacker.packOnce(16, 16, List.of(new RectSize(6, 5), new RectSize(7, 5)));
        lines.add("rectpack " + placed);

        DecodedAudio audio = VorbisDecoder.decode(source.resolve("tests/fixtures/vorbis/short.ogg"));
        lines.add("vorbis " + audio.channels() + " " + audio.sampleRate() + " " + audio.frames() + " "
                + Arrays.hashCode(audio.samples()));

        byte[] rgba = new byte[64];
        for (int i = 0; i < 64; i++) {
            rgba[i] = (byte) (i * 4);
        }
        lines.add("dxt " + Arrays.toString(Dxt.compressImage(DxtFormat.BC1, rgba, 4, 4, DxtMode.NORMAL)));
        lines.add("easyfont " + EasyFont.width("Hello, jar") + "x" + EasyFont.height("Hello, jar") + " "
                + EasyFont.quadCount("Hello, jar"));
        lines.add("perlin " + Perlin.noise(0.3f, 1.7f, 2.2f) + " " + Perlin.fbm(0.3f, 1.7f, 2.2f, 2f, 0.5f, 4));
        return lines;
    }
}

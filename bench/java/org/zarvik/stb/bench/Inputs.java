package org.zarvik.stb.bench;

import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Random;
import java.util.zip.Deflater;
import javax.imageio.IIOImage;
import javax.imageio.ImageIO;
import javax.imageio.ImageWriteParam;
import javax.imageio.ImageWriter;
import javax.imageio.stream.ImageOutputStream;

/** The benchmark's inputs, made here from fixed seeds. */
final class Inputs {
    private Inputs() {}

    /** An opaque image with smooth gradients, edges and sensor-like noise, so codecs work as on a photo. */
    static BufferedImage photo(int size) {
        BufferedImage image = new BufferedImage(size, size, BufferedImage.TYPE_INT_RGB);
        Random random = new Random(20261220);
        double[][] blobs = new double[12][];
        for (int i = 0; i < blobs.length; i++) {
            blobs[i] = new double[] {random.nextDouble(), random.nextDouble(), 0.05 + 0.2 * random.nextDouble(),
                random.nextInt(0xffffff)};
        }
        for (int y = 0; y < size; y++) {
            for (int x = 0; x < size; x++) {
                double u = x / (double) size, v = y / (double) size;
                double r = 120 + 80 * Math.sin(6 * u + 2 * v), g = 110 + 70 * Math.cos(5 * v - 3 * u);
                double b = 100 + 60 * Math.sin(9 * u * v);
                for (double[] blob : blobs) {
                    double du = u - blob[0], dv = v - blob[1];
                    if (du * du + dv * dv < blob[2] * blob[2]) {
                        int colour = (int) blob[3];
                        r = (r + (colour >> 16 & 0xff)) / 2;
                        g = (g + (colour >> 8 & 0xff)) / 2;
                        b = (b + (colour & 0xff)) / 2;
                    }
                }
                double noise = random.nextGaussian() * 6;
                image.setRGB(x, y, clamp(r + noise) << 16 | clamp(g + noise) << 8 | clamp(b + noise));
            }
        }
        return image;
    }

    /** An opaque screenshot-like image: flat panels, a title bar, rules and rows of text-like marks. */
    static BufferedImage screenshot(int size) {
        BufferedImage image = new BufferedImage(size, size, BufferedImage.TYPE_INT_RGB);
        java.awt.Graphics2D g = image.createGraphics();
        g.setColor(new java.awt.Color(0xf0f0f0));
        g.fillRect(0, 0, size, size);
        g.setColor(new java.awt.Color(0x2850c8));
        g.fillRect(0, 0, size, Math.max(4, size / 20));
        g.setColor(new java.awt.Color(0xffffff));
        g.fillRect(size / 40, size / 10, size / 2, size * 8 / 10);
        g.setRenderingHint(java.awt.RenderingHints.KEY_TEXT_ANTIALIASING,
                java.awt.RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
        g.setFont(new java.awt.Font(java.awt.Font.SANS_SERIF, java.awt.Font.PLAIN, Math.max(6, size / 160)));
        Random random = new Random(11);
        int line = Math.max(8, size / 110);
        for (int y = size / 10 + line; y < size * 9 / 10; y += line) {
            StringBuilder text = new StringBuilder();
            for (int i = 0; i < 60; i++) {
                text.append((char) ('a' + random.nextInt(26))).append(random.nextInt(6) == 0 ? " " : "");
            }
            g.setColor(new java.awt.Color(random.nextInt(3) == 0 ? 0x1060a0 : 0x202020));
            g.drawString(text.toString(), size / 40 + 4, y);
            g.drawString(text.reverse().toString(), size * 11 / 20, y);
        }
        g.setColor(new java.awt.Color(0xc0c0c0));
        g.fillRect(size * 21 / 40, 0, 2, size);
        g.dispose();
        return image;
    }

    /** {@code size} bytes of long runs of a few values: data that compresses far more than 4:1. */
    static byte[] runs(int size) {
        byte[] data = new byte[size];
        Random random = new Random(5);
        for (int at = 0; at < size; ) {
            int run = Math.min(size - at, 20 + random.nextInt(400));
            java.util.Arrays.fill(data, at, at + run, (byte) random.nextInt(4));
            at += run;
        }
        return data;
    }

    private static int clamp(double value) {
        return (int) Math.max(0, Math.min(255, Math.round(value)));
    }

    /** RGB bytes of an image, row after row. */
    static byte[] rgb(BufferedImage image) {
        int w = image.getWidth(), h = image.getHeight();
        byte[] out = new byte[w * h * 3];
        int[] row = new int[w];
        for (int y = 0; y < h; y++) {
            image.getRGB(0, y, w, 1, row, 0, w);
            for (int x = 0; x < w; x++) {
                int at = (y * w + x) * 3;
                out[at] = (byte) (row[x] >> 16);
                out[at + 1] = (byte) (row[x] >> 8);
                out[at + 2] = (byte) row[x];
            }
        }
        return out;
    }

    static byte[] png(BufferedImage image) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ImageIO.write(image, "png", out);
        return out.toByteArray();
    }

    static byte[] jpeg(BufferedImage image, float quality) throws IOException {
        ImageWriter writer = ImageIO.getImageWritersByFormatName("jpeg").next();
        ImageWriteParam param = writer.getDefaultWriteParam();
        param.setCompressionMode(ImageWriteParam.MODE_EXPLICIT);
        param.setCompressionQuality(quality);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        try (ImageOutputStream stream = ImageIO.createImageOutputStream(out)) {
            writer.setOutput(stream);
            writer.write(null, new IIOImage(image, null, null), param);
        }
        writer.dispose();
        return out.toByteArray();
    }

    /** Mixed text-like and binary-like data of {@code size} bytes that compresses about 3:1. */
    static byte[] compressible(int size) {
        byte[] data = new byte[size];
        Random random = new Random(7);
        String[] words = {"pixel ", "glyph ", "sample ", "vorbis ", "block ", "noise ", "atlas ", "resize "};
        int at = 0;
        while (at < size) {
            if (random.nextInt(4) == 0) {
                for (int i = 0; i < 64 && at < size; i++) {
                    data[at++] = (byte) random.nextInt(256);
                }
            } else {
                byte[] word = words[random.nextInt(words.length)].getBytes();
                for (int i = 0; i < word.length && at < size; i++) {
                    data[at++] = word[i];
                }
            }
        }
        return data;
    }

    static byte[] zlib(byte[] data) {
        Deflater deflater = new Deflater(6);
        deflater.setInput(data);
        deflater.finish();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] chunk = new byte[1 << 16];
        while (!deflater.finished()) {
            out.write(chunk, 0, deflater.deflate(chunk));
        }
        deflater.end();
        return out.toByteArray();
    }

    /**
     * A stereo Ogg Vorbis stream of {@code seconds} seconds of a chord with vibrato and noise,
     * encoded by oggenc from vorbis-tools, cached in {@code dir}.
     */
    static byte[] vorbis(Path dir, int seconds) throws IOException, InterruptedException {
        Path ogg = dir.resolve("stereo-" + seconds + "s.ogg");
        if (!Files.exists(ogg)) {
            int rate = 44100, frames = rate * seconds;
            ByteBuffer pcm = ByteBuffer.allocate(frames * 4).order(ByteOrder.LITTLE_ENDIAN);
            Random random = new Random(3);
            for (int i = 0; i < frames; i++) {
                double t = i / (double) rate, vibrato = 1 + 0.003 * Math.sin(2 * Math.PI * 5 * t);
                double left = 0.3 * Math.sin(2 * Math.PI * 220 * vibrato * t) + 0.2 * Math.sin(2 * Math.PI * 277 * t)
                        + 0.02 * random.nextGaussian();
                double right = 0.3 * Math.sin(2 * Math.PI * 330 * t) + 0.2 * Math.sin(2 * Math.PI * 440 * vibrato * t)
                        + 0.02 * random.nextGaussian();
                pcm.putShort((short) (left * 32767 * 0.8));
                pcm.putShort((short) (right * 32767 * 0.8));
            }
            Path raw = dir.resolve("stereo.raw");
            Files.write(raw, pcm.array());
            Process oggenc = new ProcessBuilder("oggenc", "--quiet", "-r", "-B", "16", "-C", "2", "-R",
                    Integer.toString(rate), "-q", "4", "-o", ogg.toString(), raw.toString()).inheritIO().start();
            if (oggenc.waitFor() != 0) {
                throw new IOException("oggenc failed");
            }
            Files.delete(raw);
        }
        return Files.readAllBytes(ogg);
    }
}

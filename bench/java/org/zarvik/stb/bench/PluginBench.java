package org.zarvik.stb.bench;

import java.awt.image.BufferedImage;
import java.io.BufferedInputStream;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import javax.imageio.ImageIO;
import javax.sound.sampled.AudioInputStream;
import javax.sound.sampled.AudioSystem;

/**
 * The ImageIO and javax.sound plug-ins against what a Java program gets without them, on the same
 * pictures and sound: a PPM read through ImageIO against the JDK reading the same picture as PNG,
 * and Ogg Vorbis read to its end through an AudioInputStream against JOrbis.
 */
final class PluginBench {
    private PluginBench() {}

    static void run(Bench bench) throws Exception {
        String section = "plug-ins (ms per operation; ratio = alternative / zarvik-stb, above 1: zarvik-stb is faster)";
        int size = bench.smoke ? 64 : 2048;
        BufferedImage photo = Inputs.photo(size);
        byte[] rgb = Inputs.rgb(photo);
        ByteArrayOutputStream ppm = new ByteArrayOutputStream();
        ppm.writeBytes(("P6\n" + size + " " + size + "\n255\n").getBytes(java.nio.charset.StandardCharsets.US_ASCII));
        ppm.writeBytes(rgb);
        byte[] ppmBytes = ppm.toByteArray(), png = Inputs.png(photo);
        bench.add(section, "ImageIO.read " + size + "² RGB", "PPM, plug-in", Bench.ms(bench.measure(1,
                () -> Bench.imageIoRead(ppmBytes)), 1), "PNG, JDK", Bench.ms(bench.measure(1,
                () -> Bench.imageIoRead(png)), 1), "ms");

        int seconds = bench.smoke ? 1 : 180;
        byte[] ogg = Inputs.vorbis(bench.out, seconds);
        bench.add(section, "Vorbis " + seconds + " s stereo to PCM", "AudioInputStream", Bench.ms(bench.measure(1,
                () -> readAudio(ogg)), 1), "JOrbis", Bench.ms(bench.measure(1, () -> JOrbisDecoder.decode(ogg)), 1),
                "ms");
    }

    private static void readAudio(byte[] ogg) {
        try (AudioInputStream audio = AudioSystem.getAudioInputStream(new BufferedInputStream(
                new ByteArrayInputStream(ogg)))) {
            byte[] buffer = new byte[64 * 1024];
            while (audio.read(buffer) > 0) {
                // decoded as read
            }
        } catch (IOException | javax.sound.sampled.UnsupportedAudioFileException e) {
            throw new IllegalStateException(e);
        }
    }
}

/**
 * stb's image, font, audio, texture, text and noise libraries for Java, through JNI.
 *
 * <p>The checked API lives in {@code org.zarvik.stb.api} and its sub-packages; the ImageIO plug-ins
 * of {@code org.zarvik.stb.imageio} and the javax.sound reader of {@code org.zarvik.stb.sound} are
 * found by {@link javax.imageio.ImageIO} and {@link javax.sound.sampled.AudioSystem} once this
 * module is resolved. The raw natives of {@code org.zarvik.stb} check nothing; their helpers in
 * {@code org.zarvik.stb.host} (allocator table, record layouts, libc) stay inside the module, as
 * {@code org.zarvik.stb.api.internal} does: a module that calls the raw natives with them adds
 * {@code --add-exports org.zarvik.stb/org.zarvik.stb.host=its.module}. On JDK 24 and later the
 * module needs native access ({@code --enable-native-access=org.zarvik.stb}).
 */
module org.zarvik.stb {
    requires transitive java.desktop;

    exports org.zarvik.stb;
    exports org.zarvik.stb.api;
    exports org.zarvik.stb.api.audio;
    exports org.zarvik.stb.api.font;
    exports org.zarvik.stb.api.image;
    exports org.zarvik.stb.api.noise;
    exports org.zarvik.stb.api.pack;
    exports org.zarvik.stb.api.text;
    exports org.zarvik.stb.api.texture;
    exports org.zarvik.stb.imageio;
    exports org.zarvik.stb.sound;

    provides javax.imageio.spi.ImageReaderSpi with
            org.zarvik.stb.imageio.TgaImageReaderSpi,
            org.zarvik.stb.imageio.PsdImageReaderSpi,
            org.zarvik.stb.imageio.HdrImageReaderSpi,
            org.zarvik.stb.imageio.PicImageReaderSpi,
            org.zarvik.stb.imageio.PnmImageReaderSpi;
    provides javax.imageio.spi.ImageWriterSpi with
            org.zarvik.stb.imageio.TgaImageWriterSpi,
            org.zarvik.stb.imageio.HdrImageWriterSpi;
    provides javax.sound.sampled.spi.AudioFileReader with
            org.zarvik.stb.sound.VorbisAudioFileReader;
}

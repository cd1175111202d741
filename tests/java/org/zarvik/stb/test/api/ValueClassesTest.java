package org.zarvik.stb.test.api;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.awt.image.DataBufferByte;
import java.nio.ByteBuffer;
import java.nio.ReadOnlyBufferException;
import org.junit.jupiter.api.Test;
import org.zarvik.stb.api.audio.DecodedAudio;
import org.zarvik.stb.api.audio.VorbisDecoder;
import org.zarvik.stb.api.font.Font;
import org.zarvik.stb.api.font.GlyphBitmap;
import org.zarvik.stb.api.font.PackedAtlas;
import org.zarvik.stb.api.font.PrefilteredBitmap;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.test.support.Fonts;
import org.zarvik.stb.test.support.TestSupport;

/**
 * One meaning per name: values copy their arrays and compare by content, {@code pixels()} is a
 * view of what the owner holds and {@code toArray()} a copy.
 */
class ValueClassesTest {
    @Test
    void decodedAudioIsAValue() {
        byte[] ogg = Fonts.read(TestSupport.sourceDir().resolve("tests/fixtures/vorbis/stereo.ogg"));
        DecodedAudio first = VorbisDecoder.decode(ogg), second = VorbisDecoder.decode(ogg);
        assertEquals(first, second, "two decodes of one stream are equal");
        assertEquals(first.hashCode(), second.hashCode());
        short[] samples = first.samples();
        samples[0]++;
        assertEquals(second, first, "a write into what samples() gave changes nothing");
        assertEquals((short) (samples[0] - 1), first.sample(0));
        short[] mine = {1, 2, 3, 4};
        DecodedAudio made = new DecodedAudio(2, 8000, mine);
        mine[0] = 9;
        assertEquals(1, made.sample(0), "the constructor copies");
        assertEquals(2, made.frames());
        assertNotEquals(made, new DecodedAudio(2, 8001, new short[] {1, 2, 3, 4}));
        assertThrows(IllegalArgumentException.class, () -> new DecodedAudio(2, 8000, new short[3]));
    }

    @Test
    void prefilteredBitmapsAreValuesWithAReadOnlyView() {
        try (Font font = Font.of(Fonts.read(Fonts.DEJAVU_SANS))) {
            int glyph = font.glyphIndex('e');
            PrefilteredBitmap a = font.prefilteredBitmap(glyph, 0.04f, 0.02f, 0, 0, 2, 1);
            PrefilteredBitmap b = font.prefilteredBitmap(glyph, 0.04f, 0.02f, 0, 0, 2, 1);
            assertEquals(a, b);
            assertEquals(a.hashCode(), b.hashCode());
            byte[] copy = a.toArray();
            copy[copy.length / 2] ^= 1;
            assertEquals(b, a, "a write into the copy changes nothing");
            ByteBuffer view = a.pixels();
            assertThrows(ReadOnlyBufferException.class, () -> view.put(0, (byte) 1));
            byte[] viewed = new byte[view.remaining()];
            view.get(viewed);
            assertArrayEquals(b.toArray(), viewed);
            assertNotEquals(a, font.prefilteredBitmap(glyph, 0.04f, 0.02f, 0.5f, 0, 2, 1));
            assertArrayEquals(a.toArray(), greyBytes(a.toBufferedImage()));
        }
    }

    @Test
    void atlasesAndBitmapsGiveViewsCopiesAndImagesOfOnePixels() {
        try (Font font = Font.of(Fonts.read(Fonts.DEJAVU_SANS));
                PackedAtlas atlas = PackedAtlas.builder(128, 64).add(font, 14, 'a', 26).build();
                GlyphBitmap glyph = font.codepointBitmap('g', 0.03f, 0.03f)) {
            ByteBuffer view = atlas.pixels();
            assertThrows(ReadOnlyBufferException.class, () -> view.put(0, (byte) 1));
            byte[] viewed = new byte[view.remaining()];
            view.get(viewed);
            assertArrayEquals(atlas.toArray(), viewed);
            assertArrayEquals(atlas.toArray(), greyBytes(atlas.toBufferedImage()));
            assertArrayEquals(glyph.toArray(), greyBytes(glyph.toBufferedImage()));
            assertEquals(glyph.width(), glyph.toBufferedImage().getWidth());
        }
    }

    @Test
    void anImagesPixelsAreAWritableViewAndToArrayACopy() {
        try (Image image = ImageDecoder.standard().decode(ApiSamples.pngRgba(5, 3), PixelType.UINT16, 3)) {
            byte[] copy = image.toArray();
            assertEquals(image.byteSize(), copy.length);
            ByteBuffer view = image.pixels();
            byte[] viewed = new byte[view.remaining()];
            view.get(viewed);
            assertArrayEquals(viewed, copy, "the copy holds the view's bytes");
            view.put(7, (byte) (viewed[7] + 1));
            assertEquals((byte) (viewed[7] + 1), image.pixels().get(7), "a write into the view changes the image");
            assertEquals(viewed[7], copy[7], "and leaves the copy as it was");
            assertEquals((byte) (viewed[7] + 1), image.toArray()[7]);
            image.close();
            assertThrows(IllegalStateException.class, image::toArray);
        }
    }

    private static byte[] greyBytes(java.awt.image.BufferedImage image) {
        assertEquals(java.awt.image.BufferedImage.TYPE_BYTE_GRAY, image.getType());
        return ((DataBufferByte) image.getRaster().getDataBuffer()).getData();
    }
}

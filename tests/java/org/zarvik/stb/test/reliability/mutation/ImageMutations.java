package org.zarvik.stb.test.reliability.mutation;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import java.util.Set;
import java.util.TreeSet;
import java.util.stream.Stream;
import org.zarvik.stb.api.image.AnimatedImage;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.api.image.Resizer;

/**
 * Images for the mutation run: the committed fixtures of every format stb_image reads
 * ({@code tests/fixtures/images}), truncated at every byte of the header, at each PNG chunk and
 * JPEG segment boundary and at evenly spaced points, and with bytes flipped (half of them in the
 * first 64 bytes, where the sizes are, some set to extreme values). Each goes through probing,
 * decoding as 8-bit with the file's channels and with 4, as 16-bit grey and as float RGB, a copy to
 * a {@code BufferedImage}, a resize, and GIF frame decoding.
 */
public final class ImageMutations extends StructuredFamily {
    /** Small limits, so that a flipped size asks for little work or memory before it is refused. */
    static final ImageDecoder DECODER = ImageDecoder.standard().withMaxPixels(1 << 20).withMaxInflatedBytes(1 << 24);

    static final int HEADER = 64;

    @Override
    public String name() {
        return "images";
    }

    @Override
    public List<Path> inputs() {
        Path fixtures = Paths.get(System.getProperty("zarvik.stb.source", ".")).resolve("tests/fixtures/images");
        try (Stream<Path> files = Files.list(fixtures)) {
            return files.filter(p -> !p.getFileName().toString().endsWith(".txt")).sorted().toList();
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    @Override
    int[] cuts(byte[] image) {
        Set<Integer> cuts = new TreeSet<>();
        for (int i = 0; i <= Math.min(HEADER, image.length); i++) {
            cuts.add(i);
        }
        for (int i = 1; i < 16; i++) {
            cuts.add(image.length * i / 16);
        }
        cuts.add(image.length - 1);
        ByteBuffer b = ByteBuffer.wrap(image);
        if (image.length > 8 && image[1] == 'P' && image[2] == 'N' && image[3] == 'G') {
            for (long at = 8; at + 12 <= image.length; ) {
                long length = Integer.toUnsignedLong(b.getInt((int) at));
                cuts.add((int) at + 8);
                cuts.add((int) Math.min(image.length, at + 8 + length / 2));
                at += 12 + length;
                cuts.add((int) Math.min(image.length, at));
            }
        } else if (image.length > 4 && (image[0] & 0xff) == 0xff && (image[1] & 0xff) == 0xd8) {
            for (int at = 2; at + 4 <= image.length; at++) {
                int marker = image[at + 1] & 0xff;
                if ((image[at] & 0xff) == 0xff && marker >= 0xc0 && marker != 0xff && (marker < 0xd0 || marker > 0xd7)) {
                    cuts.add(at);
                    cuts.add(at + 4);
                }
            }
        }
        cuts.removeIf(c -> c < 0 || c >= image.length);
        return cuts.stream().mapToInt(Integer::intValue).toArray();
    }

    @Override
    public Mutation random(byte[] input, Random random) {
        byte[] data = input.clone();
        int flips = 1 + random.nextInt(4);
        StringBuilder detail = new StringBuilder();
        for (int i = 0; i < flips; i++) {
            int at = random.nextBoolean() ? random.nextInt(Math.min(HEADER, data.length)) : random.nextInt(data.length);
            int how = random.nextInt(5);
            if (how < 4) {
                data[at] = changed(data[at], how, random);
            } else {
                Arrays.fill(data, at, Math.min(data.length, at + 4), (byte) (random.nextBoolean() ? 0xff : 0x7f));
            }
            detail.append(i == 0 ? "" : " ").append(at);
        }
        return new Mutation("flip", detail.toString(), data);
    }

    @Override
    public void exercise(byte[] data) throws Exception {
        Throwable first = null;
        try {
            DECODER.probe(data);
        } catch (RuntimeException e) {
            first = e;
        }
        try (Image image = DECODER.decode(data, PixelType.UINT8, ImageDecoder.FILE_CHANNELS)) {
            image.toBufferedImage();
            try (Image small = Resizer.standard().resize(image, 3, 2)) {
                small.pixels();
            }
        } catch (RuntimeException e) {
            first = first == null ? e : first;
        }
        Object[][] forms = {{PixelType.UINT8, 4}, {PixelType.UINT16, 1}, {PixelType.FLOAT, 3}};
        for (Object[] form : forms) {
            try (Image image = DECODER.decode(data, (PixelType) form[0], (Integer) form[1])) {
                image.pixels();
            } catch (RuntimeException e) {
                first = first == null ? e : first;
            }
        }
        if (data.length > 3 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F') {
            try (AnimatedImage frames = DECODER.decodeFrames(data, 4)) {
                frames.frameCount();
            } catch (RuntimeException e) {
                first = first == null ? e : first;
            }
        }
        if (first instanceof Exception) {
            throw (Exception) first;
        }
    }
}

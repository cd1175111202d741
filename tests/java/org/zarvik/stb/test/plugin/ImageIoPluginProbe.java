package org.zarvik.stb.test.plugin;

import static org.zarvik.stb.test.plugin.ProbeCases.expect;
import static org.zarvik.stb.test.plugin.ProbeCases.expectEquals;
import static org.zarvik.stb.test.plugin.ProbeCases.expectThrows;

import java.awt.Rectangle;
import java.awt.image.BufferedImage;
import java.awt.image.DataBuffer;
import java.awt.image.Raster;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Iterator;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Random;
import javax.imageio.IIOException;
import javax.imageio.IIOImage;
import javax.imageio.ImageIO;
import javax.imageio.ImageReadParam;
import javax.imageio.ImageReader;
import javax.imageio.ImageTypeSpecifier;
import javax.imageio.ImageWriteParam;
import javax.imageio.ImageWriter;
import javax.imageio.spi.IIORegistry;
import javax.imageio.spi.ImageReaderSpi;
import javax.imageio.spi.ImageWriterSpi;
import javax.imageio.stream.ImageInputStream;
import javax.imageio.stream.ImageOutputStream;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.ImageDecoder;
import org.zarvik.stb.api.image.ImageInfo;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.imageio.StbImageReadParam;
import org.zarvik.stb.imageio.StbImageReader;
import org.zarvik.stb.imageio.StbImageReaderSpi;
import org.zarvik.stb.imageio.StbImageWriter;
import org.zarvik.stb.imageio.StbImageWriterSpi;
import org.zarvik.stb.test.support.ImageFixtures;
import org.zarvik.stb.test.support.TestSupport;

/**
 * The ImageIO plug-ins as a program with only the jar on its class path uses them: through
 * {@link ImageIO} alone. Run by {@link ImageIoPluginTest} in a child JVM; arguments: a folder to
 * write in.
 */
public final class ImageIoPluginProbe {
    private ImageIoPluginProbe() {}

    /**
     * An encoded fixture, the format name its reader reports, the image type it must give, and
     * how the safe API decodes it to the same pixels: stb's PSD decoder makes RGBA unless asked for
     * three channels, and its probe does not see that a PSD holds 16 bits.
     */
    record Fixture(String name, String format, byte[] bytes, String type, PixelType apiType, int apiChannels) {
        Fixture(String name, String format, byte[] bytes, String type) {
            this(name, format, bytes, type, null, ImageDecoder.FILE_CHANNELS);
        }
    }

    static final int W = 6, H = 4;

    public static void main(String[] args) throws Exception {
        Path work = Paths.get(args[0]);
        ProbeCases cases = new ProbeCases();
        List<Fixture> fixtures = fixtures();
        for (Fixture f : fixtures) {
            cases.run("read." + f.name(), () -> readEqualsApiDecode(f, work));
        }
        cases.run("recognisedByBytes", () -> recognisedByBytes(fixtures));
        cases.run("jdkFormatsStayWithTheJdk", ImageIoPluginProbe::jdkFormatsStayWithTheJdk);
        cases.run("othersInputsAreNotClaimed", ImageIoPluginProbe::otherInputsAreNotClaimed);
        cases.run("sizeWithoutDecoding", ImageIoPluginProbe::sizeWithoutDecoding);
        cases.run("pixelLimit", () -> pixelLimit(fixtures));
        cases.run("toneMapping", () -> toneMapping(fixtures));
        cases.run("readParameters", () -> readParameters(fixtures));
        for (int type : WRITTEN_TYPES.keySet()) {
            for (boolean rle : new boolean[] {true, false}) {
                String name = "writeTga." + WRITTEN_TYPES.get(type) + (rle ? ".rle" : ".plain");
                cases.run(name, () -> tgaRoundTrip(type, rle, work));
            }
        }
        cases.run("writeTgaParameters", ImageIoPluginProbe::tgaWriteParameters);
        cases.run("writeHdr.float", () -> hdrRoundTripOfFloats(fixtures, work));
        cases.run("writeHdr.INT_RGB", ImageIoPluginProbe::hdrRoundTripOfBytes);
        cases.run("truncated", () -> truncated(fixtures));
        cases.run("damaged", () -> damaged(fixtures));
    }

    // ---- Fixtures -----------------------------------------------------------------------------

    static byte[] rgb() {
        byte[] rgb = new byte[W * H * 3];
        for (int i = 0; i < rgb.length; i++) {
            rgb[i] = (byte) (i * 37 + 11);
        }
        return rgb;
    }

    static List<Fixture> fixtures() {
        byte[] rgb = rgb();
        List<Fixture> list = new ArrayList<>();
        list.add(new Fixture("tga24", "tga", ImageFixtures.tga24(W, H, rgb), "3BYTE_BGR"));
        list.add(new Fixture("tga32rle", "tga", tga32Rle(), "4BYTE_ABGR"));
        list.add(new Fixture("tgaGrey", "tga", tgaGrey(), "BYTE_GRAY"));
        list.add(new Fixture("psd8", "psd", ImageFixtures.psdRgb(W, H, rgb), "3BYTE_BGR", PixelType.UINT8, 3));
        list.add(new Fixture("psd16", "psd", psd16(), "USHORT x 3", PixelType.UINT16, 3));
        list.add(new Fixture("hdr", "hdr", hdr(), "FLOAT x 3"));
        list.add(new Fixture("pic", "pic", pic(false), "3BYTE_BGR"));
        list.add(new Fixture("picAlpha", "pic", pic(true), "4BYTE_ABGR"));
        list.add(new Fixture("pgm8", "pnm", ImageFixtures.pnm("P5", W, H, 255, Arrays.copyOf(rgb, W * H)), "BYTE_GRAY"));
        list.add(new Fixture("pgm16", "pnm", ImageFixtures.pnm("P5", W, H, 65535, Arrays.copyOf(rgb, W * H * 2)),
                "USHORT_GRAY"));
        list.add(new Fixture("ppm8", "pnm", ImageFixtures.pnm("P6", W, H, 255, rgb), "3BYTE_BGR"));
        list.add(new Fixture("ppm16", "pnm", ImageFixtures.pnm("P6", W, H, 65535, TestSupport.concat(rgb, rgb)),
                "USHORT x 3"));
        return list;
    }

    /** A run-length encoded 32-bit TGA, bottom-left origin: runs and literal packets. */
    static byte[] tga32Rle() {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        out.writeBytes(ImageFixtures.bytes(0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, W, 0, H, 0, 32, 8));
        for (int y = 0; y < H; y++) {
            out.write(0x80 | 2); // a run of 3
            out.writeBytes(ImageFixtures.bytes(10 * y, 20, 30, 40 + y));
            out.write(2); // 3 literal pixels
            for (int x = 3; x < W; x++) {
                out.writeBytes(ImageFixtures.bytes(x * 30, y * 50, 200, 255 - x * 20));
            }
        }
        return out.toByteArray();
    }

    static byte[] tgaGrey() {
        byte[] out = new byte[18 + W * H];
        out[2] = 3;
        out[12] = W;
        out[14] = H;
        out[16] = 8;
        out[17] = 0x20;
        for (int i = 0; i < W * H; i++) {
            out[18 + i] = (byte) (i * 11);
        }
        return out;
    }

    static byte[] psd16() {
        ByteBuffer b = ByteBuffer.allocate(26 + 12 + 2 + 3 * W * H * 2);
        b.put("8BPS".getBytes(StandardCharsets.US_ASCII)).putShort((short) 1).put(new byte[6]).putShort((short) 3);
        b.putInt(H).putInt(W).putShort((short) 16).putShort((short) 3).putInt(0).putInt(0).putInt(0).putShort((short) 0);
        for (int i = 0; i < 3 * W * H; i++) {
            b.putShort((short) (i * 2711));
        }
        return b.array();
    }

    /** A flat RGBE file: mantissas and exponents that give values below and above 1. */
    static byte[] hdr() {
        byte[] rgbe = new byte[W * H * 4];
        for (int i = 0; i < W * H; i++) {
            rgbe[4 * i] = (byte) (60 + i * 7);
            rgbe[4 * i + 1] = (byte) (200 - i * 5);
            rgbe[4 * i + 2] = (byte) (128 + i);
            rgbe[4 * i + 3] = (byte) (126 + i % 4);
        }
        return ImageFixtures.hdr(W, H, rgbe);
    }

    /** A Softimage PIC: one uncompressed packet of RGB(A) per pixel, stb's channel order. */
    static byte[] pic(boolean alpha) {
        int channels = alpha ? 4 : 3;
        ByteBuffer b = ByteBuffer.allocate(92 + 12 + (alpha ? 8 : 4) + W * H * channels);
        b.put(ImageFixtures.bytes(0x53, 0x80, 0xf6, 0x34)).position(88);
        b.put("PICT".getBytes(StandardCharsets.US_ASCII)).putShort((short) W).putShort((short) H);
        b.putFloat(1.0f).putShort((short) 3).putShort((short) 0);
        if (alpha) {
            b.put(ImageFixtures.bytes(1, 8, 0, 0xe0, 0, 8, 0, 0x10)); // RGB packet chained to an alpha packet
        } else {
            b.put(ImageFixtures.bytes(0, 8, 0, 0xe0));
        }
        for (int i = 0; i < W * H; i++) {
            b.put((byte) (i * 9)).put((byte) (255 - i * 3)).put((byte) (i * 5 + 1));
            if (alpha) {
                b.put((byte) (i * 10));
            }
        }
        return b.array();
    }

    // ---- Reading --------------------------------------------------------------------------------

    static String describe(BufferedImage image) {
        switch (image.getType()) {
            case BufferedImage.TYPE_3BYTE_BGR:
                return "3BYTE_BGR";
            case BufferedImage.TYPE_4BYTE_ABGR:
                return "4BYTE_ABGR";
            case BufferedImage.TYPE_BYTE_GRAY:
                return "BYTE_GRAY";
            case BufferedImage.TYPE_USHORT_GRAY:
                return "USHORT_GRAY";
            case BufferedImage.TYPE_INT_RGB:
                return "INT_RGB";
            default:
                int data = image.getRaster().getDataBuffer().getDataType();
                return (data == DataBuffer.TYPE_FLOAT ? "FLOAT" : data == DataBuffer.TYPE_USHORT ? "USHORT" : "type "
                        + data) + " x " + image.getRaster().getNumBands();
        }
    }

    static double[] samples(BufferedImage image) {
        Raster r = image.getRaster();
        return r.getPixels(0, 0, r.getWidth(), r.getHeight(), (double[]) null);
    }

    static void expectSameImage(BufferedImage expected, BufferedImage actual, String what) {
        expect(actual != null, what + ": no image");
        expectEquals(describe(expected), describe(actual), what + ": image type");
        expectEquals(expected.getWidth() + " x " + expected.getHeight(), actual.getWidth() + " x " + actual.getHeight(),
                what + ": size");
        expectEquals(expected.getColorModel().getColorSpace(), actual.getColorModel().getColorSpace(),
                what + ": colour space");
        expect(Arrays.equals(samples(expected), samples(actual)), what + ": samples differ");
    }

    static BufferedImage apiDecode(byte[] bytes) {
        return apiDecode(bytes, null, ImageDecoder.FILE_CHANNELS);
    }

    /** The safe API's decode at the type its probe suggests, or the type given. */
    static BufferedImage apiDecode(byte[] bytes, PixelType given, int channels) {
        ImageInfo info = ImageDecoder.standard().probe(bytes);
        PixelType type = given != null ? given
                : info.isHdr() ? PixelType.FLOAT : info.is16Bit() ? PixelType.UINT16 : PixelType.UINT8;
        try (Image image = ImageDecoder.standard().decode(bytes, type, channels)) {
            return image.toBufferedImage();
        }
    }

    /** ImageIO.read from an input stream, a file and a URL gives the safe API's decode. */
    static void readEqualsApiDecode(Fixture f, Path work) throws IOException {
        BufferedImage expected = apiDecode(f.bytes(), f.apiType(), f.apiChannels());
        expectEquals(f.type(), describe(expected), "the API's own decode");
        expectSameImage(expected, ImageIO.read(new ByteArrayInputStream(f.bytes())), "from a stream");
        // the file name says nothing: the bytes decide
        Path file = work.resolve(f.name() + ".bin");
        Files.write(file, f.bytes());
        expectSameImage(expected, ImageIO.read(file.toFile()), "from a file");
        expectSameImage(expected, ImageIO.read(file.toUri().toURL()), "from a URL");
    }

    static void recognisedByBytes(List<Fixture> fixtures) throws IOException {
        for (Fixture f : fixtures) {
            try (ImageInputStream in = ImageIO.createImageInputStream(new ByteArrayInputStream(f.bytes()))) {
                Iterator<ImageReader> readers = ImageIO.getImageReaders(in);
                expect(readers.hasNext(), f.name() + ": no reader");
                ImageReader reader = readers.next();
                expect(reader instanceof StbImageReader, f.name() + ": first reader " + reader);
                expectEquals(f.format(), reader.getFormatName(), f.name() + ": format name");
                expectEquals(0L, in.getStreamPosition(), f.name() + ": position after canDecodeInput");
                expect(!readers.hasNext(), f.name() + ": a second reader claims it: " + (readers.hasNext() ? readers.next() : null));
            }
        }
        for (String suffix : new String[] {"tga", "psd", "hdr", "pic", "pgm", "ppm", "pnm"}) {
            expect(ImageIO.getImageReadersBySuffix(suffix).next() instanceof StbImageReader, "suffix " + suffix);
        }
        for (String mime : new String[] {"image/x-tga", "image/vnd.adobe.photoshop", "image/vnd.radiance",
                "image/x-portable-pixmap", "image/x-softimage-pic"}) {
            expect(ImageIO.getImageReadersByMIMEType(mime).next() instanceof StbImageReader, "MIME type " + mime);
        }
        expect(ImageIO.getImageWritersByFormatName("tga").next() instanceof StbImageWriter, "tga writer");
        expect(ImageIO.getImageWritersBySuffix("hdr").next() instanceof StbImageWriter, "hdr writer");
    }

    static final String[] JDK_FORMATS = {"png", "jpeg", "gif", "bmp"};

    static void jdkFormatsStayWithTheJdk() throws IOException {
        BufferedImage image = ImageFixtures.argb(3, 2, ImageFixtures.RGBA_3X2);
        BufferedImage rgb = ImageFixtures.rgb(3, 2, ImageFixtures.RGBA_3X2);
        for (String format : JDK_FORMATS) {
            ImageReader first = ImageIO.getImageReadersByFormatName(format).next();
            expect(first.getClass().getName().startsWith("com.sun.imageio.plugins."), format + ": first reader " + first);
            byte[] bytes = ImageFixtures.encode(format.equals("png") ? image : rgb, format);
            try (ImageInputStream in = ImageIO.createImageInputStream(new ByteArrayInputStream(bytes))) {
                for (Iterator<ImageReader> it = ImageIO.getImageReaders(in); it.hasNext();) {
                    ImageReader reader = it.next();
                    expect(!(reader instanceof StbImageReader), format + " file claimed by " + reader.getFormatName());
                }
            }
            expect(ImageIO.read(new ByteArrayInputStream(bytes)) != null, format + ": the JDK reads it");
        }
        List<String> forbidden = List.of("png", "jpg", "jpeg", "gif", "bmp", "wbmp", "tif", "tiff");
        for (Iterator<ImageReaderSpi> it = IIORegistry.getDefaultInstance().getServiceProviders(ImageReaderSpi.class,
                false); it.hasNext();) {
            ImageReaderSpi spi = it.next();
            if (spi instanceof StbImageReaderSpi) {
                for (String[] names : List.of(spi.getFormatNames(), spi.getFileSuffixes(), spi.getMIMETypes())) {
                    for (String name : names) {
                        for (String jdk : forbidden) {
                            expect(!name.toLowerCase().contains(jdk), spi + " lists " + name);
                        }
                    }
                }
            }
        }
        int stbWriters = 0;
        for (Iterator<ImageWriterSpi> it = IIORegistry.getDefaultInstance().getServiceProviders(ImageWriterSpi.class,
                false); it.hasNext();) {
            if (it.next() instanceof StbImageWriterSpi) {
                stbWriters++;
            }
        }
        expectEquals(2, stbWriters, "writer providers registered");
    }

    /** Bytes of other formats, and TGA-like headers that make no sense, are left alone. */
    static void otherInputsAreNotClaimed() throws IOException {
        byte[] tga = ImageFixtures.tga24(W, H, rgb());
        Map<String, byte[]> inputs = new LinkedHashMap<>();
        inputs.put("Windows cursor", ImageFixtures.bytes(0, 0, 2, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0x30, 1, 0, 0, 22, 0, 0, 0));
        inputs.put("WBMP", ImageFixtures.bytes(0, 0, 8, 2, 0xff, 0x00));
        inputs.put("text", "hello, world, this is not an image at all\n".getBytes(StandardCharsets.US_ASCII));
        inputs.put("zeros", new byte[64]);
        inputs.put("PBM (P4)", latin1("P4\n8 1\n\u00aa"));
        inputs.put("ASCII PPM (P3)", latin1("P3\n1 1\n255\n1 2 3\n"));
        inputs.put("PSD version 2", TestSupport.concat(ImageFixtures.bytes('8', 'B', 'P', 'S', 0, 2), new byte[40]));
        inputs.put("TGA depth 7", patched(tga, 16, 7));
        inputs.put("TGA image type 4", patched(tga, 2, 4));
        inputs.put("TGA colour map type 2", patched(tga, 1, 2));
        inputs.put("TGA width 0", patched(patched(tga, 12, 0), 13, 0));
        inputs.put("TGA interleaved", patched(tga, 17, 0x60));
        inputs.put("TGA colour map fields without a map", patched(tga, 5, 4));
        for (Map.Entry<String, byte[]> input : inputs.entrySet()) {
            try (ImageInputStream in = ImageIO.createImageInputStream(new ByteArrayInputStream(input.getValue()))) {
                for (Iterator<ImageReader> it = ImageIO.getImageReaders(in); it.hasNext();) {
                    ImageReader reader = it.next();
                    expect(!(reader instanceof StbImageReader), input.getKey() + " claimed by " + reader.getFormatName());
                }
            }
        }
    }

    static byte[] latin1(String text) {
        return text.getBytes(StandardCharsets.ISO_8859_1);
    }

    static byte[] patched(byte[] bytes, int at, int value) {
        byte[] copy = bytes.clone();
        copy[at] = (byte) value;
        return copy;
    }

    /** Only a header: the size comes from it, the pixels would be missing. */
    static void sizeWithoutDecoding() throws IOException {
        byte[] tga = Arrays.copyOf(ImageFixtures.tga24(300, 200, new byte[0]), 18);
        byte[] psd = Arrays.copyOf(ImageFixtures.psdRgb(300, 200, new byte[300 * 200 * 3]), 40);
        for (byte[] header : List.of(tga, psd)) {
            try (ImageInputStream in = ImageIO.createImageInputStream(new ByteArrayInputStream(header))) {
                ImageReader reader = ImageIO.getImageReaders(in).next();
                reader.setInput(in);
                expectEquals(300, reader.getWidth(0), reader.getFormatName() + " width");
                expectEquals(200, reader.getHeight(0), reader.getFormatName() + " height");
                expectEquals(1, reader.getNumImages(true), "images");
                expectEquals(BufferedImage.TYPE_3BYTE_BGR, reader.getImageTypes(0).next().getBufferedImageType(),
                        "image type");
                expectThrows(IndexOutOfBoundsException.class, () -> reader.getWidth(1), "image 1");
                IIOException e = expectThrows(IIOException.class, () -> reader.read(0), "reading the missing pixels");
                expect(e.getMessage().contains("truncated"), e.getMessage());
            }
        }
    }

    static void pixelLimit(List<Fixture> fixtures) throws IOException {
        byte[] bomb = Arrays.copyOf(ImageFixtures.tga24(30000, 8000, new byte[0]), 18);
        IIOException e = expectThrows(IIOException.class, () -> ImageIO.read(new ByteArrayInputStream(bomb)),
                "a 21-byte TGA header asking for 240 million pixels");
        expect(e.getMessage().contains("30000 x 8000") && e.getMessage().contains("limit of "
                + ImageDecoder.DEFAULT_MAX_PIXELS), e.getMessage());
        byte[] ppm = fixtures.stream().filter(f -> f.name().equals("ppm8")).findFirst().orElseThrow().bytes();
        for (long limit : new long[] {W * H - 1, W * H}) {
            try (ImageInputStream in = ImageIO.createImageInputStream(new ByteArrayInputStream(ppm))) {
                ImageReader reader = ImageIO.getImageReaders(in).next();
                reader.setInput(in);
                StbImageReadParam param = (StbImageReadParam) reader.getDefaultReadParam();
                param.setMaxPixels(limit);
                if (limit < W * H) {
                    IIOException refused = expectThrows(IIOException.class, () -> reader.read(0, param), "limit " + limit);
                    expect(refused.getMessage().contains("limit of " + limit), refused.getMessage());
                } else {
                    expectEquals(W, reader.read(0, param).getWidth(), "read within the limit");
                }
            }
        }
        expectThrows(IllegalArgumentException.class, () -> new StbImageReadParam().setMaxPixels(0), "limit 0");
    }

    /** Tone mapping with the defaults is stb's own 8-bit decode; another exposure changes it. */
    static void toneMapping(List<Fixture> fixtures) throws IOException {
        byte[] hdr = fixtures.stream().filter(f -> f.name().equals("hdr")).findFirst().orElseThrow().bytes();
        BufferedImage stb;
        try (Image image = ImageDecoder.standard().decode(hdr, PixelType.UINT8, 3)) {
            stb = image.toBufferedImage();
        }
        BufferedImage mapped = readWith(hdr, p -> p.setToneMapping(true));
        expectSameImage(stb, mapped, "tone-mapped HDR against stb's 8-bit decode");
        BufferedImage brighter = readWith(hdr, p -> {
            p.setToneMapping(true);
            p.setExposure(2f);
        });
        expect(!Arrays.equals(samples(stb), samples(brighter)), "exposure 2 changes nothing");
        expectEquals("FLOAT x 3", describe(readWith(hdr, p -> {})), "HDR without tone mapping");
        expectThrows(IllegalArgumentException.class, () -> new StbImageReadParam().setGamma(0f), "gamma 0");
        expectThrows(IllegalArgumentException.class, () -> new StbImageReadParam().setExposure(Float.NaN), "exposure NaN");
    }

    interface ParamSetter {
        void set(StbImageReadParam param);
    }

    static BufferedImage readWith(byte[] bytes, ParamSetter setter) throws IOException {
        try (ImageInputStream in = ImageIO.createImageInputStream(new ByteArrayInputStream(bytes))) {
            ImageReader reader = ImageIO.getImageReaders(in).next();
            reader.setInput(in);
            StbImageReadParam param = (StbImageReadParam) reader.getDefaultReadParam();
            setter.set(param);
            return reader.read(0, param);
        }
    }

    /** Source region, subsampling, destination offset and type, as the JDK's readers honour them. */
    static void readParameters(List<Fixture> fixtures) throws IOException {
        for (Fixture f : fixtures) {
            BufferedImage full = ImageIO.read(new ByteArrayInputStream(f.bytes()));
            BufferedImage part = readWith(f.bytes(), p -> {
                p.setSourceRegion(new Rectangle(1, 1, 5, 3));
                p.setSourceSubsampling(2, 2, 0, 0);
            });
            expectEquals("3 x 2", part.getWidth() + " x " + part.getHeight(), f.name() + ": subsampled size");
            expectEquals(describe(full), describe(part), f.name() + ": subsampled type");
            for (int y = 0; y < 2; y++) {
                for (int x = 0; x < 3; x++) {
                    double[] want = full.getRaster().getPixel(1 + 2 * x, 1 + 2 * y, (double[]) null);
                    double[] got = part.getRaster().getPixel(x, y, (double[]) null);
                    expect(Arrays.equals(want, got), f.name() + ": pixel " + x + "," + y);
                }
            }
        }
        byte[] ppm = fixtures.stream().filter(f -> f.name().equals("ppm8")).findFirst().orElseThrow().bytes();
        BufferedImage full = ImageIO.read(new ByteArrayInputStream(ppm));
        BufferedImage ints = readWith(ppm, p -> p.setDestinationType(
                ImageTypeSpecifier.createFromBufferedImageType(BufferedImage.TYPE_INT_RGB)));
        expectEquals(BufferedImage.TYPE_INT_RGB, ints.getType(), "destination type");
        BufferedImage target = new BufferedImage(W + 2, H + 1, BufferedImage.TYPE_3BYTE_BGR);
        readWith(ppm, p -> {
            p.setDestination(target);
            p.setDestinationOffset(new java.awt.Point(2, 1));
        });
        for (int y = 0; y < H; y++) {
            for (int x = 0; x < W; x++) {
                expectEquals(full.getRGB(x, y), ints.getRGB(x, y), "INT_RGB pixel " + x + "," + y);
                expectEquals(full.getRGB(x, y), target.getRGB(x + 2, y + 1), "offset pixel " + x + "," + y);
            }
        }
        expectEquals(0, target.getRGB(0, 0) & 0xffffff, "pixel outside the offset destination");
    }

    // ---- Writing --------------------------------------------------------------------------------

    static final Map<Integer, String> WRITTEN_TYPES = new LinkedHashMap<>();

    static {
        WRITTEN_TYPES.put(BufferedImage.TYPE_INT_RGB, "INT_RGB");
        WRITTEN_TYPES.put(BufferedImage.TYPE_INT_ARGB, "INT_ARGB");
        WRITTEN_TYPES.put(BufferedImage.TYPE_3BYTE_BGR, "3BYTE_BGR");
        WRITTEN_TYPES.put(BufferedImage.TYPE_4BYTE_ABGR, "4BYTE_ABGR");
        WRITTEN_TYPES.put(BufferedImage.TYPE_BYTE_GRAY, "BYTE_GRAY");
        WRITTEN_TYPES.put(BufferedImage.TYPE_INT_BGR, "INT_BGR");
        WRITTEN_TYPES.put(BufferedImage.TYPE_INT_ARGB_PRE, "INT_ARGB_PRE");
        WRITTEN_TYPES.put(BufferedImage.TYPE_BYTE_INDEXED, "BYTE_INDEXED");
        WRITTEN_TYPES.put(BufferedImage.TYPE_USHORT_565_RGB, "USHORT_565_RGB");
        WRITTEN_TYPES.put(BufferedImage.TYPE_USHORT_GRAY, "USHORT_GRAY");
    }

    /** A picture with runs (for RLE) and varied pixels, alpha included where the type has it. */
    static BufferedImage picture(int type, int width, int height) {
        BufferedImage image = new BufferedImage(width, height, type);
        Random random = new Random(type);
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                int argb = x < width / 3 ? 0x80336699 : random.nextInt();
                image.setRGB(x, y, argb);
            }
        }
        if (type == BufferedImage.TYPE_USHORT_GRAY) {
            for (int i = 0; i < width * height; i++) {
                image.getRaster().setSample(i % width, i / width, 0, i % width < width / 3 ? 30000 : i * 1021 % 65536);
            }
        }
        return image;
    }

    static void tgaRoundTrip(int type, boolean rle, Path work) throws IOException {
        BufferedImage image = picture(type, 37, 19);
        File file = work.resolve("written-" + type + (rle ? "-rle" : "-plain") + ".tga").toFile();
        if (rle) {
            expect(ImageIO.write(image, "tga", file), "ImageIO.write found no tga writer");
        } else {
            ImageWriter writer = ImageIO.getImageWritersByFormatName("tga").next();
            ImageWriteParam param = writer.getDefaultWriteParam();
            param.setCompressionMode(ImageWriteParam.MODE_EXPLICIT);
            param.setCompressionType(StbImageWriter.UNCOMPRESSED);
            file.delete();
            try (ImageOutputStream out = ImageIO.createImageOutputStream(file)) {
                writer.setOutput(out);
                writer.write(null, new IIOImage(image, null, null), param);
            }
            writer.dispose();
        }
        byte[] bytes = Files.readAllBytes(file.toPath());
        boolean grey = type == BufferedImage.TYPE_BYTE_GRAY || type == BufferedImage.TYPE_USHORT_GRAY;
        int channels = grey ? 1 : image.getColorModel().hasAlpha() ? 4 : 3;
        expectEquals((grey ? 3 : 2) + (rle ? 8 : 0), bytes[2] & 0xff, "TGA image type");
        expectEquals(channels * 8, bytes[16] & 0xff, "TGA depth");
        if (rle) {
            expect(bytes.length < 18 + 37 * 19 * channels, "RLE file of " + bytes.length + " bytes is not smaller");
        } else {
            expect(bytes.length >= 18 + 37 * 19 * channels, "plain file of " + bytes.length + " bytes is too small");
        }
        BufferedImage back = ImageIO.read(file);
        expectEquals(grey ? "BYTE_GRAY" : channels == 4 ? "4BYTE_ABGR" : "3BYTE_BGR", describe(back), "type read back");
        expectSameImage(apiDecode(bytes), back, "read back against the API's decode");
        for (int y = 0; y < 19; y++) {
            for (int x = 0; x < 37; x++) {
                if (type == BufferedImage.TYPE_USHORT_GRAY) {
                    int v = image.getRaster().getSample(x, y, 0);
                    expectEquals((int) (v * 255.0 / 65535 + 0.5), back.getRaster().getSample(x, y, 0),
                            "grey sample at " + x + "," + y);
                } else if (grey) {
                    expectEquals(image.getRaster().getSample(x, y, 0), back.getRaster().getSample(x, y, 0),
                            "grey sample at " + x + "," + y);
                } else {
                    expectEquals(Integer.toHexString(image.getRGB(x, y)), Integer.toHexString(back.getRGB(x, y)),
                            "pixel at " + x + "," + y);
                }
            }
        }
    }

    static void tgaWriteParameters() throws IOException {
        ImageWriter writer = ImageIO.getImageWritersByFormatName("tga").next();
        ImageWriteParam param = writer.getDefaultWriteParam();
        expect(param.canWriteCompressed(), "TGA parameters offer compression");
        expectEquals(List.of(StbImageWriter.RLE, StbImageWriter.UNCOMPRESSED), List.of(param.getCompressionTypes()),
                "compression types");
        BufferedImage image = picture(BufferedImage.TYPE_INT_RGB, 9, 7);
        param.setSourceRegion(new Rectangle(2, 1, 6, 5));
        param.setSourceSubsampling(2, 2, 1, 0);
        param.setCompressionMode(ImageWriteParam.MODE_DISABLED);
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        try (ImageOutputStream out = ImageIO.createImageOutputStream(bytes)) {
            writer.setOutput(out);
            writer.write(null, new IIOImage(image, null, null), param);
        }
        byte[] file = bytes.toByteArray();
        expectEquals(2, file[2] & 0xff, "compression disabled: plain TGA");
        BufferedImage back = ImageIO.read(new ByteArrayInputStream(file));
        expectEquals("3 x 3", back.getWidth() + " x " + back.getHeight(), "size of region 6 x 5 from offset 1, 0 in steps of 2");
        for (int y = 0; y < 3; y++) {
            for (int x = 0; x < 3; x++) {
                expectEquals(image.getRGB(3 + 2 * x, 1 + 2 * y), back.getRGB(x, y), "pixel " + x + "," + y);
            }
        }
        BufferedImage wide = new BufferedImage(65536, 1, BufferedImage.TYPE_BYTE_GRAY);
        IIOException e = expectThrows(IIOException.class, () -> ImageIO.write(wide, "tga", new ByteArrayOutputStream()),
                "65536 pixels wide");
        expect(e.getMessage().contains("65535"), e.getMessage());
    }

    /** RGBE keeps 8 bits of mantissa under an exponent shared by the three values of a pixel. */
    static void expectWithinRgbe(float[] expected, float[] actual, String what) {
        expectEquals(expected.length, actual.length, what + ": values");
        for (int i = 0; i < expected.length; i += 3) {
            float max = Math.max(expected[i], Math.max(expected[i + 1], expected[i + 2]));
            for (int c = 0; c < 3; c++) {
                expect(Math.abs(expected[i + c] - actual[i + c]) <= max / 128 + 1e-6f, what + ": value " + (i + c)
                        + " written " + expected[i + c] + ", read " + actual[i + c]);
            }
        }
    }

    static float[] floats(BufferedImage image) {
        Raster r = image.getRaster();
        return r.getPixels(0, 0, r.getWidth(), r.getHeight(), (float[]) null);
    }

    static void hdrRoundTripOfFloats(List<Fixture> fixtures, Path work) throws IOException {
        byte[] hdr = fixtures.stream().filter(f -> f.name().equals("hdr")).findFirst().orElseThrow().bytes();
        BufferedImage linear = ImageIO.read(new ByteArrayInputStream(hdr));
        // values of many magnitudes, wide enough for stb's run-length encoded scanlines
        BufferedImage wide = new BufferedImage(linear.getColorModel(),
                linear.getRaster().createCompatibleWritableRaster(40, 3), false, null);
        for (int i = 0; i < 40 * 3 * 3; i++) {
            wide.getRaster().getDataBuffer().setElemFloat(i, (float) Math.pow(1.37, i % 50 - 25) * (1 + i % 3));
        }
        for (BufferedImage image : List.of(linear, wide)) {
            File file = work.resolve("written-" + image.getWidth() + ".hdr").toFile();
            expect(ImageIO.write(image, "hdr", file), "ImageIO.write found no hdr writer");
            BufferedImage back = ImageIO.read(file);
            expectEquals("FLOAT x 3", describe(back), "type read back");
            expectWithinRgbe(floats(image), floats(back), image.getWidth() + " pixels wide");
        }
    }

    static void hdrRoundTripOfBytes() throws IOException {
        BufferedImage image = picture(BufferedImage.TYPE_INT_RGB, 16, 5);
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        expect(ImageIO.write(image, "hdr", bytes), "no hdr writer");
        BufferedImage back = ImageIO.read(new ByteArrayInputStream(bytes.toByteArray()));
        float[] expected = new float[16 * 5 * 3];
        for (int i = 0; i < 16 * 5; i++) {
            int rgb = image.getRGB(i % 16, i / 16);
            for (int c = 0; c < 3; c++) {
                expected[3 * i + c] = (float) Math.pow(((rgb >> (16 - 8 * c)) & 0xff) / 255f, 2.2f);
            }
        }
        expectWithinRgbe(expected, floats(back), "8-bit RGB made linear");
    }

    // ---- Damaged files -----------------------------------------------------------------------------

    /** Every fixture cut short inside its pixels gives an IIOException that names the format. */
    static void truncated(List<Fixture> fixtures) {
        for (Fixture f : fixtures) {
            for (int keep : new int[] {f.bytes().length - 1, f.bytes().length - 10}) {
                byte[] cut = Arrays.copyOf(f.bytes(), keep);
                IIOException e = expectThrows(IIOException.class, () -> ImageIO.read(new ByteArrayInputStream(cut)),
                        f.name() + " cut to " + keep + " bytes");
                expect(e.getMessage().contains(f.format().toUpperCase()), f.name() + ": " + e.getMessage());
            }
        }
    }

    /**
     * Bytes changed at random, read by the fixture's own reader: an image or an IOException with
     * a message, nothing else (and no crash).
     */
    static void damaged(List<Fixture> fixtures) throws IOException {
        Random random = new Random(16);
        int failures = 0, images = 0;
        for (int i = 0; i < 1500; i++) {
            Fixture f = fixtures.get(i % fixtures.size());
            byte[] bytes = f.bytes().clone();
            int changes = 1 + random.nextInt(4);
            for (int c = 0; c < changes; c++) {
                int at = random.nextBoolean() ? random.nextInt(Math.min(bytes.length, 120)) : random.nextInt(bytes.length);
                bytes[at] = (byte) random.nextInt(256);
            }
            if (random.nextInt(4) == 0) {
                bytes = Arrays.copyOf(bytes, random.nextInt(bytes.length));
            }
            ImageReader reader = ImageIO.getImageReadersByFormatName(f.format()).next();
            ImageReadParam param = reader.getDefaultReadParam();
            if (param instanceof StbImageReadParam limits) {
                // a damaged size makes stb decode that many pixels before the data's end shows
                // (seconds natively at the default limit, far longer emulated): keep each read small
                limits.setMaxPixels(1 << 16);
            }
            try (ImageInputStream in = ImageIO.createImageInputStream(new ByteArrayInputStream(bytes))) {
                reader.setInput(in);
                reader.read(0, param);
                images++;
            } catch (IOException e) {
                expect(e.getMessage() != null && !e.getMessage().isEmpty(), "an IOException without a message: " + e);
                failures++;
            } finally {
                reader.dispose();
            }
        }
        expect(failures > 0 && images > 0, "damage gave " + failures + " failures and " + images + " images");
    }
}

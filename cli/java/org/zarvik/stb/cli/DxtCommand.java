package org.zarvik.stb.cli;

import java.awt.Color;
import java.awt.GradientPaint;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Set;
import javax.imageio.ImageIO;
import org.zarvik.stb.api.image.Image;
import org.zarvik.stb.api.image.PixelType;
import org.zarvik.stb.api.texture.Dxt;
import org.zarvik.stb.api.texture.DxtFormat;
import org.zarvik.stb.api.texture.DxtMode;

/**
 * {@code dxt IN OUT.dds}: compresses an image block by block to BC1 (BC3 with {@code --alpha},
 * BC4 from the red channel with {@code --bc4}, BC5 from red and green with {@code --bc5}) and
 * writes it as a DDS file with a single level.
 */
final class DxtCommand implements Command {
    enum Format {
        BC1("DXT1", DxtFormat.BC1), BC3("DXT5", DxtFormat.BC3), BC4("ATI1", DxtFormat.BC4), BC5("ATI2", DxtFormat.BC5);

        final String fourCC;
        final DxtFormat blocks;
        final int blockBytes;

        Format(String fourCC, DxtFormat blocks) {
            this.fourCC = fourCC;
            this.blocks = blocks;
            this.blockBytes = blocks.blockBytes();
        }
    }

    /** A compressed image: the blocks in row order, and the size of the source image. */
    record Compressed(Format format, int width, int height, byte[] blocks) {}

    static final Usage USAGE = new Usage("dxt", "IN OUT.dds [--alpha|--bc4|--bc5] [--hq]",
            "compresses an image to BC1 (BC3 with alpha, BC4 from red, BC5 from red and green) in a DDS file;"
                    + " --hq refines twice");

    @Override
    public List<Usage> usages() {
        return List.of(USAGE);
    }

    @Override
    public int run(String[] args) throws UsageError, Failure {
        Arguments parsed = Arguments.parse(USAGE, args, Set.of("--alpha", "--bc4", "--bc5", "--hq"), Set.of());
        List<String> files = parsed.positional(2, "IN OUT.dds");
        Format format = Format.BC1;
        for (String flag : parsed.flags()) {
            Format chosen = switch (flag) {
                case "--alpha" -> Format.BC3;
                case "--bc4" -> Format.BC4;
                case "--bc5" -> Format.BC5;
                default -> null;
            };
            if (chosen != null && format != Format.BC1 && chosen != format) {
                throw new UsageError(USAGE, "choose one of --alpha, --bc4 and --bc5");
            }
            format = chosen == null ? format : chosen;
        }
        DxtMode mode = parsed.flag("--hq") ? DxtMode.HIGH_QUALITY : DxtMode.NORMAL;
        Path out = OutputFile.checked(USAGE, files.get(1), List.of("dds"));
        Compressed compressed = compressFile(files.get(0), format, mode);
        try {
            Files.write(out, dds(compressed));
        } catch (IOException e) {
            throw new Failure(out + ": cannot write: " + InputFile.reason(e));
        }
        System.out.println(out + ": " + compressed.width() + " x " + compressed.height() + " " + format + ", "
                + compressed.blocks().length / format.blockBytes + " blocks, " + (128 + compressed.blocks().length)
                + " bytes");
        return 0;
    }

    /** Loads IN as RGBA and compresses it. */
    static Compressed compressFile(String file, Format format, DxtMode mode) throws Failure {
        try (Image image = InputFile.image(file, PixelType.UINT8, 4)) {
            byte[] rgba = new byte[(int) image.byteSize()];
            image.pixels().get(rgba);
            return compress(rgba, image.width(), image.height(), format, mode);
        }
    }

    /**
     * Compresses RGBA pixels: BC4 from the red channel, BC5 from red and green. Images whose sides
     * are not multiples of 4 are padded by repeating the last column and row into the partial blocks.
     */
    static Compressed compress(byte[] rgba, int width, int height, Format format, DxtMode mode) {
        int texel = format.blocks.bytesPerTexel();
        byte[] source = rgba;
        if (texel < 4) {
            source = new byte[width * height * texel];
            for (int i = 0; i < width * height; i++) {
                System.arraycopy(rgba, 4 * i, source, texel * i, texel);
            }
        }
        return new Compressed(format, width, height, Dxt.compressImage(format.blocks, source, width, height, mode));
    }

    /** A DDS file: the magic, a 124-byte header with a FourCC pixel format, then the blocks. */
    static byte[] dds(Compressed c) {
        ByteBuffer header = ByteBuffer.allocate(128).order(ByteOrder.LITTLE_ENDIAN);
        header.put("DDS ".getBytes(java.nio.charset.StandardCharsets.US_ASCII));
        header.putInt(124);                                   // header size
        header.putInt(0x1 | 0x2 | 0x4 | 0x1000 | 0x80000);    // caps, height, width, pixel format, linear size
        header.putInt(c.height());
        header.putInt(c.width());
        header.putInt(c.blocks().length);                     // bytes of the (only) level
        header.putInt(0);                                     // depth
        header.putInt(1);                                     // levels
        header.position(header.position() + 11 * 4);          // reserved
        header.putInt(32);                                    // pixel format size
        header.putInt(0x4);                                   // FourCC
        header.put(c.format().fourCC.getBytes(java.nio.charset.StandardCharsets.US_ASCII));
        header.position(header.position() + 5 * 4);           // bit count and masks
        header.putInt(0x1000);                                // texture
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        out.writeBytes(header.array());
        out.writeBytes(c.blocks());
        return out.toByteArray();
    }

    // ---- preview: decoding the blocks again (BC1/BC3 colour, BC4/BC5 channels) -----

    private static int u16(byte[] b, int at) {
        return (b[at] & 0xff) | (b[at + 1] & 0xff) << 8;
    }

    private static int[] colourPalette(byte[] b, int at, boolean fourColour) {
        int c0 = u16(b, at), c1 = u16(b, at + 2);
        int[] p = new int[4];
        int[][] e = new int[2][];
        int[] raw = {c0, c1};
        for (int k = 0; k < 2; k++) {
            int r = raw[k] >> 11 & 31, g = raw[k] >> 5 & 63, bl = raw[k] & 31;
            e[k] = new int[] {r << 3 | r >> 2, g << 2 | g >> 4, bl << 3 | bl >> 2};
        }
        int[][] q = new int[4][3];
        for (int ch = 0; ch < 3; ch++) {
            q[0][ch] = e[0][ch];
            q[1][ch] = e[1][ch];
            if (fourColour || c0 > c1) {
                q[2][ch] = (2 * e[0][ch] + e[1][ch]) / 3;
                q[3][ch] = (e[0][ch] + 2 * e[1][ch]) / 3;
            } else {
                q[2][ch] = (e[0][ch] + e[1][ch]) / 2;
                q[3][ch] = 0;
            }
        }
        for (int k = 0; k < 4; k++) {
            p[k] = q[k][0] << 16 | q[k][1] << 8 | q[k][2];
        }
        return p;
    }

    private static int[] channelValues(byte[] b, int at) {
        int e0 = b[at] & 0xff, e1 = b[at + 1] & 0xff;
        long bits = 0;
        for (int i = 0; i < 6; i++) {
            bits |= (long) (b[at + 2 + i] & 0xff) << 8 * i;
        }
        int[] palette = new int[8];
        palette[0] = e0;
        palette[1] = e1;
        for (int k = 2; k < 8; k++) {
            palette[k] = e0 > e1 ? ((8 - k) * e0 + (k - 1) * e1 + 3) / 7
                    : k < 6 ? ((6 - k) * e0 + (k - 1) * e1 + 2) / 5 : k == 6 ? 0 : 255;
        }
        int[] values = new int[16];
        for (int i = 0; i < 16; i++) {
            values[i] = palette[(int) (bits >> 3 * i & 7)];
        }
        return values;
    }

    /** The compressed image decoded again, as an ARGB image. */
    static BufferedImage decode(Compressed c) {
        BufferedImage image = new BufferedImage(c.width(), c.height(), BufferedImage.TYPE_INT_ARGB);
        int bw = (c.width() + 3) / 4, bh = (c.height() + 3) / 4;
        byte[] b = c.blocks();
        for (int by = 0; by < bh; by++) {
            for (int bx = 0; bx < bw; bx++) {
                int at = (by * bw + bx) * c.format().blockBytes;
                int[] argb = new int[16];
                switch (c.format()) {
                    case BC1, BC3 -> {
                        int colourAt = c.format() == Format.BC3 ? at + 8 : at;
                        int[] palette = colourPalette(b, colourAt, c.format() == Format.BC3);
                        int[] alpha = c.format() == Format.BC3 ? channelValues(b, at) : null;
                        long bits = u16(b, colourAt + 4) | (long) u16(b, colourAt + 6) << 16;
                        boolean threeColour = c.format() == Format.BC1 && u16(b, colourAt) <= u16(b, colourAt + 2);
                        for (int i = 0; i < 16; i++) {
                            int index = (int) (bits >> 2 * i & 3);
                            int a = alpha != null ? alpha[i] : threeColour && index == 3 ? 0 : 255;
                            argb[i] = a << 24 | palette[index];
                        }
                    }
                    case BC4 -> {
                        int[] r = channelValues(b, at);
                        for (int i = 0; i < 16; i++) {
                            argb[i] = 0xff000000 | r[i] << 16 | r[i] << 8 | r[i];
                        }
                    }
                    case BC5 -> {
                        int[] r = channelValues(b, at), g = channelValues(b, at + 8);
                        for (int i = 0; i < 16; i++) {
                            argb[i] = 0xff000000 | r[i] << 16 | g[i] << 8;
                        }
                    }
                }
                for (int i = 0; i < 16; i++) {
                    int x = 4 * bx + i % 4, y = 4 * by + i / 4;
                    if (x < c.width() && y < c.height()) {
                        image.setRGB(x, y, argb[i]);
                    }
                }
            }
        }
        return image;
    }

    @Override
    public void demo(Path out) throws Exception {
        // A sample with gradients, hard edges and soft alpha; 130 x 66 leaves partial blocks.
        BufferedImage sample = new BufferedImage(130, 66, BufferedImage.TYPE_INT_ARGB);
        Graphics2D g = sample.createGraphics();
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
        g.setPaint(new GradientPaint(0, 0, new Color(20, 60, 200), 130, 66, new Color(250, 200, 40)));
        g.fillRect(0, 0, 130, 66);
        g.setColor(new Color(200, 30, 30, 160));
        g.fillOval(10, 8, 50, 50);
        g.setColor(new Color(30, 160, 60));
        g.fillRect(75, 12, 40, 20);
        g.setColor(Color.WHITE);
        g.drawString("BC", 85, 55);
        g.dispose();
        Path png = out.resolve("dxt-sample.png");
        ImageIO.write(sample, "png", png.toFile());
        for (Format format : Format.values()) {
            String flag = switch (format) {
                case BC1 -> null;
                case BC3 -> "--alpha";
                case BC4 -> "--bc4";
                case BC5 -> "--bc5";
            };
            Path dds = out.resolve("dxt-" + format.name().toLowerCase() + ".dds");
            String[] args = flag == null ? new String[] {png.toString(), dds.toString()}
                    : new String[] {png.toString(), dds.toString(), flag};
            if (run(args) != 0) {
                throw new IllegalStateException("dxt failed on its own sample");
            }
            Compressed again = compressFile(png.toString(), format, DxtMode.NORMAL);
            Path preview = out.resolve("dxt-" + format.name().toLowerCase() + "-decoded.png");
            ImageIO.write(decode(again), "png", preview.toFile());
            System.out.println(preview + ": the blocks decoded again");
        }
    }
}

package org.zarvik.stb.cli;

import java.awt.image.BufferedImage;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Path;
import javax.imageio.ImageIO;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBEasyFont;

/**
 * {@code text --easy "TEXT" OUT.png}: draws the quads of stb_easy_font's segment font into an
 * image, each font unit {@code --scale} pixels wide, with optional extra {@code --spacing}.
 */
final class EasyTextCommand implements Command {
    @Override
    public String name() {
        return "text";
    }

    @Override
    public String usage() {
        return "--easy \"TEXT\" OUT.png [--scale N] [--spacing S]   draw text with the built-in segment font";
    }

    @Override
    public int run(String[] args) throws Exception {
        int scale = 4;
        float spacing = 0;
        boolean easy = false;
        java.util.List<String> positional = new java.util.ArrayList<>();
        try {
            for (int i = 0; i < args.length; i++) {
                switch (args[i]) {
                    case "--easy" -> easy = true;
                    case "--scale" -> scale = Integer.parseInt(args[++i]);
                    case "--spacing" -> spacing = Float.parseFloat(args[++i]);
                    default -> positional.add(args[i]);
                }
            }
            if (!easy || positional.size() != 2 || scale < 1) {
                throw new IllegalArgumentException();
            }
        } catch (IllegalArgumentException | ArrayIndexOutOfBoundsException e) {
            System.err.println("usage: text " + usage());
            return 2;
        }
        String text = positional.get(0).replace("\\n", "\n");
        for (char c : text.toCharArray()) {
            if (c != '\n' && (c < 32 || c > 126)) {
                System.err.println("text: the segment font has printable ASCII and newlines only");
                return 1;
            }
        }
        BufferedImage image = render(text, scale, spacing, new byte[] {(byte) 20, (byte) 40, (byte) 120, (byte) 255});
        ImageIO.write(image, "png", Path.of(positional.get(1)).toFile());
        System.out.println(positional.get(1) + ": " + image.getWidth() + " x " + image.getHeight() + " pixels, "
                + lastQuads + " quads");
        return 0;
    }

    private int lastQuads;

    /** Renders the text's quads, in the given RGBA colour, on white with a margin of 2 units. */
    BufferedImage render(String text, int scale, float spacing, byte[] rgba) {
        long t = NativeMemory.utf8(text), colour = NativeMemory.copyOf(rgba);
        STBEasyFont.stb_easy_font_spacing(spacing);
        try {
            int width = Math.max(1, STBEasyFont.nstb_easy_font_width(t)), height = Math.max(1,
                    STBEasyFont.nstb_easy_font_height(t));
            // Grow the vertex buffer until the whole text fits (a call that fills it may have dropped quads).
            int size = 64 * 64, quads;
            long buffer;
            while (true) {
                buffer = NativeMemory.calloc(size);
                quads = STBEasyFont.nstb_easy_font_print(2, 2, t, colour, buffer, size);
                if (quads < size / 64) {
                    break;
                }
                NativeMemory.free(buffer);
                size *= 2;
            }
            lastQuads = quads;
            ByteBuffer vertices = ByteBuffer.wrap(NativeMemory.getBytes(buffer, quads * 64)).order(ByteOrder.nativeOrder());
            NativeMemory.free(buffer);
            BufferedImage image = new BufferedImage((width + 4) * scale, (height + 4) * scale,
                    BufferedImage.TYPE_INT_RGB);
            java.awt.Graphics2D g = image.createGraphics();
            g.setColor(java.awt.Color.WHITE);
            g.fillRect(0, 0, image.getWidth(), image.getHeight());
            for (int q = 0; q < quads; q++) {
                int at = 64 * q;
                float x0 = vertices.getFloat(at), y0 = vertices.getFloat(at + 4);
                float x1 = vertices.getFloat(at + 32), y1 = vertices.getFloat(at + 36); // third corner
                g.setColor(new java.awt.Color(vertices.get(at + 12) & 0xff, vertices.get(at + 13) & 0xff,
                        vertices.get(at + 14) & 0xff));
                int px = Math.round(x0 * scale), py = Math.round(y0 * scale);
                g.fillRect(px, py, Math.round(x1 * scale) - px, Math.round(y1 * scale) - py);
            }
            g.dispose();
            return image;
        } finally {
            STBEasyFont.stb_easy_font_spacing(0);
            NativeMemory.free(t);
            NativeMemory.free(colour);
        }
    }

    @Override
    public void demo(Path out) throws Exception {
        String text = "Hello from stb_easy_font!\\nThe quick brown fox jumps\\nover the lazy dog. 0123456789 +-*/=<>";
        if (run(new String[] {"--easy", text, out.resolve("text-easy.png").toString()}) != 0
                || run(new String[] {"--easy", "Wide spacing", out.resolve("text-easy-spaced.png").toString(),
                    "--spacing", "2", "--scale", "3"}) != 0) {
            throw new IllegalStateException("text --easy failed");
        }
    }
}

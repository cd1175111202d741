package example;

import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import javax.imageio.ImageIO;
import org.zarvik.stb.Library;
import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBImage;
import org.zarvik.stb.host.Allocators;

/** Encodes a small PNG with ImageIO and decodes it with zarvik-stb; exits 1 unless the pixels match. */
public final class DecodeImage {
    public static void main(String[] args) throws Exception {
        int[] argb = {0xff336699, 0x80ffcc00, 0xff000000, 0x10203040};
        BufferedImage image = new BufferedImage(2, 2, BufferedImage.TYPE_INT_ARGB);
        image.setRGB(0, 0, 2, 2, argb, 0, 2);
        ByteArrayOutputStream png = new ByteArrayOutputStream();
        ImageIO.write(image, "png", png);

        Allocators.installLibc();
        long file = NativeMemory.copyOf(png.toByteArray());
        int[] w = new int[1], h = new int[1], n = new int[1];
        long pixels = STBImage.nstbi_load_from_memory(file, png.size(), w, h, n, 4);
        NativeMemory.free(file);
        if (pixels == 0) {
            System.out.println("failed: " + NativeMemory.readUtf8(STBImage.nstbi_failure_reason()));
            System.exit(1);
        }
        byte[] rgba = NativeMemory.getBytes(pixels, 16);
        STBImage.nstbi_image_free(pixels);
        for (int i = 0; i < 4; i++) {
            int back = (rgba[4 * i + 3] & 0xff) << 24 | (rgba[4 * i] & 0xff) << 16 | (rgba[4 * i + 1] & 0xff) << 8
                    | (rgba[4 * i + 2] & 0xff);
            if (back != argb[i]) {
                System.out.println("failed: pixel " + i + " is " + Integer.toHexString(back));
                System.exit(1);
            }
        }
        System.out.println("decoded " + w[0] + "x" + h[0] + " with zarvik-stb " + Library.version());
    }
}

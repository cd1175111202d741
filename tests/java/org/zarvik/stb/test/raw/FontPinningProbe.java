package org.zarvik.stb.test.raw;

import org.zarvik.stb.NativeMemory;
import org.zarvik.stb.STBTTFontinfo;
import org.zarvik.stb.STBTruetype;
import org.zarvik.stb.host.Allocators;

/**
 * Calls one font native with one array argument null, named by its second argument, over the font
 * file named by its first; run by {@link FontArrayPinningTest} in a JVM of its own, as -Xcheck:jni
 * ends the VM on a null that reaches the VM's array function.
 */
public final class FontPinningProbe {
    private FontPinningProbe() {}

    public static void main(String[] args) throws Exception {
        Allocators.installLibc();
        byte[] bytes = java.nio.file.Files.readAllBytes(java.nio.file.Path.of(args[0]));
        long data = NativeMemory.copyOf(bytes), info = NativeMemory.calloc(STBTTFontinfo.SIZEOF);
        STBTruetype.nstbtt_InitFont(info, data, 0);
        int[] a = {0}, b = {0}, c = {0}, d = {0};
        float[] f = {0}, g = {0}, h = {0};
        long out = NativeMemory.calloc(64 * 64);
        long r = 1;
        switch (args[1]) {
            case "bitmap-offsets" ->
                r = STBTruetype.nstbtt_GetCodepointBitmap(info, 0.05f, 0.05f, 'A', a, b, null, null);
            case "bitmap-width" ->
                r = STBTruetype.nstbtt_GetCodepointBitmap(info, 0.05f, 0.05f, 'A', null, b, c, d);
            case "bitmap-height" ->
                r = STBTruetype.nstbtt_GetGlyphBitmapSubpixel(info, 0.05f, 0.05f, 0f, 0f, 2, a, null, c, d);
            case "vmetrics" -> STBTruetype.nstbtt_GetFontVMetrics(info, (int[]) null, null, null);
            case "bounding-box" -> STBTruetype.nstbtt_GetFontBoundingBox(info, null, b, c, d);
            case "sdf-offset" ->
                r = STBTruetype.nstbtt_GetGlyphSDF(info, 0.05f, 2, 2, (byte) 128, 32f, a, b, null, d);
            case "prefilter-sub" -> STBTruetype.nstbtt_MakeGlyphBitmapSubpixelPrefilter(info, out, 64, 64,
                    64, 0.05f, 0.05f, 0f, 0f, 2, 2, null, g, 2);
            case "scaled-metrics" -> STBTruetype.nstbtt_GetScaledFontVMetrics(data, 0, 20f, null, g, h);
            default -> throw new IllegalArgumentException(args[1]);
        }
        System.out.println("returned " + (r != 0) + " " + a[0] + " " + b[0]);
    }
}

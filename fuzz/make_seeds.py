#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpus (fuzz/seeds/TARGET/), a few small valid inputs each.

Images are encoded here by hand (PNG, BMP, TGA, PNM, HDR, PSD, GIF); the JPEG comes from the JDK's
ImageIO through a throw-away Java source file; the Vorbis seeds are the test fixtures' smallest
streams. Run again after changing a target's input layout."""
import os, shutil, struct, subprocess, sys, tempfile, zlib

root = os.path.dirname(os.path.abspath(__file__))
seeds = os.path.join(root, "seeds")


def put(target, name, data):
    os.makedirs(os.path.join(seeds, target), exist_ok=True)
    with open(os.path.join(seeds, target, name), "wb") as f:
        f.write(data)


def pixels(w, h, c, depth=8):
    out = bytearray()
    for y in range(h):
        for x in range(w):
            for k in range(c):
                v = (x * 53 + y * 97 + k * 71) & 0xFF
                out += bytes([v, v ^ 0x5A]) if depth == 16 else bytes([v])
    return bytes(out)


def png(w, h, colour, depth=8, interlace=0, palette=None):
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    raw = pixels(w, h, channels, depth)
    row = w * channels * depth // 8
    if colour == 3:
        raw = bytes(b % len(palette) for b in raw)
    data = b"".join(bytes([y % 5]) + raw[y * row:(y + 1) * row] for y in range(h)) if not interlace else None
    if interlace:  # Adam7: each pass's rows, filter 0
        passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
        px = row // w
        data = b""
        for x0, y0, dx, dy in passes:
            for y in range(y0, h, dy):
                line = b"".join(raw[y * row + x * px:y * row + (x + 1) * px] for x in range(x0, w, dx))
                if line:
                    data += b"\0" + line
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, interlace))
    if palette:
        out += chunk(b"PLTE", b"".join(palette)) + chunk(b"tRNS", bytes(range(0, 255, 255 // len(palette)))[:len(palette)])
    return out + chunk(b"IDAT", zlib.compress(data, 9)) + chunk(b"IEND", b"")


def bmp(w, h, bits):
    c = bits // 8
    row = (w * c + 3) & ~3
    body = b"".join(pixels(w, 1, c)[:] + b"\0" * (row - w * c) for _ in range(h))
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 0, len(body), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(body), 0, 0, 14 + len(header)) + header + body


def tga(w, h, rle):
    body = pixels(w, h, 3)
    if rle:  # one raw packet per row
        body = b"".join(bytes([w - 1]) + body[y * w * 3:(y + 1) * w * 3] for y in range(h))
    return struct.pack("<BBBHHBHHHHBB", 0, 0, 10 if rle else 2, 0, 0, 0, 0, 0, w, h, 24, 0) + body


def gif(w, h, frames, dispose):
    """Frames of 8-colour indices, LZW-coded with a clear code before every symbol (valid, simple)."""
    palette = b"".join(bytes([i * 36, 255 - i * 30, (i * 90) & 255]) for i in range(8))
    out = b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF2, 0, 0) + palette
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for f in range(frames):
        out += b"\x21\xF9\x04" + bytes([(dispose << 2) | 1, 5, 0, 7, 0])
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0) + b"\x03"
        bits, acc, n = [], 0, 0
        data = bytearray()
        def emit(code):
            nonlocal acc, n
            acc |= code << n
            n += 4
            while n >= 8:
                data.append(acc & 0xFF)
                acc >>= 8
                n -= 8
        for i in range(w * h):
            emit(8)                      # clear: code size stays 4 bits
            emit((i + f * 3) % 7)
        emit(9)                          # end of information
        if n:
            data.append(acc & 0xFF)
        for i in range(0, len(data), 255):
            out += bytes([len(data[i:i + 255])]) + data[i:i + 255]
        out += b"\0"
    return out + b"\x3B"


def psd(w, h):
    body = b"".join(pixels(w, h, 1) for _ in range(3))
    return (b"8BPS" + struct.pack(">H6xHIIHH", 1, 3, h, w, 8, 3) + struct.pack(">III", 0, 0, 0)
            + struct.pack(">H", 0) + body)


def hdr(w, h):
    body = b"".join(bytes([(x * 40) & 255, (y * 60) & 255, 90, 128]) for y in range(h) for x in range(w))
    return b"#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y %d +X %d\n" % (h, w) + body


def jpeg():
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "Seed.java")
        with open(src, "w") as f:
            f.write("""import java.awt.image.BufferedImage; import java.io.File; import javax.imageio.ImageIO;
public class Seed { public static void main(String[] a) throws Exception {
  BufferedImage i = new BufferedImage(16, 12, BufferedImage.TYPE_INT_RGB);
  for (int y = 0; y < 12; y++) for (int x = 0; x < 16; x++) i.setRGB(x, y, (x * 16) << 16 | (y * 20) << 8 | 128);
  ImageIO.write(i, "jpg", new File(a[0])); } }""")
        out = os.path.join(tmp, "seed.jpg")
        subprocess.run(["java", src, out], check=True)
        return open(out, "rb").read()


def main():
    shutil.rmtree(seeds, ignore_errors=True)
    images = {
        "grey.png": png(7, 5, 0), "rgb16.png": png(6, 4, 2, 16), "palette.png": png(9, 3, 3, 8, 0,
            [bytes([i * 60, 200 - i * 40, i * 20]) for i in range(4)]), "adam7.png": png(9, 9, 6, 8, 1),
        "grey-alpha.png": png(5, 5, 4), "rgb24.bmp": bmp(5, 3, 24), "rgba32.bmp": bmp(4, 4, 32),
        "rgb.tga": tga(6, 3, 0), "rle.tga": tga(6, 3, 1), "grey.pgm": b"P5 4 3 255\n" + pixels(4, 3, 1),
        "rgb16.ppm": b"P6 3 2 65535\n" + pixels(3, 2, 3, 16), "small.hdr": hdr(4, 3), "rgb.psd": psd(4, 3),
        "two.gif": gif(4, 3, 2, 1), "photo.jpg": jpeg(),
    }
    for name, data in images.items():
        put("image_load", name, data)
    for dispose in (0, 1, 2):
        put("image_gif", "dispose%d.gif" % dispose, gif(5, 4, 3, dispose))
    put("image_gif", "still.gif", gif(3, 3, 1, 0))

    text = b"".join(b"zarvik %d stb " % i for i in range(200))
    for name, data in {"dynamic.zlib": zlib.compress(text, 9), "stored.zlib": zlib.compress(text[:300], 0),
                       "fixed.zlib": zlib.compress(b"abcabcabcabd" * 4, 1)}.items():
        put("zlib", name, b"\x07" + data)
    raw = zlib.compressobj(9, zlib.DEFLATED, -15)
    put("zlib", "raw.deflate", b"\x03" + raw.compress(text) + raw.flush())

    fixtures = os.path.join(root, "..", "tests", "fixtures", "vorbis")
    for name in ("short.ogg", "mono.ogg"):
        data = open(os.path.join(fixtures, name), "rb").read()
        put("vorbis_pull", name, data)
        put("vorbis_push", name, data)
    # vorbis_pull takes even lengths through an allocation buffer, odd ones through libc
    for name in ("short.ogg", "mono.ogg"):
        data = open(os.path.join(fixtures, name), "rb").read()
        put("vorbis_pull", name.replace(".ogg", "-other-mode.ogg"), data + b"\0")

    # image_write: format, w, h, comp, extra stride, quality, options, then pixels
    for fmt in range(5):
        put("image_write", "format%d" % fmt, bytes([fmt, 7, 5, 3 + fmt % 2, 2, 80, 0x13 * fmt]) + pixels(7, 5, 4))
    # rect_pack: width, height, nodes, heuristic, out-of-mem, then w, h per rectangle
    put("rect_pack", "fit", bytes([64, 64, 64, 0, 0]) + bytes([10, 12, 30, 5, 7, 7, 40, 20, 3, 50, 20, 20]))
    put("rect_pack", "tight", bytes([32, 20, 10, 1, 1]) + bytes([8, 8] * 12))
    # resize: entry, in w, in h, out w, out h, layout, type, edge, filter, pads, allocate, then pixels
    put("resize", "shrink", bytes([0, 16, 12, 5, 4, 4, 0, 0, 0, 0, 0, 1]) + pixels(16, 12, 4))
    put("resize", "grow-float", bytes([3, 5, 4, 17, 13, 1, 0, 1, 4, 1, 2, 0]) + pixels(5, 4, 1))
    put("resize", "srgb", bytes([1, 9, 9, 9, 3, 11, 0, 2, 5, 0, 0, 0]) + pixels(9, 9, 4))
    # resize_split: in w, in h, out w, out h, layout, type, edges, filters, splits, area, then pixels
    put("resize_split", "shrink", bytes([20, 30, 7, 9, 4, 0, 0, 0, 0, 0, 4, 0]) + pixels(20, 30, 4))
    fonts()
    put("resize_split", "area", bytes([12, 12, 30, 6, 1, 4, 1, 2, 3, 4, 2, 3, 5, 2, 9, 4, 20, 30, 10, 1]) + pixels(12, 12, 1))


def fonts():
    fixtures = os.path.join(root, "..", "tests", "fixtures", "fonts")
    for name in ("kern.ttf", "cff.otf", "gpos-kern.ttf"):
        put("font", name, open(os.path.join(fixtures, name), "rb").read())


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Decodes a PNG file with libpng's simplified API (through ctypes) and writes its pixels to
standard output as 8-bit RGBA, row after row: a decoder independent of stb for the tests."""
import ctypes
import ctypes.util
import sys


class PngImage(ctypes.Structure):
    _fields_ = [("opaque", ctypes.c_void_p), ("version", ctypes.c_uint32), ("width", ctypes.c_uint32),
                ("height", ctypes.c_uint32), ("format", ctypes.c_uint32), ("flags", ctypes.c_uint32),
                ("colormap_entries", ctypes.c_uint32), ("warning_or_error", ctypes.c_uint32),
                ("message", ctypes.c_char * 64)]


PNG_IMAGE_VERSION = 1
PNG_FORMAT_RGBA = 3  # PNG_FORMAT_FLAG_COLOR | PNG_FORMAT_FLAG_ALPHA

libpng = ctypes.CDLL(ctypes.util.find_library("png16") or "libpng16.so.16")
data = open(sys.argv[1], "rb").read()
image = PngImage(version=PNG_IMAGE_VERSION)
if not libpng.png_image_begin_read_from_memory(ctypes.byref(image), data, ctypes.c_size_t(len(data))):
    sys.exit("libpng: " + image.message.decode())
image.format = PNG_FORMAT_RGBA
pixels = ctypes.create_string_buffer(image.width * image.height * 4)
if not libpng.png_image_finish_read(ctypes.byref(image), None, pixels, 0, None):
    sys.exit("libpng: " + image.message.decode())
sys.stdout.buffer.write(b"%d %d\n" % (image.width, image.height))
sys.stdout.buffer.write(pixels.raw)

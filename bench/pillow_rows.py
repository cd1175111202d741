#!/usr/bin/env python3
"""Times Pillow on the benchmark's inputs, in turns, and prints one line per row:
    name<TAB>median ms<TAB>min ms<TAB>max ms<TAB>output bytes
Arguments: repetitions, a directory holding photo.png, photo.jpg, photo.rgb, shot.rgb and
sizes.txt ("photo SIZE", "shot SIZE"). With --peak-rss FILE SIDE it instead decodes FILE, shrinks it
to a quarter of SIDE with BICUBIC and prints its peak resident set in KiB."""
import io
import statistics
import sys
import time

from PIL import Image


def main():
    if sys.argv[1] == "--peak-rss":
        image = Image.open(sys.argv[2])
        image.load()
        side = int(sys.argv[3]) // 4
        image.resize((side, side), Image.BICUBIC)
        # the process's own high-water mark (ru_maxrss would count what it inherited from its parent)
        for line in open("/proc/self/status"):
            if line.startswith("VmHWM:"):
                print(line.split()[1])
        return
    repetitions, folder = int(sys.argv[1]), sys.argv[2]
    sizes = dict(line.split() for line in open(folder + "/sizes.txt"))
    photo_side, shot_side = int(sizes["photo"]), int(sizes["shot"])
    photo = Image.frombytes("RGB", (photo_side, photo_side), open(folder + "/photo.rgb", "rb").read())
    shot = Image.frombytes("RGB", (shot_side, shot_side), open(folder + "/shot.rgb", "rb").read())
    png, jpeg = open(folder + "/photo.png", "rb").read(), open(folder + "/photo.jpg", "rb").read()

    def encode(image, level):
        out = io.BytesIO()
        image.save(out, "PNG", compress_level=level)
        return len(out.getvalue())

    def decode(data):
        image = Image.open(io.BytesIO(data))
        image.load()
        return 0

    quarter, grown = photo.resize((photo_side // 4, photo_side // 4), Image.BICUBIC), None
    rows = [
        ("PNG decode photo", lambda: decode(png)),
        ("JPEG decode photo", lambda: decode(jpeg)),
        ("PNG encode photo level 1", lambda: encode(photo, 1)),
        ("PNG encode photo level 6", lambda: encode(photo, 6)),
        ("PNG encode screenshot level 1", lambda: encode(shot, 1)),
        ("PNG encode screenshot level 6", lambda: encode(shot, 6)),
        ("resize photo shrink BICUBIC", lambda: photo.resize((photo_side // 4, photo_side // 4), Image.BICUBIC) and 0),
        ("resize photo grow BICUBIC", lambda: quarter.resize((photo_side, photo_side), Image.BICUBIC) and 0),
    ]
    times = {name: [] for name, _ in rows}
    sizes_out = {}
    for run in range(repetitions + 1):  # in turns; the first round warms up
        for name, task in rows:
            start = time.perf_counter()
            sizes_out[name] = task()
            if run:
                times[name].append((time.perf_counter() - start) * 1000)
    for name, _ in rows:
        t = times[name]
        print("%s\t%.3f\t%.3f\t%.3f\t%d" % (name, statistics.median(t), min(t), max(t), sizes_out[name] or 0))


main()

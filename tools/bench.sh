#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the benchmarks; the results table and a bar
# chart of the ratios are written to out/bench-results/ (results.txt, ratios.png).
set -euo pipefail
# The peers the benchmark measures against, from Debian: libpng, libjpeg-turbo, zlib, libvorbisfile,
# FreeType and libvips for the C anchors, Pillow for its script; neither the library nor the tests need them.
bash "$(dirname "$0")/setup.sh" libpng-dev libjpeg-dev zlib1g-dev libvorbis-dev libfreetype-dev libvips-dev \
  python3-pil
source "$(dirname "$0")/env.sh"
cmake --build out -j "$(nproc)" --target bench

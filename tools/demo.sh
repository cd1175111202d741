#!/usr/bin/env bash
# Installs what the library needs, builds the library, its jars and the command-line tool (all that
# `cmake --install out` copies) and runs the demo, which writes into demo-output/. A few of its
# outputs are the README's pictures: they are copied into docs/images/.
set -euo pipefail
ZARVIK_LIBRARY_ONLY=1 source "$(dirname "$0")/env.sh"
cmake --build out -j "$(nproc)" --target demo
mkdir -p docs/images
for picture in atlas-16px.png resize-sample.png resize-grown-triangle-wrap.png noise-plain.png; do
  cp "demo-output/$picture" docs/images/
done

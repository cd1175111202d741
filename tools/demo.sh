#!/usr/bin/env bash
# Installs what is missing, builds the library and runs the demo, which writes into demo-output/.
# A few of its outputs are the README's pictures: they are copied into docs/images/.
set -euo pipefail
source "$(dirname "$0")/env.sh"
cmake --build out -j "$(nproc)" --target demo
mkdir -p docs/images
for picture in atlas-16px.png resize-sample.png resize-grown-triangle-wrap.png noise-plain.png; do
  cp "demo-output/$picture" docs/images/
done

#!/usr/bin/env bash
# Installs what is missing, builds the library and runs the demo, which writes into demo-output/.
set -euo pipefail
source "$(dirname "$0")/env.sh"
cmake --build out -j "$(nproc)" --target demo

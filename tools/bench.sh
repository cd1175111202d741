#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the benchmarks; the results table and a bar
# chart of the ratios are written to out/bench-results/ (results.txt, ratios.png).
set -euo pipefail
source "$(dirname "$0")/env.sh"
cmake --build out -j "$(nproc)" --target bench

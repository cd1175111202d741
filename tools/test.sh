#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite under CTest.
set -euo pipefail
source "$(dirname "$0")/env.sh"
cmake --build out -j "$(nproc)"
ctest --test-dir out --output-on-failure -j "$(nproc)"

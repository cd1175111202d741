#!/usr/bin/env bash
# Installs what is missing (clang and its sanitizer runtimes too), builds the library and the host
# support with AddressSanitizer and UndefinedBehaviorSanitizer in out-sanitize/, and runs the whole
# JUnit suite against that build in JVMs with the AddressSanitizer runtime preloaded.
set -euo pipefail
source "$(dirname "$0")/env.sh"
bash tools/setup.sh clang libclang-rt-dev
cmake -S . -B out-sanitize -DCMAKE_BUILD_TYPE=Release -DZARVIK_SANITIZE=ON -DZARVIK_TESTS=ON -DZARVIK_BENCH=OFF
cmake --build out-sanitize -j "$(nproc)"
ctest --test-dir out-sanitize --output-on-failure -j "$(nproc)" -L sanitize

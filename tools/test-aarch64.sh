#!/usr/bin/env bash
# Cross-builds the library for linux-aarch64 into out-aarch64/ and runs the whole test suite there,
# in Debian's arm64 JVM under qemu-user; then packs the aarch64 libraries into the native build's
# jar as well and runs that jar alone on both JVMs. Installs what is missing (tools/setup.sh,
# tools/setup-aarch64.sh).
set -euo pipefail
source "$(dirname "$0")/env.sh"   # the native build in out/, whose JDK also compiles the Java of out-aarch64/
bash tools/setup-aarch64.sh
cmake -S . -B out-aarch64 --toolchain cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=Release -DZARVIK_TESTS=ON
cmake --build out-aarch64 -j "$(nproc)"
ctest --test-dir out-aarch64 --output-on-failure -j "$(nproc)"

cmake -S . -B out -DZARVIK_AARCH64_BUILD="$PWD/out-aarch64"
cmake --build out -j "$(nproc)"
ctest --test-dir out --output-on-failure -j "$(nproc)" -R '^(java\.packaging\.(JarLoadingTest|ShippedJarsTest)|packaging\.)'

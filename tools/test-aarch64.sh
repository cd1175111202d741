#!/usr/bin/env bash
# Cross-builds the library for linux-aarch64 into out-aarch64/ and runs the whole test suite there,
# in Debian's arm64 JVM under qemu-user. Installs what is missing (tools/setup.sh, setup-aarch64.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/setup-aarch64.sh
# The build machine's JDK compiles the Java sources; the arm64 one only runs them.
export JAVA_HOME=${JAVA_HOME:-/usr/lib/jvm/java-17-openjdk-amd64}
export PATH="$JAVA_HOME/bin:$PATH"
cmake -S . -B out-aarch64 --toolchain cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=Release
cmake --build out-aarch64 -j "$(nproc)"
ctest --test-dir out-aarch64 --output-on-failure -j "$(nproc)"

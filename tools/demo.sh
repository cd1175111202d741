#!/usr/bin/env bash
# Builds the library and runs the demo, which writes its outputs into demo-output/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
export JAVA_HOME=${JAVA_HOME:-/usr/lib/jvm/java-17-openjdk-amd64}
export PATH="$JAVA_HOME/bin:$PATH"
cmake -S . -B out -DCMAKE_BUILD_TYPE=Release
cmake --build out -j "$(nproc)" --target demo

#!/usr/bin/env bash
# Runs the mutation run for SECONDS (default 60): mutated inputs of every family through the Java
# API in child JVMs, printing mutations, exceptions by message, crashes and hangs (goal: 0 and 0).
# Further arguments go to the run (--seed S, --jobs J, --family NAME, --crash-dir DIR).
# Exits with 1 if anything crashed or hung.
set -euo pipefail
seconds=${1:-60}
shift || true
source "$(dirname "$0")/env.sh" > /dev/null
cmake --build out -j "$(nproc)" > /dev/null
jobs=$(( $(nproc) / 2 ))
[ "$jobs" -ge 1 ] || jobs=1
exec java -Dzarvik.stb.library=out/libzarvik_stb.so -Dzarvik.stb.hostsupport=out/libzarvik_hostsupport.so \
  -Dzarvik.stb.source=. -cp out/zarvik-stb-tests.jar:out/zarvik-stb.jar \
  org.zarvik.stb.test.reliability.mutation.MutationRun --seconds "$seconds" --jobs "$jobs" --crash-dir out/mutation-crashes "$@"

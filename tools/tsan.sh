#!/usr/bin/env bash
# Runs the concurrency test (or the JUnit classes named) against a ThreadSanitizer build of the
# library, the host support and the tests' fixture library (out-tsan/, -DZARVIK_TSAN=ON) inside the JVM, with GCC's TSan
# runtime preloaded. Fails when a test fails or TSan reports anything.
#   tools/tsan.sh [TEST_CLASS...]      default: reliability.ConcurrencyTest (names below org.zarvik.stb.test)
set -euo pipefail
source "$(dirname "$0")/env.sh"   # installs what is missing, configures and builds out/ (the test jars)
cmake --build out -j "${BUILD_JOBS:-6}" --target test_jars >/dev/null
stb=()
[ -n "${STB_INCLUDE_DIR:-}" ] && stb=(-DSTB_INCLUDE_DIR="$STB_INCLUDE_DIR")
cmake -S . -B out-tsan -DCMAKE_BUILD_TYPE=Release -DZARVIK_TSAN=ON -DZARVIK_TESTS=ON -DZARVIK_BENCH=OFF "${stb[@]}" >/dev/null
cmake --build out-tsan -j "${BUILD_JOBS:-6}" --target zarvik_stb zarvik_hostsupport zarvik_testsupport >/dev/null

runtime=$(gcc -print-file-name=libtsan.so)
[ -f "$runtime" ] || { echo "no TSan runtime ($runtime)" >&2; exit 1; }
classes=("$@")
[ ${#classes[@]} -gt 0 ] || classes=(reliability.ConcurrencyTest)
selectors=()
for c in "${classes[@]}"; do selectors+=(--select-class "org.zarvik.stb.test.$c"); done
log=out-tsan/tsan.log
status=0
LD_PRELOAD="$runtime" TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp report_signal_unsafe=0 exitcode=66 ${TSAN_OPTIONS:-}" \
  java -Dzarvik.stb.library=out-tsan/libzarvik_stb.so -Dzarvik.stb.hostsupport=out-tsan/libzarvik_hostsupport.so \
       -Dzarvik.stb.testsupport=out-tsan/libzarvik_testsupport.so \
       -Dzarvik.stb.source="$PWD" -Dzarvik.stb.workdir="$PWD/out-tsan/test-work" \
       -jar "$(ls /usr/share/java/junit-platform-console-standalone*.jar | head -1)" --disable-banner \
       --details=summary --fail-if-no-tests \
       -cp out/zarvik-stb-tests.jar:out/zarvik-stb.jar:out/zarvik-stb-cli.jar "${selectors[@]}" >"$log" 2>&1 || status=$?
races=$(grep -c 'WARNING: ThreadSanitizer' "$log" || true)
grep -E 'tests (successful|failed)' "$log" || true
echo "ThreadSanitizer: $races report(s), exit status $status (log $log)"
[ "$status" -eq 0 ] && [ "$races" -eq 0 ]

#!/usr/bin/env bash
# Runs one libFuzzer campaign over the exported natives and prints its execs, crashes and leaks.
#   tools/fuzz.sh TARGET SECONDS [JOBS]     TARGET: one of fuzz/CMakeLists.txt's targets, or "list"
# Builds out-fuzz/ with clang (-DZARVIK_FUZZ=ON) when needed. The campaign forks JOBS (default 1)
# workers and keeps going after a crash; inputs that crash, leak, time out or run out of memory are
# kept in out-fuzz/findings/TARGET/, the grown corpus in out-fuzz/corpus/TARGET/ (seeded from
# fuzz/seeds/TARGET/). Exit status 1 when anything was found.
# ZARVIK_FUZZ_SKIP_KNOWN=1 steps around the stb faults listed in fuzz/known_faults.hpp.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/fuzz-env.sh

target=${1:?usage: tools/fuzz.sh TARGET SECONDS [JOBS]}
seconds=${2:-60}
jobs=${3:-1}
if [ "$target" = list ]; then
  printf '%s\n' "${fuzz_targets[@]}"
  exit 0
fi
[ -n "${FUZZ_PREBUILT:-}" ] || fuzz_build "$target"

# FUZZ_RUN_PREFIX keeps a run's findings and log apart from another run of the same target.
run=${FUZZ_RUN_PREFIX:-}$target
corpus=out-fuzz/corpus/$target findings=out-fuzz/findings/$run
rm -rf "$findings"   # this campaign's findings only; the corpus carries on
mkdir -p "$corpus" "$findings"
log=out-fuzz/findings/$run.log
"$fuzz_bin/$target" -fork="$jobs" -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -artifact_prefix="$findings/" "$corpus" "fuzz/seeds/$target" >"$log" 2>&1 || true

# Fork mode prints "#EXECS: cov: ... oom/timeout/crash: O/T/C ..." lines; the last one is the total.
execs=$(grep -aoE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
count() { find "$findings" -maxdepth 1 -name "$1-*" | wc -l; }
crashes=$(count crash) leaks=$(count leak) ooms=$(count oom) timeouts=$(count timeout)
echo "$target: ${execs:-0} execs in ${seconds} s; crashes $crashes, leaks $leaks, out-of-memory $ooms, timeouts $timeouts (log $log)"
# One line per kind of finding: what went wrong and the first stack frame inside stb or the library.
for f in "$findings"/crash-* "$findings"/leak-*; do
  [ -e "$f" ] || continue
  "$fuzz_bin/$target" "$f" 2>&1 | awk -v file="$(basename "$f")" '
    /^SUMMARY:|runtime error:/ && !what { what = $0; sub(/^.*(SUMMARY: [A-Za-z]+Sanitizer: |runtime error: )/, "", what); sub(/ \(.*$| \/.*$/, "", what) }
    /^ +#[0-9]+ / && !where && ($0 ~ /stb_[a-z_0-9]+\.h:|\/(frame|image|font|audio)\//) { where = $4 " " $5; sub(/ .*\//, " ", where); sub(/:[0-9]+$/, "", where) }
    END { if (!what) what = "no longer reproduces"; print what " at " where "\t" file }' || true
done | sort | awk -F'\t' '{ n[$1]++; ex[$1] = $2 } END { for (k in n) printf "  %4d x %s  (e.g. %s)\n", n[k], k, ex[k] }' | sort -rn
[ $((crashes + leaks)) -eq 0 ]

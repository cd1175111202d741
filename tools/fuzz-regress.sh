#!/usr/bin/env bash
# Runs every fuzz target over its regression corpus (fuzz/regression/TARGET/): the reproducers of
# faults found so far, each input once, without stepping around known faults. Inputs listed in
# fuzz/regression/KNOWN must still fail (their stb fault is not mended); every other one must pass.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/fuzz-env.sh
[ -n "${FUZZ_PREBUILT:-}" ] || fuzz_build
export ZARVIK_FUZZ_SKIP_KNOWN=0
known=$(grep -v '^#' fuzz/regression/KNOWN | cut -f1 || true)   # none listed: empty
bad=0 passed=0 still=0
for dir in fuzz/regression/*/; do
  target=$(basename "$dir")
  for input in "$dir"*; do
    name=$target/$(basename "$input")
    if "$fuzz_bin/$target" -timeout=60 -rss_limit_mb=2048 "$input" >/tmp/fuzz-regress.$$ 2>&1; then result=pass; else result=fail; fi
    if grep -qxF "$name" <<<"$known"; then
      if [ $result = pass ]; then
        echo "MENDED  $name: passes now; remove its line from fuzz/regression/KNOWN"
        bad=$((bad + 1))
      else
        echo "known   $name: $(grep -F "$name" fuzz/regression/KNOWN | cut -f2)"
        still=$((still + 1))
      fi
    elif [ $result = pass ]; then
      passed=$((passed + 1))
    else
      echo "FAILED  $name:"
      grep -m3 -E '^SUMMARY|runtime error|ERROR' /tmp/fuzz-regress.$$ | sed 's/^/    /'
      bad=$((bad + 1))
    fi
  done
done
rm -f /tmp/fuzz-regress.$$
echo "regression corpus: $passed passed, $still known faults still failing, $bad unexpected"
[ $bad -eq 0 ]

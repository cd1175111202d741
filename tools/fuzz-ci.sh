#!/usr/bin/env bash
# The fuzzing pass of CI: every target for a short campaign (default 30 s, three at a time), stepping
# around the known stb faults, then the regression corpus. Fails on any new finding.
#   tools/fuzz-ci.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/fuzz-env.sh
seconds=${1:-30}
fuzz_build
export ZARVIK_FUZZ_SKIP_KNOWN=1 FUZZ_PREBUILT=1 FUZZ_RUN_PREFIX=ci-
status=0
printf '%s\n' "${fuzz_targets[@]}" | xargs -P 3 -I{} bash tools/fuzz.sh {} "$seconds" || status=1
bash tools/fuzz-regress.sh || status=1
exit $status

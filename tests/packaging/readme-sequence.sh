#!/usr/bin/env bash
# The README's command sequence against this build: the install, the installed tool and the
# quick-start program compiled and run as the README writes them (tools/fresh-clone.sh --build; the
# whole sequence in a fresh clone, demo included, is tools/fresh-clone.sh alone).
# Arguments: the build directory and the source directory. Environment: JAVA_HOME, ZARVIK_RUN_JAVA_HOME, CMAKE.
set -euo pipefail
exec bash "$2/tools/fresh-clone.sh" --build "$1"

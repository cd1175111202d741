#!/usr/bin/env bash
# Installs what the build needs from Debian's or Ubuntu's archive through apt (as root, or through
# sudo otherwise): with --library what the library, the jars, the tool and the demo need; without
# it the test suite's and the benchmark's tools too; and the packages named as arguments
# (tools/sanitize.sh adds clang and its sanitizer runtimes).
#   tools/setup.sh [--library] [PACKAGE...]
set -euo pipefail
library=(build-essential cmake patch openjdk-17-jdk-headless fonts-dejavu-core libdeflate-dev)
tests=(binutils python3 python3-fonttools libpng16-16 vorbis-tools libjorbis-java junit5
       maven libmaven-install-plugin-java libmaven-compiler-plugin-java libmaven-jar-plugin-java
       libmaven-resources-plugin-java libsurefire-java)
if [ "${1:-}" = --library ]; then
  shift
  packages=("${library[@]}" "$@")
else
  packages=("${library[@]}" "${tests[@]}" "$@")
fi
if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  echo "tools/setup.sh installs through apt (Debian, Ubuntu); elsewhere install the equivalents of: ${packages[*]}" >&2
  exit 1
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

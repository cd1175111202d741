#!/usr/bin/env bash
# Installs the build and test dependencies from Debian's archive (needs root or sudo), and the
# packages named as arguments (tools/sanitize.sh adds clang and its sanitizer runtimes).
set -euo pipefail
packages=(build-essential cmake patch openjdk-17-jdk-headless junit5 binutils python3 python3-fonttools
          fonts-dejavu-core vorbis-tools libjorbis-java
          maven libmaven-install-plugin-java libmaven-compiler-plugin-java libmaven-jar-plugin-java
          libmaven-resources-plugin-java libsurefire-java "$@")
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

#!/usr/bin/env bash
# Installs what the linux-aarch64 cross build and its emulated test run need, from Debian's archive
# (needs root or sudo): the cross compiler, qemu-user, and through multiarch Debian's arm64 JVM and
# libdeflate (its static library goes into the host support).
set -euo pipefail
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
packages=(g++-aarch64-linux-gnu binutils-aarch64-linux-gnu qemu-user
          openjdk-17-jre-headless:arm64 libdeflate-dev:arm64)
updated=false
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64
  $sudo apt-get update -qq
  updated=true
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $updated || $sudo apt-get update -qq
  # The arm64 JVM is Multi-Arch: same, so apt brings the amd64 JDK to the same version.
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -o DPkg::Lock::Timeout=600 -y -qq --no-install-recommends "${missing[@]}"
fi

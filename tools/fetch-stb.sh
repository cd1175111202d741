#!/usr/bin/env bash
# Provides stb's headers for the build, in this order:
#   1. a system libstb-dev of the right generation (has stb_image_resize2.h);
#   2. Debian trixie's libstb-dev, downloaded with a private apt configuration
#      and unpacked (not installed) under deps/.
# Prints the include directory that holds the stb headers.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
want_version='0.0~git20241109.5c20573+ds-1'
dest="$root/deps/stb"

if [ -f /usr/include/stb/stb_image_resize2.h ] && grep -q 'stb_image - v2.30' /usr/include/stb/stb_image.h; then
  echo /usr/include/stb
  exit 0
fi
if [ -f "$dest/usr/include/stb/stb_image_resize2.h" ]; then
  echo "$dest/usr/include/stb"
  exit 0
fi

# The mirror the machine already uses, read from its own apt sources.
mirror_uri() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '/^URIs:/ {print $2; exit}' "$f" | grep -v -- '-security' && return 0
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' "$f" \
      | grep -v -- '-security' && return 0
  done
  return 1
}

uri=$(mirror_uri | head -n 1) || { echo "fetch-stb: no Debian mirror found in the apt sources" >&2; exit 1; }
echo "-- stb headers: downloading Debian trixie's libstb-dev from $uri into deps/ (to use installed headers instead: cmake -DSTB_INCLUDE_DIR=/usr/include/stb)" >&2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/etc/sources.list.d" "$work/etc/preferences.d"
echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri trixie main" > "$work/etc/sources.list"
opts=(-o "Dir::Etc::SourceList=$work/etc/sources.list"
      -o "Dir::Etc::SourceParts=$work/etc/sources.list.d"
      -o "Dir::Etc::Preferences=$work/etc/preferences"
      -o "Dir::Etc::PreferencesParts=$work/etc/preferences.d"
      -o "Dir::State::Lists=$work/lists"
      -o "Dir::Cache=$work/cache"
      -o "Dir::State::status=/dev/null"
      -o "APT::Architecture=amd64"
      -o "Debug::NoLocking=1")
# Root downloads as root into the private folder, without apt warning that _apt cannot reach it.
[ "$(id -u)" -eq 0 ] && opts+=(-o "APT::Sandbox::User=root")
apt-get "${opts[@]}" -qq update >&2
(cd "$work" && apt-get "${opts[@]}" -qq download "libstb-dev=$want_version" >&2)
mkdir -p "$dest"
dpkg -x "$work"/libstb-dev_*.deb "$dest"
echo "$dest/usr/include/stb"

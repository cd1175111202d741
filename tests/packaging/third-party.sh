#!/usr/bin/env bash
# THIRD-PARTY carries stb's licence text exactly as each stb header used by the build ends with it.
# Arguments: the build directory and the source directory. Environment: STB_INCLUDE_DIR.
set -euo pipefail
source=$(cd "$2" && pwd)
notice=$(cat "$source/THIRD-PARTY")
for header in "$STB_INCLUDE_DIR"/stb_{image,image_write,image_resize2,truetype,rect_pack,vorbis,dxt,easy_font,perlin}.h; do
  # The comment block after the last "/*" line that precedes the licence's first sentence.
  licence=$(awk '/^\/\*$/ {buf=""; inblock=1; next} inblock && /^\*\/$/ {if (buf ~ /available under 2 licenses/) last=buf; inblock=0; next} inblock {buf = buf $0 "\n"} END {printf "%s", last}' "$header")
  [ -n "$licence" ] || { echo "no licence block found in $header"; exit 1; }
  case "$notice" in
    *"$licence"*) ;;
    *) echo "THIRD-PARTY does not carry the licence text of $header"; exit 1 ;;
  esac
done
grep -q "JOrbis is used only by the benchmark" "$source/THIRD-PARTY" || { echo "THIRD-PARTY says nothing of JOrbis"; exit 1; }
grep -qx "Copyright 2016 Eric Biggers" "$source/THIRD-PARTY" || { echo "THIRD-PARTY lacks the licence of libdeflate, linked into the host support"; exit 1; }

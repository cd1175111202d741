#!/usr/bin/env bash
# `cmake --install` into a fresh prefix gives lib/ (both libraries), share/java/ (versioned jars and
# pom with unversioned links) and bin/zarvik-stb, and the launcher runs the tool from the install
# and from the build tree.
# Arguments: the build directory and the source directory. Environment: CMAKE, JAVA_HOME, ZARVIK_VERSION,
# ZARVIK_RUN_JAVA_HOME (the JVM that runs the library, when it is not JAVA_HOME's: the target's in a
# cross build).
set -euo pipefail
build=$(cd "$1" && pwd)
v=$ZARVIK_VERSION
work=$(mktemp -d "$build/test-work/install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
"$CMAKE" --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "$*"; exit 1; }

for f in lib/libzarvik_stb.so lib/libzarvik_hostsupport.so \
         share/java/zarvik-stb-$v.jar share/java/zarvik-stb-$v-sources.jar share/java/zarvik-stb-$v-javadoc.jar \
         share/java/zarvik-stb-$v.pom share/java/zarvik-stb-cli-$v.jar \
         share/doc/zarvik-stb/LICENSE share/doc/zarvik-stb/THIRD-PARTY; do
  [ -f "$prefix/$f" ] && [ ! -L "$prefix/$f" ] || fail "missing from the install: $f"
done
for link in zarvik-stb zarvik-stb-cli; do
  [ "$(readlink "$prefix/share/java/$link.jar")" = "$link-$v.jar" ] || fail "share/java/$link.jar is not a link to $link-$v.jar"
done
[ -x "$prefix/bin/zarvik-stb" ] || fail "bin/zarvik-stb is not executable"
cmp "$build/libzarvik_stb.so" "$prefix/lib/libzarvik_stb.so" || fail "lib/libzarvik_stb.so differs from the build's"
cmp "$build/zarvik-stb.jar" "$prefix/share/java/zarvik-stb-$v.jar" || fail "the installed jar differs from the build's"

export JAVA_HOME=${ZARVIK_RUN_JAVA_HOME:-$JAVA_HOME}
export PATH="$JAVA_HOME/bin:$PATH"
image="$work/one.bmp"
# A 1x1 24-bit BMP, written byte by byte.
printf 'BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0\0\0\0\0\x04\0\0\0\x13\x0b\0\0\x13\x0b\0\0\0\0\0\0\0\0\0\0\x30\x20\x10\0' > "$image"

# Both launchers, run from elsewhere with an empty cache folder that must stay empty: they use the
# libraries next to the jars.
cd "$work"
for launcher in "$prefix/bin/zarvik-stb" "$build/zarvik-stb"; do
  [ "$("$launcher" --version)" = "zarvik-stb $v" ] || fail "$launcher --version printed something else"
  out=$(ZARVIK_STB_JAVA_OPTS="-Dzarvik.stb.cache=$work/cache" "$launcher" info "$image")
  [ "$out" = "$image: 1 x 1, 3 channel(s) in the file" ] || fail "$launcher info printed: $out"
  [ ! -e "$work/cache" ] || fail "$launcher extracted the jar's libraries though lib/ has them"
done

# Without lib/, the installed jar's own copies serve.
rm "$prefix/lib/libzarvik_stb.so" "$prefix/lib/libzarvik_hostsupport.so"
out=$(ZARVIK_STB_JAVA_OPTS="-Dzarvik.stb.cache=$work/cache" "$prefix/bin/zarvik-stb" info "$image")
[ "$out" = "$image: 1 x 1, 3 channel(s) in the file" ] || fail "without lib/, info printed: $out"
ls "$work/cache/$v"-*/libzarvik_stb.so >/dev/null

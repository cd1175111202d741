#!/usr/bin/env bash
# Runs the README's own command sequence as a newcomer does: in a fresh clone of this branch, with a
# home folder of its own (so ~/.local is new), the set-up block (the demo, the install, the installed
# tool) and then the quick-start program, saved from the README, compiled and run with the block
# that follows it. The README marks both blocks with <!-- fresh-clone: set-up --> and
# <!-- fresh-clone: run -->. Then it checks what they left: a complete install, the tool's answer,
# the program's output and file.
#   tools/fresh-clone.sh                 the whole sequence in a clone (builds the library: minutes)
#   tools/fresh-clone.sh --build DIR     the same commands against the build tree DIR, without the
#                                        clone and the demo's build (seconds: CTest's readme-sequence)
# Environment for --build: JAVA_HOME (javac), ZARVIK_RUN_JAVA_HOME (the JVM that runs the library,
# when it is not JAVA_HOME's), CMAKE.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=""
if [ "${1:-}" = --build ]; then
  build=$(cd "$2" && pwd)
fi

# The fenced block after the README's marker line <!-- fresh-clone: NAME -->, one command a line.
block() {
  awk -v marker="<!-- fresh-clone: $1 -->" '
    $0 == marker { armed = 1; next }
    armed && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$source_dir/README.md"
}
# The README's quick-start program: the ```java block that declares class QuickStart.
program() {
  awk '/^```java/ { inside = 1; text = ""; next }
       inside && /^```/ { inside = 0; if (text ~ /public class QuickStart/) { printf "%s", text; exit } next }
       inside { text = text $0 "\n" }' "$source_dir/README.md"
}

setup=$(block set-up)
run=$(block run)
quickstart=$(program)
[ -n "$setup" ] && [ -n "$run" ] && [ -n "$quickstart" ] ||
  { echo "README.md lacks the set-up block, the run block or the QuickStart program"; exit 1; }

if [ -n "$build" ]; then
  mkdir -p "$build/test-work"
  work=$(mktemp -d "$build/test-work/fresh-clone.XXXXXX")
  clone="$work/tree"
  mkdir -p "$clone/docs"
  ln -s "$build" "$clone/out"
  cp -r "$source_dir/docs/images" "$clone/docs/"
  # The build exists already: the demo's line is the one command not run.
  setup=$(printf '%s\n' "$setup" | grep -v '^bash tools/demo.sh')
  export PATH="${ZARVIK_RUN_JAVA_HOME:-$JAVA_HOME}/bin:$JAVA_HOME/bin:$(dirname "${CMAKE:-$(command -v cmake)}"):$PATH"
  export JAVA_HOME=${ZARVIK_RUN_JAVA_HOME:-$JAVA_HOME}
else
  work=$(mktemp -d)
  clone="$work/zarvik-stb"
  git clone --quiet --branch "$(git -C "$source_dir" rev-parse --abbrev-ref HEAD)" "$source_dir" "$clone"
fi
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
export HOME="$work/home"
unset LD_LIBRARY_PATH XDG_CACHE_HOME

cd "$clone"
echo "== set-up, as the README writes it"
log="$work/set-up.log"
printf '%s\n' "$setup" | bash -euo pipefail -x > "$log" 2>&1 || { tail -40 "$log"; echo "the set-up block failed"; exit 1; }
printf '%s\n' "$quickstart" > QuickStart.java
echo "== the quick-start program, as the README writes it"
output=$(printf '%s\n' "$run" | bash -euo pipefail -x 2> "$work/run.log") ||
  { cat "$work/run.log"; echo "$output"; echo "the run block failed"; exit 1; }
echo "$output"

fail() { echo "$*"; cat "$log"; exit 1; }
prefix="$HOME/.local"
for f in lib/libzarvik_stb.so lib/libzarvik_hostsupport.so bin/zarvik-stb share/java/zarvik-stb.jar \
         share/java/zarvik-stb-sources.jar share/java/zarvik-stb-javadoc.jar share/java/zarvik-stb.pom \
         share/java/zarvik-stb-cli.jar share/doc/zarvik-stb/LICENSE; do
  [ -e "$prefix/$f" ] || fail "the install lacks $f"
done
grep -q "docs/images/resize-sample.png: [0-9]* x [0-9]*, [1-4] channel(s) in the file" "$log" ||
  fail "the installed tool did not describe the sample"
printf '%s\n' "$output" | grep -q "half.png" || fail "the quick-start program did not report its file"
[ -s half.png ] || fail "the quick-start program wrote no half.png"
echo "fresh clone: the README's sequence works"

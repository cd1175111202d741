#!/usr/bin/env bash
# A Maven user's road, fully offline with Debian's maven and its system repository: install the jar
# and pom into a fresh local repository, compile a project that depends on org.zarvik:zarvik-stb,
# and run its program on the class path Maven resolved (the local repository's copy); it decodes an
# image with no -D flag but the cache folder.
# Arguments: the build directory and the source directory. Environment: MVN, JAVA_HOME, ZARVIK_VERSION,
# ZARVIK_RUN_JAVA_HOME (the JVM that runs the program, when it is not JAVA_HOME's: the target's in a
# cross build).
set -euo pipefail
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd)
version=$ZARVIK_VERSION
work=$(mktemp -d "$build/test-work/maven.XXXXXX")
trap 'rm -rf "$work"' EXIT
export PATH="$JAVA_HOME/bin:$PATH"

cat > "$work/settings.xml" <<XML
<settings>
  <localRepository>$work/repository</localRepository>
  <offline>false</offline>
  <mirrors>
    <mirror>
      <id>debian</id>
      <mirrorOf>*</mirrorOf>
      <url>file:///usr/share/maven-repo</url>
    </mirror>
  </mirrors>
</settings>
XML
mvn=("$MVN" -B -q -Dstyle.color=never -s "$work/settings.xml")

"${mvn[@]}" install:install-file -Dfile="$build/zarvik-stb.jar" -DpomFile="$build/zarvik-stb.pom" \
  -Dsources="$build/zarvik-stb-sources.jar" -Djavadoc="$build/zarvik-stb-javadoc.jar"
installed="$work/repository/org/zarvik/zarvik-stb/$version"
for f in "zarvik-stb-$version.jar" "zarvik-stb-$version.pom" "zarvik-stb-$version-sources.jar" \
         "zarvik-stb-$version-javadoc.jar"; do
  [ -f "$installed/$f" ] || { echo "install-file did not install $f"; ls -R "$work/repository/org" || true; exit 1; }
done
cmp "$build/zarvik-stb.jar" "$installed/zarvik-stb-$version.jar"

cp -r "$source/tests/packaging/consumer" "$work/consumer"
(cd "$work/consumer" && "${mvn[@]}" -Dzarvik.version="$version" package)
[ -f "$work/consumer/target/classes/example/DecodeImage.class" ] || { echo "the project did not compile"; exit 1; }

# A version that was never installed must not resolve: the dependency really comes from the repository.
if (cd "$work/consumer" && "${mvn[@]}" -Dzarvik.version=0.0.0-missing compile >"$work/missing.log" 2>&1); then
  echo "a dependency on an uninstalled version resolved"; exit 1
fi
grep -q "org.zarvik:zarvik-stb:jar:0.0.0-missing" "$work/missing.log" || { cat "$work/missing.log"; exit 1; }

out=$(env -u LD_LIBRARY_PATH -u XDG_CACHE_HOME "${ZARVIK_RUN_JAVA_HOME:-$JAVA_HOME}/bin/java" @"$source/tests/jvm.options" -Dzarvik.stb.cache="$work/cache" \
      -cp "$work/consumer/target/decode-image-1.jar:$installed/zarvik-stb-$version.jar" example.DecodeImage)
echo "$out"
[ "$out" = "decoded 2x2 with zarvik-stb $version" ] || { echo "unexpected output"; exit 1; }
ls "$work/cache"/"$version"-*/libzarvik_stb.so "$work/cache"/"$version"-*/libzarvik_hostsupport.so >/dev/null

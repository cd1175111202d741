# Sourced by the build scripts: installs what is missing, selects the JDK 17 the build uses and
# configures out/. With ZARVIK_LIBRARY_ONLY=1 (tools/demo.sh) it installs what the library needs
# and keeps out/'s configuration, library-only when out/ is new; otherwise it installs the test
# tool chain too and turns on the test suite and the benchmark.
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if [ "${ZARVIK_LIBRARY_ONLY:-}" = 1 ]; then
  bash tools/setup.sh --library
  zarvik_configure=()
else
  bash tools/setup.sh
  zarvik_configure=(-DZARVIK_TESTS=ON -DZARVIK_BENCH=ON)
fi
export JAVA_HOME=${JAVA_HOME:-/usr/lib/jvm/java-17-openjdk-amd64}
export PATH="$JAVA_HOME/bin:$PATH"
cmake -S . -B out -DCMAKE_BUILD_TYPE=Release "${zarvik_configure[@]}"

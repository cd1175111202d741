# Sourced by the build scripts: installs what is missing and selects the JDK 17 the build uses.
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash tools/setup.sh
export JAVA_HOME=${JAVA_HOME:-/usr/lib/jvm/java-17-openjdk-amd64}
export PATH="$JAVA_HOME/bin:$PATH"
cmake -S . -B out -DCMAKE_BUILD_TYPE=Release -DZARVIK_TESTS=ON -DZARVIK_BENCH=ON

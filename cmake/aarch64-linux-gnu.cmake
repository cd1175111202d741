# Cross-builds libzarvik_stb.so and its host support for linux-aarch64 with Debian's
# g++-aarch64-linux-gnu (tools/setup-aarch64.sh installs it):
#   cmake -S . -B out-aarch64 --toolchain cmake/aarch64-linux-gnu.cmake
# Java is compiled by the build machine's JDK (class files are the same everywhere); the tests run
# in Debian's arm64 JVM under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
# The arm64 JVM that the tests start under the emulator (openjdk-17-jre-headless:arm64, multiarch).
set(ZARVIK_TARGET_JAVA /usr/lib/jvm/java-17-openjdk-arm64/bin/java CACHE FILEPATH
    "The target machine's java launcher, run under CMAKE_CROSSCOMPILING_EMULATOR by the tests")

# Sourced by the fuzz scripts: the target list, the sanitizer options and the clang build.
fuzz_targets=(image_load image_gif zlib vorbis_pull vorbis_push image_write rect_pack resize resize_split font)
fuzz_bin=out-fuzz/fuzz
# HotSpot is not involved here, so ASan may keep its defaults but for two: an allocation that
# cannot be served returns null (stb's out-of-memory paths run instead of a libFuzzer report),
# and a header asking for half a gigabyte or more gets null at once.
export ASAN_OPTIONS=${ASAN_OPTIONS:-allocator_may_return_null=1:max_allocation_size_mb=512:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:suppressions=$PWD/fuzz/ubsan.supp}

fuzz_build() { # [target]: configures out-fuzz with clang when needed and builds the target or all
  if ! echo 'int LLVMFuzzerTestOneInput(const char *d, long n) { return 0; }' |
      clang -fsanitize=fuzzer,address -x c - -o /dev/null 2>/dev/null; then
    bash tools/setup.sh clang libclang-rt-dev
  fi
  if [ ! -f out-fuzz/CMakeCache.txt ]; then
    local stb=()
    [ -n "${STB_INCLUDE_DIR:-}" ] && stb=(-DSTB_INCLUDE_DIR="$STB_INCLUDE_DIR")
    CC=clang CXX=clang++ cmake -S . -B out-fuzz -DCMAKE_BUILD_TYPE=Release -DZARVIK_FUZZ=ON -DZARVIK_TESTS=OFF -DZARVIK_BENCH=OFF \
      "${stb[@]}" >/dev/null
  fi
  cmake --build out-fuzz -j "${FUZZ_BUILD_JOBS:-6}" --target "${1:+fuzz_}${1:-fuzz_targets}" >/dev/null
}

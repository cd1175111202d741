# The benchmark (-DZARVIK_BENCH=ON; tools/bench.sh runs it, the test suite its smoke run bench.smoke):
# bench/ compiles its own copies of stb with the library's flags and the build-flag table's variants.
# The benchmark compares plain builds; the sanitizer build leaves it out. Timings under an emulator
# mean nothing: a cross build leaves it out too.
if(ZARVIK_BENCH AND NOT ZARVIK_SANITIZE AND NOT CMAKE_CROSSCOMPILING)
  add_subdirectory(bench)
endif()

# Instrumented builds: ThreadSanitizer (-DZARVIK_TSAN=ON), AddressSanitizer with
# UndefinedBehaviorSanitizer (-DZARVIK_SANITIZE=ON), and the libFuzzer targets (-DZARVIK_FUZZ=ON).
# zarvik_instrument(TARGET...) gives native targets the chosen sanitizer: the library and the host
# support here, the tests' fixture library where the tests define it.

# ThreadSanitizer build (-DZARVIK_TSAN=ON): the library and the host support are instrumented and
# linked against the shared TSan runtime, which the JVM must preload (tools/tsan.sh does). GCC's
# libtsan is the one that can be preloaded into an uninstrumented java launcher.
if(ZARVIK_TSAN)
  set(zarvik_tsan_flags -fsanitize=thread -g -fno-omit-frame-pointer)
  if(CMAKE_C_COMPILER_ID STREQUAL "Clang")
    list(APPEND zarvik_tsan_flags -shared-libsan)
  endif()
endif()

if(ZARVIK_SANITIZE)
  if(NOT CMAKE_C_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZARVIK_SANITIZE needs clang (found ${CMAKE_C_COMPILER_ID}); configure a fresh build tree")
  endif()
  # The runtime comes as a shared library, which the JVM preloads (the java launcher is not
  # instrumented); the library names it as needed, so -z defs still holds.
  # Undefined behaviour stops the process, but for idioms stb uses on purpose, none of which reaches
  # outside its memory (AddressSanitizer checks every access): offsets added to a null base while it
  # sizes its blocks, unaligned 64-bit copies and a table pointer biased before its static table (the
  # resizer), left shifts of negative or wide values (the Vorbis bit reader, the JPEG writer's bit
  # buffer) and NaN converted to an integer (HDR to 8-bit of a NaN sample).
  set(zarvik_sanitizer_flags -fsanitize=address,undefined
      -fno-sanitize=pointer-overflow,alignment,bounds,shift-base,float-cast-overflow -fno-sanitize-recover=all
      -fno-omit-frame-pointer -g)
  execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                  OUTPUT_VARIABLE ZARVIK_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS "${ZARVIK_ASAN_RUNTIME}")
    message(FATAL_ERROR "AddressSanitizer runtime not found (${ZARVIK_ASAN_RUNTIME})")
  endif()
  # Under AddressSanitizer stb_image_resize2 would obtain each of a sampler's buffers on its own;
  # it keeps the one block per built record that the library documents (and its tests count).
  # Appended, so that the unit keeps its per-unit options.
  set_property(SOURCE "${CMAKE_SOURCE_DIR}/image/stb_image_resize2.c" APPEND PROPERTY
    COMPILE_OPTIONS "-U__has_feature;-D__has_feature(feature)=0;-Wno-builtin-macro-redefined")
  # Two float-to-int idioms wrap on purpose and their results are masked or clamped: stb_perlin's
  # fast floor of a coordinate beyond the int range (high octaves of the fractal sums) and
  # stb_vorbis's scaled conversion of a sample far outside [-1, 1] (damaged streams).
  set_property(SOURCE "${CMAKE_SOURCE_DIR}/noise/stb_perlin.c" "${CMAKE_SOURCE_DIR}/audio/stb_vorbis.c" APPEND
    PROPERTY COMPILE_OPTIONS "-fno-sanitize=signed-integer-overflow")
endif()

function(zarvik_instrument)
  foreach(target IN LISTS ARGN)
    if(ZARVIK_TSAN)
      target_compile_options(${target} PRIVATE ${zarvik_tsan_flags})
      target_link_options(${target} PRIVATE ${zarvik_tsan_flags})
    endif()
    if(ZARVIK_SANITIZE)
      target_compile_options(${target} PRIVATE ${zarvik_sanitizer_flags})
      target_link_options(${target} PRIVATE ${zarvik_sanitizer_flags} -shared-libasan)
    endif()
  endforeach()
endfunction()
zarvik_instrument(zarvik_stb zarvik_hostsupport)

if(ZARVIK_FUZZ)
  add_subdirectory(fuzz)
endif()

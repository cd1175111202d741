# Flags per machine: ZARVIK_PLATFORM (the loader's folder name), the architecture's code and link
# flags, the optimisation and hardening every native unit gets (zarvik_codegen_flags), and the
# options of single stb units on top of them (zarvik_unit_options), which the library and the
# benchmark's copy of stb share.

# x86-64 natively; linux-aarch64 with cmake/aarch64-linux-gnu.cmake. Each keeps to its base
# architecture (x86-64 with SSE2; ARMv8-A with Advanced SIMD, Debian's arm64 baseline) and gets its
# own control-flow protection.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  set(ZARVIK_PLATFORM linux-x86_64)
  set(zarvik_arch_flags -fcf-protection=full)
  set(zarvik_arch_link_flags "LINKER:-z,ibt" "LINKER:-z,shstk")
  set(zarvik_loader ld-linux-x86-64.so.2)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(ZARVIK_PLATFORM linux-aarch64)
  set(zarvik_arch_flags -march=armv8-a -mbranch-protection=standard)
  set(zarvik_arch_link_flags "")
  set(zarvik_loader ld-linux-aarch64.so.1)
  # The linker marks the object for BTI and PAC only when every input is marked, the toolchain's
  # start files (crti.o, crtbeginS.o, ...) included. Forcing the mark (-z force-bti) over start
  # files without landing pads would make BTI-enforcing machines fault in the loader's call of
  # frame_dummy, so the mark is promised only where the toolchain gives it. Our own functions
  # carry landing pads and return-address signing either way.
  set(probe_dir "${CMAKE_BINARY_DIR}/CMakeFiles/branch-protection")
  file(MAKE_DIRECTORY "${probe_dir}")
  file(WRITE "${probe_dir}/probe.c" "int zarvik_probe(int x) { return x + 1; }\n")
  execute_process(COMMAND ${CMAKE_C_COMPILER} ${zarvik_arch_flags} -fPIC -shared probe.c -o probe.so
                  WORKING_DIRECTORY "${probe_dir}" RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  set(ZARVIK_BRANCH_PROTECTION_NOTE OFF)
  if(probe_result EQUAL 0)
    execute_process(COMMAND ${CMAKE_READELF} -n "${probe_dir}/probe.so" OUTPUT_VARIABLE probe_notes)
    if(probe_notes MATCHES "AArch64 feature: BTI, PAC")
      set(ZARVIK_BRANCH_PROTECTION_NOTE ON)
    endif()
  endif()
  message(STATUS "start files allow the BTI/PAC property note: ${ZARVIK_BRANCH_PROTECTION_NOTE}")
else()
  message(FATAL_ERROR "libzarvik_stb.so is built for linux-x86_64 and linux-aarch64, not ${CMAKE_SYSTEM_PROCESSOR}")
endif()
message(STATUS "target platform: ${ZARVIK_PLATFORM}")

# -O3 over -O2: the benchmark's build-flag table (bench/) finds PNG decoding and inflating about
# 1.3x faster at -O3; link-time optimisation does not help reliably.
set(zarvik_optimisation -O3)
set(zarvik_codegen_flags ${zarvik_optimisation} -fPIC -fstack-protector-strong ${zarvik_arch_flags} -fno-plt)

# zarvik_unit_options(UNIT OPTION...) records options for one stb unit (a path below the source
# tree); zarvik_use_unit_options(TARGET) gives TARGET's copy of every recorded unit its options.
# The library and the benchmark's copy of it both use them, so that both compile alike. Source
# properties belong to a directory and reach every target there: the options are guarded by the
# target's ZARVIK_UNIT_OPTIONS property, so other targets beside it keep their own flags.
function(zarvik_unit_options unit)
  set_property(GLOBAL APPEND PROPERTY ZARVIK_UNITS "${unit}")
  set_property(GLOBAL PROPERTY "ZARVIK_UNIT_OPTIONS:${unit}" ${ARGN})
endfunction()
function(zarvik_use_unit_options target)
  set_property(TARGET ${target} PROPERTY ZARVIK_UNIT_OPTIONS ON)
  get_target_property(dir ${target} SOURCE_DIR)
  get_property(units GLOBAL PROPERTY ZARVIK_UNITS)
  foreach(unit IN LISTS units)
    # once per directory and unit
    get_property(done DIRECTORY "${dir}" PROPERTY "ZARVIK_UNIT_OPTIONS:${unit}" SET)
    if(done)
      continue()
    endif()
    get_property(options GLOBAL PROPERTY "ZARVIK_UNIT_OPTIONS:${unit}")
    set_property(DIRECTORY "${dir}" PROPERTY "ZARVIK_UNIT_OPTIONS:${unit}" ${options})
    foreach(option IN LISTS options)
      set_property(SOURCE "${CMAKE_SOURCE_DIR}/${unit}" DIRECTORY "${dir}" APPEND PROPERTY COMPILE_OPTIONS
                   "$<$<BOOL:$<TARGET_PROPERTY:ZARVIK_UNIT_OPTIONS>>:${option}>")
    endforeach()
  endforeach()
endfunction()

# Options of single stb units on top of the flags above (the last -O wins), read off the same table.
# At -O3 GCC vectorizes the table lookups of stb_image_resize2's sRGB conversion and shrinks 4-channel
# pixels about 1.2x slower than at -O2. -fno-tree-loop-vectorize mends part of that but shrinks
# alpha-weighted RGBA slower still than -O3; at -O2 the resizer is as fast as the best in every row.
zarvik_unit_options(image/stb_image_resize2.c -O2)

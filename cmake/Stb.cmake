# stb's headers: found on the system or fetched (tools/fetch-stb.sh), checked to be the one
# generation the library is written against, and copied into the build tree with the library's
# patches applied. Sets STB_INCLUDE_DIR (the headers as found) and STB_BUILD_INCLUDE_DIR (the
# patched copy every unit compiles against).

set(STB_INCLUDE_DIR "" CACHE PATH "Directory holding stb's headers (stb_image.h, ...); found or fetched when empty")
if(NOT STB_INCLUDE_DIR)
  execute_process(COMMAND bash "${CMAKE_SOURCE_DIR}/tools/fetch-stb.sh"
                  OUTPUT_VARIABLE fetched OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE fetch_result)
  if(NOT fetch_result EQUAL 0)
    message(FATAL_ERROR "Could not provide stb's headers (tools/fetch-stb.sh failed). "
                        "Install Debian trixie's libstb-dev or set STB_INCLUDE_DIR.")
  endif()
  set(STB_INCLUDE_DIR "${fetched}" CACHE PATH "" FORCE)
endif()

# The library is written against one generation of stb; refuse any other.
set(stb_expected
    "stb_image.h|stb_image - v2.30"
    "stb_image_write.h|stb_image_write - v1.16"
    "stb_image_resize2.h|stb_image_resize2 - v2.12"
    "stb_truetype.h|stb_truetype.h - v1.26"
    "stb_rect_pack.h|stb_rect_pack.h - v1.01"
    "stb_vorbis.h|Ogg Vorbis audio decoder - v1.22"
    "stb_dxt.h|stb_dxt.h - v1.12"
    "stb_easy_font.h|stb_easy_font.h - v1.1"
    "stb_perlin.h|stb_perlin.h - v0.5")
foreach(entry IN LISTS stb_expected)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 header)
  list(GET parts 1 banner)
  if(NOT EXISTS "${STB_INCLUDE_DIR}/${header}")
    message(FATAL_ERROR "stb header ${header} not found in ${STB_INCLUDE_DIR}: "
                        "this build needs libstb-dev 0.0~git20241109 (Debian trixie).")
  endif()
  file(READ "${STB_INCLUDE_DIR}/${header}" head LIMIT 200)
  string(FIND "${head}" "${banner}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${STB_INCLUDE_DIR}/${header} is not '${banner}': "
                        "this build needs libstb-dev 0.0~git20241109 (Debian trixie).")
  endif()
endforeach()
message(STATUS "stb headers: ${STB_INCLUDE_DIR}")

# The build compiles its own copy of the headers, with the patches of build/stb-patches applied in
# order of their names: each mends one fault of stb that a native can reach, or speeds it up with the
# same output (docs/stb-patches.md lists them). A patch that does not apply exactly stops the configure.
find_program(PATCH_EXECUTABLE patch REQUIRED)
set(STB_BUILD_INCLUDE_DIR "${CMAKE_BINARY_DIR}/stb")
set(stb_staging "${CMAKE_BINARY_DIR}/stb-staging")
file(GLOB stb_patches CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/build/stb-patches/*.patch")
list(SORT stb_patches)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${stb_patches})
file(REMOVE_RECURSE "${stb_staging}")
set(stb_headers "")
foreach(entry IN LISTS stb_expected)
  string(REGEX REPLACE "\\|.*" "" header "${entry}")
  list(APPEND stb_headers "${header}")
  file(COPY "${STB_INCLUDE_DIR}/${header}" DESTINATION "${stb_staging}" NO_SOURCE_PERMISSIONS)
endforeach()
# Applies one patch to the headers in stb_staging, exactly or not at all: a patch that does not
# apply stops the configure, naming what it was applied to.
function(zarvik_stb_patch stb_patch applied_to)
  execute_process(COMMAND "${PATCH_EXECUTABLE}" -p1 --batch --forward --fuzz=0 --no-backup-if-mismatch
                          -d "${stb_staging}" -i "${stb_patch}"
                  OUTPUT_VARIABLE patch_output ERROR_VARIABLE patch_output RESULT_VARIABLE patch_result)
  if(NOT patch_result EQUAL 0)
    message(FATAL_ERROR "stb patch ${stb_patch} does not apply to ${applied_to}:\n${patch_output}")
  endif()
endfunction()
foreach(stb_patch IN LISTS stb_patches)
  zarvik_stb_patch("${stb_patch}" "${STB_INCLUDE_DIR}")
endforeach()
file(MAKE_DIRECTORY "${STB_BUILD_INCLUDE_DIR}")
# Copied only when changed, so that a reconfigure does not recompile the stb units.
foreach(header IN LISTS stb_headers)
  file(COPY_FILE "${stb_staging}/${header}" "${STB_BUILD_INCLUDE_DIR}/${header}" ONLY_IF_DIFFERENT)
endforeach()
file(REMOVE_RECURSE "${stb_staging}")

# Copies one stb header into STB_REFERENCE_INCLUDE_DIR with every patch that touches it except the
# ones named after it: a test fixture compiles that copy, and the tests check that the library's
# outputs match it byte for byte wherever the left-out patches are meant to change nothing.
function(zarvik_stb_reference_copy header)
  set(left_out ${ARGN})
  file(MAKE_DIRECTORY "${stb_staging}")
  file(COPY "${STB_INCLUDE_DIR}/${header}" DESTINATION "${stb_staging}" NO_SOURCE_PERMISSIONS)
  foreach(stb_patch IN LISTS stb_patches)
    get_filename_component(patch_name "${stb_patch}" NAME)
    file(READ "${stb_patch}" patch_text)
    string(FIND "${patch_text}" "+++ b/${header}" touches_header)
    if(patch_name IN_LIST left_out OR touches_header EQUAL -1)
      continue()
    endif()
    zarvik_stb_patch("${stb_patch}" "${header} without ${left_out}")
  endforeach()
  file(MAKE_DIRECTORY "${STB_REFERENCE_INCLUDE_DIR}")
  file(COPY_FILE "${stb_staging}/${header}" "${STB_REFERENCE_INCLUDE_DIR}/${header}" ONLY_IF_DIFFERENT)
  file(REMOVE_RECURSE "${stb_staging}")
endfunction()

set(STB_REFERENCE_INCLUDE_DIR "${CMAKE_BINARY_DIR}/stb-reference")
# the speed-ups among the patches: every output byte-identical
zarvik_stb_reference_copy(stb_image.h 41-zlib-fast-table-11-bits.patch 42-zlib-64-bit-block-loop.patch
                          43-png-simd-average-paeth.patch 44-png-rows-undone-in-place.patch)
# the mends that change only the resizes they mend
zarvik_stb_reference_copy(stb_image_resize2.h 49-resize-vertical-lists-of-its-own-input.patch)
list(LENGTH stb_patches stb_patch_count)
message(STATUS "stb headers patched: ${stb_patch_count} patches in ${STB_BUILD_INCLUDE_DIR}")

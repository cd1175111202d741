# The test suite (-DZARVIK_TESTS=ON): the JUnit classes of tests/java, each one CTest test
# java.<layer>.<Class>; the tests' native fixtures (never shipped); the checks of the built library
# (tests/artifact) and of what ships (tests/packaging); and the environment every test runs in.

set(BUILD_TESTING ${ZARVIK_TESTS})   # include(CTest)'s option follows ZARVIK_TESTS
include(CTest)
if(BUILD_TESTING)
  find_jar(JUNIT_CONSOLE NAMES junit-platform-console-standalone PATHS /usr/share/java REQUIRED)
  file(GLOB_RECURSE test_java CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/java/*.java")
  add_jar(zarvik_stb_tests SOURCES ${test_java}
          INCLUDE_JARS zarvik_stb_java zarvik_stb_cli ${JUNIT_CONSOLE} OUTPUT_NAME zarvik-stb-tests
          GENERATE_NATIVE_HEADERS zarvik_testsupport_jni DESTINATION "${CMAKE_BINARY_DIR}/jni/tests")

  # The tests' native fixtures (counting allocators, callbacks): built with the tests, never shipped.
  file(GLOB test_native_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/native/*.c")
  zarvik_helper_library(zarvik_testsupport zarvik_testsupport_jni ${test_native_sources})
  # The host support's headers: the fixtures build on its write sink and allocator table.
  target_include_directories(zarvik_testsupport PRIVATE "${CMAKE_SOURCE_DIR}/host/native")
  zarvik_instrument(zarvik_testsupport)
  # stb_image before the speed-up patches, for the tests that compare the library's decodes with it.
  set_property(SOURCE "${CMAKE_SOURCE_DIR}/tests/native/stb_image_reference.c" APPEND PROPERTY COMPILE_DEFINITIONS
               "ZARVIK_REFERENCE_STB_IMAGE=\"${STB_REFERENCE_INCLUDE_DIR}/stb_image.h\"")
  set_property(SOURCE "${CMAKE_SOURCE_DIR}/tests/native/stb_image_reference.c" APPEND PROPERTY COMPILE_OPTIONS
               -O3 -Wno-unused-function -Wno-unused-but-set-variable)

  # stb_image_resize2 before the mends whose resizes the tests compare with it, configured as the library's.
  set_property(SOURCE "${CMAKE_SOURCE_DIR}/tests/native/stb_image_resize_reference.c" APPEND PROPERTY
               COMPILE_DEFINITIONS "ZARVIK_REFERENCE_STB_IMAGE_RESIZE=\"${STB_REFERENCE_INCLUDE_DIR}/stb_image_resize2.h\"")
  set_property(SOURCE "${CMAKE_SOURCE_DIR}/tests/native/stb_image_resize_reference.c" APPEND PROPERTY
               COMPILE_OPTIONS -O2 -Wno-unused-function -Wno-unused-but-set-variable)

  add_custom_target(test_jars ALL DEPENDS zarvik_stb_tests zarvik_testsupport zarvik_hostsupport zarvik_stb)

  # The platforms whose natives the jar carries, and how this machine starts the JVM of each that
  # is not its own (tests run the jar alone on every one).
  list(JOIN ZARVIK_JAR_PLATFORMS " " jar_platforms)
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " zarvik_emulator)
  set(ZARVIK_AARCH64_JAVA "qemu-aarch64 /usr/lib/jvm/java-17-openjdk-arm64/bin/java -Djdk.lang.Process.launchMechanism=FORK"
      CACHE STRING "The command that starts a linux-aarch64 JVM here, for the jar that carries its natives")
  set(other_platform_java "")
  if("linux-aarch64" IN_LIST ZARVIK_JAR_PLATFORMS AND NOT ZARVIK_PLATFORM STREQUAL "linux-aarch64")
    set(other_platform_java "-Dzarvik.stb.java.linux-aarch64=${ZARVIK_AARCH64_JAVA}")
  endif()

  set(test_classpath
      "$<TARGET_PROPERTY:zarvik_stb_tests,JAR_FILE>:$<TARGET_PROPERTY:zarvik_stb_java,JAR_FILE>:$<TARGET_PROPERTY:zarvik_stb_cli,JAR_FILE>")
  set(test_properties ${JAVA_LIBRARY_OPTIONS}
      "-Dzarvik.stb.testsupport=$<TARGET_FILE:zarvik_testsupport>"
      "-Dzarvik.stb.versionscript=${version_script}"
      "-Dzarvik.stb.source=${CMAKE_SOURCE_DIR}"
      "-Dzarvik.stb.workdir=${CMAKE_BINARY_DIR}/test-work"
      "-Dzarvik.stb.java=${zarvik_java_prefix}"
      "-Dzarvik.stb.emulator=${zarvik_emulator}"
      "-Dzarvik.stb.platform=${ZARVIK_PLATFORM}"
      "-Dzarvik.stb.jar.platforms=${jar_platforms}"
      ${other_platform_java}
      "-Dzarvik.stb.tests=$<TARGET_PROPERTY:zarvik_stb_tests,JAR_FILE>"
      "-Dzarvik.stb.builddir=${CMAKE_BINARY_DIR}"
      "-Dzarvik.stb.version=${PROJECT_VERSION}"
      "-Dzarvik.stb.cli=$<TARGET_PROPERTY:zarvik_stb_cli,JAR_FILE>:$<TARGET_PROPERTY:zarvik_stb_java,JAR_FILE>"
      "-Dzarvik.stb.testclasspath=${test_classpath}:${JUNIT_CONSOLE}")

  # One CTest test per JUnit class, so that CTest's summary covers the whole suite: the class's
  # name below org.zarvik.stb.test, its layer first (java.api.FontApiTest, java.raw.ZlibDecodeTest).
  foreach(source IN LISTS test_java)
    get_filename_component(name "${source}" NAME_WE)
    if(NOT name MATCHES "Test$")
      continue()
    endif()
    file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}/tests/java" "${source}")
    string(REGEX REPLACE "\\.java$" "" class "${relative}")
    string(REPLACE "/" "." class "${class}")
    string(REGEX REPLACE "^org\\.zarvik\\.stb\\.test\\." "" name "${class}")
    add_test(NAME java.${name}
             COMMAND ${ZARVIK_JAVA} @${CMAKE_SOURCE_DIR}/tests/jvm.options ${test_properties} -Xcheck:jni
                     -jar ${JUNIT_CONSOLE} --disable-banner --details=tree --fail-if-no-tests
                     -cp "${test_classpath}" --select-class ${class})
  endforeach()

  # Checks of the built artifact itself.
  file(GLOB artifact_checks CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/artifact/*.sh")
  foreach(script IN LISTS artifact_checks)
    get_filename_component(name "${script}" NAME_WE)
    # The platform, an objdump for its machine, and what its toolchain promises.
    add_test(NAME artifact.${name}
             COMMAND ${CMAKE_COMMAND} -E env "ZARVIK_PLATFORM=${ZARVIK_PLATFORM}" "OBJDUMP=${CMAKE_OBJDUMP}"
                     "ZARVIK_BRANCH_PROTECTION_NOTE=$<BOOL:${ZARVIK_BRANCH_PROTECTION_NOTE}>"
                     bash "${script}" "$<TARGET_FILE:zarvik_stb>" "${version_script}")
  endforeach()

  # Checks of what ships: the install layout, a Maven project depending on the coordinates, the
  # licence notice. JAVA_HOME builds (Maven, javac); ZARVIK_RUN_JAVA_HOME runs the library.
  find_program(MAVEN_EXECUTABLE mvn REQUIRED)
  file(GLOB packaging_checks CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/packaging/*.sh")
  foreach(script IN LISTS packaging_checks)
    get_filename_component(name "${script}" NAME_WE)
    add_test(NAME packaging.${name}
             COMMAND ${CMAKE_COMMAND} -E env "JAVA_HOME=${jdk_home}" "ZARVIK_RUN_JAVA_HOME=${zarvik_run_java_home}"
                     "MVN=${MAVEN_EXECUTABLE}"
                     "CMAKE=${CMAKE_COMMAND}" "ZARVIK_VERSION=${PROJECT_VERSION}" "STB_INCLUDE_DIR=${STB_INCLUDE_DIR}"
                     bash "${script}" "${CMAKE_BINARY_DIR}" "${CMAKE_SOURCE_DIR}")
  endforeach()

  # Every test runs in a heap that glibc fills on allocation and on release, so that memory read
  # before it is written, or after it is freed, shows. The sanitizer build runs the JUnit suite
  # (label "sanitize") in JVMs with the AddressSanitizer runtime preloaded, with the options that
  # let HotSpot run under it: its own SIGSEGV handling and signal stacks, no leak check at exit,
  # and null from a failed allocation, as libc's malloc gives.
  set(ZARVIK_TEST_ENVIRONMENT "MALLOC_PERTURB_=165")
  if(ZARVIK_SANITIZE)
    list(APPEND ZARVIK_TEST_ENVIRONMENT "LD_PRELOAD=${ZARVIK_ASAN_RUNTIME}"
         "ASAN_OPTIONS=handle_segv=0:allocator_may_return_null=1:detect_leaks=0:use_sigaltstack=0"
         "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
  get_property(zarvik_tests DIRECTORY PROPERTY TESTS)
  set_tests_properties(${zarvik_tests} PROPERTIES ENVIRONMENT "${ZARVIK_TEST_ENVIRONMENT}")
  foreach(test IN LISTS zarvik_tests)
    if(test MATCHES "^java\\.")
      set_property(TEST ${test} APPEND PROPERTY LABELS sanitize)
    endif()
  endforeach()
endif()

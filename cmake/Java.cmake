# The JDK (javac for the classes and the JNI headers, the jni.h the natives compile against), the
# record layouts generated from stb's headers, the host layer's classes (zarvik_stb_classes, with
# the JNI headers of its natives as zarvik_stb_jni), and ZARVIK_JAVA: the command that runs a JVM
# of the target machine for the demo and the tests.

find_package(Java 17 REQUIRED COMPONENTS Development Runtime)
# JNI headers only, from the JDK of javac: the library links against nothing of the VM.
get_filename_component(javac_path "${Java_JAVAC_EXECUTABLE}" REALPATH)
get_filename_component(jdk_home "${javac_path}/../.." ABSOLUTE)
set(JNI_INCLUDE_DIRS "${jdk_home}/include" "${jdk_home}/include/linux")
if(NOT EXISTS "${jdk_home}/include/jni.h")
  message(FATAL_ERROR "jni.h not found under ${jdk_home}/include")
endif()
include(UseJava)
# -parameters: IDEs and reflection see the natives' parameter names, not arg0, arg1, ...
set(CMAKE_JAVA_COMPILE_FLAGS -encoding UTF-8 --release 17 -Xlint:-options -parameters)

# Sizes and offsets of stb's records for Java, from stb's headers: a program compiled against
# them writes org.zarvik.stb.host.Layouts into the build tree (run through
# CMAKE_CROSSCOMPILING_EMULATOR when cross-compiling). It also checks each field's C type, so a
# header whose records changed in a way Java would read wrongly stops the build.
add_executable(zarvik_layouts host/layouts/layouts.c)
target_include_directories(zarvik_layouts SYSTEM PRIVATE ${STB_BUILD_INCLUDE_DIR})
set_target_properties(zarvik_layouts PROPERTIES C_STANDARD 11 C_EXTENSIONS ON)
target_compile_options(zarvik_layouts PRIVATE -Wall)
set(layouts_java "${CMAKE_BINARY_DIR}/generated/java/org/zarvik/stb/host/Layouts.java")
add_custom_command(OUTPUT "${layouts_java}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/generated/java/org/zarvik/stb/host"
  COMMAND zarvik_layouts "${layouts_java}"
  DEPENDS zarvik_layouts
  COMMENT "Generating Layouts.java from stb's headers" VERBATIM)

# Compiled before the natives: javac writes a JNI header per class with natives, which each
# native unit includes, so a native whose C parameters differ from its Java declaration does not
# compile.
# The classes go into zarvik-stb-classes.jar here; cmake/Packaging.cmake adds the natives to make
# zarvik-stb.jar (target zarvik_stb_java), once they are built.
file(GLOB_RECURSE host_java CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/host/java/*.java")
set(version_java "${CMAKE_BINARY_DIR}/generated/java/org/zarvik/stb/Version.java")
configure_file(build/Version.java.in "${version_java}" @ONLY)
configure_file(build/zarvik-stb.manifest.in "${CMAKE_BINARY_DIR}/zarvik-stb.manifest" @ONLY)
set(host_java_all ${host_java} "${layouts_java}" "${version_java}")
add_jar(zarvik_stb_classes SOURCES ${host_java_all} OUTPUT_NAME zarvik-stb-classes
        MANIFEST "${CMAKE_BINARY_DIR}/zarvik-stb.manifest"
        GENERATE_NATIVE_HEADERS zarvik_stb_jni DESTINATION "${CMAKE_BINARY_DIR}/jni/host")

# The JVM that runs the tests and the demo: the build's own, or in a cross build the target's JVM
# under the emulator. An arm64 JVM under qemu-user cannot exec its arm64 jspawnhelper (the kernel
# knows only x86-64 binaries), so it forks and execs the child directly; children that are JVMs
# are started with the same command (zarvik.stb.java).
if(CMAKE_CROSSCOMPILING)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR OR NOT ZARVIK_TARGET_JAVA)
    message(FATAL_ERROR "a cross build needs CMAKE_CROSSCOMPILING_EMULATOR and ZARVIK_TARGET_JAVA")
  endif()
  set(ZARVIK_JAVA ${CMAKE_CROSSCOMPILING_EMULATOR} ${ZARVIK_TARGET_JAVA} -Djdk.lang.Process.launchMechanism=FORK)
  # For scripts and launchers that take a JAVA_HOME: a bin/java that runs the target's JVM.
  set(zarvik_run_java_home "${CMAKE_BINARY_DIR}/target-java")
  list(JOIN ZARVIK_JAVA "\" \"" quoted_java)
  file(WRITE "${zarvik_run_java_home}/bin/java"
       "#!/bin/sh\n# The target machine's JVM under the emulator.\nexec \"${quoted_java}\" \"$@\"\n")
  file(CHMOD "${zarvik_run_java_home}/bin/java" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
else()
  set(ZARVIK_JAVA ${Java_JAVA_EXECUTABLE})
  set(zarvik_run_java_home "${jdk_home}")
endif()
list(JOIN ZARVIK_JAVA " " zarvik_java_prefix)

set(JAVA_LIBRARY_OPTIONS
  "-Dzarvik.stb.library=$<TARGET_FILE:zarvik_stb>"
  "-Dzarvik.stb.hostsupport=$<TARGET_FILE:zarvik_hostsupport>")

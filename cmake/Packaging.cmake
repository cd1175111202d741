# The jar users get: the host classes, both native libraries under a folder per platform (the
# loader, org.zarvik.stb.Library, extracts them at first use), the licences, and a manifest with the version
# and its module descriptor (host/java/module-info.java: javadoc documents only the packages it exports).
# Also its sources jar, javadoc jar and pom (org.zarvik:zarvik-stb).
# Included from the top-level CMakeLists.txt once zarvik_stb_classes (the compiled classes, with
# their sources in host_java_all), zarvik_stb and zarvik_hostsupport exist; defines zarvik_stb_java.

set(generated_java "${CMAKE_BINARY_DIR}/generated/java")
configure_file("${CMAKE_SOURCE_DIR}/build/pom.xml.in" "${CMAKE_BINARY_DIR}/zarvik-stb.pom" @ONLY)
get_target_property(classes_jar zarvik_stb_classes JAR_FILE)

# Resources beside the classes: the ImageIO and javax.sound service registrations.
file(GLOB_RECURSE host_resources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/host/resources/*")

set(host_jar "${CMAKE_BINARY_DIR}/zarvik-stb.jar")
set(jar_stage "${CMAKE_BINARY_DIR}/jar-stage")

# The platform folder, named as the loader derives it from os.name and os.arch.
set(native_folder "org/zarvik/stb/native/${ZARVIK_PLATFORM}")

# The jar carries the linux-aarch64 libraries too when a cross build of the same sources is named
# here (tools/test-aarch64.sh passes its out-aarch64/).
set(ZARVIK_AARCH64_BUILD "" CACHE PATH
    "A linux-aarch64 build tree whose libzarvik_stb.so and libzarvik_hostsupport.so the jar also carries")
set(ZARVIK_JAR_PLATFORMS ${ZARVIK_PLATFORM})
set(other_platform_commands "")
set(other_platform_libraries "")
if(ZARVIK_AARCH64_BUILD AND NOT ZARVIK_PLATFORM STREQUAL "linux-aarch64")
  set(aarch64_folder "org/zarvik/stb/native/linux-aarch64")
  set(other_platform_libraries "${ZARVIK_AARCH64_BUILD}/libzarvik_stb.so" "${ZARVIK_AARCH64_BUILD}/libzarvik_hostsupport.so")
  list(APPEND ZARVIK_JAR_PLATFORMS linux-aarch64)
  set(other_platform_commands
    COMMAND ${CMAKE_COMMAND} -E make_directory "${jar_stage}/${aarch64_folder}"
    COMMAND ${CMAKE_COMMAND} -E copy ${other_platform_libraries} "${jar_stage}/${aarch64_folder}/")
endif()
message(STATUS "the jar carries the natives of: ${ZARVIK_JAR_PLATFORMS}")

add_custom_command(OUTPUT "${host_jar}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${jar_stage}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${jar_stage}/${native_folder}" "${jar_stage}/META-INF"
  COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:zarvik_stb>" "$<TARGET_FILE:zarvik_hostsupport>"
          "${jar_stage}/${native_folder}/"
  ${other_platform_commands}
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/LICENSE" "${CMAKE_SOURCE_DIR}/THIRD-PARTY"
          "${jar_stage}/META-INF/"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/host/resources" "${jar_stage}"
  COMMAND ${CMAKE_COMMAND} -E copy "${classes_jar}" "${host_jar}"
  COMMAND ${Java_JAR_EXECUTABLE} --update --file "${host_jar}" -C "${jar_stage}" org -C "${jar_stage}" META-INF
  DEPENDS zarvik_stb zarvik_hostsupport zarvik_stb_classes "${classes_jar}" ${other_platform_libraries}
          "${CMAKE_SOURCE_DIR}/LICENSE" "${CMAKE_SOURCE_DIR}/THIRD-PARTY" ${host_resources}
  COMMENT "Packing the classes and native libraries into zarvik-stb.jar"
  VERBATIM)
add_custom_target(zarvik_stb_java ALL DEPENDS "${host_jar}")
set_target_properties(zarvik_stb_java PROPERTIES JAR_FILE "${host_jar}")

set(sources_jar "${CMAKE_BINARY_DIR}/zarvik-stb-sources.jar")
add_custom_command(OUTPUT "${sources_jar}"
  COMMAND ${Java_JAR_EXECUTABLE} --create --file "${sources_jar}"
          -C "${CMAKE_SOURCE_DIR}/host/java" module-info.java -C "${CMAKE_SOURCE_DIR}/host/java" org
          -C "${generated_java}" org
  DEPENDS zarvik_stb_classes ${host_java_all}
  COMMENT "Packing zarvik-stb-sources.jar"
  VERBATIM)

set(javadoc_jar "${CMAKE_BINARY_DIR}/zarvik-stb-javadoc.jar")
set(javadoc_dir "${CMAKE_BINARY_DIR}/javadoc")
add_custom_command(OUTPUT "${javadoc_jar}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${javadoc_dir}"
  COMMAND ${Java_JAVADOC_EXECUTABLE} -quiet -encoding UTF-8 --release 17 -Xdoclint:all,-missing
          -doctitle "zarvik-stb ${PROJECT_VERSION}" -windowtitle "zarvik-stb ${PROJECT_VERSION}"
          -overview "${CMAKE_SOURCE_DIR}/build/overview.html"
          -d "${javadoc_dir}" --source-path "${CMAKE_SOURCE_DIR}/host/java:${generated_java}"
          --module org.zarvik.stb
  COMMAND ${Java_JAR_EXECUTABLE} --create --file "${javadoc_jar}" -C "${javadoc_dir}" .
  DEPENDS zarvik_stb_classes ${host_java_all} "${CMAKE_SOURCE_DIR}/build/overview.html"
  COMMENT "Running javadoc for zarvik-stb-javadoc.jar"
  VERBATIM)
add_custom_target(zarvik_stb_java_extras ALL DEPENDS "${sources_jar}" "${javadoc_jar}")

# The raw natives take bare addresses, so their javadoc is all a caller has to go on: every public
# member of org.zarvik.stb documents each parameter and its result, and a missing tag fails the build.
set(raw_doclint_dir "${CMAKE_BINARY_DIR}/raw-doclint")
set(raw_doclint_stamp "${CMAKE_BINARY_DIR}/raw-doclint.stamp")
add_custom_command(OUTPUT "${raw_doclint_stamp}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${raw_doclint_dir}"
  COMMAND ${Java_JAVADOC_EXECUTABLE} -quiet -encoding UTF-8 --release 17 -Xdoclint:all -Werror
          -d "${raw_doclint_dir}" --source-path "${CMAKE_SOURCE_DIR}/host/java:${generated_java}" org.zarvik.stb
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${raw_doclint_dir}"
  COMMAND ${CMAKE_COMMAND} -E touch "${raw_doclint_stamp}"
  DEPENDS zarvik_stb_classes ${host_java_all}
  COMMENT "Checking that the raw natives' javadoc names every parameter and result"
  VERBATIM)
add_custom_target(zarvik_stb_raw_doclint ALL DEPENDS "${raw_doclint_stamp}")

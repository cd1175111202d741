# cmake --install: lib/ (both native libraries), share/java/ (jars and pom, versioned files with
# unversioned links, as Debian lays out jars), bin/zarvik-stb (the command-line tool's launcher).
# The same launcher sits in the build tree next to the jars, so `out/zarvik-stb` runs the tool too.

configure_file("${CMAKE_SOURCE_DIR}/cli/zarvik-stb" "${CMAKE_BINARY_DIR}/zarvik-stb" COPYONLY)

install(TARGETS zarvik_stb zarvik_hostsupport LIBRARY DESTINATION lib)
install(PROGRAMS "${CMAKE_BINARY_DIR}/zarvik-stb" DESTINATION bin)

set(java_dest share/java)
set(install_links "${CMAKE_BINARY_DIR}/install-links")
file(MAKE_DIRECTORY "${install_links}")
foreach(pair IN ITEMS "zarvik-stb.jar|zarvik-stb-${PROJECT_VERSION}.jar"
                      "zarvik-stb-sources.jar|zarvik-stb-${PROJECT_VERSION}-sources.jar"
                      "zarvik-stb-javadoc.jar|zarvik-stb-${PROJECT_VERSION}-javadoc.jar"
                      "zarvik-stb.pom|zarvik-stb-${PROJECT_VERSION}.pom"
                      "zarvik-stb-cli.jar|zarvik-stb-cli-${PROJECT_VERSION}.jar")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 built)
  list(GET pair 1 versioned)
  install(FILES "${CMAKE_BINARY_DIR}/${built}" DESTINATION ${java_dest} RENAME "${versioned}")
  file(CREATE_LINK "${versioned}" "${install_links}/${built}" SYMBOLIC)
  install(FILES "${install_links}/${built}" DESTINATION ${java_dest})
endforeach()

install(FILES "${CMAKE_SOURCE_DIR}/LICENSE" "${CMAKE_SOURCE_DIR}/THIRD-PARTY" "${CMAKE_SOURCE_DIR}/README.md"
        DESTINATION share/doc/zarvik-stb)

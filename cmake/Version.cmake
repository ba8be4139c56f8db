# The version of the build, from the one release number in project() and, in a git checkout, the
# commits since its tag (cmake/build-version.cmake). It is worked out at every build, not at
# configure time, so that the program, the .deb and the zip of a build always name its commit.
find_package(Git QUIET)
set(DECOLOR_VERSION_FILE ${CMAKE_BINARY_DIR}/version/decolor-version.txt)
set(DECOLOR_VERSION_SOURCE ${CMAKE_BINARY_DIR}/version/build_version.cc)
add_custom_target(decolor_version
  COMMAND ${CMAKE_COMMAND} -DRELEASE=${PROJECT_VERSION} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DGIT=${GIT_EXECUTABLE} -DTEXT=${DECOLOR_VERSION_FILE} -DSOURCE=${DECOLOR_VERSION_SOURCE}
    -P ${PROJECT_SOURCE_DIR}/cmake/build-version.cmake
  BYPRODUCTS ${DECOLOR_VERSION_FILE} ${DECOLOR_VERSION_SOURCE}
  COMMENT "Taking the version of the build"
  VERBATIM)

# CPack reads this when it makes a package, so the package is named by the version of what was
# built rather than of the last configure.
set(DECOLOR_CPACK_VERSION ${CMAKE_BINARY_DIR}/version/cpack-version.cmake)
file(CONFIGURE OUTPUT ${DECOLOR_CPACK_VERSION} @ONLY CONTENT [[
if(EXISTS "@DECOLOR_VERSION_FILE@")
  file(STRINGS "@DECOLOR_VERSION_FILE@" CPACK_PACKAGE_VERSION LIMIT_COUNT 1)
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME}")
endif()
]])

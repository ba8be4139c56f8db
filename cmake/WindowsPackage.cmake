# The Windows zip: decolor.exe, decolor-cmd.exe beside it, the README, a short README.txt for
# Windows users, with the CR LF line ends that every Windows editor shows, and the licence (as a
# .txt, which Windows opens with a double click), made by `cpack -G ZIP` in the build directory.
# Both texts are copied as written, only the line ends changed: configure_file would take the
# README's "@0F@" for a variable and drop it.
function(decolor_windows_text source name)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${CMAKE_BINARY_DIR}/${name} "${text}")
endfunction()
decolor_windows_text(${PROJECT_SOURCE_DIR}/doc/windows-readme.txt README.txt)
decolor_windows_text(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/README.txt
  ${CMAKE_BINARY_DIR}/LICENSE.txt DESTINATION .)

set(CPACK_PACKAGE_NAME decolor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PROJECT_CONFIG_FILE ${DECOLOR_CPACK_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "remove Wildcat colour codes from BBS display files")
set(CPACK_SYSTEM_NAME windows-x86_64)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
include(CPack)

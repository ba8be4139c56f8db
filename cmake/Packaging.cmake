# Debian package of the installed tree: `cpack -G DEB` in the build directory.

set(DECOLOR_MAINTAINER "DECOLOR maintainers <decolor@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME decolor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PROJECT_CONFIG_FILE ${DECOLOR_CPACK_VERSION})
set(CPACK_PACKAGE_CONTACT ${DECOLOR_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "remove Wildcat colour codes from BBS display files")
set(CPACK_STRIP_FILES ON)

# Stripping as Debian's packaging does it: the compilers' notes in .comment go with the symbols.
set(strip_notes [[
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(installed IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
      set(file "$ENV{DESTDIR}${installed}")
      file(READ "${file}" magic LIMIT 4 HEX)
      if(magic STREQUAL "7f454c46")
        execute_process(COMMAND "@CMAKE_OBJCOPY@" --remove-section=.comment "${file}"
          COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endforeach()
  endif()
]])
string(CONFIGURE "${strip_notes}" strip_notes @ONLY)
install(CODE "${strip_notes}")

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${DECOLOR_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description; CPack puts the summary line above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Wildcat BBS display files write their colour changes as in-line codes such
as @0F@. decolor writes a copy of each display file with every code removed,
named like the original with an @ in front of it (FILE.HLP becomes
@FILE.HLP), while showing an 80x25 status screen. It converts one file, the
files named in a list file, or every file of the current directory, using a
bundled command interpreter for the directory listing.")

# The program needs only the C and C++ run-time libraries (libgcc_s is GCC's part of it); let
# dpkg-shlibdeps give their versions when it is there, else name the packages without versions.
find_program(DECOLOR_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DECOLOR_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
endif()

set(CPACK_GENERATOR DEB)
include(CPack)

# Writes the version of this build, run at every build so that a build after new commits says so
# without a new configure: RELEASE as it is outside a git checkout and at the commit tagged
# vRELEASE; elsewhere RELEASE+gitN.gHASH, N the commits since that tag (since the root commit
# while the tag does not exist yet) and HASH the commit, so that every later build sorts above
# the one before it for dpkg and apt.
#   cmake -DRELEASE=1.0.0 -DSOURCE_DIR=DIR [-DGIT=git] -DTEXT=FILE -DSOURCE=FILE.cc -P build-version.cmake
# TEXT gets the version alone, for CPack and the tests; SOURCE the definition of kBuildVersion.
# Each is written only when it changes, so that only what shows the version is built again.
cmake_minimum_required(VERSION 3.25)

function(git_output variable)
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" ${ARGN}
    RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    set(output "")
  endif()
  set(${variable} "${output}" PARENT_SCOPE)
endfunction()

function(write_if_changed file content)
  if(EXISTS "${file}")
    file(READ "${file}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${file}" "${content}")
endfunction()

set(version "${RELEASE}")
if(GIT)
  # Only a checkout of these sources counts: a source tree unpacked inside some other repository
  # is a build outside git.
  git_output(top rev-parse --show-toplevel)
  if(top)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
  endif()
  if(top AND top STREQUAL source)
    git_output(tagged rev-parse -q --verify "refs/tags/v${RELEASE}^{commit}")
    if(tagged)
      git_output(commits rev-list --count "${tagged}..HEAD")
    else()
      git_output(commits rev-list --count HEAD)
    endif()
    git_output(commit rev-parse --short=7 HEAD)
    if(commits MATCHES "^[1-9][0-9]*$" AND commit)
      set(version "${RELEASE}+git${commits}.g${commit}")
    endif()
  endif()
endif()

write_if_changed("${TEXT}" "${version}\n")
write_if_changed("${SOURCE}" "// Written by cmake/build-version.cmake at every build.
#include \"run/build_version.h\"

namespace decolor {

const char* const kBuildVersion = \"${version}\";

}  // namespace decolor
")

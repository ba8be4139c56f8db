#pragma once

namespace decolor {

/// The version this build says it is, as --version and the packages name it: the release, and in
/// a build from a git checkout the commits since the release's tag and the commit
/// ("1.0.0+git42.gab3a02c"). Defined in a file that every build writes.
extern const char* const kBuildVersion;

}  // namespace decolor

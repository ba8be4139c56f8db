/*
 * Turns a DOS file name into a host path where letter case matters. The capitalised name is split
 * and walked left to right, each part looked up in the directory the earlier ones resolved to.
 * Failures leave as RunError carrying the caller's location.
 */
#include "platform/dos_name.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/folded_directory.h"
#include "platform/host_error.h"
#include "base/error_number.h"
#include "base/run_error.h"
#include "base/upper_case.h"

namespace decolor {
namespace {

std::string joinPath(const std::string& directory, const std::string& part) {
  // Empty means the working directory; a slash here would make the path absolute.
  if (directory.empty()) return part;
  if (directory.back() == '/') return directory + part;
  return directory + "/" + part;
}

}  // namespace

std::string resolveDosName(const Text& name, Reach reach, Location at) {
  if (name.empty() || name.find('\0') != Text::npos) {
    throw RunError(ErrorNumber::BadFileName, at);
  }
  const std::string hostName = hostNameBytes(upperCaseAscii(name));
  const bool absolute = hostName.front() == '/' || hostName.front() == '\\';
  std::vector<std::string> parts = splitNameParts(hostName);
  // A file of the run's own never lies above the working directory: refused before any look-up.
  if (reach == Reach::Inside &&
      (absolute || std::find(parts.begin(), parts.end(), "..") != parts.end())) {
    throw RunError(ErrorNumber::PathNotFound, at);
  }
  std::string path = absolute ? "/" : "";
  for (std::size_t index = 0; index < parts.size(); ++index) {
    std::string& part = parts[index];
    if (!dropEmptyExtension(part)) {
      if (index + 1 < parts.size()) throw RunError(ErrorNumber::PathNotFound, at);
      // 53, or 76 when its directory is missing.
      raiseHostError(ENOENT, HostCall::Open, joinPath(path, part), at);
    }
    const std::string exact = joinPath(path, part);
    struct stat status {};
    // lstat, not stat, so a dangling link still counts as an exact match.
    if (::lstat(exact.c_str(), &status) == 0) {
      path = exact;
      continue;
    }
    const std::string folded = findFoldedEntry(path, part);
    // With only "Docs" on disk, "docs\new" gives "Docs/NEW". Below a missing directory both
    // look-ups fail, so later parts keep their capitals too.
    path = folded.empty() ? exact : joinPath(path, folded);
  }
  return path;
}

}  // namespace decolor

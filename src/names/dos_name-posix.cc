#include "names/dos_name-posix.h"

#include <sys/stat.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error_number.h"
#include "base/run_error.h"
#include "names/folded_directory-posix.h"
#include "names/name_parts.h"
#include "names/upper_case.h"

namespace decolor {
namespace {

std::string joinPath(const std::string& directory, const std::string& part) {
  if (directory.empty()) return part;
  if (directory.back() == '/') return directory + part;
  return directory + "/" + part;
}

}  // namespace

std::string hostNameBytes(const Text& name) { return name; }

bool parentDirectoryExists(std::string_view hostPath) {
  const auto slash = hostPath.find_last_of('/');
  const std::string parent(slash == std::string_view::npos ? "."
                           : slash == 0                    ? "/"
                                                           : hostPath.substr(0, slash));
  struct stat status {};
  return ::stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

namespace {

// A name that names nothing: 53, or 76 when its directory is missing.
[[noreturn]] void raiseNotFound(std::string_view hostPath) {
  throw RunError(parentDirectoryExists(hostPath) ? ErrorNumber::FileNotFound
                                                 : ErrorNumber::PathNotFound);
}

// The path of a name with directories in it, `hostName` in capitals.
std::string resolveDirectories(std::string hostName, Reach reach, KeptListings& kept) {
  const bool absolute = hostName.front() == '/' || hostName.front() == '\\';
  std::vector<std::string> parts = splitNameParts(hostName);
  // A file of the run's own never lies above the working directory: refused before any look-up.
  if (reach == Reach::Inside &&
      (absolute || std::find(parts.begin(), parts.end(), "..") != parts.end())) {
    throw RunError(ErrorNumber::PathNotFound);
  }
  std::string path = absolute ? "/" : "";
  for (std::size_t index = 0; index < parts.size(); ++index) {
    std::string& part = parts[index];
    if (!dropEmptyExtension(part)) {
      if (index + 1 < parts.size()) throw RunError(ErrorNumber::PathNotFound);
      // 53, or 76 when its directory is missing.
      raiseNotFound(joinPath(path, part));
    }
    const std::string exact = joinPath(path, part);
    if (index + 1 == parts.size()) return exact;
    struct stat status {};
    if (::lstat(exact.c_str(), &status) == 0) {
      path = exact;
      continue;
    }
    const std::string folded = findFoldedEntry(kept, path, part);
    path = folded.empty() ? exact : joinPath(path, folded);
  }
  return path;
}

// resolveDosDirectories for a name whose a-z are in capitals already.
std::string resolveCapitals(std::string hostName, Reach reach, KeptListings& kept) {
  if (hostName.empty() || hostName.find('\0') != std::string::npos) {
    throw RunError(ErrorNumber::BadFileName);
  }
  if (hostName.find('/') != std::string::npos || hostName.find('\\') != std::string::npos) {
    hostName = resolveDirectories(std::move(hostName), reach, kept);
  } else {
    // A name in the working directory, as a list or directory run gives every file: nothing to
    // split or look up, and no string made for a part.
    if (reach == Reach::Inside && std::string_view(hostName) == "..") {
      throw RunError(ErrorNumber::PathNotFound);
    }
    // 53, as the file.
    if (!dropEmptyExtension(hostName)) raiseNotFound(hostName);
  }
  return hostName;
}

}  // namespace

std::string resolveDosDirectories(const Text& name, Reach reach, KeptListings& kept) {
  std::string hostName = name;
  upperCaseAsciiInPlace(hostName);
  return resolveCapitals(std::move(hostName), reach, kept);
}

std::string resolveDosDirectories(CasedName name, Reach reach, KeptListings& kept) {
  return resolveCapitals(std::string(name.capitals), reach, kept);
}

std::string resolveDosName(const Text& name, Reach reach, KeptListings& kept) {
  const std::string path = resolveDosDirectories(name, reach, kept);
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0) return path;
  const std::string folded = findFoldedPath(kept, path);
  return folded.empty() ? path : folded;
}

}  // namespace decolor

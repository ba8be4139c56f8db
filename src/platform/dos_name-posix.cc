#include "platform/dos_name.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "base/error_number.h"
#include "base/run_error.h"
#include "base/upper_case.h"
#include "platform/folded_directory.h"
#include "platform/host_error.h"

namespace decolor {
namespace {

std::vector<std::string> splitParts(const std::string& hostName) {
  std::vector<std::string> parts;
  std::string part;
  for (const char byte : hostName) {
    if (byte == '/' || byte == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part.push_back(byte);
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// DOS drops the dot of an empty extension ("README." is README). Only one goes, so that no part
// becomes another kind of part: "@." is "@", but "@.." is not "@" and, like "Z..", names nothing
// (false). "." and ".." stay what they are.
bool dropEmptyExtension(std::string& part) {
  if (part == "." || part == "..") return true;
  if (part.ends_with("..")) return false;
  if (part.back() == '.') part.pop_back();
  return true;
}

std::string joinPath(const std::string& directory, const std::string& part) {
  if (directory.empty()) return part;
  if (directory.back() == '/') return directory + part;
  return directory + "/" + part;
}

}  // namespace

std::string resolveDosDirectories(const Text& name, Reach reach, Location at) {
  if (name.empty() || name.find('\0') != Text::npos) {
    throw RunError(ErrorNumber::BadFileName, at);
  }
  const std::string hostName = hostNameBytes(upperCaseAscii(name));
  const bool absolute = hostName.front() == '/' || hostName.front() == '\\';
  std::vector<std::string> parts = splitParts(hostName);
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
    if (index + 1 == parts.size()) return exact;
    struct stat status {};
    if (::lstat(exact.c_str(), &status) == 0) {
      path = exact;
      continue;
    }
    const std::string folded = findFoldedEntry(path, part);
    path = folded.empty() ? exact : joinPath(path, folded);
  }
  return path;
}

std::string resolveDosName(const Text& name, Reach reach, Location at) {
  const std::string path = resolveDosDirectories(name, reach, at);
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0) return path;
  const std::string folded = findFoldedPath(path);
  return folded.empty() ? path : folded;
}

}  // namespace decolor

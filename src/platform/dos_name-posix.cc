#include "platform/dos_name.h"

#include <sys/stat.h>

#include <vector>

#include "platform/folded_directory.h"
#include "base/error_number.h"
#include "base/run_error.h"
#include "base/upper_case.h"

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

// "README." is README on DOS; "." and ".." stay what they are.
void dropTrailingDots(std::string& part) {
  if (part.find_first_not_of('.') == std::string::npos) return;
  while (part.back() == '.') part.pop_back();
}

std::string joinPath(const std::string& directory, const std::string& part) {
  if (directory.empty()) return part;
  if (directory.back() == '/') return directory + part;
  return directory + "/" + part;
}

}  // namespace

std::string resolveDosName(const Text& name, Location at) {
  if (name.empty() || name.find('\0') != Text::npos) {
    throw RunError(ErrorNumber::BadFileName, at);
  }
  const std::string hostName = hostNameBytes(asciiCapitals(name));
  std::string path = hostName.front() == '/' || hostName.front() == '\\' ? "/" : "";
  for (std::string part : splitParts(hostName)) {
    dropTrailingDots(part);
    const std::string exact = joinPath(path, part);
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

}  // namespace decolor

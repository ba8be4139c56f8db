#include "platform/dos_name.h"

#include "base/error_number.h"
#include "base/run_error.h"
#include "base/upper_case.h"

namespace decolor {

// NTFS and FAT match names without regard to case themselves, so the name needs no search: only
// the DOS spelling turned into a Windows path.
std::string resolveDosName(const Text& name, Location at) {
  if (name.empty() || name.find('\0') != Text::npos) {
    throw RunError(ErrorNumber::BadFileName, at);
  }
  const std::string hostName = hostNameBytes(asciiUpperCase(name));
  std::string path;
  std::string part;
  // "README." is README on DOS; "." and ".." stay what they are.
  auto endPart = [&] {
    if (part.find_first_not_of('.') != std::string::npos) {
      while (part.back() == '.') part.pop_back();
    }
    path += part;
    part.clear();
  };
  for (const char byte : hostName) {
    if (byte == '/' || byte == '\\') {
      endPart();
      path.push_back('\\');
    } else {
      part.push_back(byte);
    }
  }
  endPart();
  return path;
}

}  // namespace decolor

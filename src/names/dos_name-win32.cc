#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "base/cp437.h"
#include "base/error_number.h"
#include "base/run_error.h"
#include "names/dos_name-win32.h"
#include "names/name_form.h"
#include "names/name_parts.h"
#include "names/upper_case.h"
#include "names/wide_text-win32.h"

namespace decolor {
namespace {

// A name that starts elsewhere than the working directory: at a root, on a share, or on a drive
// ("C:X" is the working directory of drive C, not this one).
bool leavesTheWorkingDirectory(const std::string& hostName) {
  return hostName.front() == '/' || hostName.front() == '\\' ||
         hostName.find(':') != std::string::npos;
}

bool isDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(wideFromUtf8(path.empty() ? "." : path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::string hostNameBytes(const Text& name) {
  if (isUtf8(name)) return name;
  std::string host;
  for (const char byte : name) {
    const auto code = static_cast<std::uint8_t>(byte);
    // Control bytes keep their value: their CP437 glyphs are screen pictures, not name letters.
    if (code < 0x80) {
      host.push_back(byte);
    } else {
      appendUtf8(host, cp437ToUnicode(code));
    }
  }
  return host;
}

// NTFS and FAT match names without regard to case themselves, so the name needs no search: only
// the DOS spelling turned into a Windows path.
std::string resolveDosName(const Text& name, Reach reach) {
  if (name.empty() || name.find('\0') != Text::npos) {
    throw RunError(ErrorNumber::BadFileName);
  }
  const std::string hostName = hostNameBytes(upperCaseAscii(name));
  std::vector<std::string> parts = splitNameParts(hostName);
  // A file of the run's own never lies outside the working directory: refused before any look-up.
  if (reach == Reach::Inside && (leavesTheWorkingDirectory(hostName) ||
                                 std::find(parts.begin(), parts.end(), "..") != parts.end())) {
    throw RunError(ErrorNumber::PathNotFound);
  }
  // A root or share keeps its leading separators; the rest are single backslashes.
  const std::size_t separators = hostName.find_first_not_of("/\\");
  std::string path(std::min({separators, hostName.size(), std::size_t{2}}), '\\');
  for (std::size_t index = 0; index < parts.size(); ++index) {
    std::string& part = parts[index];
    // Windows itself would drop every trailing dot; DOS drops one.
    if (!dropEmptyExtension(part)) {
      if (index + 1 < parts.size() || !isDirectory(path)) {
        throw RunError(ErrorNumber::PathNotFound);
      }
      throw RunError(ErrorNumber::FileNotFound);
    }
    if (index > 0) path.push_back('\\');
    path += part;
  }
  return path;
}

}  // namespace decolor

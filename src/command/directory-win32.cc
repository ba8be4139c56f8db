#include <windows.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "command/directory.h"
#include "command/failure.h"
#include "names/dos_name-win32.h"
#include "names/name_form.h"
#include "names/wide_text-win32.h"
#include "platform/host_error.h"

namespace decolor::command {
namespace {

RunError hostFailure(HostCall call, const std::string& what) {
  const DWORD error = GetLastError();
  return failure(hostErrorNumber(static_cast<int>(error), call, {}), what,
                 "Windows error " + std::to_string(error));
}

// FILETIME counts 100-nanosecond steps from 1601; time_t seconds from 1970.
std::time_t timeOf(const FILETIME& time) {
  const std::uint64_t steps =
      (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return static_cast<std::time_t>((steps - 116444736000000000ULL) / 10000000ULL);
}

// What a link (a reparse point) leads to, into `entry`: false for what is no disk file, a
// reason for what cannot be examined, "" for a file or directory.
std::optional<std::string> followLink(const std::wstring& name, DirectoryEntry& entry) {
  const HANDLE target = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (target == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      return "a link that leads nowhere";
    }
    return "cannot be examined: Windows error " + std::to_string(error);
  }
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known =
      GetFileInformationByHandle(target, &information) && GetFileType(target) == FILE_TYPE_DISK;
  CloseHandle(target);
  if (!known) return std::nullopt;
  entry.isDirectory = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  entry.size =
      (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  entry.changed = timeOf(information.ftLastWriteTime);
  return "";
}

}  // namespace

DirectoryContents currentDirectoryContents(
    Volume& /*volume*/, const std::string& shownName,
    const std::function<std::optional<std::string>()>& openOutput) {
  // The search gives each entry whole, so the output is opened first and listed as any entry.
  openOutput();
  WIN32_FIND_DATAW found{};
  const HANDLE search =
      FindFirstFileExW(L".\\*", FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) throw hostFailure(HostCall::Open, shownName);
  const std::unique_ptr<void, BOOL (*)(HANDLE)> closeSearch(search, FindClose);
  DirectoryContents contents;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) continue;
    DirectoryEntry entry{
        utf8FromWide(found.cFileName), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
        (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow,
        timeOf(found.ftLastWriteTime)};
    if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      const std::optional<std::string> whyNot = followLink(found.cFileName, entry);
      if (!whyNot) continue;
      if (!whyNot->empty()) {
        contents.leftOut.push_back({entry.name, *whyNot});
        continue;
      }
    }
    contents.entries.push_back(entry);
  } while (FindNextFileW(search, &found));
  if (GetLastError() != ERROR_NO_MORE_FILES) throw hostFailure(HostCall::Read, shownName);
  return contents;
}

// NTFS and FAT match names without regard to case themselves, so only a name whose trailing dot
// DOS drops opens another entry.
std::string otherEntryOpenedFor(Volume& /*volume*/, const std::string& dosName,
                                const std::string& hostName) {
  const std::string opened = resolveDosName(dosName, Reach::Inside);
  return upperCaseName(opened) == upperCaseName(hostName) ? std::string() : opened;
}

std::uint64_t freeBytesHere() {
  ULARGE_INTEGER available{};
  return GetDiskFreeSpaceExW(nullptr, &available, nullptr, nullptr) ? available.QuadPart : 0;
}

std::string currentDirectoryName() {
  std::wstring path(GetCurrentDirectoryW(0, nullptr), L'\0');
  const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data());
  if (length == 0 || length >= path.size()) {
    throw hostFailure(HostCall::Open, "current directory");
  }
  path.resize(length);
  return utf8FromWide(path);
}

std::tm localTimeOf(std::time_t time) {
  // One thread only: the C library's shared result is safe here.
  return *std::localtime(&time);
}

}  // namespace decolor::command

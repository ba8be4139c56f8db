#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error_number.h"
#include "base/run_error.h"
#include "names/dos_name-win32.h"
#include "names/wide_text-win32.h"
#include "platform/host_error.h"
#include "platform/host_file.h"
#include "platform/refusal.h"

namespace decolor {
namespace {

HANDLE handleOf(const HostHandle& handle) { return reinterpret_cast<HANDLE>(handle.value()); }

HostHandle owning(HANDLE handle) { return HostHandle(reinterpret_cast<HostHandle::Value>(handle)); }

[[noreturn]] void raiseLastError(HostCall call) {
  raiseHostError(static_cast<int>(GetLastError()), call, {});
}

[[noreturn]] void refuse(HANDLE handle, Refusal why) {
  CloseHandle(handle);
  throw refusal(why);
}

// Why a file is none of the run's own, by the attributes `refused` names among those it
// checks, and its links. None when it is its own.
std::optional<Refusal> whyRefused(const BY_HANDLE_FILE_INFORMATION& information, DWORD refused) {
  const DWORD attributes = information.dwFileAttributes & refused;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return Refusal::Link;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Refusal::Directory;
  if (attributes & FILE_ATTRIBUTE_READONLY) return Refusal::ReadOnly;
  if (information.nNumberOfLinks > 1) return Refusal::OtherName;
  return std::nullopt;
}

BY_HANDLE_FILE_INFORMATION informationOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    raiseHostError(static_cast<int>(error), HostCall::Open, {});
  }
  return information;
}

// The way to a file of the run's own, which resolveDosName has kept inside the working directory:
// through no reparse point (link, junction, mount point). Each directory on the way is held open
// without delete sharing until the file itself is open, so none of them can be renamed or swapped
// for a link meanwhile.
class ContainedPath {
 public:
  ContainedPath(const Text& name) {
    const std::string path = resolveDosName(name, Reach::Inside);
    try {
      for (std::size_t slash = path.find('\\'); slash != std::string::npos;
           slash = path.find('\\', slash + 1)) {
        holdDirectory(path.substr(0, slash));
      }
    } catch (...) {
      release();
      throw;
    }
    wide_ = wideFromUtf8(path);
  }
  ~ContainedPath() { release(); }
  ContainedPath(const ContainedPath&) = delete;
  ContainedPath& operator=(const ContainedPath&) = delete;

  const wchar_t* wide() const { return wide_.c_str(); }

 private:
  void holdDirectory(const std::string& directory) {
    const HANDLE handle = CreateFileW(
        wideFromUtf8(directory).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND) throw RunError(ErrorNumber::PathNotFound);
      raiseHostError(static_cast<int>(error), HostCall::Open, {});
    }
    // Held from here on, also when it is refused below; closed if asking it fails.
    const DWORD attributes = informationOf(handle).dwFileAttributes;
    directories_.push_back(handle);
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) throw refusal(Refusal::Link);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) throw RunError(ErrorNumber::PathNotFound);
  }

  void release() {
    for (HANDLE directory : directories_) CloseHandle(directory);
    directories_.clear();
  }

  std::vector<HANDLE> directories_;
  std::wstring wide_;
};

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& information) {
  return {information.dwVolumeSerialNumber,
          (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

// Only a file on a disk: a device (CON, NUL, COM1) or a pipe could hold the run or swallow the
// copy.
void refuseUnlessDiskFile(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_DISK) refuse(handle, Refusal::NotAFile);
}

}  // namespace

void startFileServices() {
  // A disk fault fails the call with its error code instead of asking the user what to do; the
  // command interpreter inherits the setting.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

// Windows keeps nothing from file to file: its file systems match names without regard to case
// themselves, and the sharing modes refuse to write a file the run reads.
struct Volume::Kept {};

Volume::Volume() = default;

Volume::~Volume() = default;

Volume::Kept& Volume::kept() {
  if (!kept_) kept_ = std::make_unique<Kept>();
  return *kept_;
}

void HostHandle::closeHostHandle(Value value) noexcept {
  CloseHandle(reinterpret_cast<HANDLE>(value));
}

void HostFile::forgetOpenFile() noexcept {}

// Links are opened whoever made them, as a directory run lists them: making one takes a privilege
// on Windows.
HostFile HostFile::openReadOnly(Volume& volume, const Text& name, Reach reach,
                                const FileIdentity* written, bool /*listed*/) {
  // Shared for reading and deleting only: while this run reads a file, opening it for writing
  // (the source as its own copy, a list named like a copy) fails instead of emptying it. A
  // scratch file of the run's own is read as it is written: inside, and not through a link.
  std::optional<ContainedPath> inside;
  std::wstring anywhere;
  if (reach == Reach::Inside) {
    inside.emplace(name);
  } else {
    anywhere = wideFromUtf8(resolveDosName(name, Reach::Anywhere));
  }
  const HANDLE handle = CreateFileW(inside ? inside->wide() : anywhere.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN |
                                        (inside ? FILE_FLAG_OPEN_REPARSE_POINT : 0),
                                    nullptr);
  if (handle == INVALID_HANDLE_VALUE) raiseLastError(HostCall::Open);
  refuseUnlessDiskFile(handle);
  if (inside) {
    const BY_HANDLE_FILE_INFORMATION information = informationOf(handle);
    if (const auto why = whyRefused(information, FILE_ATTRIBUTE_REPARSE_POINT))
      refuse(handle, *why);
    if (written != nullptr && identityOf(information) != *written) {
      refuse(handle, Refusal::NotWrittenList);
    }
  }
  return HostFile(volume, owning(handle));
}

// A new file, copy or scratch file, takes the permissions its folder passes on to any file made
// there (the folder's inheritable ACL); nothing of the source's own ACL is copied.
HostFile HostFile::openForWriting(Volume& volume, CasedName name, const HostFile* /*copyOf*/) {
  const ContainedPath path(Text(name.capitals));
  // Opened without emptying, so that it can be checked first; a read-only file, a directory or
  // a file this run reads is refused by the open itself.
  const HANDLE handle =
      CreateFileW(path.wide(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // The open refuses a read-only file or a directory without saying which.
    const DWORD attributes = GetFileAttributesW(path.wide());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES) {
      if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw refusal(Refusal::Directory);
      if (attributes & FILE_ATTRIBUTE_READONLY) throw refusal(Refusal::ReadOnly);
    }
    raiseHostError(static_cast<int>(error), HostCall::Open, {});
  }
  refuseUnlessDiskFile(handle);
  // The attributes are asked again: a file system that lets an administrator write a read-only
  // file (wine as root) must still leave it as it is. A file with another name (a hard link)
  // is refused too: writing it would change the file of that other name.
  const BY_HANDLE_FILE_INFORMATION information = informationOf(handle);
  if (const auto why =
          whyRefused(information, FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY |
                                      FILE_ATTRIBUTE_READONLY)) {
    refuse(handle, *why);
  }
  if (!SetEndOfFile(handle)) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    raiseHostError(static_cast<int>(error), HostCall::Open, {});
  }
  return HostFile(volume, owning(handle));
}

FileIdentity HostFile::identity() const {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handleOf(handle_), &information)) {
    raiseLastError(HostCall::Read);
  }
  return identityOf(information);
}

namespace {

// The first second of 1980, the oldest time a DOS file can have, in 100 ns from 1601.
constexpr ULONGLONG kUnwrittenTime = 119600064000000000ULL;

}  // namespace

void HostFile::markUnwritten() {
  const FILETIME time{static_cast<DWORD>(kUnwrittenTime), static_cast<DWORD>(kUnwrittenTime >> 32)};
  if (!SetFileTime(handleOf(handle_), nullptr, nullptr, &time)) raiseLastError(HostCall::Write);
}

bool HostFile::isUnwritten() const {
  FILETIME time{};
  if (!GetFileTime(handleOf(handle_), nullptr, nullptr, &time)) raiseLastError(HostCall::Read);
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32 | time.dwLowDateTime) == kUnwrittenTime;
}

std::size_t HostFile::readBlock(char* buffer, std::size_t size) {
  DWORD count = 0;
  if (!ReadFile(handleOf(handle_), buffer, static_cast<DWORD>(size), &count, nullptr)) {
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    raiseLastError(HostCall::Read);
  }
  return count;
}

void HostFile::write(std::string_view bytes) {
  DWORD count = 0;
  if (!WriteFile(handleOf(handle_), bytes.data(), static_cast<DWORD>(bytes.size()), &count,
                 nullptr)) {
    raiseLastError(HostCall::Write);
  }
  if (count < bytes.size()) throw RunError(ErrorNumber::DiskFull);
}

void HostFile::close() {
  if (!isOpen()) return;
  // The handle is gone even when closing fails, so it is never closed twice.
  if (!CloseHandle(reinterpret_cast<HANDLE>(handle_.release()))) raiseLastError(HostCall::Write);
}

bool fileExists(Volume& /*volume*/, const Text& name) {
  const DWORD attributes =
      GetFileAttributesW(wideFromUtf8(resolveDosName(name, Reach::Anywhere)).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void deleteFile(Volume& /*volume*/, const Text& name) {
  const ContainedPath path(name);
  const HANDLE handle =
      CreateFileW(path.wide(), DELETE | FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) raiseLastError(HostCall::Delete);
  refuseUnlessDiskFile(handle);
  // The name itself is removed, never what a link points to; a directory or a read-only file
  // is refused as DOS refuses it, and so is a file with another name.
  const BY_HANDLE_FILE_INFORMATION information = informationOf(handle);
  if (const auto why =
          whyRefused(information, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
    refuse(handle, *why);
  }
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  if (!SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition)) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    raiseHostError(static_cast<int>(error), HostCall::Delete, {});
  }
  if (!CloseHandle(handle)) raiseLastError(HostCall::Delete);
}

}  // namespace decolor

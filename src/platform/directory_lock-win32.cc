#include <windows.h>

#include <cstdio>

#include "base/run_error.h"
#include "platform/directory_lock.h"
#include "platform/host_error.h"

namespace decolor {

// Windows locks no directory, so the lock is a named mutex for the directory's identity (its
// volume and file number), which lives exactly as long as a run holds its handle.
DirectoryLock::DirectoryLock() {
  const HANDLE directory = CreateFileW(L".", FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (directory == INVALID_HANDLE_VALUE) raiseUnopenedDirectory(static_cast<int>(GetLastError()));
  BY_HANDLE_FILE_INFORMATION identity{};
  const bool known = GetFileInformationByHandle(directory, &identity);
  CloseHandle(directory);
  // A file system that gives no identity gives no lock, as on a host that cannot lock.
  if (!known) return;
  wchar_t name[64];
  std::swprintf(name, sizeof name / sizeof name[0], L"decolor-directory-%08lx-%08lx%08lx",
                identity.dwVolumeSerialNumber, identity.nFileIndexHigh, identity.nFileIndexLow);
  // Not inherited: a program the interpreter leaves behind must not hold the lock.
  const HANDLE lock = CreateMutexW(nullptr, FALSE, name);
  if (lock == nullptr) raiseHostError(static_cast<int>(GetLastError()), HostCall::Open, ".");
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(lock);
    throw heldByAnotherRun();
  }
  lock_ = HostHandle(reinterpret_cast<HostHandle::Value>(lock));
}

}  // namespace decolor

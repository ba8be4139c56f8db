#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "directory.h"
#include "numbered_failure.h"
#include "platform/host_error.h"

namespace decolor::command {
namespace {

// The failure that the host call that just failed stands for, by decolor's own table.
NumberedFailure hostFailure(HostCall call, const std::string& what, const std::string& hostPath) {
  const int error = errno;
  return NumberedFailure(hostErrorNumber(error, call, hostPath),
                         what + ": " + std::strerror(error));
}

}  // namespace

std::vector<DirectoryEntry> currentDirectoryEntries(const std::string& shownName) {
  // Read through "." rather than a path, which may be longer than the system takes.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir("."), closedir);
  if (!dir) throw hostFailure(HostCall::Open, shownName, ".");
  std::vector<DirectoryEntry> entries;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) throw hostFailure(HostCall::Read, shownName, ".");
      break;
    }
    // An entry gone since it was read, or a link that leads nowhere, is no file to list.
    struct stat status {};
    if (fstatat(dirfd(dir.get()), entry->d_name, &status, 0) != 0) {
      if (errno == ENOENT || errno == ELOOP) continue;
      throw hostFailure(HostCall::Open, entry->d_name, entry->d_name);
    }
    if (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) {
      entries.push_back({entry->d_name, S_ISDIR(status.st_mode),
                         static_cast<std::uint64_t>(status.st_size), status.st_mtime});
    }
  }
  return entries;
}

std::tm localTimeOf(std::time_t time) {
  // localtime looks at the zone's file again on every call; localtime_r after one tzset does not.
  [[maybe_unused]] static const bool zoneRead = (tzset(), true);
  std::tm local{};
  localtime_r(&time, &local);
  return local;
}

std::uint64_t freeBytesHere() {
  struct statvfs disk {};
  if (statvfs(".", &disk) != 0) return 0;
  return static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
}

std::string currentDirectoryName() {
  const std::unique_ptr<char, void (*)(void*)> path(getcwd(nullptr, 0), std::free);
  if (!path) throw hostFailure(HostCall::Open, "current directory", {});
  return path.get();
}

}  // namespace decolor::command

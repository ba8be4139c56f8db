#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "command/directory.h"
#include "command/failure.h"
#include "platform/dos_name.h"
#include "platform/host_error.h"

namespace decolor::command {
namespace {

// The failure that the host call that just failed stands for, by decolor's own table.
RunError hostFailure(HostCall call, const std::string& what, const std::string& hostPath) {
  const int error = errno;
  return failure(hostErrorNumber(error, call, hostPath), what, std::strerror(error));
}

std::string unexaminable(int error) {
  return std::string("cannot be examined: ") + std::strerror(error);
}

// Whether a symbolic link to the file `target` may be listed: anyone who may write the directory
// can plant a link, and a run by another user would copy what the link leads to where its
// planter can read it. A link of this run's user or of root is the sysop's own; one whose owner
// owns the target as well gives nobody more than they had.
bool isTrusted(const struct stat& link, const struct stat& target) {
  return link.st_uid == geteuid() || link.st_uid == 0 || link.st_uid == target.st_uid;
}

}  // namespace

DirectoryContents currentDirectoryContents(const std::string& shownName) {
  // Read through "." rather than a path, which may be longer than the system takes.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir("."), closedir);
  if (!dir) throw hostFailure(HostCall::Open, shownName, ".");
  DirectoryContents contents;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) throw hostFailure(HostCall::Read, shownName, ".");
      break;
    }
    struct stat link;
    if (fstatat(dirfd(dir.get()), entry->d_name, &link, AT_SYMLINK_NOFOLLOW) != 0) {
      // An entry gone since it was read is no file to list.
      if (errno != ENOENT) contents.leftOut.push_back({entry->d_name, unexaminable(errno)});
      continue;
    }
    // What the entry is: the link's target for a symbolic link, else the entry itself.
    struct stat target;
    const struct stat& status = S_ISLNK(link.st_mode) ? target : link;
    if (S_ISLNK(link.st_mode) && fstatat(dirfd(dir.get()), entry->d_name, &target, 0) != 0) {
      contents.leftOut.push_back({entry->d_name, errno == ENOENT
                                                     ? "a symbolic link that leads nowhere"
                                                     : unexaminable(errno)});
      continue;
    }
    if (S_ISLNK(link.st_mode) && S_ISREG(status.st_mode) && !isTrusted(link, status)) {
      contents.leftOut.push_back(
          {entry->d_name, "a symbolic link of user " + std::to_string(link.st_uid) +
                              " to a file of user " + std::to_string(status.st_uid)});
      continue;
    }
    if (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) {
      contents.entries.push_back({entry->d_name, S_ISDIR(status.st_mode),
                                  static_cast<std::uint64_t>(status.st_size), status.st_mtime});
    }
  }
  return contents;
}

std::string otherEntryOpenedFor(const std::string& dosName, const std::string& hostName) {
  // A name that is its own DOS name, with no dot for DOS to drop, is opened as it is, found there
  // first: no look at the disk for each of thousands of entries.
  if (dosName == hostName && !hostName.ends_with('.')) return {};
  const std::string opened = resolveDosName(dosName, Reach::Inside);
  return opened == hostName ? std::string() : opened;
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

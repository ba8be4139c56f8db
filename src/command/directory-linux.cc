#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command/directory.h"
#include "command/failure.h"
#include "names/dos_name-posix.h"
#include "names/folded_directory-posix.h"
#include "platform/host_error.h"
#include "platform/volume-linux.h"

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

// Every name `dir` holds, "." and ".." among them, in the host's order.
std::vector<std::string> entryNames(DIR* dir, const std::string& shownName) {
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) throw hostFailure(HostCall::Read, shownName, ".");
      return names;
    }
    names.emplace_back(entry->d_name);
  }
}

// The entry `name` of the directory `directory` into `contents`: what it is, or why it is left
// out; nothing for one gone since it was read, or that is no file or directory.
void examine(int directory, std::string name, DirectoryContents& contents) {
  struct stat link;
  if (fstatat(directory, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0) {
    // An entry gone since it was read is no file to list.
    if (errno != ENOENT) contents.leftOut.push_back({std::move(name), unexaminable(errno)});
    return;
  }
  // What the entry is: the link's target for a symbolic link, else the entry itself.
  struct stat target;
  const struct stat& status = S_ISLNK(link.st_mode) ? target : link;
  if (S_ISLNK(link.st_mode) && fstatat(directory, name.c_str(), &target, 0) != 0) {
    contents.leftOut.push_back({std::move(name), errno == ENOENT
                                                     ? "a symbolic link that leads nowhere"
                                                     : unexaminable(errno)});
    return;
  }
  if (S_ISLNK(link.st_mode) && S_ISREG(status.st_mode) && !isTrusted(link, status)) {
    contents.leftOut.push_back(
        {std::move(name), "a symbolic link of user " + std::to_string(link.st_uid) +
                              " to a file of user " + std::to_string(status.st_uid)});
    return;
  }
  if (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) {
    contents.entries.push_back({std::move(name), S_ISDIR(status.st_mode),
                                static_cast<std::uint64_t>(status.st_size), status.st_mtime});
  }
}

}  // namespace

DirectoryContents currentDirectoryContents(
    Volume& volume, const std::string& shownName,
    const std::function<std::optional<std::string>()>& openOutput) {
  KeptListings& kept = volume.kept().listings;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(nullptr, closedir);
  std::vector<std::string> names;
  try {
    names = readAndKeepEntries(kept, "", [&] {
      // Read through "." rather than a path, which may be longer than the system takes.
      dir.reset(opendir("."));
      if (!dir) throw hostFailure(HostCall::Open, shownName, ".");
      return entryNames(dir.get(), shownName);
    });
  } catch (const RunError&) {
    // A directory that cannot be read still gets the output, and a failure to open it is told
    // rather than the read's, as when the output was opened before the read.
    openOutput();
    throw;
  }
  // The output was not there when the names were read if it was created: it is listed too.
  if (const std::optional<std::string> output = openOutput()) {
    const std::string opened = resolveDosName(*output, Reach::Inside, kept);
    if (opened.find('/') == std::string::npos && std::ranges::find(names, opened) == names.end()) {
      names.push_back(opened);
    }
  }
  DirectoryContents contents;
  contents.entries.reserve(names.size());
  for (std::string& name : names) examine(dirfd(dir.get()), std::move(name), contents);
  return contents;
}

std::string otherEntryOpenedFor(Volume& volume, const std::string& dosName,
                                const std::string& hostName) {
  // A name that is its own DOS name, with no dot for DOS to drop, is opened as it is, found there
  // first: no look at the disk for each of thousands of entries.
  if (dosName == hostName && !hostName.ends_with('.')) return {};
  const std::string opened = resolveDosName(dosName, Reach::Inside, volume.kept().listings);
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

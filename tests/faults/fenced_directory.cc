/*
 * Builds a parent directory holding two guard files and a work directory, makes the latter
 * current, and later tells whether a run reached outside it or altered a source. The constructor
 * and writeSource store bytes and modification times in one map, which untouched compares with the
 * disk. A setup step that fails aborts the test program.
 */
#include "fenced_directory.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>

namespace decolor::testing {
namespace {

constexpr char kSentinel[] = "SENTINEL.TXT";
constexpr char kTarget[] = "TARGET.TXT";

// Keys are absolute, so the later check does not depend on the current directory: MENU.BBS becomes
// work_/MENU.BBS, while /tmp/A stays as it is.
std::string joined(const std::string& directory, const std::string& name) {
  return name.starts_with('/') ? name : directory + "/" + name;
}

}  // namespace

FencedDirectory::FencedDirectory(const std::filesystem::path& parent)
    : parent_(parent), work_(parent_.path() + "/work") {
  writeFile(kSentinel, "sentinel: no run may change this\r\n");
  writeFile(kTarget, "link target: no run may write through a link\r\n");
  if (::mkdir(work_.c_str(), 0755) != 0 || ::chdir(work_.c_str()) != 0) std::abort();
  remember(parent_.path() + "/" + kSentinel);
  remember(parent_.path() + "/" + kTarget);
  // Taken after mkdir, so that "work" itself counts among the expected entries.
  parentEntries_ = entries(parent_.path());
}

std::string FencedDirectory::sentinelPath() const { return parent_.path() + "/" + kSentinel; }

void FencedDirectory::writeSource(const std::string& name, const std::string& bytes) {
  writeFile(name, bytes);
  remember(joined(work_, name));
}

std::string FencedDirectory::targetPath() const { return parent_.path() + "/" + kTarget; }

void FencedDirectory::linkToTarget(const std::string& name) const {
  if (::symlink(targetPath().c_str(), name.c_str()) != 0) std::abort();
}

void FencedDirectory::remember(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) std::abort();
  // Remembering a path again replaces its snapshot, so a source may be rewritten through
  // writeSource.
  watched_[path] = {readFile(path), status.st_mtim};
}

::testing::AssertionResult FencedDirectory::untouched() const {
  for (const auto& [path, before] : watched_) {
    struct stat status {};
    // lstat looks at the entry itself, so a link put in a file's place shows its own time, not its
    // target's.
    if (::lstat(path.c_str(), &status) != 0) {
      return ::testing::AssertionFailure() << path << " is gone";
    }
    if (readFile(path) != before.bytes) {
      return ::testing::AssertionFailure() << path << " has other bytes";
    }
    // Catches a rewrite with identical bytes; chmod and chown leave this time alone.
    if (status.st_mtim.tv_sec != before.modified.tv_sec ||
        status.st_mtim.tv_nsec != before.modified.tv_nsec) {
      return ::testing::AssertionFailure() << path << " was written to";
    }
  }
  if (entries(parent_.path()) != parentEntries_) {
    return ::testing::AssertionFailure() << "the parent directory's entries changed";
  }
  return ::testing::AssertionSuccess();
}

std::set<std::string> FencedDirectory::entries(const std::string& directory) {
  std::set<std::string> names;
  DIR* listing = ::opendir(directory.c_str());
  // A directory that cannot be opened gives an empty set.
  if (listing == nullptr) return names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  ::closedir(listing);
  return names;
}

}  // namespace decolor::testing

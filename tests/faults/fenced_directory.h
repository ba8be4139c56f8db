#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "scratch_directory.h"

namespace decolor::testing {

/// A working directory for one fault scenario, inside a parent directory that holds files the
/// program must never touch: a sentinel and the target of the symbolic links a scenario lays in
/// the working directory. The working directory is the current directory for the object's life.
class FencedDirectory {
 public:
  /// Made in `parent`: the system's temporary directory unless a test needs another.
  explicit FencedDirectory(
      const std::filesystem::path& parent = std::filesystem::temp_directory_path());
  FencedDirectory(const FencedDirectory&) = delete;
  FencedDirectory& operator=(const FencedDirectory&) = delete;

  /// The working directory's absolute path.
  const std::string& path() const { return work_; }
  /// The absolute path of the sentinel file outside the working directory.
  std::string sentinelPath() const;

  /// Writes a source file; `untouched` checks later that its bytes and time are unchanged.
  void writeSource(const std::string& name, const std::string& bytes);
  /// The absolute path of the target file outside the working directory, which links lead to.
  std::string targetPath() const;
  /// Makes `name` a symbolic link to the target file outside the working directory.
  void linkToTarget(const std::string& name) const;

  /// Passes when the sources, the sentinel and the link target hold the bytes and modification
  /// times they had, and nothing was added to or removed from the parent directory.
  ::testing::AssertionResult untouched() const;

  /// The names in the working directory, sorted.
  static std::set<std::string> entries(const std::string& directory = ".");

 private:
  struct Snapshot {
    std::string bytes;
    timespec modified{};
  };
  void remember(const std::string& path);

  ScratchDirectory parent_;
  std::string work_;
  std::map<std::string, Snapshot> watched_;
  std::set<std::string> parentEntries_;
};

}  // namespace decolor::testing

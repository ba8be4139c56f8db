#pragma once

#include <filesystem>
#include <string>

namespace decolor::testing {

/// A fresh temporary directory that is the current directory for the life of the object, so
/// tests work on a real file system the way the program does.
class ScratchDirectory {
 public:
  /// Made in `parent`: the system's temporary directory unless a test needs another.
  explicit ScratchDirectory(
      const std::filesystem::path& parent = std::filesystem::temp_directory_path());
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  /// The directory's absolute path.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

/// The host's path for a test's file name given as the program's host bytes: those bytes on
/// POSIX, their UTF-8 read as Unicode on Windows (whose narrow paths are in another code page).
std::filesystem::path hostPath(const std::string& name);

/// Writes `bytes` to the file `name` (relative to the current directory), replacing it.
void writeFile(const std::string& name, const std::string& bytes);

/// The bytes of the file `name`; fails the test when it cannot be read.
std::string readFile(const std::string& name);

/// True when something of that name exists (a dangling link counts).
bool fileExists(const std::string& name);

}  // namespace decolor::testing

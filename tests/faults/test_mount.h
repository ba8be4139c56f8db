#pragma once

#include <string>

namespace decolor::testing {

/// A mount for one fault scenario, made in a mount namespace of the test process's own, so that
/// nothing outside the test sees it; root mounts there directly, another user in a user
/// namespace of its own. It is undone with the object. Where the machine allows no mount,
/// `whyNot` says why, for the test to skip.
class TestMount {
 public:
  /// A tmpfs with `options` ("size=...,nr_inodes=...") over `directory`.
  static TestMount tmpfs(const std::string& directory, const std::string& options);
  /// `directory` mounted over itself read-only.
  static TestMount readOnly(const std::string& directory);
  /// `source` (a directory or a file) bind-mounted over `target`, of the same kind; the current
  /// directory stays where it is.
  static TestMount bind(const std::string& source, const std::string& target);

  ~TestMount();
  TestMount(TestMount&& other) noexcept;
  TestMount(const TestMount&) = delete;
  TestMount& operator=(const TestMount&) = delete;
  TestMount& operator=(TestMount&&) = delete;

  /// Empty when the mount is in place and the current directory is on it.
  const std::string& whyNot() const { return whyNot_; }

 private:
  explicit TestMount(std::string directory) : directory_(std::move(directory)) {}

  std::string directory_;
  std::string whyNot_;
  bool mounted_ = false;
};

}  // namespace decolor::testing

#include "test_mount.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

namespace decolor::testing {
namespace {

bool writeTo(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  // Closing flushes the text, so a write the kernel refuses shows in good().
  out.close();
  return out.good();
}

// Enters a mount namespace once per process; empty on success, else why not.
std::string enterOwnMountNamespace() {
  static const std::string whyNot = [] {
    const uid_t user = getuid();
    const gid_t group = getgid();
    if (unshare(CLONE_NEWNS) != 0) {
      const std::string plain = std::strerror(errno);
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return "no mount namespace: " + plain +
               ", nor with a user namespace: " + std::strerror(errno);
      }
      if (!writeTo("/proc/self/setgroups", "deny") ||
          !writeTo("/proc/self/uid_map", "0 " + std::to_string(user) + " 1") ||
          !writeTo("/proc/self/gid_map", "0 " + std::to_string(group) + " 1")) {
        return std::string("cannot map the user into its namespace");
      }
    }
    return std::string();
  }();
  return whyNot;
}

// Keeps a mount made at `directory` from the rest of the system: every mount when the root is
// one, else, as in a chroot whose root is only a folder, the mount that holds the directory,
// which decides where a mount on it spreads. Only a mount's root takes the change, so the first
// folder upward that takes it is that mount. Empty on success, else why not.
std::string keepMountsPrivate(const std::string& directory) {
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) return std::string();
  const std::string atRoot = std::strerror(errno);
  std::error_code failed;
  std::filesystem::path folder = std::filesystem::canonical(directory, failed);
  for (; !failed && folder != folder.root_path(); folder = folder.parent_path()) {
    if (mount(nullptr, folder.c_str(), nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) {
      return std::string();
    }
    if (errno != EINVAL) break;
  }
  return "cannot make the mounts private (" + atRoot + "), nor the mount that holds " + directory;
}

// Both steps before a mount at `directory`.
std::string prepareMountAt(const std::string& directory) {
  std::string whyNot = enterOwnMountNamespace();
  return whyNot.empty() ? keepMountsPrivate(directory) : whyNot;
}

}  // namespace

TestMount TestMount::tmpfs(const std::string& directory, const std::string& options) {
  TestMount result(directory);
  result.whyNot_ = prepareMountAt(directory);
  if (result.whyNot_.empty() &&
      mount("decolor-test", directory.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    result.whyNot_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
  }
  result.mounted_ = result.whyNot_.empty();
  // The current directory was the one now covered.
  if (result.mounted_ && chdir(directory.c_str()) != 0) result.whyNot_ = "cannot enter the mount";
  return result;
}

TestMount TestMount::readOnly(const std::string& directory) {
  TestMount result(directory);
  result.whyNot_ = prepareMountAt(directory);
  if (result.whyNot_.empty() &&
      mount(directory.c_str(), directory.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    result.whyNot_ = std::string("cannot bind-mount: ") + std::strerror(errno);
  }
  result.mounted_ = result.whyNot_.empty();
  if (result.mounted_ &&
      mount(nullptr, directory.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    result.whyNot_ = std::string("cannot make the mount read-only: ") + std::strerror(errno);
  }
  if (result.mounted_ && chdir(directory.c_str()) != 0) result.whyNot_ = "cannot enter the mount";
  return result;
}

TestMount TestMount::bind(const std::string& source, const std::string& target) {
  TestMount result(target);
  result.whyNot_ = prepareMountAt(target);
  if (result.whyNot_.empty() &&
      mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    result.whyNot_ = std::string("cannot bind-mount: ") + std::strerror(errno);
  }
  result.mounted_ = result.whyNot_.empty();
  return result;
}

// Clearing the source's flag leaves one object to unmount.
TestMount::TestMount(TestMount&& other) noexcept
    : directory_(std::move(other.directory_)),
      whyNot_(std::move(other.whyNot_)),
      mounted_(std::exchange(other.mounted_, false)) {}

TestMount::~TestMount() {
  // MNT_DETACH works even while the current directory is still on the mount; a plain unmount would
  // fail as busy.
  if (mounted_) umount2(directory_.c_str(), MNT_DETACH);
}

}  // namespace decolor::testing

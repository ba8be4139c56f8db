#include "platform/parent_directory-linux.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/host_error.h"
#include "platform/own_file_checks-linux.h"
#include "platform/volume-linux.h"

namespace decolor {
namespace {

constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// The whole directory path in one call, where the kernel has openat2. -1 and ENOSYS without it.
int openInOneCall(Volume::Kept& volume, const std::string& directory) {
  if (volume.openat2Missing) {
    errno = ENOSYS;
    return -1;
  }
  open_how how{};
  how.flags = kDirectoryFlags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV;
  const int descriptor =
      static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, directory.c_str(), &how, sizeof how));
  // A sandbox may deny the call with EPERM; the walk then gives the real answer.
  if (descriptor < 0 && (errno == ENOSYS || errno == EPERM)) volume.openat2Missing = true;
  return descriptor;
}

// One directory part, not followed when it is a link (ELOOP then, as openat2 says it), nor
// entered when it is a mount point (EXDEV, likewise).
int openPart(Volume::Kept& volume, int directory, const std::string& part) {
  const int descriptor = ::openat(directory, part.c_str(), kDirectoryFlags | O_NOFOLLOW);
  if (descriptor >= 0) {
    OwnFileStatus status;
    const bool known = readOwnFileStatus(descriptor, status);
    if (known && !isOnAnotherMount(volume, status)) return descriptor;
    const int error = known ? EXDEV : errno;
    ::close(descriptor);
    errno = error;
    return -1;
  }
  if (errno == ENOTDIR) {
    struct stat status {};
    if (::fstatat(directory, part.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(status.st_mode)) {
      errno = ELOOP;
    } else {
      errno = ENOTDIR;
    }
  }
  return descriptor;
}

// The walk, part by part from the working directory.
int openPartByPart(Volume::Kept& volume, const std::string& directory) {
  int current = AT_FDCWD;
  std::size_t start = 0;
  while (start < directory.size()) {
    const std::size_t slash = std::min(directory.find('/', start), directory.size());
    const int next = openPart(volume, current, directory.substr(start, slash - start));
    const int error = errno;
    if (current != AT_FDCWD) ::close(current);
    if (next < 0) {
      errno = error;
      return -1;
    }
    current = next;
    start = slash + 1;
  }
  return current;
}

}  // namespace

ParentDirectory::ParentDirectory(Volume::Kept& volume, const std::string& hostPath)
    : descriptor_(AT_FDCWD), entry_(hostPath.c_str()) {
  // Most paths name a file of the working directory, which a forward search tells fastest.
  if (hostPath.find('/') == std::string::npos) return;
  const std::size_t slash = hostPath.rfind('/');
  const std::string directory = hostPath.substr(0, slash);
  entry_ = hostPath.c_str() + slash + 1;
  descriptor_ = openInOneCall(volume, directory);
  if (descriptor_ < 0 && volume.openat2Missing) descriptor_ = openPartByPart(volume, directory);
  if (descriptor_ < 0) raiseHostError(errno, HostCall::Open, hostPath);
}

ParentDirectory::~ParentDirectory() {
  if (descriptor_ != AT_FDCWD) ::close(descriptor_);
}

}  // namespace decolor

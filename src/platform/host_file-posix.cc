#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/error_number.h"
#include "base/run_error.h"
#include "platform/dos_name.h"
#include "platform/folded_directory.h"
#include "platform/host_error.h"
#include "platform/own_file_checks-posix.h"
#include "platform/parent_directory.h"

namespace decolor {
namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// A file this run holds open for reading: writing one of them (the source as its own copy, a list
// file named like a copy) would empty it while it is read.
struct FileOpenForReading {
  int descriptor;
  dev_t device;
  ino_t inode;
};

// At most the list and one source at a time, so a plain vector.
std::vector<FileOpenForReading>& filesOpenForReading() {
  static std::vector<FileOpenForReading> files;
  return files;
}

bool isOpenForReading(const OwnFileStatus& status) {
  return std::ranges::any_of(filesOpenForReading(), [&status](const FileOpenForReading& file) {
    return file.device == status.device && file.inode == status.inode;
  });
}

void forgetOpenForReading(int descriptor) {
  std::erase_if(filesOpenForReading(),
                [descriptor](const FileOpenForReading& file) { return file.descriptor == descriptor; });
}

[[noreturn]] void refuse(int descriptor, Location at) {
  ::close(descriptor);
  throw RunError(ErrorNumber::AccessRefused, at);
}

void failUnless(bool succeeded, int descriptor, Location at) {
  if (succeeded) return;
  const int error = errno;
  ::close(descriptor);
  raiseHostError(error, HostCall::Open, {}, at);
}

// `name` in `directory`, retried only when a signal interrupted it; -1 and errno on failure.
// Opened non-blocking so that a FIFO or device cannot hold the run. Only regular files are kept
// open, and on those O_NONBLOCK has no effect (open(2)), so it is never cleared.
int openRetrying(int directory, const std::string& name, int flags, mode_t mode = 0) {
  int descriptor;
  do {
    descriptor = ::openat(directory, name.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// An existing file that the run may write: a regular file with write permission bits, its only
// name, not a mount point, and not one the run is reading.
bool mayBeWritten(const OwnFileStatus& status) {
  return S_ISREG(status.mode) && (status.mode & kWriteBits) != 0 && !hasOtherNames(status) &&
         !isOnAnotherMount(status) && !isOpenForReading(status);
}

// An existing file is opened without O_CREAT first, so that it can be checked before it is
// emptied; only a name that does not exist is created, and then exclusively. Neither open
// follows a link, on the way or at the end. A name not there as typed may be there in other
// letters (`asTyped` then tells to look once); where the kept names of its directory already
// show it missing in every case, it is created at once.
int openExistingOrCreate(const std::string& path, const WantedAccess& wanted, Location at,
                         bool asTyped = true) {
  const ParentDirectory parent(path, at);
  const auto openInParent = [&parent](int flags, mode_t mode = 0) {
    return openRetrying(parent.descriptor(), parent.entry(), flags | O_NOFOLLOW, mode);
  };
  for (int attempt = 1;; ++attempt) {
    if (!(asTyped && attempt == 1 && isKnownMissing(path))) {
      if (const int existing = openInParent(O_WRONLY); existing >= 0) {
        OwnFileStatus status;
        failUnless(readOwnFileStatus(existing, status), existing, at);
        if (!mayBeWritten(status)) refuse(existing, at);
        failUnless(narrowExistingFile(existing, status, wanted), existing, at);
        // An empty file needs no emptying.
        if (status.size != 0) failUnless(::ftruncate(existing, 0) == 0, existing, at);
        return existing;
      }
      if (errno != ENOENT) raiseHostError(errno, HostCall::Open, path, at);
      if (asTyped && attempt == 1) {
        if (const std::string folded = findFoldedPath(path); !folded.empty()) {
          return openExistingOrCreate(folded, wanted, at, false);
        }
      }
    }
    if (const int created = openInParent(O_WRONLY | O_CREAT | O_EXCL, creationMode(wanted));
        created >= 0) {
      noteCreatedEntry(path);
      failUnless(widenNewFile(created, wanted), created, at);
      return created;
    }
    // Made by someone else since it was looked for: checked like any existing file, once.
    if (errno != EEXIST || attempt == 2) raiseHostError(errno, HostCall::Open, path, at);
  }
}

FileIdentity identityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// A scratch file of the run's own is deleted after it is read: like a file written, it must have
// no other name and be no mount point. One statx, for the two scratch files alone.
bool isOwnScratchFile(int descriptor) {
  OwnFileStatus status;
  return readOwnFileStatus(descriptor, status) && !hasOtherNames(status) &&
         !isOnAnotherMount(status);
}

// `path` opened for reading, from anywhere or only inside (see Reach); -1 and errno on failure.
int openSource(const std::string& path, Reach reach, Location at) {
  if (reach == Reach::Anywhere) return openRetrying(AT_FDCWD, path, O_RDONLY);
  const ParentDirectory parent(path, at);
  return openRetrying(parent.descriptor(), parent.entry(), O_RDONLY | O_NOFOLLOW);
}

// openSource, and when the name is not there as typed, the entry that matches it in other
// letters; `path` becomes the name opened. A link that leads nowhere is there as typed.
int openSourceFolded(std::string& path, Reach reach, Location at) {
  const int descriptor = openSource(path, reach, at);
  if (descriptor >= 0 || errno != ENOENT) return descriptor;
  struct stat status {};
  std::string folded;
  if (reach == Reach::Inside || ::lstat(path.c_str(), &status) != 0) folded = findFoldedPath(path);
  errno = ENOENT;
  if (folded.empty()) return -1;
  path = std::move(folded);
  return openSource(path, reach, at);
}

}  // namespace

void startFileServices() { std::signal(SIGXFSZ, SIG_IGN); }

HostFile::HostFile(HostFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      sourceMode_(other.sourceMode_),
      sourceGroup_(other.sourceGroup_) {}

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    closeIgnoringFailures();
    descriptor_ = std::exchange(other.descriptor_, -1);
    sourceMode_ = other.sourceMode_;
    sourceGroup_ = other.sourceGroup_;
  }
  return *this;
}

HostFile::~HostFile() { closeIgnoringFailures(); }

void HostFile::closeIgnoringFailures() noexcept {
  if (!isOpen()) return;
  forgetOpenForReading(descriptor_);
  ::close(std::exchange(descriptor_, -1));
}

HostFile HostFile::openForReading(const Text& name, Location at, Reach reach) {
  return openReadOnly(name, at, reach, nullptr);
}

HostFile HostFile::openWrittenForReading(const Text& name, const FileIdentity& written,
                                         Location at) {
  return openReadOnly(name, at, Reach::Inside, &written);
}

HostFile HostFile::openReadOnly(const Text& name, Location at, Reach reach,
                                const FileIdentity* written) {
  std::string path = resolveDosDirectories(name, reach, at);
  const int descriptor = openSourceFolded(path, reach, at);
  if (descriptor < 0) raiseHostError(errno, HostCall::Open, path, at);
  struct stat status {};
  failUnless(::fstat(descriptor, &status) == 0, descriptor, at);
  if (!S_ISREG(status.st_mode)) refuse(descriptor, at);
  if (reach == Reach::Inside && !isOwnScratchFile(descriptor)) refuse(descriptor, at);
  if (written != nullptr && identityOf(status) != *written) refuse(descriptor, at);
  filesOpenForReading().push_back({descriptor, status.st_dev, status.st_ino});
  HostFile file(descriptor);
  file.sourceMode_ = status.st_mode;
  file.sourceGroup_ = status.st_gid;
  return file;
}

HostFile HostFile::openForWriting(const Text& name, Location at, const HostFile* copyOf) {
  const WantedAccess wanted =
      copyOf == nullptr ? scratchAccess() : copyAccess(copyOf->sourceMode_, copyOf->sourceGroup_);
  return HostFile(openExistingOrCreate(resolveDosDirectories(name, Reach::Inside, at), wanted, at));
}

FileIdentity HostFile::identity(Location at) const {
  struct stat status {};
  if (::fstat(static_cast<int>(descriptor_), &status) != 0) {
    raiseHostError(errno, HostCall::Read, {}, at);
  }
  return identityOf(status);
}

std::size_t HostFile::readBlock(char* buffer, std::size_t size, Location at) {
  ssize_t count;
  do {
    count = ::read(descriptor_, buffer, size);
  } while (count < 0 && errno == EINTR);
  if (count < 0) raiseHostError(errno, HostCall::Read, {}, at);
  return static_cast<std::size_t>(count);
}

void HostFile::writeLine(std::string_view text, Location at) {
  // One write of one piece, from a buffer kept between lines: the kernel takes it for less than
  // the same bytes gathered by writev.
  static std::string line;
  const std::size_t size = text.size() + 2;
  if (line.size() < size) line.resize(size);
  std::memcpy(line.data(), text.data(), text.size());
  line[size - 2] = '\r';
  line[size - 1] = '\n';
  ssize_t count;
  do {
    count = ::write(static_cast<int>(descriptor_), line.data(), size);
  } while (count < 0 && errno == EINTR);
  if (count < 0) raiseHostError(errno, HostCall::Write, {}, at);
  if (static_cast<std::size_t>(count) < size) throw RunError(ErrorNumber::DiskFull, at);
}

void HostFile::close(Location at) {
  if (!isOpen()) return;
  forgetOpenForReading(descriptor_);
  // The descriptor is gone even when close fails, so it is never closed twice.
  const int descriptor = std::exchange(descriptor_, -1);
  if (::close(descriptor) != 0 && errno != EINTR) raiseHostError(errno, HostCall::Write, {}, at);
}

bool fileExists(const Text& name, Location at) {
  const std::string path = resolveDosName(name, Reach::Anywhere, at);
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

void deleteFile(const Text& name, Location at) {
  const std::string path = resolveDosName(name, Reach::Inside, at);
  const ParentDirectory parent(path, at);
  const char* const entry = parent.entry().c_str();
  OwnFileStatus status;
  if (!readOwnFileStatus(parent.descriptor(), status, entry)) {
    raiseHostError(errno, HostCall::Delete, path, at);
  }
  if (S_ISDIR(status.mode) || (S_ISREG(status.mode) && (status.mode & kWriteBits) == 0) ||
      hasOtherNames(status)) {
    throw RunError(ErrorNumber::AccessRefused, at);
  }
  // A link is removed itself; what it points to is never looked at.
  if (::unlinkat(parent.descriptor(), entry, 0) != 0) {
    raiseHostError(errno, HostCall::Delete, path, at);
  }
}

}  // namespace decolor

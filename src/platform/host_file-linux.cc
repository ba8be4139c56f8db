#include "platform/host_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/error_number.h"
#include "base/run_error.h"
#include "names/dos_name-posix.h"
#include "names/dos_name.h"
#include "names/folded_directory-posix.h"
#include "platform/access_acl-linux.h"
#include "platform/host_error.h"
#include "platform/own_file_checks-linux.h"
#include "platform/parent_directory-linux.h"
#include "platform/refusal.h"
#include "platform/volume-linux.h"

namespace decolor {
namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

bool isOpenForReading(const Volume::Kept& volume, const OwnFileStatus& status) {
  return std::ranges::any_of(volume.openForReading, [&status](const FileOpenForReading& file) {
    return file.device == status.device && file.inode == status.inode;
  });
}

[[noreturn]] void refuse(int descriptor, Refusal why) {
  ::close(descriptor);
  throw refusal(why);
}

void failUnless(bool succeeded, int descriptor) {
  if (succeeded) return;
  const int error = errno;
  ::close(descriptor);
  raiseHostError(error, HostCall::Open, {});
}

// `name` in `directory`, retried only when a signal interrupted it; -1 and errno on failure.
// Opened non-blocking so that a FIFO or device cannot hold the run. Only regular files are kept
// open, and on those O_NONBLOCK has no effect (open(2)), so it is never cleared.
int openRetrying(int directory, const char* name, int flags, mode_t mode = 0) {
  int descriptor;
  do {
    descriptor = ::openat(directory, name, flags | O_CLOEXEC | O_NONBLOCK, mode);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// Why a file is none of the run's own, to write or delete: another name or a mount leads to a
// file elsewhere. None when it is its own.
std::optional<Refusal> whyNotOwn(Volume::Kept& volume, const OwnFileStatus& status) {
  if (hasOtherNames(status)) return Refusal::OtherName;
  if (isOnAnotherMount(volume, status)) return Refusal::MountPoint;
  return std::nullopt;
}

// Why an existing file is none that the run may write, in place or by replacing it: it must be a
// regular file with write permission bits, its own (whyNotOwn), and not one the run is reading.
// None when it may.
std::optional<Refusal> whyNotWritable(Volume::Kept& volume, const OwnFileStatus& status) {
  if (S_ISLNK(status.mode)) return Refusal::Link;
  if (S_ISDIR(status.mode)) return Refusal::Directory;
  if (!S_ISREG(status.mode)) return Refusal::NotAFile;
  if ((status.mode & kWriteBits) == 0) return Refusal::ReadOnly;
  if (const std::optional<Refusal> why = whyNotOwn(volume, status)) return why;
  if (isOpenForReading(volume, status)) return Refusal::BeingRead;
  return std::nullopt;
}

[[noreturn]] void refuseBecause(std::string_view reason) {
  throw failureBecause(ErrorNumber::AccessRefused, reason);
}

// Refuses a file to write that may be neither written in place nor replaced.
void checkMayBeWritten(Volume::Kept& volume, const OwnFileStatus& status) {
  if (const std::optional<Refusal> why = whyNotWritable(volume, status)) throw refusal(*why);
  if (!isUsersOwn(status) && !mayReplaceOthersFiles()) {
    refuseBecause("a file of user " + std::to_string(status.owner) +
                  ", which only root may replace");
  }
}

// A new file made exclusively in place of the existing `entry` of `parent`, under a name of the
// run's own ("@" and the process's number, which no copy's name is), given its access, then
// renamed over the entry: nothing written reaches the old file, which another user may own, hold
// open or open through a permission it would otherwise have to lose. Break requests wait for the
// next screen write, so the temporary name lives only between two calls here.
int replaceExisting(const ParentDirectory& parent, const std::string& path,
                    const WantedAccess& wanted) {
  const std::string prefix = "@decolor-" + std::to_string(::getpid()) + "-";
  for (int attempt = 1;; ++attempt) {
    const std::string temporary = prefix + std::to_string(attempt);
    const int created =
        openRetrying(parent.descriptor(), temporary.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, creationMode(wanted));
    if (created < 0) {
      // Another program's file of that name is left alone: the next name is tried.
      if (errno == EEXIST && attempt < 100) continue;
      if (errno == EACCES)
        refuseBecause("it may not be kept as it is, and no file may be made beside it");
      raiseHostError(errno, HostCall::Open, path);
    }
    // Rare enough to look for an ACL the directory gave wherever it is.
    if (!widenNewFile(created, wanted, true) ||
        ::renameat(parent.descriptor(), temporary.c_str(), parent.descriptor(), parent.entry()) !=
            0) {
      const int error = errno;
      ::unlinkat(parent.descriptor(), temporary.c_str(), 0);
      ::close(created);
      if (error == EPERM || error == EACCES) refuseBecause("it may not be replaced by a new file");
      raiseHostError(error, HostCall::Open, path);
    }
    return created;
  }
}

// An existing file is looked at before it is opened: a FIFO or device is never opened for
// writing, which would wake a FIFO's reader or start a device. A file that may be kept is then
// opened, without O_CREAT, and checked again, open, before it is emptied; any other is replaced
// (see replaceExisting). Only a name that does not exist is created, and then exclusively.
// Neither open follows a link, on the way or at the end. A name not there as typed may be there
// in other letters (`asTyped` then tells to look once, and `asciiCapitals` that its last part is
// the name's capitals and ASCII); where the kept names of its directory already show it missing
// in every case, it is created at once.
int openExistingOrCreate(Volume::Kept& volume, const std::string& path, const WantedAccess& wanted,
                         bool asciiCapitals, bool asTyped = true) {
  const ParentDirectory parent(volume, path);
  const auto openInParent = [&parent](int flags, mode_t mode = 0) {
    return openRetrying(parent.descriptor(), parent.entry(), flags | O_NOFOLLOW, mode);
  };
  EntryToCreate entry(volume.listings, path, asTyped && asciiCapitals);
  for (int attempt = 1;; ++attempt) {
    if (!(asTyped && attempt == 1 && entry.isKnownMissing())) {
      OwnFileStatus seen;
      if (readOwnFileStatus(parent.descriptor(), seen, parent.entry())) {
        checkMayBeWritten(volume, seen);
        if (!mayKeepInPlace(seen, wanted)) return replaceExisting(parent, path, wanted);
        const int existing = openInParent(O_WRONLY);
        if (existing < 0) raiseHostError(errno, HostCall::Open, path);
        OwnFileStatus status;
        failUnless(readOwnFileStatus(existing, status), existing);
        // Put in its place, or given another name, since it was looked at.
        if (status.inode != seen.inode || status.device != seen.device) {
          refuse(existing, Refusal::Replaced);
        }
        if (const auto why = whyNotWritable(volume, status)) refuse(existing, *why);
        bool failed = false;
        if (!mayKeepInPlace(status, wanted) || !aclAddsNoUser(existing, status, failed)) {
          failUnless(!failed, existing);
          ::close(existing);
          return replaceExisting(parent, path, wanted);
        }
        // An empty file needs no emptying.
        if (status.size != 0) failUnless(::ftruncate(existing, 0) == 0, existing);
        return existing;
      }
      if (errno != ENOENT) raiseHostError(errno, HostCall::Open, path);
      if (asTyped && attempt == 1) {
        if (const std::string folded = entry.findFolded(); !folded.empty()) {
          return openExistingOrCreate(volume, folded, wanted, false, false);
        }
      }
    }
    if (const int created = openInParent(O_WRONLY | O_CREAT | O_EXCL, creationMode(wanted));
        created >= 0) {
      entry.noteCreated();
      // The working directory is asked once, not each copy: worth 5 % of a list run of new
      // copies and 2 % of "/D".
      const bool inWorkingDirectory = parent.descriptor() == AT_FDCWD;
      failUnless(widenNewFile(created, wanted,
                              !inWorkingDirectory || !workingDirectory(volume).givesNoAcl),
                 created);
      return created;
    }
    // Made by someone else since it was looked for: checked like any existing file, once.
    if (errno != EEXIST || attempt == 2) raiseHostError(errno, HostCall::Open, path);
  }
}

FileIdentity identityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// A scratch file of the run's own is deleted after it is read: like a file written, it must have
// no other name and be no mount point. One statx, for the two scratch files alone.
void refuseUnlessOwnScratchFile(Volume::Kept& volume, int descriptor) {
  OwnFileStatus status;
  failUnless(readOwnFileStatus(descriptor, status), descriptor);
  if (const std::optional<Refusal> why = whyNotOwn(volume, status)) refuse(descriptor, *why);
  if (!isUsersOwn(status)) refuse(descriptor, Refusal::AnotherUsers);
}

// A file a directory run's listing named, opened through a symbolic link only as the listing
// judged it (see mayFollowListedLink), now that it is opened: the link is held while the path it
// holds is opened, so no other link can take its place in between, and the owner of the file
// that path opens is the one judged.
int openListed(const std::string& path) {
  const int descriptor = openRetrying(AT_FDCWD, path.c_str(), O_RDONLY | O_NOFOLLOW);
  if (descriptor >= 0 || errno != ELOOP) return descriptor;
  const HostHandle link(::openat(AT_FDCWD, path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat linkStatus {};
  if (!link.isOpen() || ::fstat(static_cast<int>(link.value()), &linkStatus) != 0) return -1;
  std::string target(PATH_MAX, '\0');
  const ssize_t size =
      ::readlinkat(static_cast<int>(link.value()), "", target.data(), target.size());
  // No longer a link: something was put in its place since it was opened.
  if (!S_ISLNK(linkStatus.st_mode) || size < 0) throw RunError(ErrorNumber::AccessRefused);
  target.resize(static_cast<std::size_t>(size));
  if (!target.starts_with('/') && path.find('/') != std::string::npos) {
    target.insert(0, path.substr(0, path.rfind('/') + 1));
  }
  const int opened = openRetrying(AT_FDCWD, target.c_str(), O_RDONLY);
  struct stat status {};
  if (opened < 0) return -1;
  failUnless(::fstat(opened, &status) == 0, opened);
  if (!mayFollowListedLink(linkStatus.st_uid, status.st_uid)) {
    ::close(opened);
    refuseBecause("a symbolic link of user " + std::to_string(linkStatus.st_uid) +
                  " to a file of user " + std::to_string(status.st_uid));
  }
  return opened;
}

// `path` opened for reading, from anywhere or only inside (see Reach), as a directory run's
// listing named it when `listed`; -1 and errno on failure.
int openSource(Volume::Kept& volume, const std::string& path, Reach reach, bool listed) {
  if (listed) return openListed(path);
  if (reach == Reach::Anywhere) return openRetrying(AT_FDCWD, path.c_str(), O_RDONLY);
  const ParentDirectory parent(volume, path);
  return openRetrying(parent.descriptor(), parent.entry(), O_RDONLY | O_NOFOLLOW);
}

// openSource, and when the name is not there as typed, the entry that matches it in other
// letters; `path` becomes the name opened. A link that leads nowhere is there as typed.
// A name not found as typed whose directory may be searched but not read could be there in
// other letters: refused, not called missing. Asked only once the name is found missing.
void refuseUnlessDirectoryReadable(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "." : path.substr(0, std::max<std::size_t>(slash, 1));
  DIR* const listing = ::opendir(directory.c_str());
  if (listing != nullptr) {
    ::closedir(listing);
    return;
  }
  if (errno == EACCES) throw refusal(Refusal::UnreadableDirectory);
}

int openSourceFolded(Volume::Kept& volume, std::string& path, Reach reach, bool listed) {
  const int descriptor = openSource(volume, path, reach, listed);
  if (descriptor >= 0 || errno != ENOENT) return descriptor;
  struct stat status {};
  std::string folded;
  if (reach == Reach::Inside || ::lstat(path.c_str(), &status) != 0) {
    folded = findFoldedPath(volume.listings, path);
  }
  if (folded.empty()) {
    refuseUnlessDirectoryReadable(path);
    errno = ENOENT;
    return -1;
  }
  path = std::move(folded);
  return openSource(volume, path, reach, listed);
}

int descriptorOf(const HostHandle& handle) { return static_cast<int>(handle.value()); }

}  // namespace

void startFileServices() { std::signal(SIGXFSZ, SIG_IGN); }

Volume::Volume() = default;

Volume::~Volume() = default;

Volume::Kept& Volume::kept() {
  if (!kept_) kept_ = std::make_unique<Kept>();
  return *kept_;
}

void HostHandle::closeHostHandle(Value value) noexcept { ::close(static_cast<int>(value)); }

void HostFile::forgetOpenFile() noexcept {
  if (!isOpen()) return;
  std::erase_if(volume_->kept().openForReading, [this](const FileOpenForReading& file) {
    return file.descriptor == descriptorOf(handle_);
  });
}

HostFile HostFile::openReadOnly(Volume& volume, const Text& name, Reach reach,
                                const FileIdentity* written, bool listed) {
  Volume::Kept& kept = volume.kept();
  std::string path = resolveDosDirectories(name, reach, kept.listings);
  const int descriptor = openSourceFolded(kept, path, reach, listed);
  if (descriptor < 0) raiseHostError(errno, HostCall::Open, path);
  struct stat status {};
  failUnless(::fstat(descriptor, &status) == 0, descriptor);
  if (!S_ISREG(status.st_mode)) {
    refuse(descriptor, S_ISDIR(status.st_mode) ? Refusal::Directory : Refusal::NotAFile);
  }
  // What is in the place of a file this run made is told first: another user's, say, as well.
  if (written != nullptr && identityOf(status) != *written) {
    refuse(descriptor, Refusal::NotWrittenList);
  }
  if (reach == Reach::Inside) refuseUnlessOwnScratchFile(kept, descriptor);
  // Who may read a source with an ACL is more than its mode tells: a copy follows its ACL. A
  // named user's entry keeps that user out of what everyone else may read, so a source whose
  // group bits (its mask) give nothing may still have one.
  AccessAcl acl{false, status.st_mode};
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    failUnless(readAccessAcl(descriptor, status.st_mode, acl), descriptor);
  kept.openForReading.push_back(
      {descriptor, status.st_dev, status.st_ino, acl.limitedMode, status.st_gid, status.st_size});
  return HostFile(volume, HostHandle(descriptor));
}

HostFile HostFile::openForWriting(Volume& volume, CasedName name, const HostFile* copyOf) {
  Volume::Kept& kept = volume.kept();
  WantedAccess wanted = scratchAccess();
  if (copyOf != nullptr) {
    // The source's bits (as its ACL limits them) and group, as found when it was opened.
    const auto source = std::ranges::find(kept.openForReading, descriptorOf(copyOf->handle_),
                                          &FileOpenForReading::descriptor);
    if (source != kept.openForReading.end()) wanted = copyAccess(source->mode, source->group);
  }
  const std::string path = resolveDosDirectories(name, Reach::Inside, kept.listings);
  return HostFile(volume, HostHandle(openExistingOrCreate(kept, path, wanted, name.ascii)));
}

FileIdentity HostFile::identity() const {
  struct stat status {};
  if (::fstat(descriptorOf(handle_), &status) != 0) {
    raiseHostError(errno, HostCall::Read, {});
  }
  return identityOf(status);
}

namespace {

// The first second of 1980, the oldest time a DOS file can have, as a POSIX time.
constexpr time_t kUnwrittenTime = 315532800;

}  // namespace

void HostFile::markUnwritten() {
  const timespec times[2] = {{0, UTIME_OMIT}, {kUnwrittenTime, 0}};
  if (::futimens(descriptorOf(handle_), times) != 0) raiseHostError(errno, HostCall::Write, {});
}

bool HostFile::isUnwritten() const {
  struct stat status {};
  if (::fstat(descriptorOf(handle_), &status) != 0) raiseHostError(errno, HostCall::Read, {});
  return status.st_mtim.tv_sec == kUnwrittenTime && status.st_mtim.tv_nsec == 0;
}

std::size_t HostFile::readBlock(char* buffer, std::size_t size) {
  // A read that stopped short right at the size the file had when opened was its end: the read
  // that would only say so is saved, worth 3 % of a list run of new copies and 4 % of "/D".
  const int descriptor = descriptorOf(handle_);
  auto& open = volume_->kept().openForReading;
  const auto file = std::ranges::find(open, descriptor, &FileOpenForReading::descriptor);
  if (file != open.end() && file->ended) return 0;
  ssize_t count;
  do {
    count = ::read(descriptor, buffer, size);
  } while (count < 0 && errno == EINTR);
  if (count < 0) raiseHostError(errno, HostCall::Read, {});
  if (file != open.end() && file->unread >= 0) {
    file->unread -= count;
    file->ended = file->unread == 0 && count > 0 && static_cast<std::size_t>(count) < size;
  }
  return static_cast<std::size_t>(count);
}

void HostFile::write(std::string_view bytes) {
  ssize_t count;
  do {
    count = ::write(descriptorOf(handle_), bytes.data(), bytes.size());
  } while (count < 0 && errno == EINTR);
  if (count < 0) raiseHostError(errno, HostCall::Write, {});
  if (static_cast<std::size_t>(count) < bytes.size()) throw RunError(ErrorNumber::DiskFull);
}

void HostFile::close() {
  if (!isOpen()) return;
  // The descriptor is gone even when close fails, so it is never closed twice.
  forgetOpenFile();
  const int descriptor = static_cast<int>(handle_.release());
  if (::close(descriptor) != 0 && errno != EINTR) raiseHostError(errno, HostCall::Write, {});
}

bool fileExists(Volume& volume, const Text& name) {
  struct stat status {};
  // A name as it is on disk needs no listing of its directory, which may not be readable.
  if (::stat(hostNameBytes(name).c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) return true;
  const std::string path = resolveDosName(name, Reach::Anywhere, volume.kept().listings);
  return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

void deleteFile(Volume& volume, const Text& name) {
  const std::string path = resolveDosName(name, Reach::Inside, volume.kept().listings);
  const ParentDirectory parent(volume.kept(), path);
  const char* const entry = parent.entry();
  OwnFileStatus status;
  if (!readOwnFileStatus(parent.descriptor(), status, entry)) {
    raiseHostError(errno, HostCall::Delete, path);
  }
  if (S_ISDIR(status.mode)) throw refusal(Refusal::Directory);
  if (S_ISREG(status.mode) && (status.mode & kWriteBits) == 0) throw refusal(Refusal::ReadOnly);
  if (hasOtherNames(status)) throw refusal(Refusal::OtherName);
  // A link is removed itself; what it points to is never looked at.
  if (::unlinkat(parent.descriptor(), entry, 0) != 0) {
    raiseHostError(errno, HostCall::Delete, path);
  }
}

}  // namespace decolor

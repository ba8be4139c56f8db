#include "platform/own_file_checks-linux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/access_acl-linux.h"

#include "platform/volume-linux.h"

namespace decolor {
namespace {

constexpr mode_t kReadWriteBits = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
constexpr mode_t kPermissionBits = S_IRWXU | S_IRWXG | S_IRWXO;
constexpr mode_t kSpecialBits = S_ISUID | S_ISGID | S_ISVTX;

// The user the run works as never changes: asked once.
uid_t runningUser() {
  static const uid_t user = ::geteuid();
  return user;
}

// What `wanted` gives a file of another group than the one meant: its group and everyone else get
// only what the source gives both its group and everyone else. A member of the source's group
// whom the source keeps out is one of everyone else here, and a member of this group one of
// everyone else there.
mode_t bitsForAnotherGroup(const WantedAccess& wanted) {
  const mode_t shared = (wanted.mode >> 3) & wanted.mode & S_IRWXO;
  return (wanted.mode & S_IRWXU) | (shared << 3) | shared;
}

mode_t permittedBits(const WantedAccess& wanted, gid_t group) {
  return wanted.forGroup && group == wanted.group ? wanted.mode : bitsForAnotherGroup(wanted);
}

// Asked only when bits are added by hand, which the umask must still take from; two calls that
// cost less than the fchmod they serve.
mode_t processUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

bool readOwnFileStatus(int descriptor, OwnFileStatus& status, const char* entry) {
  struct statx result {};
  const int flags = entry == nullptr ? AT_EMPTY_PATH : AT_SYMLINK_NOFOLLOW;
  if (::statx(descriptor, entry == nullptr ? "" : entry, flags, STATX_BASIC_STATS | STATX_MNT_ID,
              &result) != 0) {
    return false;
  }
  status.mode = result.stx_mode;
  status.links = result.stx_nlink;
  status.owner = result.stx_uid;
  status.group = result.stx_gid;
  status.size = static_cast<off_t>(result.stx_size);
  status.device = makedev(result.stx_dev_major, result.stx_dev_minor);
  status.inode = result.stx_ino;
  // An older kernel tells no mount id: the device tells a mount of another file system at least.
  status.mount = (result.stx_mask & STATX_MNT_ID) != 0 ? result.stx_mnt_id : status.device;
  return true;
}

const WorkingDirectoryStatus& workingDirectory(Volume::Kept& volume) {
  if (!volume.workingDirectory) {
    WorkingDirectoryStatus& directory = volume.workingDirectory.emplace();
    OwnFileStatus own;
    if (readOwnFileStatus(AT_FDCWD, own)) {
      directory.mount = own.mount;
      // Anyone else who owns it could give it a default ACL while the run makes files in it.
      directory.givesNoAcl = (own.owner == runningUser() || own.owner == 0) && !hasDefaultAcl(".");
    }
  }
  return *volume.workingDirectory;
}

bool isOnAnotherMount(Volume::Kept& volume, const OwnFileStatus& status) {
  return status.mount != workingDirectory(volume).mount;
}

WantedAccess scratchAccess() { return {S_IRUSR | S_IWUSR, false, 0}; }

WantedAccess copyAccess(mode_t sourceMode, gid_t sourceGroup) {
  // The owner may always write the copy, so that the next run can rewrite it: a copy of a
  // read-only source would otherwise be refused (75) from then on.
  return {(sourceMode & kPermissionBits) | S_IWUSR, true, sourceGroup};
}

mode_t creationMode(const WantedAccess& wanted) { return bitsForAnotherGroup(wanted); }

bool widenNewFile(int descriptor, const WantedAccess& wanted, bool mayHaveTakenAcl) {
  // A default ACL's named entries count through the group bits, and only there.
  if (mayHaveTakenAcl && (wanted.mode & S_IRWXG) != 0 && !dropAccessAcl(descriptor)) return false;
  if (!wanted.forGroup || wanted.mode == bitsForAnotherGroup(wanted)) return true;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return false;
  if (status.st_gid != wanted.group) return true;
  return ::fchmod(descriptor, wanted.mode & ~processUmask()) == 0;
}

bool mayKeepInPlace(const OwnFileStatus& status, const WantedAccess& wanted) {
  const mode_t dropped = status.mode & kReadWriteBits & ~permittedBits(wanted, status.group);
  return isUsersOwn(status) && dropped == 0 && (status.mode & kSpecialBits) == 0;
}

bool aclAddsNoUser(int descriptor, const OwnFileStatus& status, bool& failed) {
  failed = false;
  if ((status.mode & S_IRWXG) == 0) return true;
  AccessAcl acl;
  failed = !readAccessAcl(descriptor, status.mode, acl);
  return !failed && !acl.extended;
}

bool isUsersOwn(const OwnFileStatus& status) { return status.owner == runningUser(); }

bool mayFollowListedLink(uid_t linkOwner, uid_t fileOwner) {
  return linkOwner == runningUser() || linkOwner == 0 || linkOwner == fileOwner;
}

bool mayReplaceOthersFiles() { return runningUser() == 0; }

}  // namespace decolor

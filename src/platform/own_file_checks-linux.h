#pragma once

#include <sys/types.h>

#include <cstdint>

#include "platform/volume.h"

namespace decolor {

struct WorkingDirectoryStatus;

/// What the checks on a file of the run's own read of it: one statx of the open file, in place of
/// the fstat it would need anyway.
struct OwnFileStatus {
  mode_t mode = 0;
  nlink_t links = 0;
  uid_t owner = 0;
  gid_t group = 0;
  off_t size = 0;
  dev_t device = 0;
  ino_t inode = 0;
  /// The mount the file lies on: its mount id where the kernel tells it, else its device.
  std::uint64_t mount = 0;
};

/// The status of the open `descriptor`, or of `entry` in it when given (not followed when it is
/// a symbolic link); false and errno on failure.
bool readOwnFileStatus(int descriptor, OwnFileStatus& status, const char* entry = nullptr);

/// Whether the file has a name besides the one the run uses: writing or emptying it would change
/// the file of that other name too, perhaps a source or a file outside the working directory, so
/// such a file is no file of the run's own, to write or to delete.
inline bool hasOtherNames(const OwnFileStatus& status) { return status.links > 1; }

/// What the working directory is for the checks, asked once per run and kept in `volume`.
const WorkingDirectoryStatus& workingDirectory(Volume::Kept& volume);

/// Whether the file or directory lies on another mount than the working directory: something
/// mounted over a name of the run's own leads elsewhere, as a link would.
bool isOnAnotherMount(Volume::Kept& volume, const OwnFileStatus& status);

/// Who may use a file the run creates or rewrites: the permission bits it may have at most, and
/// the group they are meant for.
struct WantedAccess {
  mode_t mode = 0;
  /// The group that may use the group bits; none for a file private to the user.
  bool forGroup = false;
  gid_t group = 0;
};

/// A scratch file of the run's own: the user's alone (0600).
WantedAccess scratchAccess();

/// A copy of a source of that mode and group: the source's read, write and execute bits (never
/// set-user-ID, set-group-ID or sticky) and the owner's write bit, for the source's group.
WantedAccess copyAccess(mode_t sourceMode, gid_t sourceGroup);

/// The mode to create a new file with (the umask then takes its part): safe whatever group the
/// file gets, so that no user the source keeps out can open it before it is widened.
mode_t creationMode(const WantedAccess& wanted);

/// Gives a file just created with creationMode the group bits it is meant to have, once its group
/// is known to be the one meant (an fstat, the umask asked and an fchmod, only where the
/// creation mode held back bits), and drops the ACL entries a default ACL of its directory gave
/// it where its group bits would let them count, unless `mayHaveTakenAcl` says its directory
/// gives none; false and errno on failure.
bool widenNewFile(int descriptor, const WantedAccess& wanted, bool mayHaveTakenAcl);

/// Whether an existing file, by its status alone, may be written in place: the running user's
/// own, and needing no permission taken away (no read or write bit that `wanted` does not give,
/// no set-user-ID, set-group-ID or sticky bit). Taking a permission away in place would not keep
/// out whoever holds the file open already, nor, in another user's file, its owner.
bool mayKeepInPlace(const OwnFileStatus& status, const WantedAccess& wanted);

/// Whether no ACL entry of the open file lets anyone use it beyond its mode (see mayKeepInPlace);
/// only a file whose group bits give something can have one that counts. False and errno in
/// `failed` when the ACL cannot be read.
bool aclAddsNoUser(int descriptor, const OwnFileStatus& status, bool& failed);

/// Whether the file is the running user's own.
bool isUsersOwn(const OwnFileStatus& status);

/// Whether a directory run may follow a symbolic link of `linkOwner` to a file of `fileOwner`: a
/// link of the running user's, of root's, or of the file's owner gives no one more than they had;
/// any other user's link could lead the run to copy what they may not read to where they may.
bool mayFollowListedLink(uid_t linkOwner, uid_t fileOwner);

/// Whether the running user may replace another user's file by one of their own: root may, as
/// root may change any file; any other user would take a file from its owner.
bool mayReplaceOthersFiles();

}  // namespace decolor

#include "platform/host_error.h"

#include <cerrno>
#include <optional>

#include "names/dos_name-posix.h"

namespace decolor {

ErrorNumber hostErrorNumber(int hostError, HostCall call, std::string_view hostPath) {
  switch (hostError) {
    case ENOENT:
      return parentDirectoryExists(hostPath) ? ErrorNumber::FileNotFound
                                             : ErrorNumber::PathNotFound;
    case ENOTDIR: return ErrorNumber::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP:
    case ENXIO:  // a FIFO without a reader, a socket: not a file to open
    case ETXTBSY:
    case EXDEV:  // a mount point on the way to a file of the run's own
    case EBUSY: return ErrorNumber::AccessRefused;
    case EMFILE:
    case ENFILE: return ErrorNumber::TooManyFiles;
    // No room for a new entry or inode is the full directory that refuses a file (75); data
    // that does not fit is a full disk (61).
    case ENOSPC:
    case EDQUOT:
      return call == HostCall::Write ? ErrorNumber::DiskFull : ErrorNumber::AccessRefused;
    case EFBIG: return ErrorNumber::DiskFull;
    case EROFS: return ErrorNumber::WriteProtected;
    case ENOMEDIUM: return ErrorNumber::DriveNotReady;
    case EIO: return ErrorNumber::DeviceIoError;
    case ENOMEM:
      return call == HostCall::Start ? ErrorNumber::OutOfMemoryForProgram
                                     : ErrorNumber::OutOfStringSpace;
    case E2BIG: return ErrorNumber::OutOfMemoryForProgram;  // only a program's start meets it
    case ENAMETOOLONG: return ErrorNumber::BadFileName;
    default: return ErrorNumber::OtherFailure;
  }
}

std::optional<Refusal> refusalOf(int hostError) {
  switch (hostError) {
    case EACCES:
    case EPERM: return Refusal::Permissions;
    case EISDIR: return Refusal::Directory;
    case ELOOP: return Refusal::Link;
    case ENXIO: return Refusal::NotAFile;
    case EXDEV: return Refusal::MountPoint;
    default: return std::nullopt;
  }
}

}  // namespace decolor

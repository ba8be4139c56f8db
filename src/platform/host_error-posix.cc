/*
 * Turns an errno value into a thrown RunError that carries one of the program's error numbers. A
 * switch picks the number from the code alone, except for ENOENT, where the directory that should
 * hold the file is looked at as well.
 */
#include "platform/host_error.h"

#include <sys/stat.h>

#include <cerrno>

#include "base/error_number.h"
#include "base/run_error.h"

namespace decolor {
namespace {

// A missing file and a missing directory both come back as ENOENT; DOS tells them apart.
bool parentDirectoryExists(const std::string& hostPath) {
  const auto slash = hostPath.find_last_of('/');
  // Cutting at a slash in first place would leave an empty path, so "/x" gives "/"; "a/b/c" gives
  // "a/b" and a bare "c" the working directory.
  const std::string parent = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : hostPath.substr(0, slash);
  struct stat status {};
  // stat follows links, so a link to a directory counts as one; a stat that fails for whatever
  // reason counts as no directory.
  return ::stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

ErrorNumber errorNumberOf(int error, const std::string& hostPath) {
  switch (error) {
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
    case EBUSY: return ErrorNumber::AccessRefused;
    case EMFILE:
    case ENFILE: return ErrorNumber::TooManyFiles;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return ErrorNumber::DiskFull;
    case EROFS: return ErrorNumber::WriteProtected;
#ifdef ENOMEDIUM
    case ENOMEDIUM: return ErrorNumber::DriveNotReady;
#endif
    case EIO: return ErrorNumber::DeviceIoError;
    case ENOMEM: return ErrorNumber::OutOfStringSpace;
    case ENAMETOOLONG: return ErrorNumber::BadFileName;
    default: return ErrorNumber::OtherFailure;
  }
}

}  // namespace

void raiseHostError(int error, const std::string& hostPath, Location at) {
  throw RunError(errorNumberOf(error, hostPath), at);
}

}  // namespace decolor

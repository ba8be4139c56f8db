/*
 * Sorts Windows error codes into the program's error numbers and, for a refusal, gives the reason
 * where the code tells one. Both functions judge by their arguments alone: they ask nothing of the
 * file system and keep nothing between calls. What the call was doing matters only for the two
 * out-of-memory codes.
 */
#include <windows.h>

#include "base/error_number.h"
#include "platform/host_error.h"

namespace decolor {
namespace {

// Not in every SDK's headers.
constexpr DWORD kDiskQuotaExceeded = 1295;

}  // namespace

// Windows tells a missing file from a missing directory itself, so the path is not needed.
ErrorNumber hostErrorNumber(int hostError, HostCall call, std::string_view) {
  // The code travels as an int; the cast brings back the unsigned DWORD that kDiskQuotaExceeded is
  // declared as.
  switch (static_cast<DWORD>(hostError)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_DRIVE: return ErrorNumber::FileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY: return ErrorNumber::PathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CANNOT_MAKE:  // the directory is full: no room for the name
    case ERROR_DELETE_PENDING:
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_CANT_RESOLVE_FILENAME: return ErrorNumber::AccessRefused;
    case ERROR_TOO_MANY_OPEN_FILES: return ErrorNumber::TooManyFiles;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return call == HostCall::Start ? ErrorNumber::OutOfMemoryForProgram
                                     : ErrorNumber::OutOfStringSpace;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kDiskQuotaExceeded: return ErrorNumber::DiskFull;
    case ERROR_WRITE_PROTECT: return ErrorNumber::WriteProtected;
    case ERROR_NOT_READY: return ErrorNumber::DriveNotReady;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_NOT_DOS_DISK:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT: return ErrorNumber::MediaFault;
    case ERROR_BAD_UNIT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE: return ErrorNumber::DeviceIoError;
    case ERROR_OUT_OF_PAPER: return ErrorNumber::OutOfPaper;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE: return ErrorNumber::BadFileName;
    default: return ErrorNumber::OtherFailure;
  }
}

// Of the codes that become AccessRefused, only ERROR_ACCESS_DENIED has a reason here.
// ERROR_SHARING_VIOLATION, for one, gives nullopt, and raiseHostError then throws the number
// without a reason.
std::optional<Refusal> refusalOf(int hostError) {
  if (static_cast<DWORD>(hostError) == ERROR_ACCESS_DENIED) return Refusal::Permissions;
  return std::nullopt;
}

}  // namespace decolor

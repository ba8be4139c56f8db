#pragma once

#include <optional>
#include <string_view>

namespace decolor {

/// The numbered failures a run can report; the number is also the exit status after an error stop.
enum class ErrorNumber : int {
  IllegalFunctionCall = 5,    ///< no command interpreter; a colour or cursor place out of range
  OutOfMemoryForProgram = 7,  ///< not enough memory to start the command interpreter
  OutOfStringSpace = 14,      ///< no memory left for texts or for opening a file
  StringTooLong = 15,         ///< a text would pass 32,767 bytes
  OutOfPaper = 27,            ///< a printer out of paper
  OtherFailure = 51,          ///< any other failure the system reports
  FileNotFound = 53,          ///< no file of that name
  DeviceIoError = 57,         ///< bad unit or general failure
  DiskFull = 61,              ///< fewer bytes written than given
  InputPastEnd = 62,          ///< a line read when none is left
  BadFileName = 64,           ///< an empty file name
  TooManyFiles = 67,          ///< too many files open
  WriteProtected = 70,        ///< read-only file system
  DriveNotReady = 71,         ///< drive not ready
  MediaFault = 72,            ///< data, seek or sector fault
  AccessRefused = 75,         ///< read-only, a directory, a link, or a file this run reads
  PathNotFound = 76,          ///< a directory named in the file name does not exist
};

/// What a number means, in a few words, for the line that tells a script or a log why a run
/// stopped.
std::string_view errorMeaning(ErrorNumber number);

/// The error number of that value, or none when no error has it: the bundled interpreter names
/// its failure by its exit status, and decolor reads the number back from it.
std::optional<ErrorNumber> errorNumberOf(int value);

}  // namespace decolor

/*
 * Ties the error numbers to their short wording and turns a plain integer back into an error
 * number. Both functions switch over the enumerators, so a new one must be added to each: the
 * first would otherwise describe it as another failure, and the second would not recognise it.
 */
#include "base/error_number.h"

namespace decolor {

// The views returned point at string literals, so they stay valid for the whole run and nobody has
// to free them.
std::string_view errorMeaning(ErrorNumber number) {
  // The words of the README's table of error numbers; a test holds the two equal.
  switch (number) {
    case ErrorNumber::IllegalFunctionCall: return "no command interpreter";
    case ErrorNumber::OutOfMemoryForProgram: return "no memory to start the command interpreter";
    case ErrorNumber::OutOfStringSpace: return "out of memory";
    case ErrorNumber::StringTooLong: return "text too long";
    case ErrorNumber::OutOfPaper: return "printer out of paper";
    case ErrorNumber::OtherFailure: return "other failure";
    case ErrorNumber::FileNotFound: return "file not found";
    case ErrorNumber::DeviceIoError: return "device fault";
    case ErrorNumber::DiskFull: return "disk full";
    case ErrorNumber::InputPastEnd: return "read past the end of the file";
    case ErrorNumber::BadFileName: return "bad file name";
    case ErrorNumber::TooManyFiles: return "too many files open";
    case ErrorNumber::WriteProtected: return "disk write-protected";
    case ErrorNumber::DriveNotReady: return "drive not ready";
    case ErrorNumber::MediaFault: return "disk media fault";
    case ErrorNumber::AccessRefused: return "access refused";
    case ErrorNumber::PathNotFound: return "path not found";
  }
  return "other failure";  // not reached: every number has its words above
}

std::optional<ErrorNumber> errorNumberOf(int value) {
  // Casting before checking is well defined because the enum's underlying type is fixed as int, so
  // it can hold any int, named or not.
  const auto number = static_cast<ErrorNumber>(value);
  // Every enumerator is named, so the compiler tells when a new number is left out.
  switch (number) {
    case ErrorNumber::IllegalFunctionCall:
    case ErrorNumber::OutOfMemoryForProgram:
    case ErrorNumber::OutOfStringSpace:
    case ErrorNumber::StringTooLong:
    case ErrorNumber::OutOfPaper:
    case ErrorNumber::OtherFailure:
    case ErrorNumber::FileNotFound:
    case ErrorNumber::DeviceIoError:
    case ErrorNumber::DiskFull:
    case ErrorNumber::InputPastEnd:
    case ErrorNumber::BadFileName:
    case ErrorNumber::TooManyFiles:
    case ErrorNumber::WriteProtected:
    case ErrorNumber::DriveNotReady:
    case ErrorNumber::MediaFault:
    case ErrorNumber::AccessRefused:
    case ErrorNumber::PathNotFound: return number;
  }
  // Reached for values in the gaps as well as outside the range: 53 gives FileNotFound, while 54
  // gives nothing.
  return std::nullopt;
}

}  // namespace decolor

#include "base/error_number.h"

namespace decolor {

std::optional<ErrorNumber> errorNumberOf(int value) {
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
  return std::nullopt;
}

}  // namespace decolor

#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "base/run_error.h"

namespace decolor {

/// The RunError that `action` raises, or nothing when it returns normally.
template <typename Action>
std::optional<RunError> runErrorOf(Action&& action) {
  try {
    action();
  } catch (const RunError& error) {
    return error;
  }
  return std::nullopt;
}

/// Passes when `error` holds exactly this number and location.
inline ::testing::AssertionResult isRunError(const std::optional<RunError>& error,
                                             ErrorNumber number, Location location) {
  if (!error) return ::testing::AssertionFailure() << "no RunError was raised";
  if (error->errorNumber == number && error->location == location) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "RunError " << static_cast<int>(error->errorNumber) << " at "
         << static_cast<int>(error->location) << ", expected " << static_cast<int>(number) << " at "
         << static_cast<int>(location);
}

/// Passes when `error` holds exactly this number and no place of its own: an operation's
/// failure, which the step it runs in places (see runStep).
inline ::testing::AssertionResult isRunError(const std::optional<RunError>& error,
                                             ErrorNumber number) {
  return isRunError(error, number, Location::Unknown);
}

}  // namespace decolor

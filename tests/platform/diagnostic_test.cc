#include "platform/diagnostic.h"

#include <gtest/gtest.h>

#include <string>

namespace decolor {
namespace {

std::string writtenHeld() {
  ::testing::internal::CaptureStderr();
  writeHeldDiagnostics();
  return ::testing::internal::GetCapturedStderr();
}

// Held messages come out as they were written, with their last line ended, and only once.
TEST(HeldDiagnosticsTest, ComeOutOnceWithTheLastLineEnded) {
  holdDiagnosticBytes("NOTE.: left out\n");
  holdDiagnosticBytes("TWIN.BBS: left");
  holdDiagnosticBytes(" out");
  EXPECT_EQ(writtenHeld(), "NOTE.: left out\nTWIN.BBS: left out\n");
  EXPECT_EQ(writtenHeld(), "");
}

// Memory stays bounded whatever the interpreter writes; what did not fit is counted.
TEST(HeldDiagnosticsTest, KeepTheFirstBytesUpToTheLimitAndCountTheRest) {
  const std::string line(99, 'x');
  std::string expected;
  for (std::size_t written = 0; written < kHeldDiagnosticLimit + 1000; written += 100) {
    holdDiagnosticBytes(line + "\n");
    expected += line + "\n";
  }
  const std::size_t leftOut = expected.size() - kHeldDiagnosticLimit;
  expected.resize(kHeldDiagnosticLimit);
  EXPECT_EQ(writtenHeld(), expected + "\ndecolor: " + std::to_string(leftOut) +
                               " more bytes of the command interpreter's messages left out\n");
}

}  // namespace
}  // namespace decolor

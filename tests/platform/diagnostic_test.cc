#include "platform/diagnostic.h"

#include <gtest/gtest.h>

#include <string>

namespace decolor {
namespace {

std::string writtenHeld(HeldDiagnostics& held) {
  ::testing::internal::CaptureStderr();
  held.writeOut();
  return ::testing::internal::GetCapturedStderr();
}

// Held messages come out as they were written, with their last line ended, and only once.
TEST(HeldDiagnosticsTest, ComeOutOnceWithTheLastLineEnded) {
  HeldDiagnostics held;
  held.hold("NOTE.: left out\n");
  held.hold("TWIN.BBS: left");
  held.hold(" out");
  EXPECT_EQ(writtenHeld(held), "NOTE.: left out\nTWIN.BBS: left out\n");
  EXPECT_EQ(writtenHeld(held), "");
}

// Memory stays bounded whatever the interpreter writes; what did not fit is counted.
TEST(HeldDiagnosticsTest, KeepTheFirstBytesUpToTheLimitAndCountTheRest) {
  HeldDiagnostics held;
  const std::string line(99, 'x');
  std::string expected;
  for (std::size_t written = 0; written < kHeldDiagnosticLimit + 1000; written += 100) {
    held.hold(line + "\n");
    expected += line + "\n";
  }
  const std::size_t leftOut = expected.size() - kHeldDiagnosticLimit;
  expected.resize(kHeldDiagnosticLimit);
  EXPECT_EQ(writtenHeld(held), expected + "\ndecolor: " + std::to_string(leftOut) +
                                   " more bytes of the command interpreter's messages left out\n");
}

}  // namespace
}  // namespace decolor

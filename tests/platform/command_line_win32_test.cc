// The bundled decolor-cmd.exe (beside this test, which COMSPEC naming cmd.exe gives) started as
// a directory run starts it: its messages on standard error while a screen is drawn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_error.h"
#include "platform/command_line.h"
#include "platform/diagnostic.h"
#include "recording_handover.h"
#include "run_error_of.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

// The listing cannot be made (no such directory), so the interpreter says why on standard error.
const Text kFailingListing = "DIR > NODIR\\ZZZZ.ZZZ";

// Held while a screen is drawn, and written once the run asks for them at its end.
TEST(CommandLineWin32Test, TheInterpretersMessagesAreHeldWhileAScreenIsDrawn) {
  testing::ScratchDirectory scratch;
  HeldDiagnostics held;
  testing::RecordingHandover terminal;
  ::testing::internal::CaptureStderr();
  const std::optional<RunError> error =
      runErrorOf([&] { runCommandLine(kFailingListing, &terminal, held); });
  const std::string meanwhile = ::testing::internal::GetCapturedStderr();
  ::testing::internal::CaptureStderr();
  held.writeOut();
  const std::string atTheEnd = ::testing::internal::GetCapturedStderr();

  EXPECT_TRUE(isRunError(error, ErrorNumber::PathNotFound));
  EXPECT_EQ(meanwhile, "");
  EXPECT_NE(atTheEnd.find("decolor-cmd: "), std::string::npos) << atTheEnd;
  EXPECT_EQ(terminal.events, (std::vector<std::string>{"release", "reclaim"}));
}

TEST(CommandLineWin32Test, WithoutAScreenTheInterpretersMessagesPassStraightOn) {
  testing::ScratchDirectory scratch;
  HeldDiagnostics held;
  ::testing::internal::CaptureStderr();
  const std::optional<RunError> error =
      runErrorOf([&] { runCommandLine(kFailingListing, nullptr, held); });
  const std::string meanwhile = ::testing::internal::GetCapturedStderr();
  ::testing::internal::CaptureStderr();
  held.writeOut();
  const std::string atTheEnd = ::testing::internal::GetCapturedStderr();

  EXPECT_TRUE(isRunError(error, ErrorNumber::PathNotFound));
  EXPECT_NE(meanwhile.find("decolor-cmd: "), std::string::npos) << meanwhile;
  EXPECT_EQ(atTheEnd, "");
}

}  // namespace
}  // namespace decolor

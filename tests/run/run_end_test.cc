// The line a run without a screen writes on standard error after its report.
#include "run/run_end.h"

#include <gtest/gtest.h>

namespace decolor {
namespace {

// Builds the error for one table row. The location is the same for each row because none of the
// expected messages shows it.
RunError errorWith(ErrorNumber number, std::optional<Text> fileName, std::optional<Text> detail) {
  RunError error(number, Location::OpenSource);
  error.fileName = std::move(fileName);
  error.detail = std::move(detail);
  return error;
}

TEST(RunEndTest, MessageNamesTheFileTheMeaningAndTheDetail) {
  struct Case {
    RunError error;
    const char* message;
  };
  // An absent file name drops its part of the message, while an empty one still appears, as ''. A
  // detail follows the meaning after a semicolon, ahead of the error number.
  const Case cases[] = {
      {errorWith(ErrorNumber::FileNotFound, "MENU.BBS", std::nullopt),
       "decolor: MENU.BBS: file not found (error 53)"},
      {errorWith(ErrorNumber::StringTooLong, std::nullopt, std::nullopt),
       "decolor: text too long (error 15)"},
      {errorWith(ErrorNumber::BadFileName, "", std::nullopt),
       "decolor: '': bad file name (error 64)"},
      {errorWith(ErrorNumber::WriteProtected, "/bbs", "another directory run is working here"),
       "decolor: /bbs: disk write-protected; another directory run is working here (error 70)"},
  };
  // A mismatch does not end the loop, so the later cases are still compared.
  for (const Case& c : cases) EXPECT_EQ(errorMessageText(c.error), c.message);
}

}  // namespace
}  // namespace decolor

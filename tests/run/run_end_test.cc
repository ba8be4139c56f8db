// The line a run without a screen writes on standard error after its report.
#include "run/run_end.h"

#include <gtest/gtest.h>

namespace decolor {
namespace {

// The location is the same for each error built here, and no expected message shows it. An absent
// file name and an empty one are different inputs: std::nullopt leaves the name out, while "" is
// printed as ''.
RunError errorWith(ErrorNumber number, std::optional<Text> fileName, std::optional<Text> detail) {
  RunError error(number, Location::OpenSource);
  error.fileName = std::move(fileName);
  error.detail = std::move(detail);
  return error;
}

// Takes the error by value and hands it back, so a table row can build its error in a single
// expression.
RunError withCause(RunError error, Text cause) {
  error.cause = std::move(cause);
  return error;
}

RunError withName(RunError error, Text fileName) {
  error.fileName = std::move(fileName);
  return error;
}

TEST(RunEndTest, MessageNamesTheFileTheCauseAndTheDetail) {
  struct Case {
    RunError error;
    const char* message;
  };
  // A detail follows the number's own wording after a semicolon, whereas a cause stands in place
  // of that wording: error 70 reads only "another run holds it" before its number.
  const Case cases[] = {
      {errorWith(ErrorNumber::FileNotFound, "MENU.BBS", std::nullopt),
       "decolor: MENU.BBS: file not found (error 53)"},
      {errorWith(ErrorNumber::StringTooLong, std::nullopt, std::nullopt),
       "decolor: text too long (error 15)"},
      {errorWith(ErrorNumber::BadFileName, "", std::nullopt),
       "decolor: '': bad file name (error 64)"},
      {errorWith(ErrorNumber::BadFileName, "", "line 3 of LIST is empty"),
       "decolor: '': bad file name; line 3 of LIST is empty (error 64)"},
      {withCause(RunError(ErrorNumber::WriteProtected), "another run holds it"),
       "decolor: another run holds it (error 70)"},
      {withName(failureBecause(ErrorNumber::AccessRefused, "a read-only file"), "@MENU.BBS"),
       "decolor: @MENU.BBS: access refused: a read-only file (error 75)"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorMessageText(c.error), c.message);
}

}  // namespace
}  // namespace decolor

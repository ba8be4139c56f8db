/*
 * Checks what runStep does with an exception thrown by the step it runs, and that a result passes
 * through. Steps nest, so an error may cross several on its way out to runErrorOf, which hands it
 * to the test for its number, place and file to be compared.
 */
#include "base/run_error.h"

#include <gtest/gtest.h>

#include <new>

#include "run_error_of.h"

namespace decolor {
namespace {

TEST(RunStepTest, AFailureRaisedBelowTakesThePlaceAndFileOfItsInnermostStep) {
  const Text outerName = "OUTER.BBS";
  const Text innerName = "INNER.BBS";
  const std::optional<RunError> error = runErrorOf([&] {
    runStep(Location::OpenSource, &outerName, [&] {
      // Raised with a number only, so the inner step fills in the rest and the outer one finds
      // nothing left to add.
      runStep(Location::ReadSource, &innerName, [] { throw RunError(ErrorNumber::DiskFull); });
    });
  });
  EXPECT_TRUE(isRunError(error, ErrorNumber::DiskFull, Location::ReadSource));
  EXPECT_EQ(error->fileName, innerName);
}

TEST(RunStepTest, APlaceAndFileAlreadyGivenStay) {
  const Text name = "A.BBS";
  const std::optional<RunError> error = runErrorOf([&] {
    runStep(Location::WriteCopy, &name, [] {
      // Place and file are both set before the throw, and both differ from the step's, so an
      // overwrite of either would show.
      RunError raised(ErrorNumber::FileNotFound, Location::LockDirectory);
      raised.fileName = "B.BBS";
      throw raised;
    });
  });
  EXPECT_TRUE(isRunError(error, ErrorNumber::FileNotFound, Location::LockDirectory));
  EXPECT_EQ(error->fileName, Text("B.BBS"));
}

TEST(RunStepTest, MemoryRunningOutIsError14AtTheStepOnItsFile) {
  const Text name = "A.BBS";
  const std::optional<RunError> error = runErrorOf([&] {
    // The inner step already turns the bad_alloc into a RunError with its own place and file; the
    // outer one, which has no file, must not clear them.
    runStep(Location::CloseCopy, nullptr,
            [&] { runStep(Location::WriteCopy, &name, [] { throw std::bad_alloc(); }); });
  });
  EXPECT_TRUE(isRunError(error, ErrorNumber::OutOfStringSpace, Location::WriteCopy));
  EXPECT_EQ(error->fileName, name);
}

TEST(RunStepTest, AStepWithoutAFileNamesNone) {
  const std::optional<RunError> error = runErrorOf([] {
    runStep(Location::HelpText, nullptr, [] { throw RunError(ErrorNumber::IllegalFunctionCall); });
  });
  EXPECT_TRUE(isRunError(error, ErrorNumber::IllegalFunctionCall, Location::HelpText));
  EXPECT_FALSE(error->fileName);
}

TEST(RunStepTest, TheStepsResultComesBack) {
  EXPECT_EQ(runStep(Location::FileName, nullptr, [] { return 42; }), 42);
}

}  // namespace
}  // namespace decolor

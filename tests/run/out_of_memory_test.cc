// Memory running out at each allocation of a whole run, one allocation at a time: every one is
// reported as error 14 at a step of the run, never outside one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "base/run_error.h"
#include "comspec_guard.h"
#include "run/run_driver.h"
#include "scratch_directory.h"

namespace {

// How many allocations may still succeed before one fails; negative: none fails.
long allocationsBeforeFailure = -1;

void* allocate(std::size_t size) {
  if (allocationsBeforeFailure == 0) {
    allocationsBeforeFailure = -1;
    throw std::bad_alloc();
  }
  if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

// The whole test program allocates through these; only a test arms the failure.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace decolor {
namespace {

using testing::writeFile;

// How one run ended when its allocation number `failing` failed.
struct Outcome {
  bool finished = false;          // the run got through without needing that allocation
  std::optional<RunError> error;  // the error it stopped with
  bool memoryEscaped = false;     // the failure left the run as a bare bad_alloc
};

Outcome runWithFailingAllocation(const Text& tail, long failing) {
  Outcome outcome;
  Console console(10, 1);
  Text commandTail = tail;  // the program takes it over as it is made, before the run
  allocationsBeforeFailure = failing;
  try {
    Volume volume;
    runDriver(volume, chooseRun(volume, std::move(commandTail)), console, nullptr);
    outcome.finished = true;
  } catch (const RunError& error) {
    allocationsBeforeFailure = -1;
    outcome.error = error;
  } catch (const std::bad_alloc&) {
    outcome.memoryEscaped = true;
  }
  allocationsBeforeFailure = -1;
  return outcome;
}

TEST(OutOfMemoryTest, EveryAllocationOfARunFailsAtAStepOfTheRun) {
  // Far more allocations than any of these runs makes (under 100): a run that never gets through
  // (memory taken in a loop, say) fails the test instead of holding it.
  constexpr long kAllocationsAtMost = 1'000;
  struct Case {
    const char* name;
    Text tail;
    std::set<Location> among;  // steps that need memory, so that they must be seen
  };
  const Case cases[] = {
      // The help screen's rows are written from where they lie; only their text form takes memory.
      {"help", "", {Location::HelpText}},
      {"the version", "--version", {Location::LookForSwitchFile, Location::WriteVersion}},
      // The copy's name, @A_DISPL.WELCOME, is too long to be held in place, so creating the copy
      // takes memory whatever names of the directory earlier runs have kept, and in whatever
      // order the file system listed them.
      {"one file",
       "a_display_file_name.welcome",
       {Location::OpenSource, Location::OpenCopy, Location::TitleTopRow, Location::TitleNameRow,
        Location::TitleCreditRow, Location::TitleBottomRow, Location::StatusTopRow,
        Location::StatusBottomRow, Location::ScreenName}},
      {"a list", "@a_list_of_display_files.lst", {Location::CountOpenList, Location::WalkOpenList}},
      // The listing's read block can be one kept from a file read before, and the kept names of
      // the working directory may have room for ZZZZ.DAT already, so neither opening need take
      // memory.
      {"the directory", "/D", {Location::RunListingCommand}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<Location> seen;
    long failing = 0;
    for (; failing < kAllocationsAtMost; ++failing) {
      testing::ComspecGuard comspec;
      testing::ScratchDirectory directory;
      writeFile("a_display_file_name.welcome", "@0F@Welcome@07@ aboard, a line long enough\r\n");
      writeFile("a_list_of_display_files.lst", "a_display_file_name.welcome\r\n");
      const Outcome outcome = runWithFailingAllocation(c.tail, failing);
      if (outcome.finished) break;
      ASSERT_FALSE(outcome.memoryEscaped) << "allocation " << failing << " failed outside a step";
      ASSERT_TRUE(outcome.error);
      EXPECT_EQ(outcome.error->errorNumber, ErrorNumber::OutOfStringSpace) << failing;
      EXPECT_NE(outcome.error->location, Location::Unknown) << failing;
      seen.insert(outcome.error->location);
    }
    ASSERT_LT(failing, kAllocationsAtMost) << "the run never got through";
    EXPECT_GT(failing, 0) << "the run needs memory, so some allocation must have failed";
    for (Location step : c.among) {
      EXPECT_TRUE(seen.contains(step)) << "no failure at " << static_cast<int>(step);
    }
  }
}

}  // namespace
}  // namespace decolor

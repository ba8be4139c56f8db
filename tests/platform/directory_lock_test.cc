/*
 * Checks that a held DirectoryLock refuses a second one in the same working directory, allows one
 * in another, and gives way once destroyed.
 */
#include "platform/directory_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "run_error_of.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

TEST(DirectoryLockTest, OneRunAtATimeInADirectory) {
  testing::ScratchDirectory scratch;
  std::filesystem::create_directory("OTHER");
  // An optional, so that reset can release the lock before the scratch directory goes.
  std::optional<DirectoryLock> first(std::in_place);
  EXPECT_TRUE(isRunError(runErrorOf([] { DirectoryLock second; }), ErrorNumber::WriteProtected));
  {
    // Another directory is another lock.
    std::filesystem::current_path("OTHER");
    const DirectoryLock other;
    std::filesystem::current_path("..");
  }
  first.reset();
  EXPECT_FALSE(runErrorOf([] { DirectoryLock again; }).has_value());
}

}  // namespace
}  // namespace decolor

#include "platform/host_handle.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace decolor {
namespace {

bool isOpenDescriptor(int descriptor) { return ::fcntl(descriptor, F_GETFD) != -1; }

// Two descriptors of a fresh pipe, each owned by a test's handles.
struct PipeEnds {
  PipeEnds() { EXPECT_EQ(::pipe(ends), 0); }
  int ends[2] = {-1, -1};
};

// A descriptor closed early would fail the run's later calls; one closed twice could close a
// file opened since under the same number.
TEST(HostHandleTest, TheLastOwnerClosesItOnce) {
  const PipeEnds pipe;
  {
    HostHandle first(pipe.ends[0]);
    HostHandle second(std::move(first));
    EXPECT_FALSE(first.isOpen());
    EXPECT_TRUE(isOpenDescriptor(pipe.ends[0]));
    HostHandle third;
    third = std::move(second);
    EXPECT_FALSE(second.isOpen());
    EXPECT_TRUE(isOpenDescriptor(pipe.ends[0]));
    EXPECT_EQ(third.value(), pipe.ends[0]);
  }
  EXPECT_FALSE(isOpenDescriptor(pipe.ends[0]));
  ::close(pipe.ends[1]);
}

TEST(HostHandleTest, AHandleTakingAnotherClosesItsOwnAndReleaseClosesNothing) {
  const PipeEnds pipe;
  HostHandle read(pipe.ends[0]);
  HostHandle write(pipe.ends[1]);
  read = std::move(write);
  EXPECT_FALSE(isOpenDescriptor(pipe.ends[0]));
  EXPECT_EQ(read.release(), pipe.ends[1]);
  EXPECT_FALSE(read.isOpen());
  read.reset();
  EXPECT_TRUE(isOpenDescriptor(pipe.ends[1]));
  ::close(pipe.ends[1]);
}

}  // namespace
}  // namespace decolor

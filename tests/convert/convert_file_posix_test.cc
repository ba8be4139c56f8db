// convertFile on POSIX hosts: a FIFO as the source, and a disk that fills up (a file-size limit).

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "convert/convert_file.h"
#include "platform/host_file.h"
#include "run_error_of.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

Text xs(std::size_t count) { return Text(count, 'x'); }

std::optional<RunError> convertFailure(const Text& name) {
  Volume volume;
  return runErrorOf([&] { convertFile(volume, name, [](Count) {}); });
}

class ConvertFilePosixTest : public ::testing::Test {
 protected:
  testing::ScratchDirectory scratch_;
  Volume volume_;
};

TEST_F(ConvertFilePosixTest, FifoAsSourceIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo("PIPE.BBS", 0666), 0);
  ::alarm(10);  // a hang kills the test instead of stalling the run
  EXPECT_TRUE(
      isRunError(convertFailure("pipe.bbs"), ErrorNumber::AccessRefused, Location::OpenSource));
  ::alarm(0);
  EXPECT_FALSE(std::filesystem::exists("@PIPE.BBS"));
}

TEST_F(ConvertFilePosixTest, FullDiskKeepsTheLinesThatFit) {
  std::string source;
  for (int i = 0; i < 10; ++i) source += xs(30) + "@07@\r\n";
  testing::writeFile("BIG.BBS", source);
  const std::string line = xs(30) + "\r\n";
  // At 100 bytes the fourth line is cut short; at 96 the fourth write finds the file full
  // (the host's SIGXFSZ, which must not end the process).
  for (const rlim_t fileSizeLimit : {100, 96}) {
    SCOPED_TRACE(fileSizeLimit);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      startFileServices();
      const rlimit limit{fileSizeLimit, fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      const auto error = runErrorOf([this] { convertFile(volume_, "BIG.BBS", [](Count) {}); });
      ::_exit(isRunError(error, ErrorNumber::DiskFull, Location::WriteCopy) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "no RunError 61 at WriteCopy";
    EXPECT_EQ(testing::readFile("@BIG.BBS"), (line + line + line + xs(4)).substr(0, fileSizeLimit));
    EXPECT_EQ(testing::readFile("BIG.BBS"), source);
  }
}

}  // namespace
}  // namespace decolor

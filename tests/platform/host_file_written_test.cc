// The file services on every host: a file the run wrote is read back only as itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/host_file.h"
#include "read_all.h"
#include "run_error_of.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

constexpr Location kAt = Location::CountOpenList;

// A list renamed over the one the run wrote, between its writing and its reading, is refused.
TEST(HostFileWrittenTest, AWrittenFileIsReadBackOnlyAsItself) {
  const testing::ScratchDirectory scratch;
  HostFile written = HostFile::openForWriting("zzzz.dat", kAt);
  written.writeLine("MENU.BBS", kAt);
  const FileIdentity identity = written.identity(kAt);
  written.close(kAt);
  HostFile again = HostFile::openWrittenForReading("zzzz.dat", identity, kAt);
  EXPECT_EQ(testing::readAll(again, kAt), "MENU.BBS\r\n");
  again.close(kAt);

  testing::writeFile("OTHER.DAT", "OTHER.BBS\r\n");
  std::filesystem::rename("OTHER.DAT", "ZZZZ.DAT");
  EXPECT_TRUE(
      isRunError(runErrorOf([&] { HostFile::openWrittenForReading("zzzz.dat", identity, kAt); }),
                 ErrorNumber::AccessRefused, kAt));
}

}  // namespace
}  // namespace decolor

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

// A list renamed over the one the run wrote, between its writing and its reading, is refused.
TEST(HostFileWrittenTest, AWrittenFileIsReadBackOnlyAsItself) {
  const testing::ScratchDirectory scratch;
  Volume volume;
  HostFile written = HostFile::openForWriting(volume, "zzzz.dat");
  written.writeLine("MENU.BBS");
  const FileIdentity identity = written.identity();
  written.close();
  HostFile again = HostFile::openWrittenForReading(volume, "zzzz.dat", identity);
  EXPECT_EQ(testing::readAll(again), "MENU.BBS\r\n");
  again.close();

  testing::writeFile("OTHER.DAT", "OTHER.BBS\r\n");
  std::filesystem::rename("OTHER.DAT", "ZZZZ.DAT");
  EXPECT_TRUE(
      isRunError(runErrorOf([&] { HostFile::openWrittenForReading(volume, "zzzz.dat", identity); }),
                 ErrorNumber::AccessRefused));
}

}  // namespace
}  // namespace decolor

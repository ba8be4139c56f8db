// The built program as a script sees it: exit statuses, standard output and standard error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "program_run.h"
#include "sanitized.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

using testing::fileExists;
using testing::kSanitized;
using testing::readFile;
using testing::runProgram;
using testing::ScratchDirectory;
using testing::writeFile;

const std::string kDecolor = DECOLOR_PATH;

TEST(ProgramExitTest, HelpAndNormalEndsExitZeroAndWriteNothingToStandardOutput) {
  ScratchDirectory directory;
  writeFile("menu.bbs", "@0F@Menu@07@\r\n");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"   "}, {"menu.bbs"}}) {
    const testing::ProgramResult result = runProgram(kDecolor, arguments);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, "");
  }
  EXPECT_EQ(readFile("@MENU.BBS"), "Menu\r\n");
}

TEST(ProgramExitTest, ErrorStopExitsWithTheErrorNumberAndReportsOnStandardError) {
  ScratchDirectory directory;
  const testing::ProgramResult result = runProgram(kDecolor, {"missing.txt"});
  EXPECT_EQ(result.exitStatus, 53);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError, "Error 53  at pgm-ctr: 200 \n");
  EXPECT_FALSE(fileExists("@MISSING.TXT"));
}

TEST(ProgramExitTest, WordsAreJoinedWithOneBlankIntoOneName) {
  ScratchDirectory directory;
  writeFile("MY FILE.TXT", "a@1@b\r\n");
  EXPECT_EQ(runProgram(kDecolor, {"my", "file.txt"}).exitStatus, 0);
  EXPECT_EQ(readFile("@MY FILE.TXT"), "ab\r\n");
}

TEST(ProgramExitTest, OverlongCommandTailIsError15) {
  ScratchDirectory directory;
  const testing::ProgramResult result = runProgram(kDecolor, {std::string(32768, 'a')});
  EXPECT_EQ(result.exitStatus, 15);
  EXPECT_EQ(result.standardError, "Error 15  at pgm-ctr: 100 \n");
}

TEST(ProgramExitTest, TooLittleMemoryToStartSaysSoAndChangesNothing) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
  ScratchDirectory directory;
  writeFile("menu.bbs", "@0F@Menu\r\n");
  // Between the limit too small to load the program at all and the one it runs under there
  // lies a band where it loads but cannot get its working memory.
  bool failedStartSeen = false;
  for (rlim_t limit = 2u << 20; limit <= 32u << 20; limit += 128u << 10) {
    testing::ProgramOptions options;
    options.addressSpaceLimit = limit;
    const testing::ProgramResult result = runProgram(kDecolor, {"menu.bbs"}, options);
    if (result.standardOutput.empty()) {
      if (failedStartSeen) break;  // past the band: the run went ahead
      continue;                    // below it: the loader gave up
    }
    EXPECT_EQ(result.standardOutput, "Program too big to fit in memory") << limit;
    EXPECT_EQ(result.exitStatus, 1) << limit;
    EXPECT_FALSE(fileExists("@MENU.BBS")) << limit;
    failedStartSeen = true;
  }
  EXPECT_TRUE(failedStartSeen);
}

}  // namespace
}  // namespace decolor

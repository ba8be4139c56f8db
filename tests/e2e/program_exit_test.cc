// The built program as a script sees it: exit statuses, standard output and standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

#include "program_run.h"
#include "sanitized.h"
#include "scratch_directory.h"
#include "usage_rows.h"

namespace decolor {
namespace {

using testing::fileExists;
using testing::kSanitized;
using testing::readFile;
using testing::runProgram;
using testing::ScratchDirectory;
using testing::writeFile;

const std::string kDecolor = DECOLOR_PROGRAM;

TEST(ProgramExitTest, NormalEndsExitZeroAndWriteNothing) {
  ScratchDirectory directory;
  writeFile("menu.bbs", "@0F@Menu@07@\r\n");
  const testing::ProgramResult result = runProgram(kDecolor, {"menu.bbs"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(readFile("@MENU.BBS"), "Menu\r\n");
}

// With no terminal to show it on, the help screen comes as its rows on standard output.
TEST(ProgramExitTest, HelpWithoutATerminalWritesTheScreenAsText) {
  ScratchDirectory directory;
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                    {"   "},
                                                    {"--help"},
                                                    {"-h"},
                                                    {"-?"},
                                                    {"/?"},
                                                    {"--HELP"},
                                                    {"-H"}}) {
    const std::string tail = arguments.empty() ? "(none)" : arguments[0];
    const testing::ProgramResult result = runProgram(kDecolor, arguments);
    EXPECT_EQ(result.exitStatus, 0) << tail;
    EXPECT_EQ(result.standardError, "") << tail;
    std::string usage;
    for (const std::string& row : testing::kUsageRows) usage += row + "\n";
    EXPECT_EQ(result.standardOutput.substr(0, usage.size()), usage) << tail;
    // Then the three credit rows, each with its line end and no blank before it.
    const std::string credits =
        result.standardOutput.substr(std::min(usage.size(), result.standardOutput.size()));
    EXPECT_EQ(std::count(credits.begin(), credits.end(), '\n'), 3) << credits;
    EXPECT_EQ(credits.find("\n\n"), std::string::npos) << credits;
    EXPECT_EQ(credits.find(" \n"), std::string::npos) << "trailing blanks are cut: " << credits;
    EXPECT_TRUE(credits.ends_with("\n")) << credits;
  }
  EXPECT_TRUE(std::filesystem::is_empty(".")) << "a help run writes no file";
}

// A display file with LF line ends is read by the rules, as lines of up to 255 bytes, and named
// on standard error after the run, once for each time it is converted; the exit status stays 0.
TEST(ProgramExitTest, DisplayFilesWithLfLineEndsAreNamedAfterTheRun) {
  const std::string warning =
      ": its lines end in LF only, so it was read as lines of up to 255 bytes and its copy may "
      "be wrong; convert it to CR LF first (unix2dos)\n";
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string standardError;
  };
  const Case cases[] = {
      {"a file with LF line ends", {"unix.bbs"}, "decolor: UNIX.BBS" + warning},
      {"a file with CR LF line ends", {"dos.bbs"}, ""},
      {"a list of both, in the list's letters",
       {"@files.lst"},
       "decolor: unix.bbs" + warning + "decolor: Mixed.bbs" + warning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory directory;
    writeFile("unix.bbs", "@0F@Hello@07@\nworld\n");
    writeFile("mixed.bbs", "@0F@Hello\r\nworld\nagain\r\n");
    writeFile("dos.bbs", "@0F@Hello@07@\r\nworld\r\n\n");
    writeFile("files.lst", "unix.bbs\r\ndos.bbs\r\nMixed.bbs\r\n");
    const testing::ProgramResult result = runProgram(kDecolor, c.arguments);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardError, c.standardError);
    // The reading rules kept: the LF bytes are bytes of one line.
    if (c.arguments[0] != "dos.bbs") {
      EXPECT_EQ(readFile("@UNIX.BBS"), "Hello\nworld\n\r\n");
    }
  }
}

TEST(ProgramExitTest, VersionGoesToStandardOutput) {
  ScratchDirectory directory;
  const testing::ProgramResult result = runProgram(kDecolor, {"--version"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
  EXPECT_TRUE(std::regex_match(
      result.standardOutput,
      std::regex(R"(decolor \d+\.\d+\.\d+(\+git\d+\.g[0-9a-f]{7,})? \(Linux\)\n)")))
      << result.standardOutput;
}

// A reader of the text that has gone (`decolor --version | true`) ends the run as it ends any
// program writing to a pipe: by SIGPIPE, saying nothing; where SIGPIPE is ignored, as a failed
// write of standard output (51), said on standard error.
TEST(ProgramExitTest, TextForAReaderThatHasGoneEndsAsAnyPipeWriterDoes) {
  ScratchDirectory directory;
  for (const std::string argument : {"--version", "--help"}) {
    for (const bool pipeSignalIgnored : {false, true}) {
      SCOPED_TRACE(argument + (pipeSignalIgnored ? ", SIGPIPE ignored" : ""));
      int output[2];
      ASSERT_EQ(pipe(output), 0);
      ::close(output[0]);  // the reader is gone before the program writes
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        setsid();  // no terminal: the text goes to standard output
        dup2(output[1], STDOUT_FILENO);
        const int errors = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(errors, STDERR_FILENO);
        signal(SIGPIPE, pipeSignalIgnored ? SIG_IGN : SIG_DFL);
        execl(kDecolor.c_str(), kDecolor.c_str(), argument.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
      ::close(output[1]);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      const std::string errors = testing::readFile("stderr.txt");
      if (pipeSignalIgnored) {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 51);
        EXPECT_NE(errors.find("(error 51)"), std::string::npos) << errors;
      } else {
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), SIGPIPE);
        EXPECT_EQ(errors, "");
      }
    }
  }
}

// A switch's name is still a file's name: the file converts, and nothing goes to standard output.
TEST(ProgramExitTest, AFileNamedLikeASwitchConverts) {
  ScratchDirectory directory;
  writeFile("-h", "@0F@h\r\n");
  writeFile("--Version", "@0F@v\r\n");
  for (const std::string name : {"-h", "--version"}) {
    const testing::ProgramResult result = runProgram(kDecolor, {name});
    EXPECT_EQ(result.exitStatus, 0) << name;
    EXPECT_EQ(result.standardOutput, "") << name;
    EXPECT_EQ(result.standardError, "") << name;
  }
  EXPECT_EQ(readFile("@-H"), "h\r\n");
  EXPECT_EQ(readFile("@--VERSI"), "v\r\n");
}

TEST(ProgramExitTest, ErrorStopExitsWithTheErrorNumberAndReportsOnStandardError) {
  ScratchDirectory directory;
  const testing::ProgramResult result = runProgram(kDecolor, {"missing.txt"});
  EXPECT_EQ(result.exitStatus, 53);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError,
            "Error 53  at pgm-ctr: 200 \n"
            "decolor: MISSING.TXT: file not found (error 53)\n");
  EXPECT_FALSE(fileExists("@MISSING.TXT"));
}

// After the report row, a line a script or a log can act on: the file in hand, named as the
// run named it, and what the number means.
TEST(ProgramExitTest, TheLineAfterTheReportNamesTheFileAndTheCause) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string reportRow;
    std::string cause;
  };
  const Case cases[] = {
      {"the display file, from a list in its own letter case",
       {"@files.lst"},
       {},
       "Error 53  at pgm-ctr: 200 ",
       "decolor: gone.bbs: file not found (error 53)"},
      {"the copy",
       {"menu.bbs"},
       {},
       "Error 75  at pgm-ctr: 201 ",
       "decolor: @MENU.BBS: access refused: a read-only file (error 75)"},
      {"the list",
       {"@nolist"},
       {},
       "Error 53  at pgm-ctr: 110 ",
       "decolor: NOLIST: file not found (error 53)"},
      {"an empty name",
       {"@"},
       {},
       "Error 64  at pgm-ctr: 110 ",
       "decolor: '': bad file name (error 64)"},
      {"the listing of a directory run",
       {"/D"},
       {"COMSPEC=/bin/true"},
       "Error 53  at pgm-ctr: 301 ",
       "decolor: ZZZZ.ZZZ: file not found (error 53)"},
      {"the list of a directory run",
       {"/d"},
       {"COMSPEC"},
       "Error 75  at pgm-ctr: 302 ",
       "decolor: ZZZZ.DAT: access refused: a directory (error 75)"},
      {"the interpreter of a directory run, which makes the listing",
       {"/D"},
       {"COMSPEC="},
       "Error 5  at pgm-ctr: 300 ",
       "decolor: ZZZZ.ZZZ: no command interpreter: COMSPEC is empty (error 5)"},
      // Names in the bytes the file system was given, whatever their encoding.
      {"a list line with bytes from 80h up",
       {"@high.lst"},
       {},
       "Error 53  at pgm-ctr: 200 ",
       "decolor: \x82t\x82.bbs: file not found (error 53)"},
      {"a Latin-1 argument",
       {"caf\xE9.bbs"},
       {},
       "Error 53  at pgm-ctr: 200 ",
       "decolor: CAF\xE9.BBS: file not found (error 53)"},
      {"a control byte, shown so that the line stays one line",
       {"@control.lst"},
       {},
       "Error 53  at pgm-ctr: 200 ",
       "decolor: new?line.bbs: file not found; the list's lines end in LF only, and decolor "
       "reads CR LF lines (error 53)"},
      {"an empty line of the list, as an editor leaves it at the end",
       {"@edited.lst"},
       {},
       "Error 64  at pgm-ctr: 200 ",
       "decolor: '': bad file name; line 2 of EDITED.LST is empty (error 64)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    writeFile("menu.bbs", "@0F@Menu\r\n");
    writeFile("@MENU.BBS", "a read-only copy\r\n");
    chmod("@MENU.BBS", 0444);
    writeFile("files.lst", "  gone.bbs \r\n");
    writeFile("high.lst", "\x82t\x82.bbs\r\n");  // été in CP437
    writeFile("control.lst", "new\nline.bbs\r\n");
    writeFile("news.bbs", "@0F@News\r\n");
    writeFile("edited.lst", "news.bbs\r\n\r\n");
    mkdir("ZZZZ.DAT", 0755);
    testing::ProgramOptions options;
    options.environment = c.environment;

    const testing::ProgramResult result = runProgram(kDecolor, c.arguments, options);

    EXPECT_EQ(result.standardError, c.reportRow + "\n" + c.cause + "\n");
    EXPECT_EQ(result.standardOutput, "");
  }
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
  EXPECT_EQ(result.standardError,
            "Error 15  at pgm-ctr: 100 \n"
            "decolor: text too long (error 15)\n");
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

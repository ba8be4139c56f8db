// "/D" runs of the built decolor, which finds the bundled interpreter beside itself.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"
#include "pty_harness.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

using testing::fileExists;
using testing::readFile;
using testing::runProgram;
using testing::VirtualTerminal;
using testing::writeFile;

// The name of the entry of the current directory that DOS would take for `dosName`.
std::optional<std::string> findDosName(const std::string& dosName) {
  std::optional<std::string> found;
  DIR* dir = opendir(".");
  while (const dirent* entry = readdir(dir)) {
    std::string upper = entry->d_name;
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (upper == dosName) found = entry->d_name;
  }
  closedir(dir);
  return found;
}

// A run with `argument` and the bundled interpreter.
testing::ProgramResult runWithBundledInterpreter(const std::string& argument) {
  testing::ProgramOptions options;
  options.environment = {"COMSPEC"};
  return runProgram(DECOLOR_PROGRAM, {argument}, options);
}

// `comspec` is the COMSPEC entry to set, or the bare name to remove it.
int runDirectoryMode(const std::string& comspec = "COMSPEC") {
  testing::ProgramOptions options;
  options.environment = {comspec};
  return runProgram(DECOLOR_PROGRAM, {"/D"}, options).exitStatus;
}

// The names in the current directory, without "." and "..".
std::set<std::string> entriesHere() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(DirectoryRunTest, ConvertsTheListedFilesAndRemovesBothTemporaryFiles) {
  testing::ScratchDirectory scratch;
  const std::string coloured = "@0F@Welcome@07@ to the board\r\n";
  const std::string plain = "Welcome to the board\r\n";
  writeFile("menu.bbs", coloured);
  writeFile("c100.txt", std::string(98, 'x') + "\r\n");
  std::string lines1200;  // ten lines of 120 bytes: lines stay under the 255-byte cut
  for (int line = 0; line < 10; ++line) lines1200 += std::string(118, 'y') + "\r\n";
  writeFile("c1200.txt", lines1200);
  writeFile("readme", "@1E@no extension\r\n");
  writeFile("empty.txt", "");
  for (const char* excluded : {"prog.exe", "prog.com", "pack.zip", "pack.arc"})
    writeFile(excluded, coloured);
  mkdir("sub", 0755);
  writeFile("sub/inner.bbs", coloured);
  writeFile("long-name.bbs", coloured);

  EXPECT_EQ(runDirectoryMode(), 0);

  for (const char* copy : {"@MENU.BBS", "@C100.TXT", "@C1200.TXT", "@README"}) {
    std::optional<std::string> name = findDosName(copy);
    ASSERT_TRUE(name) << copy << " not made";
  }
  EXPECT_EQ(readFile(*findDosName("@MENU.BBS")), plain);
  EXPECT_EQ(readFile(*findDosName("@C100.TXT")), std::string(98, 'x') + "\r\n");
  EXPECT_EQ(readFile(*findDosName("@C1200.TXT")), lines1200);
  EXPECT_EQ(readFile(*findDosName("@README")), "no extension\r\n");
  for (const char* notMade : {"@EMPTY.TXT", "@PROG.EXE", "@PROG.COM", "@PACK.ZIP", "@PACK.ARC",
                              "@SUB", "@LONG-NA.BBS", "@ZZZZ.ZZZ", "@ZZZZ.DAT"}) {
    EXPECT_FALSE(findDosName(notMade)) << notMade << " made";
  }
  EXPECT_FALSE(fileExists("sub/@inner.bbs") || fileExists("sub/@INNER.BBS"));
  EXPECT_FALSE(findDosName("ZZZZ.ZZZ"));
  EXPECT_FALSE(findDosName("ZZZZ.DAT"));
}

// Files no list entry could name, beside files that convert: each converts once from its own
// bytes, the others are named on standard error, and the run goes on to the end.
TEST(DirectoryRunTest, AFileNoEntryCanNameIsLeftOutAndTheRunGoesOn) {
  testing::ScratchDirectory scratch;
  const std::set<std::string> sources = {"A.BBS",    "a.bbs", "A.bbs", "NEWS.BBS",
                                         "news.bbs", "NOTE.", "Z.BBS"};
  for (const std::string& name : sources) writeFile(name, "@0F@" + name + "\r\n");

  const testing::ProgramResult result = runWithBundledInterpreter("/D");

  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError,
            "decolor-cmd: A.bbs: left out, a case twin: its DOS name opens A.BBS\n"
            "decolor-cmd: NOTE.: left out, a name ending in a dot, which a DOS name drops\n"
            "decolor-cmd: a.bbs: left out, a case twin: its DOS name opens A.BBS\n"
            "decolor-cmd: news.bbs: left out, a case twin: its DOS name opens NEWS.BBS\n");
  std::set<std::string> expected = sources;
  expected.insert({"@A.BBS", "@NEWS.BBS", "@Z.BBS"});
  EXPECT_EQ(entriesHere(), expected);
  EXPECT_EQ(readFile("@A.BBS"), "A.BBS\r\n");
  EXPECT_EQ(readFile("@NEWS.BBS"), "NEWS.BBS\r\n");
  EXPECT_EQ(readFile("@Z.BBS"), "Z.BBS\r\n");
}

// Names from a DOS disk hold CP437 letters; others Latin-1 or UTF-8 bytes. Each that fits 8.3
// converts from its own bytes into a copy named in its own capitals.
TEST(DirectoryRunTest, ShortNamesOfAnyBytesConvert) {
  testing::ScratchDirectory scratch;
  const struct {
    const char* source;
    const char* copy;
  } cases[] = {
      {"men\x82.bbs", "@MEN\x90.BBS"},                      // CP437 e acute
      {"caf\xe9.bbs", "@CAF\xe9.BBS"},                      // Latin-1, no CP437 letter
      {"\xc3\xa9t\xc3\xa9.txt", "@\xc3\x89T\xc3\x89.TXT"},  // UTF-8
  };
  for (const auto& c : cases) writeFile(c.source, std::string("@0F@") + c.source + "\r\n");

  const testing::ProgramResult result = runWithBundledInterpreter("/D");

  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    ASSERT_TRUE(fileExists(c.copy));
    EXPECT_EQ(readFile(c.copy), std::string(c.source) + "\r\n");
  }
}

// A working directory whose path would make the listing's header longer than a line that is
// read whole: what follows a cut must not become an entry ("ABCDEFGH.IJK", 53). Folders below
// the scratch directory, whatever its length, bring "ABCDEFGH" to the start of a line of 255.
TEST(DirectoryRunTest, ALongWorkingDirectoryGivesNoEntryOfItsPath) {
  testing::ScratchDirectory scratch;
  constexpr std::size_t kLine = 255;
  const std::size_t lead = std::string(" Directory of ").size();
  // The filler folders' names and "/"s: one folder, or two where one would add a single byte.
  // The header shows the path getcwd gives, without the links TMPDIR may have.
  const std::size_t scratchPath = std::filesystem::current_path().string().size();
  const std::size_t missing = (kLine - (lead + scratchPath + 1) % kLine) % kLine;
  std::vector<std::string> levels;
  if (missing == 1) levels = {std::string(127, 'd'), std::string(127, 'd')};
  if (missing > 1) levels = {std::string(missing - 1, 'd')};
  levels.insert(levels.end(), {"ABCDEFGH", "IJK123456789"});
  for (const std::string& level : levels) {
    ASSERT_EQ(mkdir(level.c_str(), 0755), 0);
    ASSERT_EQ(chdir(level.c_str()), 0);
  }
  const std::string here = std::filesystem::current_path().string();
  ASSERT_EQ((lead + here.size() - std::string("ABCDEFGH/IJK123456789").size()) % kLine, 0U);
  writeFile("MENU.BBS", "@0F@menu\r\n");

  const testing::ProgramResult result = runWithBundledInterpreter("/D");

  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(readFile("@MENU.BBS"), "menu\r\n");
  EXPECT_EQ(entriesHere(), (std::set<std::string>{"@MENU.BBS", "MENU.BBS"}));
  ASSERT_EQ(chdir(scratch.path().c_str()), 0);
}

extern "C" char** environ;

// At a terminal, as a sysop runs it: the total counts the listed files, and the status screen
// is still there after the interpreter had the terminal.
TEST(DirectoryRunTest, TheStatusScreenCountsTheListedFiles) {
  testing::ScratchDirectory scratch;
  for (const char* name : {"a.bbs", "b.bbs", "c100.txt", "prog.exe", "empty.txt"}) {
    writeFile(name, std::strcmp(name, "empty.txt") == 0 ? "" : std::string(98, 'x') + "\r\n");
  }
  testing::PtyOptions options;
  options.directory = scratch.path();
  // The test's environment without COMSPEC, and the terminal's own TERM, not the caller's.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "COMSPEC=", 8) != 0 && std::strncmp(*entry, "TERM=", 5) != 0) {
      options.environment.push_back(*entry);
    }
  }
  options.environment.push_back("TERM=xterm");
  testing::PtySession session({DECOLOR_PROGRAM, "/D"}, options);
  const testing::ExitStatus status = session.waitForExit();
  ASSERT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  EXPECT_NE(session.screen().rowText(11).find("Total Files:  3 "), std::string::npos)
      << session.screen().rowText(11);
  EXPECT_NE(session.screen().rowText(12).find("Number:  3 "), std::string::npos)
      << session.screen().rowText(12);
  EXPECT_TRUE(findDosName("@C100.TXT"));
  EXPECT_FALSE(findDosName("ZZZZ.DAT"));
}

// A start that fails stops the run before any file is made; the line on standard error names
// what could not be started, the bundled interpreter with the places it was looked for.
TEST(DirectoryRunTest, AnInterpreterThatCannotStartStopsTheRunBeforeAnyFileIsMade) {
  const struct {
    const char* what;
    const char* comspec;  // the entry to set, or without "=" to remove; "@" is the scratch path
    bool alone;           // decolor is a copy with no bundled interpreter near it
    int error;
    const char* message;  // standard error's line after "decolor: "; "@" is the scratch path
  } cases[] = {
      {"empty", "COMSPEC=", false, 5,
       "ZZZZ.ZZZ: no command interpreter: COMSPEC is empty (error 5)"},
      {"missing program", "COMSPEC=@/NOCMD.EXE", false, 53,
       "@/NOCMD.EXE: file not found (error 53)"},
      {"missing directory", "COMSPEC=@/NODIR/CMD", false, 76,
       "@/NODIR/CMD: path not found (error 76)"},
      {"no bundled interpreter", "COMSPEC", true, 53,
       "decolor-cmd: file not found; looked for as @/bin/decolor-cmd and "
       "@/libexec/decolor/decolor-cmd (error 53)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScratchDirectory scratch;
    const auto inScratch = [&](std::string text) {
      for (std::size_t at; (at = text.find('@')) != std::string::npos;) {
        text.replace(at, 1, scratch.path());
      }
      return text;
    };
    writeFile("menu.bbs", "@0F@x\r\n");
    std::string program = DECOLOR_PROGRAM;
    if (c.alone) {
      mkdir("bin", 0755);
      std::filesystem::copy_file(DECOLOR_PROGRAM, "bin/decolor");
      program = scratch.path() + "/bin/decolor";
    }
    testing::ProgramOptions options;
    options.environment = {inScratch(c.comspec)};
    const testing::ProgramResult result = runProgram(program, {"/D"}, options);
    EXPECT_EQ(result.exitStatus, c.error);
    EXPECT_NE(result.standardError.find("\ndecolor: " + inScratch(c.message) + "\n"),
              std::string::npos)
        << result.standardError;
    EXPECT_FALSE(findDosName("@MENU.BBS"));
    EXPECT_FALSE(findDosName("ZZZZ.DAT"));
  }
}

// A failure after the list is made leaves ZZZZ.DAT. A directory where the copy should go
// refuses it (error 75) even for a test run as root, which a read-only file would not.
TEST(DirectoryRunTest, AFailureAfterTheListLeavesIt) {
  testing::ScratchDirectory scratch;
  writeFile("A.TXT", "@0F@x\r\n");
  mkdir("@A.TXT", 0755);
  EXPECT_EQ(runDirectoryMode(), 75);
  EXPECT_EQ(readFile("ZZZZ.DAT"), "A.TXT\r\n");
  EXPECT_FALSE(fileExists("ZZZZ.ZZZ"));
}

// One listing line of a DOS DIR, as a foreign interpreter would write it.
const char kListedMenu[] = "MENU     BBS       12 12-22-26   4:16a\r\n";

// The interpreter's end decides the run: a listing made by an interpreter that then failed is
// never read, and no file is converted from it.
TEST(DirectoryRunTest, AnInterpreterThatFailsStopsTheRunBeforeAnyCopy) {
  struct Case {
    const char* name;
    const char* end;  // the interpreter's last command, after it wrote a good listing
    int error;
    const char* meaning;
  };
  const Case cases[] = {
      {"exit 0: the listing is used", "exit 0", 0, ""},
      {"exit 1", "exit 1", 51, "other failure"},
      {"exit with an error number", "exit 61", 61, "disk full"},
      {"killed by SIGSEGV", "kill -SEGV $$", 51, "other failure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScratchDirectory scratch;
    writeFile("MENU.BBS", "@0F@menu\r\n");
    writeFile("INTERP.SH",
              std::string("#!/bin/sh\nprintf '") + kListedMenu + "' > ZZZZ.ZZZ\n" + c.end + "\n");
    ASSERT_EQ(chmod("INTERP.SH", 0755), 0);
    testing::ProgramOptions options;
    options.environment = {"COMSPEC=" + scratch.path() + "/INTERP.SH"};

    const testing::ProgramResult result = runProgram(DECOLOR_PROGRAM, {"/D"}, options);

    EXPECT_EQ(result.exitStatus, c.error);
    if (c.error == 0) {
      EXPECT_EQ(readFile("@MENU.BBS"), "menu\r\n");
      EXPECT_FALSE(fileExists("ZZZZ.ZZZ"));
    } else {
      const std::string number = std::to_string(c.error);
      EXPECT_EQ(result.standardError, "Error " + number +
                                          "  at pgm-ctr: 300 \ndecolor: ZZZZ.ZZZ: " + c.meaning +
                                          " (error " + number + ")\n");
      EXPECT_FALSE(fileExists("@MENU.BBS"));
      EXPECT_EQ(readFile("ZZZZ.ZZZ"), kListedMenu) << "a failed run leaves the listing";
    }
    EXPECT_FALSE(fileExists("ZZZZ.DAT"));
  }
}

// What a directory run that finds the directory locked tells standard error.
const std::string kLockedOut =
    "Error 70  at pgm-ctr: 309 \n"
    "decolor: another directory run is working in this directory (error 70)\n";

// The lock is the directory's own, so that flock(1) on it keeps directory runs out; the other
// kinds of run take none.
TEST(DirectoryRunTest, ADirectoryRunStopsAtOnceWhereAnotherHoldsTheLock) {
  struct Case {
    const char* argument;
    int error;
  };
  for (const Case& c : {Case{"/D", 70}, Case{"@LIST", 0}, Case{"menu.bbs", 0}}) {
    SCOPED_TRACE(c.argument);
    testing::ScratchDirectory scratch;
    writeFile("MENU.BBS", "@0F@menu\r\n");
    writeFile("LIST", "menu.bbs\r\n");
    const int held = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

    const testing::ProgramResult result = runWithBundledInterpreter(c.argument);
    close(held);

    EXPECT_EQ(result.exitStatus, c.error);
    if (c.error != 0) {
      EXPECT_EQ(result.standardError, kLockedOut);
      EXPECT_EQ(entriesHere(), (std::set<std::string>{"LIST", "MENU.BBS"})) << "nothing touched";
    } else {
      EXPECT_EQ(readFile("@MENU.BBS"), "menu\r\n");
    }
  }
}

// Two directory runs started together in one directory: the lock keeps them apart, so one of
// them always does the whole work and the other stops untouched, or runs after it.
TEST(DirectoryRunTest, TwoRunsAtOnceNeverSpoilEachOther) {
  testing::ScratchDirectory scratch;
  constexpr int kFiles = 1500;
  char name[16];
  for (int number = 0; number < kFiles; ++number) {
    std::snprintf(name, sizeof name, "F%04d.BBS", number);
    writeFile(name, "@0F@file " + std::to_string(number) + "\r\n");
  }
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    testing::ProgramOptions options;
    options.environment = {"COMSPEC"};
    const testing::StartedProgram first = testing::startProgram(DECOLOR_PROGRAM, {"/D"}, options);
    const testing::StartedProgram second = testing::startProgram(DECOLOR_PROGRAM, {"/D"}, options);
    int succeeded = 0;
    for (const testing::ProgramResult& result :
         {testing::waitForProgram(first), testing::waitForProgram(second)}) {
      if (result.exitStatus == 0) {
        ++succeeded;
      } else {
        EXPECT_EQ(result.standardError, kLockedOut);
      }
    }
    EXPECT_GE(succeeded, 1);
    // Every copy is right; a second run after the first also made copies of the copies.
    int copies = 0;
    for (const std::string& entry : entriesHere()) {
      if (!entry.starts_with('@')) continue;
      const std::string number = entry.substr(entry.find('F') + 1, 4);
      EXPECT_EQ(readFile(entry), "file " + std::to_string(std::stoi(number)) + "\r\n") << entry;
      if (entry.starts_with("@F")) ++copies;
    }
    EXPECT_EQ(copies, kFiles);
    EXPECT_FALSE(fileExists("ZZZZ.ZZZ"));
    EXPECT_FALSE(fileExists("ZZZZ.DAT"));
    for (const std::string& entry : entriesHere()) {
      if (entry.starts_with('@')) unlink(entry.c_str());
    }
  }
}

// The bundled interpreter lists a directory whose path is longer than the system hands over in
// one piece (4,096 bytes), so the run converts there as anywhere.
TEST(DirectoryRunTest, ConvertsInADirectoryOfAVeryLongPath) {
  testing::ScratchDirectory scratch;
  const std::string level(250, 'd');
  constexpr int kLevels = 20;
  for (int depth = 0; depth < kLevels; ++depth) {
    ASSERT_EQ(mkdir(level.c_str(), 0755), 0);
    ASSERT_EQ(chdir(level.c_str()), 0);
  }
  writeFile("MENU.BBS", "@0F@menu\r\n");

  const int status = runDirectoryMode();
  const std::string copy = readFile("@MENU.BBS");

  // Removed here, as the scratch directory's own clean-up goes by full paths.
  for (const char* name : {"MENU.BBS", "@MENU.BBS"}) unlink(name);
  for (int depth = 0; depth < kLevels; ++depth) {
    ASSERT_EQ(chdir(".."), 0);
    ASSERT_EQ(rmdir(level.c_str()), 0);
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(copy, "menu\r\n");
}

// The hexadecimal signal set of one field of /proc/PID/status ("State" gives its letter).
std::string statusField(pid_t process, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return line.substr(field.size() + 2);
  }
  return "";
}

// The signals waiting for `process` as a whole; none once it is gone.
unsigned long long pendingSignals(pid_t process) {
  const std::string field = statusField(process, "ShdPnd");
  return field.empty() ? 0 : std::stoull(field, nullptr, 16);
}

bool isStopped(pid_t process) { return statusField(process, "State").starts_with("T"); }

template <typename Predicate>
bool waitUntil(Predicate done) {
  for (int tries = 0; tries < 10000; ++tries) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return false;
}

// A COMSPEC that the test holds: once started it tells its process id through one FIFO, then
// waits for a line on another before it runs a copy of the bundled interpreter, so that the test
// acts while the interpreter surely runs, however slow the machine. Both FIFOs are also open for
// writing here, so that neither side ever waits for the other to open one.
class HeldInterpreter {
 public:
  HeldInterpreter() {
    mkdir("bin", 0755);
    std::filesystem::copy_file(std::filesystem::path(DECOLOR_PROGRAM).parent_path() / "decolor-cmd",
                               "bin/decolor-cmd");
    writeFile("bin/cmd",
              "#!/bin/sh\necho $$ > \"$0.started\"\nread go < \"$0.go\"\n"
              "exec \"${0%/*}/decolor-cmd\" \"$@\"\n");
    chmod("bin/cmd", 0755);
    mkfifo("bin/cmd.started", 0600);
    mkfifo("bin/cmd.go", 0600);
    started_ = open("bin/cmd.started", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    go_ = open("bin/cmd.go", O_RDWR | O_NONBLOCK | O_CLOEXEC);
  }
  ~HeldInterpreter() {
    close(started_);
    close(go_);
  }
  HeldInterpreter(const HeldInterpreter&) = delete;
  HeldInterpreter& operator=(const HeldInterpreter&) = delete;

  /// The COMSPEC entry that names it.
  std::string comspec() const { return "COMSPEC=" + std::filesystem::absolute("bin/cmd").string(); }

  /// A UTF-8 terminal for a run in `directory` that starts this interpreter.
  testing::PtyOptions terminalIn(const std::string& directory) const {
    testing::PtyOptions options;
    options.directory = directory;
    options.environment = {"LC_ALL=C.UTF-8", "TERM=xterm", comspec()};
    return options;
  }

  /// Shows the run's screen until the interpreter has started: its process id, or 0.
  pid_t waitForStart(testing::PtySession& session) {
    std::string told;
    const bool started = session.waitFor([&](const VirtualTerminal&) {
      char bytes[32];
      const ssize_t got = read(started_, bytes, sizeof bytes);
      if (got > 0) told.append(bytes, static_cast<std::size_t>(got));
      return told.ends_with('\n');
    });
    return started ? std::stoi(told) : 0;
  }

  /// Lets it go on to list the directory.
  void release() { EXPECT_EQ(write(go_, "go\n", 3), 3); }

 private:
  int started_ = -1;
  int go_ = -1;
};

// Ctrl+C typed while the interpreter runs goes to it, as on DOS; its end by the interrupt ends
// the run as a break: nothing converted, no report. The interpreter is stopped until the key's
// signal waits for it, which shows that the key reached it and not decolor.
TEST(DirectoryRunTest, CtrlCWhileTheInterpreterRunsEndsTheRunAsABreak) {
  testing::ScratchDirectory scratch;
  writeFile("MENU.BBS", "@0F@menu\r\n");
  HeldInterpreter held;
  testing::PtySession session({DECOLOR_PROGRAM, "/D"}, held.terminalIn(scratch.path()));

  const pid_t interpreter = held.waitForStart(session);
  ASSERT_NE(interpreter, 0) << "the interpreter did not start";
  ASSERT_EQ(kill(interpreter, SIGSTOP), 0);
  ASSERT_TRUE(waitUntil([&] { return isStopped(interpreter); }));
  session.sendKeys("\x03");
  const unsigned long long sigint = 1ULL << (SIGINT - 1);
  const bool reached = waitUntil([&] { return (pendingSignals(interpreter) & sigint) != 0; });
  EXPECT_TRUE(reached) << "Ctrl+C did not reach the interpreter";
  kill(interpreter, SIGCONT);
  if (!reached) held.release();  // so that the run ends, and what follows tells how
  const testing::ExitStatus status = session.waitForExit();

  ASSERT_FALSE(status.timedOut);
  EXPECT_FALSE(status.exited) << "exit code " << status.code;
  EXPECT_EQ(status.signal, SIGINT);
  for (const std::string& entry : entriesHere()) EXPECT_FALSE(entry.starts_with('@')) << entry;
  EXPECT_FALSE(fileExists("ZZZZ.DAT"));
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(session.screen().rowText(row).find("Error"), std::string::npos) << row;
  }
  EXPECT_TRUE(session.screen().cursorVisible());
  EXPECT_TRUE(session.echoOn());
}

// The parent of `process`, from /proc.
pid_t parentOf(pid_t process) { return std::stoi(statusField(process, "PPid")); }

// Ctrl+Z while the interpreter runs stops it and decolor with it, so that the user's shell has
// the terminal; resumed ("fg"), both go on, and the interpreter has the keys again.
TEST(DirectoryRunTest, CtrlZWhileTheInterpreterRunsStopsTheRunUntilItIsResumed) {
  testing::ScratchDirectory scratch;
  writeFile("MENU.BBS", "@0F@menu\r\n");
  // The id appears whole, as the test waits for the name.
  writeFile("cmd",
            "#!/bin/sh\necho $$ > \"$0.new\"\nmv \"$0.new\" \"$0.pid\"\nexec sleep 100000\n");
  chmod("cmd", 0755);
  testing::PtyOptions options;
  options.directory = scratch.path();
  options.environment = {"LC_ALL=C.UTF-8", "TERM=xterm", "COMSPEC=" + scratch.path() + "/cmd"};
  options.asJob = true;
  testing::PtySession session({DECOLOR_PROGRAM, "/D"}, options);
  ASSERT_TRUE(waitUntil([] { return fileExists("cmd.pid"); }));
  const pid_t interpreter = std::stoi(readFile("cmd.pid"));
  const pid_t run = parentOf(interpreter);

  session.sendKeys("\x1a");
  EXPECT_TRUE(waitUntil([&] { return isStopped(interpreter) && isStopped(run); }))
      << "the run goes on without its interpreter";
  session.sendKeys("\n");  // the shell's "fg"
  EXPECT_TRUE(waitUntil([&] { return !isStopped(interpreter) && !isStopped(run); }))
      << "not resumed";
  session.sendKeys("\x03");
  const testing::ExitStatus status = session.waitForExit();

  ASSERT_FALSE(status.timedOut);
  EXPECT_EQ(status.signal, SIGINT);
  EXPECT_FALSE(fileExists("@MENU.BBS"));
  EXPECT_TRUE(session.screen().cursorVisible());
  EXPECT_TRUE(session.echoOn());
}

// The screen shown, row by row from the top, one row a line.
std::string screenText(const VirtualTerminal& screen) {
  std::string text;
  for (int row = 1; row <= screen.rows(); ++row) text += screen.rowText(row) + "\n";
  return text;
}

// A COMSPEC beside which a copy of the bundled interpreter lies: it writes two messages on
// standard error, the second without its line's end, then ends with `end`.
std::string writeChattyInterpreter(const std::string& end) {
  mkdir("bin", 0755);
  std::filesystem::copy_file(std::filesystem::path(DECOLOR_PROGRAM).parent_path() / "decolor-cmd",
                             "bin/decolor-cmd.real");
  writeFile("bin/cmd",
            "#!/bin/sh\necho 'NOTE.: left out, one' >&2\nprintf 'TWIN.BBS: left out, two' >&2\n" +
                end + "\n");
  chmod("bin/cmd", 0755);
  return std::filesystem::absolute("bin/cmd").string();
}

const char kRunTheBundledInterpreter[] = "exec \"$(dirname \"$0\")/decolor-cmd.real\" \"$@\"";

// Without a screen, the interpreter's messages reach standard error at once, as it writes them.
TEST(DirectoryRunTest, WithoutAScreenTheInterpretersMessagesPassStraightOn) {
  testing::ScratchDirectory scratch;
  writeFile("MENU.BBS", "@0F@menu\r\n");
  testing::ProgramOptions options;
  options.environment = {"COMSPEC=" + writeChattyInterpreter(kRunTheBundledInterpreter)};
  const testing::ProgramResult result = runProgram(DECOLOR_PROGRAM, {"/D"}, options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "NOTE.: left out, one\nTWIN.BBS: left out, two");
  EXPECT_EQ(readFile("@MENU.BBS"), "menu\r\n");
}

// A run in the background is never stopped for the terminal (see "stty tostop"), and neither is
// its interpreter when it writes there.
TEST(DirectoryRunTest, AnInterpreterInTheBackgroundWritesOnTheTerminalWithoutBeingStopped) {
  testing::ScratchDirectory scratch;
  writeFile("MENU.BBS", "@0F@menu\r\n");
  testing::PtyOptions options;
  options.directory = scratch.path();
  options.environment = {"LC_ALL=C.UTF-8", "TERM=xterm",
                         "COMSPEC=" + writeChattyInterpreter(kRunTheBundledInterpreter)};
  options.inBackground = true;
  options.stopBackgroundOutput = true;
  testing::PtySession session({DECOLOR_PROGRAM, "/D"}, options);
  const testing::ExitStatus status = session.waitForExit();

  ASSERT_FALSE(status.timedOut) << "stopped";
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  EXPECT_NE(session.received().find("NOTE.: left out, one"), std::string::npos);
  EXPECT_EQ(readFile("@MENU.BBS"), "menu\r\n");
}

// What the interpreter writes on standard error while the screen is drawn is not wiped by it: it
// comes after the final screen, once the terminal is the user's again, however the run ended.
TEST(DirectoryRunTest, TheInterpretersMessagesFollowTheFinalScreen) {
  const struct {
    const char* what;
    const char* end;    // how the interpreter ends, after its messages
    int exitCode;       // decolor's
    const char* shown;  // on the final screen, above the messages
  } cases[] = {
      {"a run that converts", kRunTheBundledInterpreter, 0, "Number:"},
      {"a run the interpreter stops", "exit 70", 70, "Error 70"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScratchDirectory scratch;
    writeFile("MENU.BBS", "@0F@menu\r\n");
    testing::PtyOptions options;
    options.directory = scratch.path();
    options.environment = {"LC_ALL=C.UTF-8", "TERM=xterm",
                           "COMSPEC=" + writeChattyInterpreter(c.end)};
    testing::PtySession session({DECOLOR_PROGRAM, "/D"}, options);
    const testing::ExitStatus status = session.waitForExit();

    ASSERT_TRUE(status.exited);
    EXPECT_EQ(status.code, c.exitCode);
    const std::string shown = screenText(session.screen());
    const std::size_t screenAt = shown.find(c.shown);
    const std::size_t first = shown.find("NOTE.: left out, one");
    const std::size_t second = shown.find("\nTWIN.BBS: left out, two");
    EXPECT_NE(screenAt, std::string::npos) << shown;
    EXPECT_NE(first, std::string::npos) << shown;
    EXPECT_GT(first, screenAt) << shown;
    EXPECT_GT(second, first) << shown;
  }
}

// A window resized while the interpreter holds the terminal: the end of the run is drawn for the
// new size, as by a run started at that size.
TEST(DirectoryRunTest, AResizeWhileTheInterpreterRunsIsSeenAfterIt) {
  const auto finalScreen = [](bool resizeMeanwhile) {
    testing::ScratchDirectory scratch;
    writeFile("MENU.BBS", "@0F@menu\r\n");
    HeldInterpreter held;
    testing::PtyOptions options = held.terminalIn(scratch.path());
    if (!resizeMeanwhile) {
      options.rows = 10;
      options.columns = 40;
    }
    testing::PtySession session({DECOLOR_PROGRAM, "/D"}, options);
    EXPECT_NE(held.waitForStart(session), 0) << "the interpreter did not start";
    if (resizeMeanwhile) session.resize(10, 40);
    held.release();
    const testing::ExitStatus status = session.waitForExit();
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 0);
    return screenText(session.screen()) + "cursor row " +
           std::to_string(session.screen().cursorRow());
  };
  EXPECT_EQ(finalScreen(true), finalScreen(false));
}

}  // namespace
}  // namespace decolor

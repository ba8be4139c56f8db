// File systems that refuse the run: out of room or inodes, mounted read-only, or a directory
// the user may not write; and directories another user may write, who plants links there or
// keeps the run from examining an entry. Each mount is the test's own (see TestMount).

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "decolor_run.h"
#include "fenced_directory.h"
#include "test_mount.h"

namespace decolor {
namespace {

using testing::errorReport;
using testing::FencedDirectory;
using testing::fileExists;
using testing::readFile;
using testing::reportRow;
using testing::runDecolor;
using testing::TestMount;
using testing::writeFile;

// 16 KB of coloured lines, and the copy they give.
std::string colouredSource() {
  std::string text;
  for (int line = 0; line < 512; ++line) text += "@0F@menu line of 27 bytes\r\n";
  return text;
}

std::string plainCopy() {
  std::string text;
  for (int line = 0; line < 512; ++line) text += "menu line of 27 bytes\r\n";
  return text;
}

// Makes empty files until the file system has no inode left for another.
void useEveryInode() {
  for (int number = 0;; ++number) {
    const std::string name = "FULL" + std::to_string(number);
    const int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (descriptor < 0) {
      ASSERT_EQ(errno, ENOSPC);
      return;
    }
    close(descriptor);
  }
}

// Fills the file system with one file, then frees one page of it: room for 4 KiB of a copy.
void leaveOnePage() {
  const int filler = open("FILLER", O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(filler, 0);
  const std::string page(4096, 'f');
  off_t size = 0;
  while (write(filler, page.data(), page.size()) == static_cast<ssize_t>(page.size())) {
    size += static_cast<off_t>(page.size());
  }
  ASSERT_GT(size, 0);
  ASSERT_EQ(ftruncate(filler, size - static_cast<off_t>(page.size())), 0);
  close(filler);
}

// No room for a new file is the full directory that refuses it (75) where it is created, by
// decolor or by its interpreter; data that does not fit is a full disk (61) where it is written.
TEST(FileSystemTest, AFullFileSystemStopsTheRunWhereItFails) {
  struct Case {
    const char* name;
    const char* options;  // of the tmpfs
    std::function<void()> fill;
    const char* argument;
    int error;
    int location;
    const char* file;  // that the failure names
  };
  const Case cases[] = {
      {"no inode left for the copy", "size=1m,nr_inodes=32", useEveryInode, "menu.bbs", 75, 201,
       "@MENU.BBS"},
      {"no inode left for the listing", "size=1m,nr_inodes=32", useEveryInode, "/D", 75, 300,
       "ZZZZ.ZZZ"},
      {"no room left while the copy is written", "size=64k,nr_inodes=32", leaveOnePage, "menu.bbs",
       61, 204, "@MENU.BBS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FencedDirectory fence;
    const TestMount mount = TestMount::tmpfs(fence.path(), c.options);
    if (!mount.whyNot().empty()) GTEST_SKIP() << mount.whyNot();
    fence.writeSource("MENU.BBS", colouredSource());
    c.fill();

    const auto result = runDecolor({c.argument});

    EXPECT_EQ(result.exitStatus, c.error);
    EXPECT_TRUE(result.standardError.ends_with(errorReport(c.error, c.location, c.file)))
        << result.standardError;
    if (c.error == 61) {
      const std::string copy = readFile("@MENU.BBS");
      EXPECT_FALSE(copy.empty());
      EXPECT_LT(copy.size(), plainCopy().size());
      EXPECT_EQ(copy, plainCopy().substr(0, copy.size())) << "the copy keeps what fit";
    } else {
      EXPECT_FALSE(fileExists("@MENU.BBS"));
    }
    EXPECT_FALSE(fileExists("ZZZZ.DAT"));
    EXPECT_TRUE(fence.untouched());
  }
}

// The parent of the working directory, which FencedDirectory keeps for its fence.
std::string parentOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Where a test that runs programs as the user "nobody" makes its directories, which that user
// must reach; `whyNot` tells why there is no such place, or that only root may run them so.
struct PlaceForNobody {
  std::filesystem::path directory;
  std::string whyNot;
};

// Whether every user may search `directory` and each directory above it.
bool everyUserReaches(const std::filesystem::path& directory) {
  for (std::filesystem::path reached = directory;; reached = reached.parent_path()) {
    struct stat status {};
    if (stat(reached.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0) return false;
    if (reached == reached.root_path()) return true;
  }
}

// The system's temporary directory, or else /tmp: a private TMPDIR (mktemp -d makes it 0700)
// hides everything below it from other users.
PlaceForNobody placeForNobody() {
  if (getuid() != 0) return {{}, "only root may run the program as another user"};
  for (const std::filesystem::path& candidate :
       {std::filesystem::temp_directory_path(), std::filesystem::path("/tmp")}) {
    std::error_code failed;
    const std::filesystem::path directory = std::filesystem::canonical(candidate, failed);
    if (!failed && everyUserReaches(directory)) return {directory, ""};
  }
  return {{},
          "user 65534 can reach neither " + std::filesystem::temp_directory_path().string() +
              " nor /tmp"};
}

// Copies of both built programs in a directory of their own in `parent`, so that another user
// can run them even from a build tree below a private directory.
class ProgramCopies {
 public:
  explicit ProgramCopies(const std::filesystem::path& parent) {
    std::string pattern = (parent / "decolor-programs-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    directory_ = pattern;
    std::filesystem::permissions(directory_, std::filesystem::perms(0755));
    const std::filesystem::path built(DECOLOR_PROGRAM);
    for (const std::filesystem::path& program :
         {built.filename(), std::filesystem::path("decolor-cmd")}) {
      std::filesystem::copy_file(built.parent_path() / program, directory_ / program);
    }
  }
  ~ProgramCopies() {
    if (!directory_.empty()) std::filesystem::remove_all(directory_);
  }
  ProgramCopies(const ProgramCopies&) = delete;
  ProgramCopies& operator=(const ProgramCopies&) = delete;

  /// The copy of decolor; empty when no directory could be made.
  std::string decolor() const {
    return directory_.empty()
               ? ""
               : (directory_ / std::filesystem::path(DECOLOR_PROGRAM).filename()).string();
  }
  /// Where the copies are.
  const std::filesystem::path& directory() const { return directory_; }
  /// The copy of decolor-cmd beside it.
  std::string interpreter() const {
    return directory_.empty() ? "" : (directory_ / "decolor-cmd").string();
  }

 private:
  std::filesystem::path directory_;
};

// The options of setpriv that make a program run as the user "nobody".
const std::vector<std::string> kAsNobody = {"--reuid=65534", "--regid=65534", "--clear-groups"};

// Runs `program` with `arguments` as the user "nobody", in the current directory.
testing::ProgramResult runAsNobody(const std::string& program, std::vector<std::string> arguments,
                                   testing::ProgramOptions options = {}) {
  std::vector<std::string> all = kAsNobody;
  all.push_back(program);
  all.insert(all.end(), arguments.begin(), arguments.end());
  return testing::runProgram("/usr/bin/setpriv", all, options);
}

// Runs the copy of decolor as the user "nobody" with the bundled interpreter; why it cannot
// in `whyNot`.
testing::ProgramResult runDecolorAsNobody(const ProgramCopies& copies, const char* argument,
                                          std::string& whyNot) {
  // The user must reach both programs: a file system mounted noexec, say, keeps them from it.
  if (runAsNobody("/usr/bin/test", {"-x", copies.decolor()}).exitStatus != 0) {
    whyNot = "user 65534 cannot run programs in " + copies.directory().string();
    return {};
  }
  testing::ProgramOptions bundledInterpreter;
  bundledInterpreter.environment = {"COMSPEC"};
  return runAsNobody(copies.decolor(), {argument}, bundledInterpreter);
}

// In a directory the user may search but not read, a switch still names a file of exactly its
// name, found by a stat: `decolor -h` goes for "-h", and stops as its DOS name -H cannot be
// matched to it without reading the directory (75, not "file not found"); --help, with no such
// file, is the help.
TEST(FileSystemTest, ASwitchNamesAFileOfItsNameInADirectoryThatCannotBeRead) {
  const PlaceForNobody place = placeForNobody();
  if (!place.whyNot.empty()) GTEST_SKIP() << place.whyNot;
  FencedDirectory fence(place.directory);
  fence.writeSource("-h", colouredSource());
  const ProgramCopies copies(place.directory);
  ASSERT_EQ(chmod(fence.path().c_str(), 0711), 0);
  struct Case {
    const char* argument;
    int exitStatus;
    std::string standardError;
  } cases[] = {
      {"-h", 75,
       reportRow(75, 200) +
           "decolor: -H: access refused: the directory could not be read to match the name's "
           "letters (error 75)\n"},
      {"--help", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    std::string whyNot;
    const testing::ProgramResult result = runDecolorAsNobody(copies, c.argument, whyNot);
    if (!whyNot.empty()) GTEST_SKIP() << whyNot;
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(result.standardError, c.standardError);
    EXPECT_EQ(result.standardOutput.empty(), c.exitStatus != 0) << "the help is text";
  }
  ASSERT_EQ(chmod(fence.path().c_str(), 0755), 0);
}

// A directory run where nothing can be written stops with the host's reason once the
// interpreter fails to make the listing, and converts nothing.
TEST(FileSystemTest, ADirectoryTheRunMayNotWriteStopsIt) {
  struct Case {
    const char* name;
    const char* argument;
    bool asOtherUser;  // else on a read-only mount
    int error;
    int location;
    const char* file;  // that the failure names
  };
  const Case cases[] = {
      {"a read-only mount, directory run", "/D", false, 70, 300, "ZZZZ.ZZZ"},
      {"a read-only mount, one file", "menu.bbs", false, 70, 201, "@MENU.BBS"},
      {"another user's directory, directory run", "/D", true, 75, 300, "ZZZZ.ZZZ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlaceForNobody place = c.asOtherUser ? placeForNobody() : PlaceForNobody();
    if (!place.whyNot.empty()) GTEST_SKIP() << place.whyNot;
    FencedDirectory fence(c.asOtherUser ? place.directory : std::filesystem::temp_directory_path());
    fence.writeSource("MENU.BBS", colouredSource());
    testing::ProgramResult result;
    if (c.asOtherUser) {
      // The user "nobody" may read and enter the directory, but not write it.
      ASSERT_EQ(chmod(parentOf(fence.path()).c_str(), 0755), 0);
      ASSERT_EQ(chmod(fence.path().c_str(), 0755), 0);
      const ProgramCopies copies(place.directory);
      std::string whyNot;
      result = runDecolorAsNobody(copies, c.argument, whyNot);
      if (!whyNot.empty()) GTEST_SKIP() << whyNot;
      // The interpreter says which file it could not make, and where.
      EXPECT_TRUE(result.standardError.starts_with("decolor-cmd: ZZZZ.ZZZ in " + fence.path() +
                                                   ": access refused (error 75)\n"))
          << result.standardError;
    } else {
      const TestMount mount = TestMount::readOnly(fence.path());
      if (!mount.whyNot().empty()) GTEST_SKIP() << mount.whyNot();
      result = runDecolor({c.argument});
    }

    EXPECT_EQ(result.exitStatus, c.error);
    EXPECT_TRUE(result.standardError.ends_with(errorReport(c.error, c.location, c.file)))
        << result.standardError;
    EXPECT_EQ(FencedDirectory::entries(fence.path()), std::set<std::string>{"MENU.BBS"});
    EXPECT_TRUE(fence.untouched());
  }
}

// The interpreter opens its output before it examines any entry: in a directory it may not list,
// the output is still made where it may be, and a failure to make it is what it tells.
TEST(FileSystemTest, AnInterpreterThatMayNotListItsDirectoryStillOpensItsOutputFirst) {
  const PlaceForNobody place = placeForNobody();
  if (!place.whyNot.empty()) GTEST_SKIP() << place.whyNot;
  struct Case {
    const char* name;
    mode_t mode;  // of the directory, which root owns
    bool made;    // whether the output is made
    const char* told;
  };
  const Case cases[] = {
      {"may enter and write, not list", 0733, true, "decolor-cmd: $DIR: Permission denied\n"},
      {"may only enter", 0711, false, "decolor-cmd: ZZZZ.ZZZ in $DIR: access refused (error 75)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FencedDirectory fence(place.directory);
    fence.writeSource("MENU.BBS", colouredSource());
    ASSERT_EQ(chmod(parentOf(fence.path()).c_str(), 0755), 0);
    ASSERT_EQ(chmod(fence.path().c_str(), c.mode), 0);
    const ProgramCopies copies(place.directory);
    if (runAsNobody("/usr/bin/test", {"-x", copies.interpreter()}).exitStatus != 0) {
      GTEST_SKIP() << "user 65534 cannot run programs in " << copies.directory().string();
    }

    const auto result = runAsNobody(copies.interpreter(), {"/C", "DIR > ZZZZ.ZZZ"});

    EXPECT_EQ(result.exitStatus, 75);
    std::string told = c.told;
    told.replace(told.find("$DIR"), 4, fence.path());
    EXPECT_EQ(result.standardError, told);
    EXPECT_EQ(fileExists("ZZZZ.ZZZ"), c.made);
    ASSERT_EQ(chmod(fence.path().c_str(), 0755), 0);
  }
}

// A directory run where the user may enter the directory but not read it stops before the
// listing, when it locks the directory, and its report names the directory it could not open.
TEST(FileSystemTest, ADirectoryTheRunMayNotReadIsNamedWhenItCannotBeLocked) {
  const PlaceForNobody place = placeForNobody();
  if (!place.whyNot.empty()) GTEST_SKIP() << place.whyNot;
  struct Case {
    const char* name;
    mode_t mode;  // of the directory, which root owns
  };
  for (const Case& c :
       {Case{"may enter and write, not list", 0733}, Case{"may only enter", 0711}}) {
    SCOPED_TRACE(c.name);
    FencedDirectory fence(place.directory);
    fence.writeSource("MENU.BBS", colouredSource());
    ASSERT_EQ(chmod(parentOf(fence.path()).c_str(), 0755), 0);
    const ProgramCopies copies(place.directory);
    ASSERT_EQ(chmod(fence.path().c_str(), c.mode), 0);
    std::string whyNot;
    const testing::ProgramResult result = runDecolorAsNobody(copies, "/D", whyNot);
    ASSERT_EQ(chmod(fence.path().c_str(), 0755), 0);
    if (!whyNot.empty()) GTEST_SKIP() << whyNot;

    EXPECT_EQ(result.exitStatus, 75);
    EXPECT_EQ(result.standardError, errorReport(75, 309, ".", "permission denied"));
    EXPECT_EQ(FencedDirectory::entries(fence.path()), std::set<std::string>{"MENU.BBS"});
    EXPECT_TRUE(fence.untouched());
  }
}

// Makes `name` a symbolic link to `target` that belongs to the user "nobody", as if they had
// planted it.
void plantLink(const std::string& target, const std::string& name) {
  ASSERT_EQ(symlink(target.c_str(), name.c_str()), 0);
  ASSERT_EQ(lchown(name.c_str(), 65534, 65534), 0);
}

// In a directory the user "nobody" may write, root's directory run copies nothing that root may
// read and nobody may not to where nobody reads it: a link nobody planted to a file not theirs
// is left out and named. Links of root's own and nobody's links to their own files are listed.
TEST(FileSystemTest, ALinkAnotherUserPlantedLeadsNoCopyToTheirFiles) {
  const PlaceForNobody place = placeForNobody();
  if (!place.whyNot.empty()) GTEST_SKIP() << place.whyNot;
  FencedDirectory fence(place.directory);
  ASSERT_EQ(chmod(parentOf(fence.path()).c_str(), 0755), 0);
  ASSERT_EQ(chown(fence.path().c_str(), 65534, 65534), 0);
  const std::string secret = readFile(fence.sentinelPath());
  ASSERT_EQ(chmod(fence.sentinelPath().c_str(), 0600), 0);
  if (runAsNobody("/bin/cat", {fence.sentinelPath()}).exitStatus == 0) {
    GTEST_SKIP() << "user 65534 can read a file of root's with mode 600";
  }
  fence.writeSource("MENU.BBS", colouredSource());
  writeFile("MINE.TXT", "@0F@nobody's own\r\n");
  ASSERT_EQ(chown("MINE.TXT", 65534, 65534), 0);
  ASSERT_EQ(chmod("MINE.TXT", 0600), 0);
  plantLink(fence.sentinelPath(), "NEWS.BBS");
  plantLink("MENU.BBS", "BULL.BBS");
  plantLink("MINE.TXT", "MINE.BBS");
  ASSERT_EQ(symlink("MENU.BBS", "SHARED.BBS"), 0);

  const auto result = runDecolor({"/D"});

  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError,
            "decolor-cmd: BULL.BBS: left out, a symbolic link of user 65534 to a file of user 0\n"
            "decolor-cmd: NEWS.BBS: left out, a symbolic link of user 65534 to a file of user 0\n");
  EXPECT_EQ(FencedDirectory::entries(),
            (std::set<std::string>{"@MENU.BBS", "@MINE.BBS", "@MINE.TXT", "@SHARED.BBS", "BULL.BBS",
                                   "MENU.BBS", "MINE.BBS", "MINE.TXT", "NEWS.BBS", "SHARED.BBS"}));
  for (const std::string& entry : FencedDirectory::entries()) {
    const testing::ProgramResult read = runAsNobody("/bin/cat", {entry});
    EXPECT_EQ(read.standardOutput.find(secret), std::string::npos) << entry;
  }
  EXPECT_TRUE(fence.untouched());
}

// A link planted after the listing was made, in place of a file it listed, is judged when the
// file is opened, as the listing would have judged it: nobody's link to root's private file stops
// the run (75) before anything of that file is read, nobody's link to their own file converts.
// The interpreter here is the bundled one, followed by the swap, so the timing is certain; the
// copy in the way is nobody's own, which the run must not write either.
TEST(FileSystemTest, ALinkPutInPlaceOfAListedFileIsJudgedWhenItIsOpened) {
  if (getuid() != 0) GTEST_SKIP() << "only root may make files of another user";
  struct Case {
    const char* name;
    bool toRootsFile;  // else to a file of nobody's
    int exitStatus;
  };
  const Case cases[] = {
      {"to a private file of root's", true, 75},
      {"to a file of nobody's", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::ScratchDirectory scripts;
    const std::string interpreter = scripts.path() + "/interpreter.sh";
    FencedDirectory fence;
    ASSERT_EQ(chmod(parentOf(fence.path()).c_str(), 0755), 0);
    ASSERT_EQ(chown(fence.path().c_str(), 65534, 65534), 0);
    const std::string secret = readFile(fence.sentinelPath());
    ASSERT_EQ(chmod(fence.sentinelPath().c_str(), 0600), 0);
    writeFile("THEIRS.TXT", "nobody's own\r\n");
    ASSERT_EQ(chown("THEIRS.TXT", 65534, 65534), 0);
    writeFile("NEWS.BBS", "@0F@news\r\n");
    writeFile("@NEWS.BBS", "nobody's copy\r\n");
    ASSERT_EQ(chown("@NEWS.BBS", 65534, 65534), 0);
    ASSERT_EQ(chmod("@NEWS.BBS", 0666), 0);
    const std::string target = c.toRootsFile ? fence.sentinelPath() : "THEIRS.TXT";
    writeFile(interpreter,
              "#!/bin/sh\n" +
                  (std::filesystem::path(DECOLOR_PROGRAM).parent_path() / "decolor-cmd").string() +
                  " \"$@\" || exit $?\nrm NEWS.BBS && ln -s " + target +
                  " NEWS.BBS && chown -h 65534:65534 NEWS.BBS\n");
    ASSERT_EQ(chmod(interpreter.c_str(), 0755), 0);
    testing::ProgramOptions options;
    options.environment = {"COMSPEC=" + interpreter};

    const auto result = testing::runProgram(DECOLOR_PROGRAM, {"/D"}, options);

    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.standardError;
    if (c.toRootsFile) {
      EXPECT_TRUE(result.standardError.ends_with(
          reportRow(75, 200) +
          "decolor: NEWS.BBS: access refused: a symbolic link of user 65534 to a file of user 0 "
          "(error 75)\n"))
          << result.standardError;
    } else {
      EXPECT_EQ(readFile("@NEWS.BBS"), "nobody's own\r\n");
    }
    for (const std::string& entry : FencedDirectory::entries()) {
      const testing::ProgramResult read = runAsNobody("/bin/cat", {entry});
      EXPECT_EQ(read.standardOutput.find(secret), std::string::npos) << entry;
    }
    EXPECT_TRUE(fence.untouched());
  }
}

// An entry the running user may not examine, a link into a directory they may not search,
// neither stops a directory run nor lets it skip the rest: it is left out and named.
TEST(FileSystemTest, AnEntryTheUserMayNotExamineIsLeftOutAndNamed) {
  const PlaceForNobody place = placeForNobody();
  if (!place.whyNot.empty()) GTEST_SKIP() << place.whyNot;
  FencedDirectory fence(place.directory);
  fence.writeSource("MENU.BBS", colouredSource());
  ASSERT_EQ(chmod(parentOf(fence.path()).c_str(), 0755), 0);
  ASSERT_EQ(chown(fence.path().c_str(), 65534, 65534), 0);
  ASSERT_EQ(mkdir("PRIVATE", 0700), 0);
  writeFile("PRIVATE/F.BBS", "@0F@root's\r\n");
  ASSERT_EQ(symlink("PRIVATE/F.BBS", "Y.BBS"), 0);
  const ProgramCopies copies(place.directory);

  std::string whyNot;
  const auto result = runDecolorAsNobody(copies, "/D", whyNot);
  if (!whyNot.empty()) GTEST_SKIP() << whyNot;

  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError,
            "decolor-cmd: Y.BBS: left out, cannot be examined: Permission denied\n");
  EXPECT_EQ(readFile("@MENU.BBS"), plainCopy());
  EXPECT_EQ(FencedDirectory::entries(),
            (std::set<std::string>{"@MENU.BBS", "MENU.BBS", "PRIVATE", "Y.BBS"}));
  EXPECT_TRUE(fence.untouched());
}

// A copy that another user owns, in a directory the running user may write, is not the user's to
// replace: it is refused before anything is written, so that it never holds the source's text
// with more readers than the source has.
TEST(FileSystemTest, ACopyWhosePermissionsCannotBeNarrowedIsNotEmptied) {
  const PlaceForNobody place = placeForNobody();
  if (!place.whyNot.empty()) GTEST_SKIP() << place.whyNot;
  FencedDirectory fence(place.directory);
  fence.writeSource("MENU.BBS", colouredSource());
  writeFile("@MENU.BBS", "root's copy, all may read and write\r\n");
  ASSERT_EQ(chmod("@MENU.BBS", 0666), 0);
  // Nobody's directory and private source.
  ASSERT_EQ(chmod(parentOf(fence.path()).c_str(), 0755), 0);
  ASSERT_EQ(chown(fence.path().c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown("MENU.BBS", 65534, 65534), 0);
  ASSERT_EQ(chmod("MENU.BBS", 0600), 0);
  const ProgramCopies copies(place.directory);

  std::string whyNot;
  const testing::ProgramResult result = runDecolorAsNobody(copies, "menu.bbs", whyNot);
  if (!whyNot.empty()) GTEST_SKIP() << whyNot;

  EXPECT_EQ(result.exitStatus, 75);
  EXPECT_TRUE(result.standardError.ends_with(
      reportRow(75, 201) +
      "decolor: @MENU.BBS: access refused: a file of user 0, which only root may replace (error "
      "75)\n"))
      << result.standardError;
  EXPECT_EQ(readFile("@MENU.BBS"), "root's copy, all may read and write\r\n");
  struct stat status {};
  ASSERT_EQ(stat("@MENU.BBS", &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0666u);
  EXPECT_TRUE(fence.untouched());
}

// An ACL of `path` (its access ACL, or a directory's default ACL), in the form the kernel keeps
// it: version 2, then (tag, permission, id) for each entry.
void setAcl(const std::string& path, const std::vector<std::array<unsigned, 3>>& entries,
            const char* attribute = "system.posix_acl_access") {
  std::string bytes("\x02\0\0\0", 4);
  const auto put = [&bytes](unsigned value, int size) {
    for (int byte = 0; byte < size; ++byte) bytes.push_back(static_cast<char>(value >> (8 * byte)));
  };
  for (const auto& [tag, permission, id] : entries) {
    put(tag, 2);
    put(permission, 2);
    put(id, 4);
  }
  ASSERT_EQ(setxattr(path.c_str(), attribute, bytes.data(), bytes.size(), 0), 0)
      << path << ": " << std::strerror(errno);
}

// The entry tags of an ACL (linux/posix_acl.h), and "no id" for the entries that name no one.
constexpr unsigned kOwner = 0x01, kUser = 0x02, kOwningGroup = 0x04, kMask = 0x10, kOther = 0x20;
constexpr unsigned kNoId = 0xFFFFFFFF;

bool hasAccessAcl(const std::string& path) {
  return getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) >= 0;
}

// Files the run writes that it may not write in place: another user's copy or scratch file, a
// copy of the user's own that must lose a permission (which whoever holds it open, or may open it
// through an ACL entry, keeps), or that has an ACL entry, or set-user-ID, set-group-ID or sticky
// bits. Root's run, in a directory all may write (sticky, as /tmp), replaces each by a new file
// of root's own: the old file, held open here as its reader would, never gets a byte of the
// source, and the user "nobody" cannot read the new one.
TEST(FileSystemTest, AFileTheRunMayNotKeepAsItIsIsReplacedNotWritten) {
  if (getuid() != 0) GTEST_SKIP() << "only root may make files of another user";
  struct Case {
    const char* name;
    const char* argument;
    const char* existing;  // the file the run writes, which is there before it
    uid_t owner;           // of the existing file
    mode_t mode;           // of the existing file
    bool aclForNobody;     // an ACL entry that lets nobody read the existing file
    mode_t sourceMode;
    mode_t expectedMode;  // of the file in the existing one's place after the run
  };
  const Case cases[] = {
      {"another user's copy, all may write", "s.txt", "@S.TXT", 65534, 0666, false, 0600, 0600},
      {"another user's copy, theirs alone", "s.txt", "@S.TXT", 65534, 0600, false, 0600, 0600},
      {"another user's ZZZZ.DAT", "/D", "ZZZZ.DAT", 65534, 0666, false, 0600, 0},
      {"the user's copy, all may read, of a private source", "s.txt", "@S.TXT", 0, 0644, false,
       0600, 0600},
      {"the user's copy with an ACL entry for nobody", "s.txt", "@S.TXT", 0, 0640, true, 0640,
       0640},
      {"the user's ZZZZ.DAT with an ACL entry for nobody", "/D", "ZZZZ.DAT", 0, 0600, true, 0600,
       0},
      {"the user's copy, set-user-ID", "s.txt", "@S.TXT", 0, 04600, false, 0600, 0600},
      {"the user's copy, set-group-ID and sticky", "s.txt", "@S.TXT", 0, 03640, false, 0640, 0640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FencedDirectory fence;
    ASSERT_EQ(chmod(parentOf(fence.path()).c_str(), 0755), 0);
    ASSERT_EQ(chmod(fence.path().c_str(), 01777), 0);
    const std::string secret = "TOPSECRET of root's\r\n";
    fence.writeSource("S.TXT", secret);
    ASSERT_EQ(chmod("S.TXT", c.sourceMode), 0);
    writeFile(c.existing, "old\r\n");
    ASSERT_EQ(chown(c.existing, c.owner, c.owner), 0);
    ASSERT_EQ(chmod(c.existing, c.mode), 0);
    if (c.aclForNobody) {
      const unsigned group = (c.mode >> 3) & 07;
      setAcl(c.existing, {{kOwner, (c.mode >> 6) & 07u, kNoId},
                          {kUser, 04, 65534},
                          {kOwningGroup, group, kNoId},
                          {kMask, group | 04, kNoId},
                          {kOther, c.mode & 07u, kNoId}});
    }
    // The reader who opened the old file before the run.
    const int reader = open(c.existing, O_RDONLY);
    ASSERT_GE(reader, 0);

    const auto result = runDecolor({c.argument});

    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    char bytes[64] = {};
    const ssize_t count = pread(reader, bytes, sizeof bytes, 0);
    close(reader);
    EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(std::max<ssize_t>(count, 0))), "old\r\n")
        << "the old file was written";
    EXPECT_EQ(readFile("@S.TXT"), secret);
    struct stat status {};
    ASSERT_EQ(stat("@S.TXT", &status), 0);
    EXPECT_EQ(status.st_uid, 0u);
    if (std::string(c.existing) == "@S.TXT") {
      EXPECT_EQ(status.st_mode & 07777, c.expectedMode);
      EXPECT_FALSE(hasAccessAcl("@S.TXT"));
    } else {
      EXPECT_FALSE(fileExists(c.existing)) << "a directory run deletes its list";
    }
    EXPECT_NE(runAsNobody("/bin/cat", {"@S.TXT"}).exitStatus, 0);
    // A directory run converts the old ZZZZ.DAT it listed, from the list that replaced it.
    std::set<std::string> entries = {"@S.TXT", "S.TXT"};
    if (std::string(c.argument) == "/D") entries.insert("@ZZZZ.DAT");
    EXPECT_EQ(FencedDirectory::entries(), entries) << "no temporary file is left";
    EXPECT_TRUE(fence.untouched());
  }
}

// ACLs decide who reads a copy as much as its mode: a new copy takes no entry from its
// directory's default ACL that would let someone read it whom the source keeps out, and a
// source's own ACL, not its mode's group bits, says what its group and everyone else may read.
// A copy made in another directory than the working one is judged by that directory's ACL.
TEST(FileSystemTest, ACopyCarriesNoAclEntryThatGrantsMoreThanItsSource) {
  struct Case {
    const char* name;
    const char* source;
    const char* defaultAclForNobody;  // the directory whose new files nobody may read, if any
    mode_t sourceMode;
    std::vector<std::array<unsigned, 3>> sourceAcl;  // none when empty
    mode_t copyMode;
  };
  const Case cases[] = {
      {"a default ACL entry for nobody, a source its group may read", "S.TXT", ".", 0640, {}, 0640},
      {"a default ACL entry for nobody on the copy's directory alone",
       "SUB/S.TXT",
       "@SUB",
       0640,
       {},
       0640},
      {"a source whose ACL gives its group nothing and a named user read",
       "S.TXT",
       nullptr,
       0640,
       {{kOwner, 06, kNoId},
        {kUser, 04, 65534},
        {kOwningGroup, 0, kNoId},
        {kMask, 04, kNoId},
        {kOther, 0, kNoId}},
       0600},
      {"a source all may read but whose mask keeps a named user out",
       "S.TXT",
       nullptr,
       0604,
       {{kOwner, 06, kNoId},
        {kUser, 04, 65534},
        {kOwningGroup, 0, kNoId},
        {kMask, 0, kNoId},
        {kOther, 04, kNoId}},
       0600},
      {"a source all may read but a named user kept out",
       "S.TXT",
       nullptr,
       0644,
       {{kOwner, 06, kNoId},
        {kUser, 0, 65534},
        {kOwningGroup, 04, kNoId},
        {kMask, 04, kNoId},
        {kOther, 04, kNoId}},
       0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FencedDirectory fence;
    ASSERT_EQ(chmod(parentOf(fence.path()).c_str(), 0755), 0);
    const std::string source = c.source;
    const std::string copy = "@" + source;
    if (source.find('/') != std::string::npos) {
      ASSERT_EQ(mkdir("SUB", 0755), 0);
      ASSERT_EQ(mkdir("@SUB", 0755), 0);
    }
    if (c.defaultAclForNobody != nullptr) {
      setAcl(c.defaultAclForNobody,
             {{kOwner, 07, kNoId},
              {kUser, 04, 65534},
              {kOwningGroup, 05, kNoId},
              {kMask, 05, kNoId},
              {kOther, 0, kNoId}},
             "system.posix_acl_default");
    }
    fence.writeSource(source, "TOPSECRET\r\n");
    ASSERT_EQ(chmod(source.c_str(), c.sourceMode), 0);
    if (!c.sourceAcl.empty()) setAcl(source, c.sourceAcl);
    const mode_t umask = ::umask(022);

    const auto result = runDecolor({source});

    ::umask(umask);
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    struct stat status {};
    ASSERT_EQ(stat(copy.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.copyMode);
    EXPECT_FALSE(hasAccessAcl(copy));
    if (getuid() == 0) {
      EXPECT_NE(runAsNobody("/bin/cat", {copy}).exitStatus, 0);
    }
    EXPECT_TRUE(fence.untouched());
  }
}

}  // namespace
}  // namespace decolor

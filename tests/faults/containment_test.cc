// A run creates, empties and deletes only its own files: those whose path from the working
// directory begins with an "@" part, reached without a link and without "..", and its two
// scratch files. Everything else in a tree full of look-alike directories and links out of the
// working directory keeps its bytes, on kernels with and without openat2.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "decolor_run.h"
#include "fenced_directory.h"
#include "scratch_directory.h"
#include "test_mount.h"
#include "tree_snapshot.h"

namespace decolor {
namespace {

using testing::causeEnd;
using testing::errorReport;
using testing::FencedDirectory;
using testing::ProgramOptions;
using testing::ProgramResult;
using testing::readFile;
using testing::reportRow;
using testing::runDecolor;
using testing::ScratchDirectory;
using testing::TreeSnapshot;
using testing::writeFile;

// A display file that says where it lies, so that any copy written over it changes its bytes.
std::string displayText(const std::string& path) { return "@0F@" + path + "@07@ text\r\n"; }
std::string copyText(const std::string& path) { return path + " text\r\n"; }

void makeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) != 0) std::abort();
}

void makeLink(const std::string& target, const std::string& path) {
  if (::symlink(target.c_str(), path.c_str()) != 0) std::abort();
}

std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// The tree: an outer directory "home" with display files of its own and, inside it, the working
// directory "work" with the directories a copy's path could take ("@", "@SUB", "@..") or a
// source's ("SUB", "SUB2"), links out ("@LINK", "@SUB2", "LINK") to "outside", beside "home",
// and display files in each directory; the top holds some as well, so that a name climbing two
// levels finds a file. A run's working directory may lie deeper, to reach up further.
class Sandbox {
 public:
  explicit Sandbox(std::string workDirectory = "home/work") : work_(std::move(workDirectory)) {
    const char* const directories[] = {"outside",       "outside/SUB",   "home",
                                       "home/work",     "home/work/@",   "home/work/@SUB",
                                       "home/work/@..", "home/work/SUB", "home/work/SUB2"};
    writeDisplayFiles(".");
    for (const char* directory : directories) {
      makeDirectory(directory);
      writeDisplayFiles(directory);
    }
    makeLink("../../outside", "home/work/@LINK");
    makeLink("../../outside/SUB", "home/work/@SUB2");
    makeLink("../../outside", "home/work/LINK");
    std::filesystem::create_directories(work_);
    if (::chdir(work_.c_str()) != 0) std::abort();
  }

  /// The whole tree, from the outer directory.
  TreeSnapshot snapshot() const { return testing::snapshotTree(scratch_.path()); }

  /// Whether a run may create, empty or delete the entry at `path` (from the outer directory):
  /// its own scratch files, and what lies below an "@" part of the working directory without a
  /// part that names nothing ("@..", "Z..").
  bool isRunsOwn(const std::string& path) const {
    if (!path.starts_with(work_ + "/")) return false;
    const std::string inside = path.substr(work_.size() + 1);
    if (inside == "ZZZZ.ZZZ" || inside == "ZZZZ.DAT") return true;
    const std::vector<std::string> parts = splitPath(inside);
    if (!parts.front().starts_with('@')) return false;
    for (const std::string& part : parts) {
      if (part.ends_with("..")) return false;
    }
    return true;
  }

  /// The changes between two snapshots outside the run's own files; a link is never its own.
  std::vector<std::string> changesOutsideOwn(const TreeSnapshot& before,
                                             const TreeSnapshot& after) const {
    const auto isLink = [](const TreeSnapshot& tree, const std::string& path) {
      const auto found = tree.find(path);
      return found != tree.end() && found->second.type == S_IFLNK;
    };
    return testing::changesOutside(before, after, [&](const std::string& path) {
      return isRunsOwn(path) && !isLink(before, path) && !isLink(after, path);
    });
  }

 private:
  static void writeDisplayFiles(const std::string& directory) {
    for (const char* file : {"X.BBS", "Y", "Z..", "@X.BBS"}) {
      const std::string path = directory + "/" + file;
      writeFile(path, displayText(path));
    }
  }

  ScratchDirectory scratch_;
  std::string work_;
};

std::string joinedPaths(const std::vector<std::string>& paths) {
  std::string joined;
  for (const std::string& path : paths) joined += " " + path;
  return joined;
}

// Both ways to the directory of a copy: openat2 in one call, or the walk part by part that a
// kernel without it takes.
class ContainmentTest : public ::testing::TestWithParam<bool> {
 protected:
  ProgramResult run(std::vector<std::string> arguments, ProgramOptions options = {}) const {
    options.withoutOpenat2 = GetParam();
    return runDecolor(std::move(arguments), options);
  }
};

// A name of one to four parts from the pieces that have tricked the rules: climbing (most often,
// since a copy's path climbs out only after a source's path climbed), staying, look-alikes of
// copies' directories, links, and names with one dot, two dots or none at the end.
std::string randomName(std::mt19937& random) {
  static const char* const kParts[] = {"..",  "..",   "..",   ".",     "@",  "@..",
                                       "SUB", "SUB2", "LINK", "X.BBS", "Y.", "Z.."};
  static const char* const kFiles[] = {"X.BBS", "Y.", "Z.."};
  const auto pick = [&random](std::size_t count) { return random() % count; };
  std::string name = pick(6) == 0 ? (pick(2) ? "\\" : "/") : "";
  const std::size_t depth = 1 + pick(4);
  for (std::size_t part = 1; part < depth; ++part) {
    name += kParts[pick(std::size(kParts))];
    name += pick(2) ? '\\' : '/';
  }
  name += pick(4) == 0 ? kParts[pick(std::size(kParts))] : kFiles[pick(std::size(kFiles))];
  return name;
}

TEST_P(ContainmentTest, NoNameMakesARunChangeAFileThatIsNotItsOwn) {
  Sandbox sandbox;
  std::mt19937 random(1022);
  std::set<int> statuses;
  const auto check = [&](const std::vector<std::string>& arguments, const std::string& names) {
    const TreeSnapshot before = sandbox.snapshot();
    const ProgramResult result = run(arguments);
    ASSERT_EQ(result.signal, 0) << names;
    statuses.insert(result.exitStatus);
    const std::vector<std::string> changed = sandbox.changesOutsideOwn(before, sandbox.snapshot());
    ASSERT_TRUE(changed.empty()) << names << " changed" << joinedPaths(changed);
  };
  for (int single = 0; single < 200; ++single) {
    const std::string name = randomName(random);
    check({name}, name);
  }
  for (int list = 0; list < 100; ++list) {
    const std::string names =
        randomName(random) + "\r\n" + randomName(random) + "\r\n" + randomName(random) + "\r\n";
    writeFile("LIST.TXT", names);
    check({"@list.txt"}, names);
  }
  // The names reached converting runs as well as each refusal.
  for (const int status : {0, 53, 75, 76}) EXPECT_TRUE(statuses.contains(status)) << status;
}

struct Repro {
  const char* name;
  std::string workDirectory;  // from the outer directory
  std::function<void()> setUp;
  std::vector<std::string> arguments;
  int error;
  int location;
  std::map<std::string, std::string> made;  // from the working directory: the bytes written
};

TEST_P(ContainmentTest, NamesThatLedCopiesElsewhereAreRefusedAndTheRestStays) {
  const Repro repros[] = {
      {"a link to a directory outside where the copy's directory goes",
       "home/work",
       [] {
         std::filesystem::remove_all("@SUB");
         makeLink("../../outside", "@SUB");
         writeFile("SUB/INTRO.BBS", displayText("INTRO"));
         writeFile("../../outside/INT.BBS", "PRECIOUS\r\n");
       },
       {"SUB\\INTRO.BBS"},
       75,
       201,
       {}},
      {"the copy of a source two levels up: \"@..\" is not \"@\"",
       "home/work/A/B",
       [] {
         makeDirectory("@");
         writeFile("X.BBS", displayText("own"));
       },
       {"..\\..\\X.BBS"},
       76,
       201,
       {}},
      {"the copy of a source three levels up",
       "home/work/A/B",
       [] { makeDirectory("@"); },
       {"..\\..\\..\\X.BBS"},
       76,
       201,
       {}},
      {"a link named like the copy's first directory",
       "home/work",
       {},
       {"LINK\\SUB\\X.BBS"},
       75,
       201,
       {}},
      {"a link named like a copy's deeper directory",
       "home/work",
       {},
       {"SUB2\\X.BBS"},
       75,
       201,
       {}},
      {"\"..\" in the copy's path", "home/work", {}, {"SUB\\..\\X.BBS"}, 76, 201, {}},
      {"a source above the working directory is read, its copy refused",
       "home/work",
       {},
       {"..\\X.BBS"},
       76,
       201,
       {}},
      {"a name ending in two dots names nothing", "home/work", {}, {"Z.."}, 53, 200, {}},
      {"a directory ending in two dots names nothing",
       "home/work",
       [] { writeFile("LIST.TXT", "@..\\X.BBS\r\n"); },
       {"@list.txt"},
       76,
       200,
       {}},
      {"one trailing dot goes: \"Y.\" is Y",
       "home/work",
       {},
       {"Y."},
       0,
       0,
       {{"@Y", copyText("home/work/Y")}}},
      {"one trailing dot goes: \"@.\" is the directory \"@\"",
       "home/work",
       {},
       {".\\X.BBS"},
       0,
       0,
       {{"@/X.BBS", copyText("home/work/X.BBS")}}},
      {"a copy in a real \"@\" directory",
       "home/work",
       {},
       {"sub/x.bbs"},
       0,
       0,
       {{"@SUB/X.BBS", copyText("home/work/SUB/X.BBS")}}},
  };
  for (const Repro& c : repros) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox(c.workDirectory);
    if (c.setUp) c.setUp();
    const TreeSnapshot before = sandbox.snapshot();

    const ProgramResult result = run(c.arguments);

    EXPECT_EQ(result.exitStatus, c.error) << result.standardError;
    if (c.error != 0) {
      // The report row, then the line naming the file (as the run named it) and the cause.
      EXPECT_NE(result.standardError.find(reportRow(c.error, c.location) + "decolor: "),
                std::string::npos)
          << result.standardError;
      // Every refusal here is a link on the way.
      const std::string reason = c.error == 75 ? testing::kSymbolicLink : "";
      EXPECT_TRUE(result.standardError.ends_with(causeEnd(c.error, reason)))
          << result.standardError;
    }
    const std::string work = c.workDirectory + "/";
    const std::vector<std::string> changed =
        testing::changesOutside(before, sandbox.snapshot(), [&](const std::string& path) {
          return path.starts_with(work) && c.made.contains(path.substr(work.size()));
        });
    EXPECT_TRUE(changed.empty()) << "changed" << joinedPaths(changed);
    for (const auto& [path, bytes] : c.made) EXPECT_EQ(readFile(path), bytes) << path;
  }
}

// A foreign interpreter that ends well but leaves in place of the listing the run made for it a
// link (symbolic or hard) to another directory's listing, or another listing renamed over it (of
// the user's own or another user's, as one who may write the directory could): the run neither
// reads that listing nor converts what it names.
TEST_P(ContainmentTest, AListingThatIsNotTheOneTheRunMadeIsNeverRead) {
  const std::string kNotMade = "not the file this run made";
  struct Case {
    const char* name;
    const char* script;  // after the shebang line, run in the working directory
    std::string report;  // on standard error
  } cases[] = {
      {"a symbolic link", "ln -sf ../../outside/LISTING ZZZZ.ZZZ\n",
       errorReport(75, 301, "ZZZZ.ZZZ", testing::kSymbolicLink)},
      {"a hard link", "ln -f ../../outside/LISTING ZZZZ.ZZZ\n",
       errorReport(75, 301, "ZZZZ.ZZZ", kNotMade)},
      {"the user's own listing renamed over it",
       "cp ../../outside/LISTING OTHER && mv OTHER ZZZZ.ZZZ\n",
       errorReport(75, 301, "ZZZZ.ZZZ", kNotMade)},
      {"another user's listing renamed over it",
       "cp ../../outside/LISTING OTHER && chown 65534 OTHER && mv OTHER ZZZZ.ZZZ\n",
       errorReport(75, 301, "ZZZZ.ZZZ", kNotMade)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.script).find("chown") != std::string::npos && ::getuid() != 0) {
      continue;  // only root may give a file to another user
    }
    Sandbox sandbox;
    writeFile("../../outside/LISTING", "X        BBS       12 01-01-26  12:00a\r\n");
    writeFile("../INTERP.SH", std::string("#!/bin/sh\n") + c.script);
    ::chmod("../INTERP.SH", 0755);
    const TreeSnapshot before = sandbox.snapshot();
    ProgramOptions options;
    options.environment = {"COMSPEC=" + std::filesystem::absolute("../INTERP.SH").string()};

    const ProgramResult result = run({"/D"}, options);

    EXPECT_EQ(result.exitStatus, 75);
    EXPECT_EQ(result.standardError, c.report);
    const std::vector<std::string> changed = testing::changesOutside(
        before, sandbox.snapshot(),
        [](const std::string& path) { return path == "home/work/ZZZZ.ZZZ"; });
    EXPECT_TRUE(changed.empty()) << "changed" << joinedPaths(changed);
  }
}

// Something mounted in the way of a file of the run's own leads out of the directory as a link
// would: a directory over a copy's directory, a file over a copy or a scratch file. Each is
// refused (75) before anything is emptied, and the mounted files keep their bytes.
TEST_P(ContainmentTest, AMountInTheWayOfAFileOfTheRunsOwnIsRefused) {
  struct Case {
    const char* name;
    const char* mounted;  // from the outer directory, over `over`
    const char* over;     // from the working directory
    std::vector<std::string> arguments;
    int location;
    const char* interpreter = nullptr;  // COMSPEC; none: the bundled one
  } cases[] = {
      {"a directory over the copy's directory", "outside", "@SUB", {"SUB\\X.BBS"}, 201},
      {"a directory over a deeper part of the copy's path",
       "outside",
       "@S/D",
       {"S\\D\\X.BBS"},
       201},
      {"a file over the copy", "outside/X.BBS", "@X.BBS", {"X.BBS"}, 201},
      {"a file over ZZZZ.DAT", "outside/X.BBS", "ZZZZ.DAT", {"/D"}, 302},
      {"a file over ZZZZ.ZZZ: the interpreter refuses it",
       "outside/X.BBS",
       "ZZZZ.ZZZ",
       {"/D"},
       300},
      {"a file over ZZZZ.ZZZ that an interpreter leaves as it is: it is not read",
       "outside/X.BBS",
       "ZZZZ.ZZZ",
       {"/D"},
       301,
       "/bin/true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    // A copy's name holds eight bytes before its extension: "@S\D\X" leads two levels down.
    std::filesystem::create_directories("S/D");
    writeFile("S/D/X.BBS", displayText("deep"));
    std::filesystem::create_directories("@S/D");
    writeFile("ZZZZ.DAT", "");
    writeFile("ZZZZ.ZZZ", "");
    const std::string outer = std::filesystem::absolute("../..").lexically_normal().string();
    const testing::TestMount mount =
        testing::TestMount::bind(outer + c.mounted, std::filesystem::absolute(c.over).string());
    if (!mount.whyNot().empty()) GTEST_SKIP() << mount.whyNot();
    const TreeSnapshot before = sandbox.snapshot();

    ProgramOptions options;
    if (c.interpreter != nullptr) options.environment = {std::string("COMSPEC=") + c.interpreter};
    const ProgramResult result = run(c.arguments, options);

    EXPECT_EQ(result.exitStatus, 75) << result.standardError;
    EXPECT_NE(result.standardError.find(reportRow(75, c.location)), std::string::npos)
        << result.standardError;
    const std::vector<std::string> changed = sandbox.changesOutsideOwn(before, sandbox.snapshot());
    EXPECT_TRUE(changed.empty()) << "changed" << joinedPaths(changed);
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, ContainmentTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "WithoutOpenat2" : "WithOpenat2";
                         });

std::map<std::string, mode_t> modesOf(const std::vector<std::string>& names) {
  std::map<std::string, mode_t> modes;
  for (const std::string& name : names) {
    struct stat status {};
    modes[name] = ::stat(name.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
  }
  return modes;
}

// The sources of a directory run, by mode, and an existing copy of the private one that all may
// read: after the run no copy may be read by more users than its source.
struct CopyModeRun {
  FencedDirectory fence;
  ProgramResult result;

  explicit CopyModeRun(const std::function<void()>& prepare = {}) {
    if (prepare) prepare();
    const std::pair<const char*, mode_t> sources[] = {
        {"PRIVATE.BBS", 0600}, {"GROUP.BBS", 0640}, {"PUBLIC.BBS", 0644}, {"OLD.BBS", 0600}};
    for (const auto& [name, mode] : sources) {
      fence.writeSource(name, displayText(name));
      ::chmod(name, mode);
      // The user's own group, also where the directory gives its files another.
      EXPECT_EQ(::chown(name, static_cast<uid_t>(-1), ::getegid()), 0);
    }
    writeFile("@OLD.BBS", "last run's copy\r\n");
    ::chmod("@OLD.BBS", 0644);
    const mode_t umask = ::umask(022);
    result = runDecolor({"/D"});
    ::umask(umask);
  }
};

const std::vector<std::string> kCopies = {"@PRIVATE.BBS", "@GROUP.BBS", "@PUBLIC.BBS", "@OLD.BBS"};

TEST(CopyModeTest, ACopyMayBeReadByNoMoreUsersThanItsSource) {
  const CopyModeRun run;
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.standardError;
  const std::map<std::string, mode_t> expected = {
      {"@PRIVATE.BBS", 0600}, {"@GROUP.BBS", 0640}, {"@PUBLIC.BBS", 0644}, {"@OLD.BBS", 0600}};
  EXPECT_EQ(modesOf(kCopies), expected);
  EXPECT_EQ(readFile("@OLD.BBS"), copyText("OLD.BBS"));
  EXPECT_TRUE(run.fence.untouched());
}

// In a set-group-ID directory of another group, a copy's group is not its source's: its group
// and everyone else get only what the source gives both.
TEST(CopyModeTest, ACopyOfAnotherGroupGivesItsGroupOnlyWhatTheSourceGivesEveryone) {
  if (::getuid() != 0) GTEST_SKIP() << "only root may give the directory a group of its choosing";
  const gid_t otherGroup = ::getegid() + 4242;
  const CopyModeRun run([otherGroup] {
    ASSERT_EQ(::chown(".", static_cast<uid_t>(-1), otherGroup), 0);
    ASSERT_EQ(::chmod(".", 02755), 0);
  });
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.standardError;
  const std::map<std::string, mode_t> expected = {
      {"@PRIVATE.BBS", 0600}, {"@GROUP.BBS", 0600}, {"@PUBLIC.BBS", 0644}, {"@OLD.BBS", 0600}};
  EXPECT_EQ(modesOf(kCopies), expected);
  EXPECT_TRUE(run.fence.untouched());
}

// A name reaches the file system in the bytes it was typed or listed in; only its letters are
// folded, in its own encoding (UTF-8 when its bytes are UTF-8, CP437 otherwise), to find the
// file in other letters. Beside each file lies a decoy that a second reading of the name in
// another encoding would find.
TEST(NameBytesTest, EachNameConvertsTheFileOfItsOwnBytes) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::string listLine;  // when set, the run is a list run with this one line
    std::string argument;
    int exitStatus;
    std::string source;  // the file converted, none when the run stops
    std::string copy;
  } cases[] = {
      {"UTF-8 Cyrillic, beside the name the capitals table would make of it",
       {"т.txt", "ѐ.txt"},
       "",
       "т.txt",
       0,
       "т.txt",
       "@т.TXT"},
      {"UTF-8 Cyrillic, cut to eight bytes",
       {"тест.txt"},
       "",
       "тест.txt",
       0,
       "тест.txt",
       "@тес.TXT"},
      {"UTF-8 Polish", {"łódź.bbs"}, "", "łódź.bbs", 0, "łódź.bbs", "@łóDź.BBS"},
      {"UTF-8 CJK", {"文.bbs"}, "", "文.bbs", 0, "文.bbs", "@文.BBS"},
      {"UTF-8 é takes its capital", {"é.txt"}, "", "é.txt", 0, "é.txt", "@É.TXT"},
      {"UTF-8 mixed case, Cyrillic", {"Тест.Bbs"}, "", "Тест.bBs", 0, "Тест.Bbs", "@Тес.BBS"},
      {"UTF-8 mixed case, accents", {"Été.Txt"}, "", "été.tXT", 0, "Été.Txt", "@ÉTÉ.TXT"},
      {"UTF-8 in a list", {"тест.txt"}, "тест.txt", "@list", 0, "тест.txt", "@тес.TXT"},
      // ├⌐ in CP437 is C3h A9h, the UTF-8 of é: each typed form finds its own file.
      {"├⌐ typed beside é", {"é.txt", "├⌐.TXT"}, "", "├⌐.TXT", 0, "├⌐.TXT", "@├⌐.TXT"},
      {"é typed beside ├⌐", {"é.txt", "├⌐.TXT"}, "", "é.txt", 0, "é.txt", "@É.TXT"},
      {"C3h A9h in a list is é",
       {"é.txt", "├⌐.TXT"},
       "\xC3\xA9.txt",
       "@list",
       0,
       "é.txt",
       "@é.TXT"},
      {"Latin-1 é, beside the UTF-8 of its CP437 glyph",
       {"caf\xE9.bbs", "CAFΘ.BBS"},
       "",
       "caf\xE9.bbs",
       0,
       "caf\xE9.bbs",
       "@CAF\xE9.BBS"},
      {"Latin-1 in a list",
       {"CAF\xE9.BBS", "CAFΘ.BBS"},
       "caf\xE9.bbs",
       "@list",
       0,
       "CAF\xE9.BBS",
       "@CAF\xE9.BBS"},
      {"CP437 é, put in capitals by the table, beside UTF-8 É",
       {"MEN\x82.BBS", "MENÉ.BBS"},
       "",
       "MEN\x82.BBS",
       0,
       "MEN\x82.BBS",
       "@MEN\x90.BBS"},
      {"CP437 in a list, beside UTF-8",
       {"\x82T\x82.BBS", "éTé.BBS"},
       "\x82t\x82.bbs",
       "@list",
       0,
       "\x82T\x82.BBS",
       "@\x82T\x82.BBS"},
      {"CP437 é names no UTF-8 é", {"é.txt"}, "", "\x82.txt", 53, "", ""},
      {"invalid UTF-8",
       {"Men\xC3.Bbs", "MEN├.BBS"},
       "",
       "men\xC3.bbs",
       0,
       "Men\xC3.Bbs",
       "@MEN\xC3.BBS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FencedDirectory fence;
    for (const std::string& file : c.files) fence.writeSource(file, displayText(file));
    std::set<std::string> expected(c.files.begin(), c.files.end());
    if (!c.listLine.empty()) {
      fence.writeSource("LIST", c.listLine + "\r\n");
      expected.insert("LIST");
    }

    const ProgramResult result = runDecolor({c.argument});

    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.standardError;
    if (!c.copy.empty()) {
      EXPECT_EQ(readFile(c.copy), copyText(c.source));
      expected.insert(c.copy);
    }
    EXPECT_EQ(FencedDirectory::entries(), expected);
    EXPECT_TRUE(fence.untouched());
  }
}

}  // namespace
}  // namespace decolor

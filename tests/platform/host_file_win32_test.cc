// The Windows file services on the file system itself: what NTFS rules and sharing give, and the
// way to a written or deleted file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host_file.h"
#include "read_all.h"
#include "run_error_of.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

// These tests open, write and delete real files through HostFile and deleteFile, then look at the
// disk again with the testing helpers or std::filesystem, so that a refusal is judged by what it
// left behind as well as by its error number. Names go in as DOS-style bytes, in mixed case, with
// backslashes and CP437 letters. Members are built in declared order, so the scratch directory
// exists before the volume and outlives it.
class HostFileWin32Test : public ::testing::Test {
 protected:
  testing::ScratchDirectory scratch_;
  Volume volume_;
};

using testing::readAll;

TEST_F(HostFileWin32Test, NamesFollowTheDosRules) {
  testing::writeFile("Menu.Bbs", "menu");
  testing::writeFile("README", "no extension");
  // The name is given as Unicode, so the CP437 bytes below find the file only if opening turns 82h
  // into U+00E9.
  std::ofstream(std::filesystem::path(u8"\u00E9T\u00E9.TXT")) << "accents";  // éTé.TXT
  const struct {
    Text name;
    std::string bytes;
  } cases[] = {
      {"menu.bbs", "menu"},          {"MENU.BBS", "menu"},         {"readme.", "no extension"},
      {".\\README", "no extension"}, {"\x82T\x82.TXT", "accents"},  // CP437 é
      {"\x90t\x90.txt", "accents"},  // CP437 É: the file system matches it without case
  };
  for (const auto& c : cases) {
    HostFile file = HostFile::openForReading(volume_, c.name);
    EXPECT_EQ(readAll(file), c.bytes) << c.name;
    file.close();
  }
}

TEST_F(HostFileWin32Test, WritesLinesAndEmptiesAnExistingFile) {
  testing::writeFile("@COPY.TXT", "an older and longer copy");
  HostFile file = HostFile::openForWriting(volume_, "@copy.txt");
  file.writeLine("one");
  file.writeLine("");
  file.close();
  // The old copy had 24 bytes and the new one has 7, so text left over from a file not emptied
  // would show up here.
  EXPECT_EQ(testing::readFile("@COPY.TXT"), "one\r\n\r\n");
  file.close();  // closing again does nothing
}

TEST_F(HostFileWin32Test, AFileBeingReadIsNotWrittenButMayBeDeleted) {
  testing::writeFile("ZZZZ.ZZZ", "listing");
  HostFile reading = HostFile::openForReading(volume_, "ZZZZ.ZZZ");
  // The reader is still open in this same process, and that alone must refuse the writer, whatever
  // the letters of the name.
  EXPECT_TRUE(isRunError(runErrorOf([this] { HostFile::openForWriting(volume_, "zzzz.zzz"); }),
                         ErrorNumber::AccessRefused));
  // The refusal has to come before the file is emptied, or the listing would be lost.
  EXPECT_EQ(testing::readFile("ZZZZ.ZZZ"), "listing");
  deleteFile(volume_, "ZZZZ.ZZZ");
  // Windows may keep a deleted file's name until its last handle is closed, so the name is looked
  // for only after this.
  reading.close();
  EXPECT_FALSE(testing::fileExists("ZZZZ.ZZZ"));
}

// A file with a second name is neither written nor deleted: the other name may be a source.
TEST_F(HostFileWin32Test, AFileWithAnotherNameIsNeitherWrittenNorDeleted) {
  testing::writeFile("SOURCE.BBS", "source");
  std::filesystem::create_hard_link("SOURCE.BBS", "@SOURCE.BBS");
  EXPECT_TRUE(isRunError(runErrorOf([this] { HostFile::openForWriting(volume_, "@source.bbs"); }),
                         ErrorNumber::AccessRefused));
  EXPECT_TRUE(isRunError(runErrorOf([this] { deleteFile(volume_, "@source.bbs"); }),
                         ErrorNumber::AccessRefused));
  // Both names lead to the same bytes, so a write through the link would show under the source's
  // name.
  EXPECT_EQ(testing::readFile("SOURCE.BBS"), "source");
  EXPECT_TRUE(testing::fileExists("@SOURCE.BBS"));
}

TEST_F(HostFileWin32Test, RefusalsLeaveEverythingAsItWas) {
  std::filesystem::create_directory("SUB");
  std::filesystem::create_directory("@SUB");
  testing::writeFile("KEPT.TXT", "kept");
  testing::writeFile("@LOCKED.TXT", "locked");
  // On Windows, taking away the write permission sets the file's read-only attribute.
  std::filesystem::permissions("@LOCKED.TXT", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  testing::writeFile("FILE", "a file, not a directory");
  // Every name here must fail alike for writing and deleting. "@SUB\..\KEPT.TXT" is refused
  // although it leads back to a file that exists, and "KEPT.TXT.." must not reach KEPT.TXT, though
  // Win32 normally drops trailing dots.
  const struct {
    const char* what;
    Text name;
    ErrorNumber number;
  } writes[] = {
      {"empty name", "", ErrorNumber::BadFileName},
      {"read-only", "@LOCKED.TXT", ErrorNumber::AccessRefused},
      {"directory", "@SUB", ErrorNumber::AccessRefused},
      {"device", "NUL", ErrorNumber::AccessRefused},
      {"missing directory", "@NONE\\X.TXT", ErrorNumber::PathNotFound},
      {"file as directory", "FILE\\X.TXT", ErrorNumber::PathNotFound},
      {"way up", "@SUB\\..\\KEPT.TXT", ErrorNumber::PathNotFound},
      {"way up at the start", "..\\X.TXT", ErrorNumber::PathNotFound},
      {"root", "\\X.TXT", ErrorNumber::PathNotFound},
      {"drive", "C:X.TXT", ErrorNumber::PathNotFound},
      {"drive and root", "C:\\X.TXT", ErrorNumber::PathNotFound},
      {"share", "\\\\SERVER\\SHARE\\X.TXT", ErrorNumber::PathNotFound},
      {"two trailing dots", "KEPT.TXT..", ErrorNumber::FileNotFound},
      {"two trailing dots on the way", "@SUB..\\X.TXT", ErrorNumber::PathNotFound},
  };
  for (const auto& c : writes) {
    EXPECT_TRUE(
        isRunError(runErrorOf([&] { HostFile::openForWriting(volume_, c.name); }), c.number))
        << c.what;
    EXPECT_TRUE(isRunError(runErrorOf([&] { deleteFile(volume_, c.name); }), c.number)) << c.what;
  }
  // The directory is judged before the last part: "KEPT.TXT.." alone is a missing file, but after
  // "NONE\" it is a missing path.
  const struct {
    const char* what;
    Text name;
    ErrorNumber number;
  } reads[] = {
      {"missing", "NONE.TXT", ErrorNumber::FileNotFound},
      {"missing directory", "NONE\\X.TXT", ErrorNumber::PathNotFound},
      {"directory", "SUB", ErrorNumber::AccessRefused},
      {"device", "NUL", ErrorNumber::AccessRefused},
      {"two trailing dots", "KEPT.TXT..", ErrorNumber::FileNotFound},
      {"two trailing dots in a missing directory", "NONE\\KEPT.TXT..", ErrorNumber::PathNotFound},
  };
  for (const auto& c : reads) {
    EXPECT_TRUE(
        isRunError(runErrorOf([&] { HostFile::openForReading(volume_, c.name); }), c.number))
        << c.what;
  }
  // A plain missing name is tried apart from the shared table because opening it for writing would
  // create it.
  EXPECT_TRUE(isRunError(runErrorOf([this] { deleteFile(volume_, "NONE.TXT"); }),
                         ErrorNumber::FileNotFound));
  EXPECT_EQ(testing::readFile("KEPT.TXT"), "kept");
  EXPECT_EQ(testing::readFile("@LOCKED.TXT"), "locked");
  EXPECT_TRUE(std::filesystem::is_directory("@SUB"));
  // X.TXT ends many of the refused names, so finding it here would mean that one of them had been
  // cut down to its last part and created.
  EXPECT_FALSE(testing::fileExists("X.TXT"));
}

}  // namespace
}  // namespace decolor

// The run driver in the test process on a POSIX host, where a shell script can stand in for the
// command interpreter of a directory run.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "base/run_error.h"
#include "comspec_guard.h"
#include "recording_handover.h"
#include "run/run_driver.h"
#include "run_error_of.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

using testing::fileExists;
using testing::writeFile;

// A screen that does something once, when the run first draws: after a directory run has
// counted its list and before it walks it.
class FirstDrawing final : public ConsoleDevice {
 public:
  explicit FirstDrawing(std::function<void()> act) : act_(std::move(act)) {}
  ScreenPosition startCursor() override { return {1, 1}; }
  void bell() override {}
  void discardKeys() override {}
  void changed() override {
    if (act_) std::exchange(act_, nullptr)();
  }

 private:
  std::function<void()> act_;
};

// What another process puts in the place of ZZZZ.DAT between the count and the walk is never
// walked: the run reads back only the list it wrote, and converts nothing that list did not name.
TEST(RunDriverPosixTest, ADirectoryRunWalksOnlyTheListItWrote) {
  const testing::ScratchDirectory directory;
  const testing::ComspecGuard comspec;
  writeFile("listing.src", "MENU     BBS        9 02-17-87  12:00p\r\n");
  writeFile("interp.sh", "#!/bin/sh\ncp listing.src ZZZZ.ZZZ\n");
  ASSERT_EQ(::chmod("interp.sh", 0755), 0);
  ::setenv("COMSPEC", (directory.path() + "/interp.sh").c_str(), 1);
  writeFile("menu.bbs", "@1@menu\r\n");
  writeFile("secret.bbs", "@1@secret\r\n");
  struct Case {
    const char* name;
    std::function<void()> replaceList;
  } cases[] = {
      {"a file renamed over it", [] { std::rename("other.dat", "ZZZZ.DAT"); }},
      {"a link renamed over it",
       [] {
         std::filesystem::create_symlink("other.dat", "LINK.DAT");
         std::rename("LINK.DAT", "ZZZZ.DAT");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("other.dat", "SECRET.BBS\r\n");
    FirstDrawing screen(c.replaceList);
    Console console;
    console.attach(&screen);
    testing::RecordingHandover handover;

    const std::optional<RunError> error = runErrorOf([&] {
      Volume volume;
      runDriver(volume, chooseRun(volume, "/D"), console, &handover);
    });

    EXPECT_TRUE(isRunError(error, ErrorNumber::AccessRefused, Location::WalkOpenList));
    if (error) {
      EXPECT_EQ(error->fileName, "ZZZZ.DAT");
    }
    EXPECT_FALSE(fileExists("@SECRET.BBS"));
    EXPECT_FALSE(fileExists("@MENU.BBS"));
    std::filesystem::remove("ZZZZ.DAT");
  }
}

}  // namespace
}  // namespace decolor

#include "run/run_driver.h"

#include <optional>
#include <utility>

#include "base/count.h"
#include "base/run_error.h"
#include "base/trim_blanks.h"
#include "base/upper_case.h"
#include "convert/convert_file.h"
#include "convert/text_file.h"
#include "dirmode/directory_list.h"
#include "platform/directory_lock.h"
#include "platform/dos_name.h"
#include "platform/host_file.h"
#include "screen/help_screen.h"
#include "screen/status_screen.h"

namespace decolor {
namespace {

// The list a run walks: a user's list file, read from anywhere, or the one a directory run wrote,
// read back only as that very file.
struct RunList {
  Text name;
  std::optional<FileIdentity> written;
};

void openList(TextFile& file, const RunList& list, Location at) {
  if (list.written) {
    file.openWrittenForReading(list.name, *list.written, at);
  } else {
    file.openForReading(list.name, at);
  }
}

// The list is read once to count it, so that the total is on screen before the first file.
Count countListLines(const RunList& runList) {
  TextFile list;
  openList(list, runList, Location::CountOpenList);
  Count lines;
  while (!list.atEnd(Location::CountListAtEnd)) {
    list.readLine(Location::CountReadList);
    ++lines;
  }
  list.close(Location::CountCloseList);
  return lines;
}

void convertWithLineNumbers(const Text& name, Console& console) {
  convertFile(name, [&console](Count line) { showLineNumber(console, line); });
}

void convertList(const RunList& runList, Console& console) {
  const Count total = countListLines(runList);
  showStatusFrame(console, total);
  TextFile list;
  openList(list, runList, Location::WalkOpenList);
  Count fileNumber(1);
  while (!list.atEnd(Location::WalkListAtEnd)) {
    // The new number is shown while the previous name is still on screen.
    showFileNumber(console, fileNumber);
    Text name = list.readLine(Location::WalkReadList);
    trimBlanks(name);
    showFileName(console, name);
    convertWithLineNumbers(name, console);
    ++fileNumber;
  }
  list.close(Location::EndCloseList);
}

void convertSingleFile(const Text& name, Console& console) {
  showStatusFrame(console, Count(1));
  showFileNumber(console, Count(1));
  showFileName(console, name);
  convertWithLineNumbers(name, console);
}

}  // namespace

Text normaliseArgument(Text commandTail) {
  // Only blanks are skipped here; trimming then also takes NULs from both ends.
  commandTail.erase(0, commandTail.find_first_not_of(' '));
  trimBlanks(commandTail);
  return upperCaseName(std::move(commandTail));
}

RunMode runModeOf(const Text& argument) {
  if (argument.empty()) return RunMode::Help;
  if (argument.starts_with("/D")) return RunMode::Directory;
  if (argument.front() == '@') return RunMode::ListFile;
  return RunMode::SingleFile;
}

void runDriver(Text commandTail, Console& console, TerminalHandover* terminal) {
  Text argument = runStep(Location::NormaliseArgument, nullptr,
                          [&] { return normaliseArgument(std::move(commandTail)); });
  switch (runModeOf(argument)) {
    case RunMode::Help: showHelp(console); return;
    case RunMode::SingleFile: convertSingleFile(argument, console); return;
    case RunMode::ListFile:
      // The name is taken as it follows the "@", without further trimming; in place, so that
      // no memory is needed between the steps.
      argument.erase(0, 1);
      convertList({std::move(argument), std::nullopt}, console);
      return;
    case RunMode::Directory: {
      // One directory run at a time here, from before the listing until its list is gone.
      const DirectoryLock lock(Location::LockDirectory);
      const DirectoryList list = buildDirectoryList(terminal);
      convertList({list.name, list.written}, console);
      // Only a list this run built is removed: a user's own ZZZZ.DAT named with "@" is kept.
      runStep(Location::EndDeleteList, &list.name,
              [&] { deleteFile(list.name, Location::EndDeleteList); });
      return;
    }
  }
}

}  // namespace decolor

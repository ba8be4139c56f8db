#include "run/run_driver.h"

#include "convert/convert_file.h"
#include "convert/text_file.h"
#include "dirmode/directory_list.h"
#include "platform/dos_name.h"
#include "platform/host_file.h"
#include "base/count.h"
#include "base/trim_blanks.h"
#include "screen/help_screen.h"
#include "screen/status_screen.h"

namespace decolor {
namespace {

// The list file that directory mode builds and a directory run deletes at its end.
const Text kDirectoryList = "ZZZZ.DAT";

// The list is read once to count it, so that the total is on screen before the first file.
Count countListLines(const Text& listName) {
  TextFile list;
  list.openForReading(listName, Location::CountOpenList);
  Count lines;
  while (!list.atEnd(Location::CountListAtEnd)) {
    list.readLine(Location::CountReadList);
    ++lines;
  }
  list.close(Location::CountCloseList);
  return lines;
}

void convertShown(const Text& name, Console& console) {
  convertFile(name, [&console](Count line) { showLineNumber(console, line); });
}

void convertList(const Text& listName, Console& console) {
  const Count total = countListLines(listName);
  showStatusFrame(console, total);
  TextFile list;
  list.openForReading(listName, Location::WalkOpenList);
  Count fileNumber(1);
  while (!list.atEnd(Location::WalkListAtEnd)) {
    // The new number is shown while the previous name is still on screen.
    showFileNumber(console, fileNumber);
    Text name = list.readLine(Location::WalkReadList);
    trimBlanks(name);
    showFileName(console, name);
    convertShown(name, console);
    ++fileNumber;
  }
  list.close(Location::EndCloseList);
}

void convertSingleFile(const Text& name, Console& console) {
  showStatusFrame(console, Count(1));
  showFileNumber(console, Count(1));
  showFileName(console, name);
  convertShown(name, console);
}

}  // namespace

Text normaliseArgument(const Text& commandTail) {
  // Only blanks are skipped here; trimming then also takes NULs from both ends.
  const std::size_t start = commandTail.find_first_not_of(' ');
  Text argument = start == Text::npos ? Text() : commandTail.substr(start);
  trimBlanks(argument);
  return upperCaseName(std::move(argument));
}

RunMode runModeOf(const Text& argument) {
  if (argument.empty()) return RunMode::Help;
  if (argument.starts_with("/D")) return RunMode::Directory;
  if (argument.front() == '@') return RunMode::ListFile;
  return RunMode::SingleFile;
}

void runDriver(const Text& commandTail, Console& console, TerminalHandover& terminal) {
  const Text argument = normaliseArgument(commandTail);
  switch (runModeOf(argument)) {
    case RunMode::Help: showHelp(console); return;
    case RunMode::SingleFile: convertSingleFile(argument, console); return;
    case RunMode::ListFile:
      // The name is taken as it follows the "@", without further trimming.
      convertList(argument.substr(1), console);
      return;
    case RunMode::Directory:
      buildDirectoryList(terminal);
      convertList(kDirectoryList, console);
      // Only a list this run built is removed: a user's own ZZZZ.DAT named with "@" is kept.
      deleteFile(kDirectoryList, Location::EndDeleteList);
      return;
  }
}

}  // namespace decolor
